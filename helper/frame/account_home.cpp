/*
 * Looks HOME up in the map passed in, then falls back on the process's real user id.
 */
#include "frame/account_home.h"

#include <pwd.h>
#include <unistd.h>

std::filesystem::path accountHomeFolder(const Environment& environment) {
    if (auto home = environmentValue(environment, "HOME"); home && !home->empty()) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}
