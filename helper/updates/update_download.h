#pragma once
// The update archive's download: the one path by which the listed archive reaches the build folder.
// Its address is judged by the feed's rule (`acceptedUpdateAddress`, update_feed.h) and fetched as
// every outside request is (`outsideTransferRequest`, outside_https.h): https only, redirects
// followed only to https.

#include <cstdint>
#include <filesystem>
#include <string>

class KivControlHelper;

// An archive larger than this is no update of this application.
inline constexpr std::int64_t updateArchiveMaxBytes = 1024LL * 1024 * 1024;

// Fetches the update archive at `address` into `destination` (replacing it): a test file is
// copied, an https answer 200 is written as it arrives (at most `updateArchiveMaxBytes`). Throws
// HelperError "Updates must be downloaded over HTTPS." for any other address, "Download timed
// out." after `timeout` + 5 seconds and "Could not download the update." for an answer other than
// 200, a redirect to anything but https or a broken transfer; a failed copy throws the file
// system's error.
void downloadUpdate(const KivControlHelper& helper, const std::string& address,
                    const std::filesystem::path& destination, int timeout = 120);
