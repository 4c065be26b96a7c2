// Building an application folder's manifest and checking its signature.

#include "updates/app_folder_signature.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "encoding/base64.h"
#include "frame/helper_error.h"
#include "records/record_file.h"
#include "platform/crypto_library.h"
#include "encoding/digests.h"
#include "encoding/hex_digits.h"
#include "updates/update_unpacking.h"

namespace fs = std::filesystem;

namespace {

// Reduces a folder tree to one text that does not depend on where the tree lies, then checks a
// detached signature over it. The walk turns each entry into a line keyed by its relative path,
// the lines are sorted, and the heading goes in front. An entry that cannot be described, or a
// failed walk, gives no manifest at all rather than a partial one, and the signature check counts
// that as a failure.
constexpr const char* appManifestHeading = "Kiv Control app folder manifest 2\n";
// A base64 Ed25519 signature is 88 characters; a line break may follow it.
constexpr std::size_t maximumSignatureFileBytes = 256;

// A path ends its line, so spaces in it are harmless, but a line break would make one entry read
// as two.
bool nameFitsOnALine(const std::string& text) { return text.find('\n') == std::string::npos; }

// Four octal digits of the mode the entry has once unpacked.
std::string unpackedModeText(const fs::file_status& status, bool folder) {
    // A folder of mode 0775 loses the group's write bit here and is written as "0755".
    const mode_t mode = unpackedMode(static_cast<mode_t>(status.permissions() & fs::perms::mask), folder);
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

// The manifest line of one entry, keyed by its relative path; nothing for an entry of another kind.
std::optional<std::pair<std::string, std::string>> manifestLine(const fs::directory_entry& entry,
                                                                const std::string& relative) {
    std::error_code error;
    // The link is not followed: one that leads to a folder must give a link line, not a folder
    // line.
    const fs::file_status status = entry.symlink_status(error);
    if (error || !nameFitsOnALine(relative)) return std::nullopt;
    if (fs::is_directory(status)) {
        return std::make_pair(relative, "folder " + unpackedModeText(status, true) + " " + relative + "\n");
    }
    if (fs::is_regular_file(status)) {
        return std::make_pair(relative, "file " + unpackedModeText(status, false) + " " + sha256(entry.path()) + " " +
                                            relative + "\n");
    }
    if (fs::is_symlink(status)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (error || !nameFitsOnALine(target)) return std::nullopt;
        return std::make_pair(relative, "link " + lowercaseHex(digestOf(DigestAlgorithm::sha256, target)) + " " +
                                            relative + "\n");
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> appFolderManifest(const fs::path& folder) {
    // With "/opt/Kiv" the prefix has 9 characters, so "/opt/Kiv/bin/x" gives "bin/x". A `folder`
    // ending in "/" would cost each path its first character.
    const std::string rootPrefix = folder.string() + "/";
    std::vector<std::pair<std::string, std::string>> lines;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, error);
    try {
        for (auto end = fs::recursive_directory_iterator(); !error && walk != end; walk.increment(error)) {
            const std::string relative = walk->path().string().substr(rootPrefix.size());
            if (relative == appFolderSignatureName) continue;
            auto line = manifestLine(*walk, relative);
            if (!line) return std::nullopt;
            lines.push_back(std::move(*line));
        }
    } catch (const HelperError&) {
        return std::nullopt;  // a file that could not be read for its digest
    }
    if (error) return std::nullopt;
    // The walk's order is unspecified, so sorting is what makes two copies agree. Paths compare
    // bytewise: "a", "a-b", "a/b", as "-" comes before "/".
    std::sort(lines.begin(), lines.end());
    std::string manifest = appManifestHeading;
    for (const auto& line : lines) manifest += line.second;
    return manifest;
}

bool appFolderSignatureHolds(const fs::path& folder, const std::string& publicKey) {
    auto text = readBoundedRegularFile(folder / appFolderSignatureName, maximumSignatureFileBytes);
    if (!text) return false;
    if (!text->empty() && text->back() == '\n') text->pop_back();
    auto signature = base64::decode(*text);
    if (!signature) return false;
    // Built last, since it reads every file: a missing or malformed signature is refused without
    // that work.
    auto manifest = appFolderManifest(folder);
    return manifest && ed25519SignatureHolds(publicKey, *manifest, *signature);
}
