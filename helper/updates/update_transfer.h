#pragma once
// Where the update feed and the update archive may come from: HTTPS, following a redirect only to
// another HTTPS address, or a file URL only under an honoured test home. Plain HTTP and every other
// scheme are refused before anything is sent.

#include <filesystem>
#include <optional>
#include <string>

class KivControlHelper;

struct UpdateSource {
    enum class Kind { https, testFile, refused };
    Kind kind = Kind::refused;
    // The address for an HTTPS source; the local path for a file source.
    std::string https;
    std::filesystem::path file;
};

// Whether the text reads as an absolute URL: a scheme, ":" and something after it, with no space
// or control character anywhere.
bool updateURLParses(const std::string& address);

// The next address of a redirect from the HTTPS address `current`, only when it is HTTPS itself: an
// absolute "https:" address, a scheme-relative "//host/…" or a path on the same origin; nothing for
// anything else (plain HTTP, another scheme, a relative path, spaces or control characters).
std::optional<std::string> httpsRedirectTarget(const std::string& current, const std::string& location);

// How `address` may be read under `helper`'s environment.
UpdateSource updateSource(const KivControlHelper& helper, const std::string& address);

// A small document (the feed) of at most `maximumBytes`: read from a test file or fetched over
// HTTPS within `timeout` seconds (and at most 2 more). Nothing for a refused address, an answer
// other than 200, a larger body or any failure. Never throws.
std::optional<std::string> fetchUpdateDocument(const KivControlHelper& helper, const std::string& address, int timeout,
                                               std::size_t maximumBytes);

// Fetches the update archive at `address` into `destination` (replacing it), as the staging
// command's download: a test file is copied, an HTTPS answer 200 is written as it arrives (at most
// 1 GiB). Throws HelperError "Updates must be downloaded over HTTPS." for any other address,
// "Download timed out." after `timeout` + 5 seconds and "Could not download the update." for an
// answer other than 200 or a broken transfer; a failed copy throws the file system's error.
void downloadUpdate(const KivControlHelper& helper, const std::string& address,
                    const std::filesystem::path& destination, int timeout = 120);
