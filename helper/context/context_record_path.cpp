#include "context/context_record_path.h"

#include <array>
#include <system_error>

#include "server_folders/context_roots.h"
#include "text/unicode_text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordIDPrefix = "file_";

bool contextRecordExtension(const fs::path& entry) {
    const std::string extension = unicode_text::lowercased(entry.extension().string());
    return extension == ".md" || extension == ".markdown" || extension == ".txt";
}

std::array<const char*, 2> contextRecordFolders(const std::string& kind) {
    if (kind == "thread") return {"threads", "thread"};
    return {"memory", "memories"};
}

}  // namespace

std::string contextRecordID(std::string_view relativePath) {
    std::string id(kRecordIDPrefix);
    for (const std::string& character : unicode_text::graphemes(relativePath)) {
        const bool kept = unicode_text::isLetter(character) || unicode_text::isNumber(character) ||
                          character == "." || character == "_" || character == "-";
        id += kept ? character : "_";
    }
    return id;
}

std::optional<std::string> contextRecordPathUnder(const fs::path& root, const std::string& id,
                                                  const std::string& kind) noexcept try {
    if (!std::string_view(id).starts_with(kRecordIDPrefix)) return std::nullopt;
    for (const char* folderName : contextRecordFolders(kind)) {
        // Relative paths are taken from the record folder and its own name, so a root written with
        // a trailing "/" or with "." and ".." parts gives the same ids.
        const fs::path folder = root.lexically_normal() / folderName;
        std::error_code error;
        // The record folder itself may be a link (the context root rule allows it); nothing below it is followed.
        fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
        if (error) continue;
        for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            if (error) break;
            const fs::directory_entry& entry = *walk;
            std::error_code statusError;
            if (entry.is_symlink(statusError) || statusError) continue;
            const std::string relative =
                std::string(folderName) + "/" + entry.path().lexically_relative(folder).generic_string();
            const std::string rebuilt = contextRecordID(relative);
            if (entry.is_directory(statusError)) {
                // A folder whose id is no prefix of the one asked for holds no match: a "/" always
                // begins a new character, so the ids below it begin with the folder's id and "_".
                if (!id.starts_with(rebuilt + "_")) walk.disable_recursion_pending();
            }
            if (contextRecordExtension(entry.path()) && rebuilt == id) return entry.path().string();
        }
    }
    return std::nullopt;
} catch (const std::exception&) {
    // Text classes need ICU; without it no id can be rebuilt, so nothing matches.
    return std::nullopt;
}

std::optional<std::string> contextRecordPath(const KivControlHelper& helper, const std::string& id,
                                             const std::string& kind) noexcept try {
    if (!std::string_view(id).starts_with(kRecordIDPrefix)) return std::nullopt;
    const ContextRootResolution resolution = contextRootResolution(helper);
    if (!resolution.resolved) return std::nullopt;
    return contextRecordPathUnder(*resolution.resolved, id, kind);
} catch (const std::exception&) {
    return std::nullopt;
}
