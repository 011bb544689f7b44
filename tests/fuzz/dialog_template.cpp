// The dialog manager on any template, of either form (DLGTEMPLATE or
// DLGTEMPLATEEX): its header, menu, class and title, the font of
// DS_SETFONT, and its items with their class and title ordinals or names
// and their creation data.  The template ends where its heap block ends,
// so a read past it is seen, by the reader or by a control reading its
// creation data.  DialogBoxIndirectParam has no size to read a template
// against (it reads as far as the fields go), so the target takes the
// calls it makes with the block's size: the reader, the creation and the
// modal loop.  A template is refused, or made into a dialog whose
// procedure ends it at once (1; the target ends one of a class that never
// calls the procedure); either way no window of it is left.
//
// Input: one byte whose lowest bit makes the dialog a wide one, then the
// template.
#include <windows.h>

#include <vector>

#include "../../platform/user32/dialog_box.h"
#include "fuzz.h"

namespace {

std::vector<HWND> made;
bool initialised;

LRESULT CALLBACK note_creations(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
        made.push_back(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK end_at_once(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    initialised = true;
    EndDialog(hwnd, 1);
    return TRUE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    bool wide = in.byte() & 1;
    std::string bytes = in.rest_bytes();
    if (bytes.empty())
        return 0;
    BYTE *block = new BYTE[bytes.size()];
    memcpy(block, bytes.data(), bytes.size());
    made.clear();
    HHOOK hook = SetWindowsHookExA(WH_CBT, note_creations, nullptr, GetCurrentThreadId());
    dialog_layout layout;
    if (read_dialog_template(block, bytes.size(), layout)) {
        initialised = false;
        HWND dialog = create_dialog(GetModuleHandleA(nullptr), layout, nullptr, end_at_once, 0, wide);
        // A dialog of a class of its own never calls the procedure.
        if (dialog && !initialised)
            EndDialog(dialog, 1);
        if (dialog)
            FUZZ_CHECK(run_modal(dialog, nullptr, wide) == 1);
    }
    UnhookWindowsHookEx(hook);
    for (HWND h : made)
        FUZZ_CHECK(!IsWindow(h));
    // Nothing is left for the next input: what the dialog posted goes.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
    delete[] block;
    return 0;
}
