/* The front of the shell: the command line, its options and the runs
   they start. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "shell.h"

/* Where the next token starts, and whether the text has ended. */
static char *token_position;
static int token_end;

char *next_token(char *text)
{
    if (text) {
        token_position = text;
        token_end = 0;
    }
    if (token_end)
        return NULL;
    char *p = token_position;
    while (*p == ' ')
        p++;
    if (!*p)
        return NULL;
    char *token = p;
    while (*p && *p != ' ')
        p++;
    if (!*p) {
        token_end = 1;
    } else {
        *p = 0;
        token_position = p + 1;
    }
    return token;
}

void print_usage(void)
{
    static const char usage[] =
        "Usage: voletest [OPTION]...\n"
        "\n"
        "  -c       console mode, no GUI\n"
        "  -h       print this message and exit\n"
        "  -q       quiet mode, no output at all\n"
        "  -o FILE  put report into FILE, do not submit\n"
        "  -s FILE  submit FILE, do not run tests\n"
        "  -t TAG   include TAG of characters [-.0-9a-zA-Z] in the report\n"
        "  -u URL   archive URL of this executable\n";
    fwrite(usage, 1, sizeof(usage) - 1, stderr);
}

static void bad_option(void)
{
    print_usage();
    exit(2);
}

char *skip_program_name(char *command_line)
{
    char *p = command_line;
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p == '"') {
        p++;
        while (*p && *p != '"')
            p++;
        if (*p)
            p++;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            p++;
    }
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

const char *find_bad_tag_char(const char *tag)
{
    for (const char *p = tag; *p; p++) {
        char c = *p;
        if (!(c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return p;
    }
    return NULL;
}

/* The argument of an option that cannot do without one. */
static char *required_argument(char option)
{
    char *argument = next_token(NULL);
    if (!argument) {
        report(REPORT_ERROR, "Option -%c needs an argument", option);
        bad_option();
    }
    return argument;
}

void shell_main(char *command_line)
{
    /* The tag and archive URL of the report; the argument of the last -o
       and of the last -s. */
    const char *tag = NULL;
    const char *url = NULL;
    const char *output = NULL;
    const char *submitted = NULL;
    /* Whether a submission failed: the exit code then says so. */
    int failed = 0;

    load_revisions();

    for (char *token = next_token(command_line); token; token = next_token(NULL)) {
        if (strlen(token) != 2 || token[0] != '-') {
            report(REPORT_ERROR, "Not a single letter option: %s", token);
            bad_option();
        }
        switch (token[1]) {
        case 'c':
            report(REPORT_CONSOLE_MODE);
            break;
        case 'q':
            report(REPORT_QUIET_MODE);
            break;
        case 'h':
            print_usage();
            exit(0);
        case 'o':
            output = next_token(NULL);
            free(run_all_tests(output, tag, url));
            break;
        case 's':
            submitted = required_argument('s');
            if (tag || url)
                report(REPORT_WARNING, "ignoring tag and url for submit");
            if (submit_report(submitted) != 0)
                failed = 1;
            break;
        case 't': {
            tag = required_argument('t');
            const char *bad = find_bad_tag_char(tag);
            if (bad) {
                report(REPORT_ERROR, "invalid char in tag: %c", *bad);
                bad_option();
            }
            break;
        }
        case 'u':
            url = next_token(NULL);
            break;
        default:
            report(REPORT_ERROR, "invalid option: -%c", token[1]);
            bad_option();
        }
    }
    if (output || submitted)
        exit(failed);

    /* The default run, into a new temporary report file.  A report that
       was not sent, or whose submission failed, stays where it is; its
       name was shown as the output file. */
    report(REPORT_STATUS, "Starting up");
    char *name = run_all_tests(NULL, tag, url);
    if (report(REPORT_QUESTION, MB_YESNO, "Do you want to submit the test results?") == IDYES) {
        if (submit_report(name) == 0) {
            if (remove(name) != 0)
                report(REPORT_WARNING, "Can't remove logfile: %d.", errno);
        } else {
            failed = 1;
        }
    }
    free(name);
    report(REPORT_STATUS, "Finished");
    exit(failed);
}
