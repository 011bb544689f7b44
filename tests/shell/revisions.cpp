// Loads the program's revision table as the shell does and prints the
// revision of each path given; a bad table ends it through the fatal
// report.
#include <stdio.h>

#include "shell.h"

int main(int argc, char **argv)
{
    report(REPORT_CONSOLE_MODE);
    load_revisions();
    for (int i = 1; i < argc; i++)
        printf("%s\n", lookup_revision(argv[i]));
    return 0;
}
