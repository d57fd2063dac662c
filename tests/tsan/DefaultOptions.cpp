// ThreadSanitizer reads its options from this hook before main, so the suppressions hold however
// the test binary is started (ctest, a debugger, by hand).
extern "C" const char* __tsan_default_options() { return "suppressions=" BACTERIA_TSAN_SUPPRESSIONS; }
