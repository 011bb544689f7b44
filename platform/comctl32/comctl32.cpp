// comctl32: class registration of the common controls, the ordinal table,
// and what the controls share.
#include "comctl32.h"

#include "layer.h"

#include <mutex>

// Registers the three control classes and gives the controls their common helpers for parent
// notifications, text conversion, bounded copying and font choice. Both exported init functions
// lead to one registration that runs a single time per process. It passes comctl32's module handle
// to each control's own register function, and those come back here through
// register_control_class.
LAYER_ORDINALS({17, "InitCommonControls"}, {328, "DPA_Create"}, {329, "DPA_Destroy"}, {330, "DPA_Grow"},
               {332, "DPA_GetPtr"}, {333, "DPA_GetPtrIndex"}, {334, "DPA_InsertPtr"}, {335, "DPA_SetPtr"},
               {336, "DPA_DeletePtr"}, {337, "DPA_DeleteAllPtrs"}, {338, "DPA_Sort"}, {339, "DPA_Search"})

namespace {

// The controls' classes are global classes of comctl32's own module,
// registered once for the process.
void register_classes()
{
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so the registration is done when
    // either init function returns. Registering the same class name for the same module again
    // would fail.
    std::call_once(once, [] {
        HINSTANCE instance = GetModuleHandleA("comctl32.dll");
        register_progress_class(instance);
        register_status_class(instance);
        register_tab_class(instance);
    });
}

} // namespace

LRESULT notify_parent(HWND hwnd, UINT code)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return 0;
    NMHDR nm;
    nm.hwndFrom = hwnd;
    nm.idFrom = static_cast<UINT_PTR>(GetWindowLongW(hwnd, GWL_ID));
    nm.code = code;
    // The send is synchronous, so the header can live on the stack; the parent must not keep the
    // pointer.
    return SendMessageW(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

text16 text_from_ansi(const char *s)
{
    text16 out;
    if (s)
        for (; *s; s++)
            out.push_back(layer_wide_from_ansi(*s));
    return out;
}

std::string text_to_ansi(const text16 &s)
{
    std::string out;
    for (char16_t c : s)
        out.push_back(layer_ansi_from_wide(c));
    return out;
}

int copy_text_w(const text16 &text, WCHAR *buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // One place is kept for the terminator: with size 4, "hello" copies "hel" and returns 3, which
    // does not count the zero.
    int n = static_cast<int>(text.size()) < size - 1 ? static_cast<int>(text.size()) : size - 1;
    for (int i = 0; i < n; i++)
        buffer[i] = text[i];
    buffer[n] = 0;
    return n;
}

int copy_text_a(const text16 &text, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    int n = static_cast<int>(text.size()) < size - 1 ? static_cast<int>(text.size()) : size - 1;
    for (int i = 0; i < n; i++)
        buffer[i] = layer_ansi_from_wide(text[i]);
    buffer[n] = 0;
    return n;
}

void register_control_class(HINSTANCE instance, const WCHAR *name, WNDPROC proc, UINT style, HBRUSH background)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_GLOBALCLASS | style;
    wc.lpfnWndProc = proc;
    // Room for the state pointer that control_lifetime stores at offset 0.
    wc.cbWndExtra = sizeof(void *);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

HFONT control_font(HFONT set) { return set ? set : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

extern "C" {

void WINAPI InitCommonControls(void) { register_classes(); }

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX *icc)
{
    if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    register_classes();
    return TRUE;
}

} // extern "C"
