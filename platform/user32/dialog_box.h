// The dialog manager's description of a dialog, read from a template or
// made by the layer itself (message boxes), and the calls that make and
// run it.
#ifndef VOLE_USER32_DIALOG_BOX_H
#define VOLE_USER32_DIALOG_BOX_H

#include "wm.h"

#include <vector>

// A menu, class or title field: none, an ordinal, or a text.
struct dialog_name {
    bool is_text = false;
    WORD ordinal = 0;
    wstring16 text;
};

struct dialog_item_layout {
    DWORD style = 0, ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    dialog_name cls; // an ordinal of 0x80 to 0x85, or a class name
    dialog_name title;
    // The creation data for WM_CREATE: its size word and the bytes after
    // it, copied out of the template so that a control may read it as the
    // structure it stands for; data_size bytes of it are the template's.
    std::vector<DWORD> data;
    size_t data_size = 0;
};

struct dialog_layout {
    DWORD style = 0, ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool pixels = false; // places and sizes in pixels, not dialog units
    dialog_name menu, cls;
    wstring16 title;
    bool has_font = false;
    WORD points = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    wstring16 face;
    std::vector<dialog_item_layout> items;
};

// Reads a DLGTEMPLATE or DLGTEMPLATEEX of `size` bytes; false when it is
// damaged or ends before its last item.
bool read_dialog_template(const void *data, size_t size, dialog_layout &layout);
// Makes the dialog and its controls and sends WM_INITDIALOG; the dialog
// is shown when its style says so.  Null when a part of it cannot be made.
HWND create_dialog(HINSTANCE instance, const dialog_layout &layout, HWND owner, DLGPROC proc, LPARAM param,
                   bool unicode);
// The size of the creation data that the dialog manager is handing to a
// control being made on this thread, when `params` is that data; SIZE_MAX
// for a creation parameter of the caller's own.  A class that reads a
// structure from its creation parameter takes data shorter than it as
// none.
size_t dialog_creation_data_size(const void *params);
// Runs a dialog modally until EndDialog, with its owner disabled; the
// result EndDialog gave.  The dialog is destroyed on return.
INT_PTR run_modal(HWND dialog, HWND owner, bool unicode);

#endif
