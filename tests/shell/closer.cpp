// Linked into a shell of its own: a thread, started before the shell's
// main, that closes the progress dialog as a person would (WM_CLOSE, the
// close box's message) once the dialog shows that a test is running.
#include <windows.h>

#include <string.h>

namespace {

DWORD WINAPI closer(LPVOID)
{
    for (int i = 0; i < 6000; i++) {
        HWND dialog = FindWindowA(NULL, "Vole Test Shell");
        char text[256] = "";
        if (dialog)
            GetDlgItemTextA(dialog, 1002, text, sizeof(text));
        if (strncmp(text, "Running: sleep:", 15) == 0) {
            Sleep(300);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            return 0;
        }
        Sleep(10);
    }
    ExitProcess(99);
}

const HANDLE closer_thread = CreateThread(NULL, 0, closer, NULL, 0, NULL);

} // namespace
