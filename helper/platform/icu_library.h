#pragma once
// ICU's C functions, opened at run time so that the helper starts without loading ICU and only
// the subcommands that handle text pay for it. Only helper/text includes this header.

// The C API alone: the C++ wrappers would pull in symbols that we do not bind, and ICU 76's C++
// header-only helpers (shown unless turned off on their own) use C++ features of the C functions.
#ifndef U_SHOW_CPLUSPLUS_API
#define U_SHOW_CPLUSPLUS_API 0
#endif
#ifndef U_SHOW_CPLUSPLUS_HEADER_API
#define U_SHOW_CPLUSPLUS_HEADER_API 0
#endif

#include <unicode/ubrk.h>
#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>
#include <unicode/uversion.h>

// ICU exports each C function with its major version appended (u_strFoldCase as u_strFoldCase_72).
// <unicode/urename.h>, pulled in by utypes.h, renames every name we write in the same way, so
// the member names below, the calls through them and the looked-up symbols all agree.
#define KIV_ICU_STRINGIFY_EXPANDED(x) #x
#define KIV_ICU_STRINGIFY(x) KIV_ICU_STRINGIFY_EXPANDED(x)
#define KIV_ICU_SYMBOL(name) KIV_ICU_STRINGIFY(name)

// Functions of libicuuc.
#define KIV_ICU_COMMON_FUNCTIONS(X) \
    X(u_errorName)                  \
    X(u_charType)                   \
    X(u_hasBinaryProperty)          \
    X(u_getIntPropertyValue)        \
    X(u_isUWhiteSpace)              \
    X(u_strToLower)                 \
    X(u_strFoldCase)                \
    X(unorm2_getNFCInstance)        \
    X(unorm2_getNFDInstance)        \
    X(unorm2_getNFKCInstance)       \
    X(unorm2_normalize)             \
    X(ubrk_open)                    \
    X(ubrk_next)                    \
    X(ubrk_close)

// Functions of libicui18n.
#define KIV_ICU_I18N_FUNCTIONS(X) \
    X(uregex_open)                \
    X(uregex_clone)               \
    X(uregex_close)               \
    X(uregex_setText)             \
    X(uregex_find)                \
    X(uregex_findNext)            \
    X(uregex_matches)             \
    X(uregex_groupCount)          \
    X(uregex_start)               \
    X(uregex_end)                 \
    X(uregex_replaceAll)          \
    X(ucal_open)                  \
    X(ucal_close)                 \
    X(ucal_getTimeZoneID)         \
    X(ucal_setAttribute)          \
    X(ucal_clear)                 \
    X(ucal_set)                   \
    X(ucal_get)                   \
    X(ucal_setMillis)             \
    X(ucal_getMillis)

// One member per function, named as ICU names it: `icu.u_strFoldCase(...)`.
struct IcuFunctions {
#define KIV_ICU_MEMBER(name) decltype(&::name) name = nullptr;
    KIV_ICU_COMMON_FUNCTIONS(KIV_ICU_MEMBER)
    KIV_ICU_I18N_FUNCTIONS(KIV_ICU_MEMBER)
#undef KIV_ICU_MEMBER
};

// The table, loaded once on first use (safe from any thread). Throws HelperError when ICU or
// one of its functions cannot be found.
const IcuFunctions& icuFunctions();
