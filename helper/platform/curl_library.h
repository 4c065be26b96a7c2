#pragma once
// libcurl's C functions, opened at run time so that the helper starts without loading curl and
// only the subcommands that talk HTTP pay for it. Only the HTTP transfer includes this header.

// Calls go through the table below, and curl's type-checking macros would rewrite those calls.
#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK
#endif
#include <curl/curl.h>

#define KIV_CURL_FUNCTIONS(X)   \
    X(curl_global_init)         \
    X(curl_easy_init)           \
    X(curl_easy_setopt)         \
    X(curl_easy_getinfo)        \
    X(curl_easy_cleanup)        \
    X(curl_slist_append)        \
    X(curl_slist_free_all)      \
    X(curl_multi_init)          \
    X(curl_multi_add_handle)    \
    X(curl_multi_remove_handle) \
    X(curl_multi_perform)       \
    X(curl_multi_poll)          \
    X(curl_multi_info_read)     \
    X(curl_multi_cleanup)       \
    X(curl_url)                 \
    X(curl_url_set)             \
    X(curl_url_get)             \
    X(curl_url_cleanup)         \
    X(curl_free)

// One member per function, named as curl names it: `curl.curl_easy_setopt(...)`.
struct CurlFunctions {
#define KIV_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    KIV_CURL_FUNCTIONS(KIV_CURL_MEMBER)
#undef KIV_CURL_MEMBER
};

// The table, loaded and globally initialised once on first use (safe from any thread); nullptr
// when libcurl or one of its functions cannot be found, which callers treat as no connection.
const CurlFunctions* curlFunctions();
