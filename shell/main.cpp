/* The start-up of the test shell: the process command line, without the
   program name, goes to shell_main. */
#include <string.h>

#include "shell.h"

int main(int argc, char **argv)
{
    const char *command_line = GetCommandLineA();
    size_t length = strlen(command_line);
    char *copy = (char *)checked_malloc(length + 1);
    memcpy(copy, command_line, length + 1);
    shell_main(skip_program_name(copy));
}
