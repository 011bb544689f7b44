/* Run options of the sanitizer build, compiled into every program.

   The platform's crash handling stays as it is: a program that crashes on
   purpose (the shell's tests have one) must die of its signal, so that its
   parent sees the platform's exception code, not a sanitizer's report and
   exit code 1.  So the runtimes leave SEGV, BUS, FPE, ILL and abort alone.
   Leaks are checked at every exit; a program that ends through
   ExitProcess is checked there by kernel32.  The leak checker stops the
   program's threads by tracing them, which a user-mode emulator cannot
   do: where one runs the programs the build turns it off
   (VOLE_DETECT_LEAKS 0).  An allocation too big for the
   allocator fails as malloc fails, since the layer and the shell are held
   to what they do then. */

#define VOLE_SIGNALS "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"
#define VOLE_LOG(tool) "log_path=" VOLE_SANITIZER_REPORTS "/" tool ":log_exe_name=1"

const char *__asan_default_options(void)
{
    return VOLE_SIGNALS ":" VOLE_LOG("asan") ":detect_leaks=" VOLE_DETECT_LEAKS ":allocator_may_return_null=1";
}

const char *__ubsan_default_options(void)
{
    return VOLE_SIGNALS ":" VOLE_LOG("ubsan") ":print_stacktrace=1:halt_on_error=1";
}

/* The objects that test modules of the suite keep by design are listed in
   leaks_kept.supp; what they match is not reported, nor counted. */
const char *__lsan_default_options(void)
{
    return VOLE_LOG("asan") ":suppressions=" VOLE_LEAKS_KEPT ":print_suppressions=0";
}
