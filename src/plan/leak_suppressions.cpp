// Built into kelmor-plan only under the sanitizers. The page renderer's
// libraries keep fontconfig's font tables until the process ends and never
// give them back; the leak checker is told so, and nothing else, so that a
// leak of kelmor-plan's own still ends a checked run with a failure. It says
// nothing of what it passed over: standard error stays the tool's own. The
// hooks are the checker's: it asks the program for these lines at start and
// at exit.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
