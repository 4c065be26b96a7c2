/*
 * Keeps the transfers folder short-lived and decides which downloaded bytes may enter it. A caller
 * prunes first, which also creates the folder, then verifies the bytes against their declared
 * type, and last writes them under the extension of that type. The functions share no state but
 * the folder itself, which parallel runs may be changing at the same time.
 */
#include "meetings/audio/media_transfers.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "encoding/secure_random.h"
#include "files/durable_write.h"
#include "text/unicode_text.h"

namespace fs = std::filesystem;

namespace {

constexpr auto mediaTransferMaximumAge = std::chrono::seconds(900);

// The cast is needed because the system clock may tick more coarsely than the nanoseconds of the
// file time.
std::chrono::system_clock::time_point mediaModificationTime(const struct stat& attributes) {
    const auto sinceEpoch = std::chrono::seconds(attributes.st_mtim.tv_sec) +
                            std::chrono::nanoseconds(attributes.st_mtim.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

// substr stops at the end of the text, so input shorter than the prefix compares unequal and
// nothing is read past it.
bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

}  // namespace

void pruneMediaTransfers(const KivControlHelper& helper, std::chrono::system_clock::time_point now) {
    const fs::path& folder = helper.paths().mediaTransferRoot();
    helper.ensurePrivateDirectory(helper.paths().controlCache());
    helper.ensurePrivateDirectory(folder);
    const auto cutOff = now - mediaTransferMaximumAge;

    // The listing is taken whole first, so that removals never disturb the walk.
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    for (const fs::path& entry : entries) {
        struct stat attributes {};
        // lstat describes a link itself and not its target, so the regular-file test below passes
        // over links.
        if (lstat(entry.c_str(), &attributes) != 0) {
            if (errno == ENOENT) continue;  // removed by a parallel run meanwhile
            throw std::system_error(errno, std::generic_category(), "Could not read attributes: " + entry.string());
        }
        if (!S_ISREG(attributes.st_mode)) continue;
        // The comparison is strict: a file exactly 900 seconds old stays and one of 901 seconds
        // goes.
        if (mediaModificationTime(attributes) < cutOff) {
            std::error_code ignored;
            fs::remove(entry, ignored);
        }
    }
}

// Expects the folder to exist already, and the extension without its dot.
fs::path writeMediaTransfer(const KivControlHelper& helper, std::string_view bytes, std::string_view extension) {
    const fs::path target = helper.paths().mediaTransferRoot() / (randomUUID() + "." + std::string(extension));
    atomicWriteData(bytes, target, 0600);
    return target;
}

// Meant for failures: 200 would fall to "unavailable" as well, so callers test for success first.
std::string mediaState(int status) {
    switch (status) {
        case 401:
        case 403: return "unauthorized";
        case 404: return "missing";
        case 410: return "expired";
        default: return "unavailable";
    }
}

std::optional<std::string> imageMIME(std::string_view bytes) {
    if (startsWith(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
    if (startsWith(bytes, std::string_view("\x89PNG\r\n\x1A\n", 8))) return "image/png";
    return std::nullopt;
}

std::optional<std::string> verifiedMediaMIME(std::string_view bytes, std::string_view declared) {
    if (bytes.empty()) return std::nullopt;
    bool passes = false;
    if (declared == "image/jpeg" || declared == "image/png") {
        // Real JPEG bytes declared as "image/png" fail here, because the detected type must equal
        // the declared one.
        passes = imageMIME(bytes) == declared;
    } else if (declared == "video/mp4" || declared == "video/quicktime") {
        // The size test comes first because substr throws when its offset lies past the end. The
        // two video types share this test, so the declared one decides between "mp4" and "mov".
        passes = bytes.size() >= 8 && bytes.substr(4, 4) == "ftyp";
    } else if (declared == "application/pdf") {
        passes = startsWith(bytes, "%PDF-");
    } else if (declared == "text/plain" || declared == "text/markdown" || declared == "text/csv" ||
               declared == "application/json") {
        // Text is not parsed, so the declared type is what tells these four apart.
        passes = unicode_text::isValidUTF8(bytes);
    }
    return passes ? std::optional<std::string>(declared) : std::nullopt;
}

std::string mediaFileExtension(std::string_view mime) {
    // Holds each type verifiedMediaMIME can accept; a type added there needs an entry here, or its
    // files end in "jpg".
    static const std::map<std::string_view, std::string_view> extensions{
        {"image/jpeg", "jpg"},      {"image/png", "png"},        {"video/mp4", "mp4"},
        {"video/quicktime", "mov"}, {"application/pdf", "pdf"},  {"text/plain", "txt"},
        {"text/markdown", "md"},    {"text/csv", "csv"},         {"application/json", "json"},
    };
    const auto found = extensions.find(mime);
    return std::string(found == extensions.end() ? "jpg" : found->second);
}
