// ThreadSanitizer only: the test server's HTTP library is not built with it, so the lazily built statics it
// shares between its worker threads look like races (their guard is read where the sanitizer cannot see
// it). Reports from inside that library are dropped; races in our own code still stop the run.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
