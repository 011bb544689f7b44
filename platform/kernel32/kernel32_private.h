// Shared internals of the kernel32 stand-in.
#ifndef VOLE_KERNEL32_PRIVATE_H
#define VOLE_KERNEL32_PRIVATE_H

#include <windows.h>
#include <errno.h>

#include <string>
#include <vector>

// Maps a C library error number onto the system error code.
DWORD error_from_errno(int err);
// Sets the last error from a C library error number.
void set_error_from_errno(int err);
// The calling thread's last error itself, for the layer's fast paths: the
// exports GetLastError and SetLastError are reached through the PLT.
extern __thread DWORD layer_last_error __attribute__((visibility("hidden"), tls_model("initial-exec")));

// Private environment variables through which CreateProcessA hands a child
// its exact command line and its start-up information; the child's kernel32
// takes them out of the environment as it starts.
#define LAYER_COMMAND_LINE_VARIABLE "VOLE_LAYER_COMMAND_LINE"
#define LAYER_STARTUP_VARIABLE "VOLE_LAYER_STARTUP"
// "<parent pid>:<image path>": the two variables above are meant for the
// process that the parent started with that image, and for no other.
#define LAYER_TARGET_VARIABLE "VOLE_LAYER_TARGET"

// The start-up record as text: the numbers of STARTUPINFOA and the error
// mode, then the desktop and the title, each "-" for none or its length, a
// colon and the text.
std::string encode_startup(const STARTUPINFOA *info, UINT error_mode);

// A command line split into the program name and the arguments, and
// arguments joined into a command line, by the platform's rules
// (command_line.cpp); splitting a joined line gives the arguments back.
std::vector<std::string> split_command_line(const char *line);
std::string join_command_line(int argc, const char *const *argv);

// The process's environment, "NAME=value" each.
std::vector<std::string> environment_copy(void);

// The current error mode (SetErrorMode).
UINT current_error_mode(void);

// Host path of a platform path: every '\' becomes '/'.
std::string host_path(const char *path);

// The base letter of a Latin letter of U+00C0..U+017F ('A' for U+00C0, 'l'
// for U+0142), or 0 for a character without one (nls.cpp).
char latin_base_letter(WCHAR c);

// The host descriptor behind one of the process's standard handles, or -1.
int std_handle_fd(DWORD which);

#endif
