#pragma once
// The file names libplist-2.0 is opened by, at run time, in the helper and in
// kiv-launchd: the soname of each supported release (2.6 on Debian 13 is
// libplist-2.0.so.4, 2.2 on Debian 12 libplist-2.0.so.3), then the development
// link, present wherever the headers are.

#include <array>

inline constexpr std::array<const char *, 3> libplistFileNames{
    "libplist-2.0.so.4", "libplist-2.0.so.3", "libplist-2.0.so"};
