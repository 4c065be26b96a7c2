// Exchanges two folders atomically where the kernel and file system can.

#include "platform/folder_exchange.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwExchangeError(const fs::path& first, const fs::path& second, int error) {
    throw fs::filesystem_error("Could not exchange folders", first, second,
                               std::error_code(error, std::generic_category()));
}

void renameForExchange(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) throwExchangeError(from, to, errno);
}

}  // namespace

void exchangeFolders(const fs::path& first, const fs::path& second) {
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) return;
    const int error = errno;
    // These three codes are taken to mean that the exchange is not offered here; any other, such
    // as ENOENT for a missing folder, is thrown without trying the renames.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) throwExchangeError(first, second, error);
    exchangeFoldersByRenames(first, second);
}

void exchangeFoldersByRenames(const fs::path& first, const fs::path& second) {
    fs::path aside = second;
    // Appends to the name itself, so "/a/app" gives "/a/app.kiv-exchange", a sibling on the same
    // file system, as rename requires.
    aside += ".kiv-exchange";
    renameForExchange(second, aside);
    try {
        renameForExchange(first, second);
    } catch (const fs::filesystem_error&) {
        renameForExchange(aside, second);
        throw;
    }
    // With A at `first` and B at `second`, A has now moved to `second`, so the name `first` is
    // free for B.
    renameForExchange(aside, first);
}
