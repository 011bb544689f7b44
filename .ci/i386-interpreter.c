/* The kernel's interpreter for 32-bit x86 programs on a machine whose
   kernel runs none (.ci/i386-emulation registers it).  The kernel starts
   it as "interpreter program argv0 args..." (binfmt_misc's flag P keeps
   the program's own argv[0]); it runs qemu's user-mode emulator
   (EMULATOR) on the program with a guest address space of 3 GiB, the
   split of a 32-bit kernel.  AddressSanitizer takes the top of a 32-bit
   address space from the process's memory map, which under the emulator
   shows nothing writable in the top gigabyte: a mapping there would lie
   outside its shadow. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "i386-interpreter: started without a program\n");
        return 127;
    }
    char **args = calloc((size_t)argc + 5, sizeof(char *));
    if (!args)
        return 127;
    int n = 0;
    args[n++] = EMULATOR;
    args[n++] = "-R";
    args[n++] = "0xc0000000";
    args[n++] = "-0";
    args[n++] = argv[2];
    args[n++] = argv[1];
    for (int i = 3; i < argc; i++)
        args[n++] = argv[i];
    args[n] = NULL;
    execv(args[0], args);
    perror("i386-interpreter: " EMULATOR);
    return 127;
}
