// The AddressSanitizer options every program of the sanitized build starts with, whatever
// environment it is given: a test that starts the helper with only PATH and HOME, the helper that
// starts kiv-launchd or itself with an environment of its own choosing, all check the same way.
// A variable ASAN_OPTIONS still adds to or overrides these.
//
// intercept_tls_get_addr=0: the runtime's record of the thread-local storage of a library opened
// at run time (curl brings in gnutls, p11-kit and com_err) guesses where glibc placed the block
// from its address alone. A block glibc took from malloc whose address lies 16 bytes past a page
// boundary (one 32-byte chunk in 128, decided by everything the process allocated before) is
// taken for one glibc 2.19-2.24 mapped with a header in front, so the runtime reads the
// allocator's own chunk header as that header and records a range starting near address zero
// and some 64 GB long. The leak check at exit then scans it and its tracer dies on SIGSEGV
// ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error"), failing a process
// whose work all passed. Which process hits it depends only on its allocation history, so a
// change of a time zone or of one reply's path moves it from one test to another. Newer runtimes
// ask their allocator for the block's bounds first; without the interception the check still
// scans every thread's stack, static thread-local storage and the heap.
const char* __asan_default_options(void);

const char* __asan_default_options(void) {
    return "intercept_tls_get_addr=0";
}
