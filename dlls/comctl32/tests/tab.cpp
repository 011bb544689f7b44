/* Tests of the tab control: the size of item 0 of a fixed-width tab
   control under three styles, before and after TCM_SETITEMSIZE, with and
   without an image list, and with padding. */
#include <assert.h>

#include <windows.h>
#include <commctrl.h>

#include "test.h"

// Creates tab controls with three items and checks the size that item 0 reports after each
// requested size. tab_entry makes the shared image list, runs the plain fixed-width style itself
// and hands the button and bottom styles to check_style_steps. The steps on one window build on
// each other: sizes are first tried without images, then with the image list, which raises small
// widths. The image list must outlive the windows that use it, so it is destroyed last.
#define TAB_STYLE_BASE (WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TCS_FOCUSNEVER)

static HIMAGELIST image_list;

static HWND make_tab_window(DWORD style)
{
    static char text1[] = "Tab 1", text2[] = "Wide Tab 2", text3[] = "T 3";
    TCITEMA item;
    HWND handle;

    handle = CreateWindowExA(0, WC_TABCONTROLA, "TestTab", style | TAB_STYLE_BASE, 10, 10, 300, 100, NULL, NULL,
                             NULL, 0);
    assert(handle);

    // Sets the style once more after creation, because the system may add bits, such as a caption,
    // to a window that has no parent.
    SetWindowLongA(handle, GWL_STYLE, style | TAB_STYLE_BASE);

    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text1;
    item.iImage = 0;
    SendMessageA(handle, TCM_INSERTITEMA, 0, (LPARAM)&item);
    item.pszText = text2;
    item.iImage = 1;
    SendMessageA(handle, TCM_INSERTITEMA, 1, (LPARAM)&item);
    item.pszText = text3;
    item.iImage = 2;
    SendMessageA(handle, TCM_INSERTITEMA, 2, (LPARAM)&item);
    return handle;
}

// A negative width or height means that this side is not checked: 96 and -1 compare the width
// alone. At least one of the two must be zero or more, as two negative values are both compared.
static void verify_tab_size(HWND handle, int width, int height)
{
    /* Zero first: a failed call leaves nothing undefined to print. */
    RECT rect = {0, 0, 0, 0};
    RECT adjusted = {0, 0, 0, 0};
    long item_width, item_height;

    SendMessageA(handle, TCM_GETITEMRECT, 0, (LPARAM)&rect);
    item_width = rect.right - rect.left;
    item_height = rect.bottom - rect.top;

    // The adjusted rectangle is only traced; no check depends on it.
    SendMessageA(handle, TCM_ADJUSTRECT, FALSE, (LPARAM)&adjusted);
    trace(" (%ld,%ld)-(%ld,%ld)\n", adjusted.left, adjusted.top, adjusted.right, adjusted.bottom);

    if (width >= 0 && height < 0)
        ok(width == item_width, "Expected [%d] got [%ld]\n", width, item_width);
    else if (height >= 0 && width < 0)
        ok(height == item_height, "Expected [%d] got [%ld]\n", height, item_height);
    else
        ok(width == item_width && height == item_height, "Expected [%d,%d] got [%ld,%ld]\n", width, height,
           item_width, item_height);
}

static void set_and_verify_tab_size(HWND handle, int width, int height, int expected_width, int expected_height)
{
    // A negative size is sent as 0, since MAKELPARAM keeps 16 bits and would turn -1 into 65535.
    SendMessageA(handle, TCM_SETITEMSIZE, 0, MAKELPARAM(width < 0 ? 0 : width, height < 0 ? 0 : height));
    verify_tab_size(handle, expected_width, expected_height);
}

/* The steps of the button and bottom styles. */
static void check_style_steps(DWORD style)
{
    HWND handle = make_tab_window(style);

    verify_tab_size(handle, 96, -1);
    set_and_verify_tab_size(handle, 20, 20, 20, 20);
    set_and_verify_tab_size(handle, 10, 50, 10, 50);
    set_and_verify_tab_size(handle, 0, 1, 0, 1);

    SendMessageA(handle, TCM_SETIMAGELIST, 0, (LPARAM)image_list);
    set_and_verify_tab_size(handle, 50, 30, 50, 30);
    // With the images, 21 pixels wide, a requested width of 20 or 0 comes out as 25, while 50
    // stays 50. The height is not raised, not even from 1.
    set_and_verify_tab_size(handle, 20, 20, 25, 20);
    set_and_verify_tab_size(handle, 0, 1, 25, 1);

    // The padding is changed after the size was fixed, and the result must stay 25 by 1.
    SendMessageA(handle, TCM_SETPADDING, 0, MAKELPARAM(4, 4));
    set_and_verify_tab_size(handle, 0, 1, 25, 1);

    DestroyWindow(handle);
}

extern "C" void tab_entry(void)
{
    HWND handle;

    // No image is added to the list, so what the steps depend on is its image size.
    image_list = ImageList_Create(21, 21, 0, 3, 4);
    // The tab class must be registered before the first window is created.
    InitCommonControls();

    handle = make_tab_window(TCS_FIXEDWIDTH);
    verify_tab_size(handle, 96, -1);
    set_and_verify_tab_size(handle, 50, 20, 50, 20);
    set_and_verify_tab_size(handle, 0, 1, 0, 1);
    SendMessageA(handle, TCM_SETIMAGELIST, 0, (LPARAM)image_list);
    set_and_verify_tab_size(handle, 50, 30, 50, 30);
    set_and_verify_tab_size(handle, 20, 20, 25, 20);
    set_and_verify_tab_size(handle, 0, 1, 25, 1);
    DestroyWindow(handle);

    check_style_steps(TCS_FIXEDWIDTH | TCS_BUTTONS);
    check_style_steps(TCS_FIXEDWIDTH | TCS_BOTTOM);

    ImageList_Destroy(image_list);
}
