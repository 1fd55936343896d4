// Debian's cpp-httplib is a shared library built without ThreadSanitizer: the locking inside it
// is invisible to the sanitizer, which then reports races between the server's own threads. The
// client under test is ours and stays fully checked.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcpp-httplib.so\n";
}
