// The comparison of the message sequence test fed with made-up logs: a test
// program of the harness whose one test, "compare", takes the name of a
// case as its second argument, fills the log with the case's records and
// compares it with the case's expected sequence under the context "ctx".
// msg_compare.cpp runs it and reads what it printed.
#include "msg.cpp"

// Log records carry both parameter flags, while the expected tables set a check flag just where a
// case wants that parameter compared.
#define SENT_LOGGED (SEQ_SENT | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM)

// A table ends at the record whose message is 0, so this one is empty. It serves both as an
// expected sequence and as a log.
static const struct expected_message no_records[] = {
    {0, 0, 0, 0},
};

// Met with no_records, this single record is left over at the end, which counts as an incomplete
// sequence.
static const struct expected_message one_sent[] = {
    {WM_MOVE, SENT_LOGGED, 0, 0},
    {0, 0, 0, 0},
};

// create, [optional paint], size
static const struct expected_message with_optional[] = {
    {WM_CREATE, SEQ_SENT, 0, 0},
    {WM_NCPAINT, SEQ_SENT | SEQ_OPTIONAL | SEQ_CHECK_WPARAM, 5, 0},
    {WM_SIZE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// The log without the optional WM_NCPAINT: the comparison has to step over that expected record to
// pair WM_SIZE with WM_SIZE.
static const struct expected_message create_size_logged[] = {
    {WM_CREATE, SENT_LOGGED, 0, 0},
    {WM_SIZE, SENT_LOGGED, 0, 0},
    {0, 0, 0, 0},
};

// Here the optional record is present, and its wParam 5 equals the one with_optional checks.
static const struct expected_message create_paint_size_logged[] = {
    {WM_CREATE, SENT_LOGGED, 0, 0},
    {WM_NCPAINT, SENT_LOGGED, 5, 0},
    {WM_SIZE, SENT_LOGGED, 0, 0},
    {0, 0, 0, 0},
};

// wParam 6 meets the expected 5. Being optional does not excuse a record that was paired by
// number, so this gives one wParam failure, and WM_SIZE still pairs afterwards.
static const struct expected_message create_paint_logged_wrong[] = {
    {WM_CREATE, SENT_LOGGED, 0, 0},
    {WM_NCPAINT, SENT_LOGGED, 6, 0},
    {WM_SIZE, SENT_LOGGED, 0, 0},
    {0, 0, 0, 0},
};

// Against the stray log, WM_MOVE (3) meets WM_GETTEXT (0xd), WM_SIZE (5) meets WM_MOVE (3), and
// the logged WM_SIZE remains over: three failures. Against create_logged, two expected records
// remain instead.
static const struct expected_message create_move_size[] = {
    {WM_CREATE, SEQ_SENT, 0, 0},
    {WM_MOVE, SEQ_SENT, 0, 0},
    {WM_SIZE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// One stray message after the first shifts every later pair.
static const struct expected_message create_stray_move_size_logged[] = {
    {WM_CREATE, SENT_LOGGED, 0, 0},
    {WM_GETTEXT, SENT_LOGGED, 0, 0},
    {WM_MOVE, SENT_LOGGED, 0, 0},
    {WM_SIZE, SENT_LOGGED, 0, 0},
    {0, 0, 0, 0},
};

static const struct expected_message create_then_optional[] = {
    {WM_CREATE, SEQ_SENT, 0, 0},
    {WM_DESTROY, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {0, 0, 0, 0},
};

static const struct expected_message create_logged[] = {
    {WM_CREATE, SENT_LOGGED, 0, 0},
    {0, 0, 0, 0},
};

// WM_SHOWWINDOW checks wParam alone and WM_QUERYNEWPALETTE checks both parameters, so each kind of
// mismatch is provoked once.
static const struct expected_message parameters_expected[] = {
    {WM_SHOWWINDOW, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_QUERYNEWPALETTE, SEQ_SENT | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM, 0, 0},
    {WM_MOVE, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {0, 0, 0, 0},
};

static const struct expected_message parameters_logged[] = {
    {WM_SHOWWINDOW, SENT_LOGGED, 2, 0},
    {WM_QUERYNEWPALETTE, SENT_LOGGED, 0, 0xabcdef},
    {WM_MOVE, SENT_LOGGED, 0, 0}, // matched after the mismatches: the walk went on
    {0, 0, 0, 0},
};

// Each record differs from its partner in flags_logged by one flag: DEFPROC missing, DEFPROC too
// many, PARENT missing, PARENT too many. The order here fixes the order of the four messages in
// msg_compare.cpp.
static const struct expected_message flags_expected[] = {
    {WM_SETFOCUS, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_MOVE, SEQ_SENT, 0, 0},
    {WM_KILLFOCUS, SEQ_SENT | SEQ_PARENT, 0, 0},
    {WM_ENABLE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

static const struct expected_message flags_logged[] = {
    {WM_SETFOCUS, SENT_LOGGED, 0, 0},
    {WM_MOVE, SENT_LOGGED | SEQ_DEFPROC, 0, 0},
    {WM_KILLFOCUS, SENT_LOGGED, 0, 0},
    {WM_ENABLE, SENT_LOGGED | SEQ_PARENT, 0, 0},
    {0, 0, 0, 0},
};

// A hook record HCBT_ACTIVATE (5) paired with an expected WM_SIZE (5).
static const struct expected_message size_expected[] = {
    {WM_SIZE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// The parameters differ from the expected zeros without a failure, because size_expected sets no
// check flag; what is reported is the kind of record.
static const struct expected_message activate_hook_logged[] = {
    {HCBT_ACTIVATE, SEQ_HOOK, 0x1234, 0x5678},
    {0, 0, 0, 0},
};

struct compare_case {
    const char *name;
    const struct expected_message *expected;
    const struct expected_message *log;
};

// The names are the keys msg_compare.cpp passes on the command line, so both tables must change
// together. "grown" is absent because compare_entry handles it before searching here.
static const struct compare_case compare_cases[] = {
    {"empty", no_records, no_records},
    {"unexpected_in_empty", no_records, one_sent},
    {"optional_skipped", with_optional, create_size_logged},
    {"optional_matched", with_optional, create_paint_size_logged},
    {"optional_matched_wrong", with_optional, create_paint_logged_wrong},
    {"shift", create_move_size, create_stray_move_size_logged},
    {"missing_at_end", create_move_size, create_logged},
    {"optional_at_end", create_then_optional, create_logged},
    {"parameters", parameters_expected, parameters_logged},
    {"flags", flags_expected, flags_logged},
    {"same_number", size_expected, activate_hook_logged},
};

// 45 records, each with its own wParam: the log grows 10, 20, 40, 80
// without losing one.
static void compare_grown_log(void)
{
    // 45 records and one place for the terminator.
    static struct expected_message expected[46];
    static const int sizes_after[] = {10, 10, 20, 20, 40, 40, 80};
    // Runs parallel to sizes_after: with 10 records the capacity is still 10, and the 11th raises
    // it to 20. Each pair of counts brackets one growth.
    static const int counts[] = {1, 10, 11, 20, 21, 40, 41};
    unsigned int step = 0;
    int i;

    for (i = 0; i < 45; i++) {
        // The wParam values 0, 7, 14 and so on are all different, so a record lost or moved while
        // the log grows shows up as a wParam mismatch.
        struct expected_message logged = {WM_USER, SENT_LOGGED, (WPARAM)(i * 7), 0};

        expected[i].message = WM_USER;
        expected[i].flags = SEQ_SENT | SEQ_CHECK_WPARAM;
        expected[i].wParam = (WPARAM)(i * 7);
        expected[i].lParam = 0;
        record_message(&logged);
        // The bound on step stops the reading of counts once its seventh entry, 41, has been used.
        if (step < sizeof(counts) / sizeof(counts[0]) && sequence_count == counts[step]) {
            // These seven checks and the final one belong to the 233 tests expected of this case;
            // changing the tables changes that total.
            ok(sequence_size == sizes_after[step], "capacity %d after %d records\n", sequence_size, sequence_count);
            step++;
        }
    }
    expected[45].message = 0;
    compare_message_log(expected, "ctx");
    ok(sequence == NULL && sequence_count == 0 && sequence_size == 0, "log cleared\n");
}

extern "C" void compare_entry(void)
{
    char **argv;
    int argc = test_get_mainargs(&argv);
    unsigned int i;

    // argv[2] is the name of the case, so at least three arguments are needed.
    assert(argc >= 3);
    if (!strcmp(argv[2], "grown")) {
        compare_grown_log();
        return;
    }
    for (i = 0; i < sizeof(compare_cases) / sizeof(compare_cases[0]); i++) {
        if (!strcmp(argv[2], compare_cases[i].name)) {
            const struct expected_message *r;

            // The terminator ends the loop and is not recorded itself.
            for (r = compare_cases[i].log; r->message; r++)
                record_message(r);
            compare_message_log(compare_cases[i].expected, "ctx");
            // One check in addition to those of the comparison, which is why even "empty" counts 1
            // test. It requires the comparison to leave no log behind.
            ok(sequence == NULL && sequence_count == 0 && sequence_size == 0, "log cleared\n");
            return;
        }
    }
    // A string literal is never null, so the negation is false and the assertion fails, showing
    // the text.
    assert(!"no such case");
}

const struct test_entry test_list[] = {
    {"compare", compare_entry},
    {0, 0},
};

const char test_source_extension[] = ".cpp";
