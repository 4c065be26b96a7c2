#pragma once
// What a test needs to know of the sanitizers it runs under.

// GCC names an AddressSanitizer build with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KIV_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_ADDRESS_SANITIZED 1
#endif
#endif

#if defined(KIV_ADDRESS_SANITIZED)
#include <sanitizer/lsan_interface.h>
#endif

// Checks for leaks now instead of at exit, and only once.
inline void checkForLeaksNow() {
#if defined(KIV_ADDRESS_SANITIZED)
    __lsan_do_leak_check();
#endif
}
