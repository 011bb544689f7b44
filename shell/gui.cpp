/* The GUI thread of the shell.  This build has no progress dialog: the
   thread reports that the dialog cannot be created and ends before it is
   ready, so the console serves every report. */
#include "shell.h"

DWORD WINAPI gui_thread_proc(LPVOID parameter)
{
    report(REPORT_WARNING, "DialogBox failed: %d", (int)ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
