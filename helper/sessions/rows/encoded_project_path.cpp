#include "sessions/rows/encoded_project_path.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

// The bytes of listings kept for the process: the folders of most homes many times over, and a
// bounded part of a disk whose folders hold thousands of long names.
constexpr std::size_t kKeptListingBytes = 8 * 1024 * 1024;

bool isASCIIAlphanumeric(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A folder's child folders, each with its name's encoded form, longest encoded form first.
struct ChildFolder {
    std::string name;
    std::string encoded;
};
using Listing = std::vector<ChildFolder>;

// The listings read so far, kept for the life of the process within a byte bound (a walk's project
// folders mostly lie under the same few folders), each read at most once while kept. A kept
// listing is shared with every visit rather than copied into it.
class ListingStore {
public:
    std::shared_ptr<const Listing> kept(const std::filesystem::path& folder) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto known = listings_.find(folder);
        return known != listings_.end() ? known->second : nullptr;
    }

    std::shared_ptr<const Listing> read(const std::filesystem::path& folder, const FolderSearchBounds& bounds) {
        auto children = std::make_shared<const Listing>(readListing(folder, bounds));
        std::size_t bytes = sizeof(Listing) + folder.native().size() + kKeptEntryOverhead;
        for (const ChildFolder& child : *children) bytes += sizeof(ChildFolder) + child.name.size() + child.encoded.size();
        std::lock_guard<std::mutex> lock(mutex_);
        if (keptBytes_ + bytes <= kKeptListingBytes && listings_.emplace(folder, children).second) keptBytes_ += bytes;
        return children;
    }

private:
    // What the map spends on each kept listing besides the listing itself.
    static constexpr std::size_t kKeptEntryOverhead = 96;

    static Listing readListing(const std::filesystem::path& folder, const FolderSearchBounds& bounds) {
        Listing children;
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, std::filesystem::directory_options::skip_permission_denied, error);
        std::size_t read = 0;
        for (; !error && entries != std::filesystem::directory_iterator() && read < bounds.entriesPerListing;
             entries.increment(error), ++read) {
            std::error_code kindError;
            if (!entries->is_directory(kindError)) continue;
            const std::string name = entries->path().filename().string();
            children.push_back({name, toolEncodedName(name)});
        }
        std::sort(children.begin(), children.end(), [](const ChildFolder& a, const ChildFolder& b) {
            return a.encoded.size() != b.encoded.size() ? a.encoded.size() > b.encoded.size() : a.name < b.name;
        });
        return children;
    }

    std::mutex mutex_;
    std::map<std::filesystem::path, std::shared_ptr<const Listing>> listings_;
    std::size_t keptBytes_ = 0;
};

ListingStore& listingStore() {
    static ListingStore store;
    return store;
}

}  // namespace

std::string toolEncodedName(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (isASCIIAlphanumeric(lead)) {
            encoded += static_cast<char>(lead);
            ++at;
            continue;
        }
        // A well-formed sequence is one character (two units past U+FFFF); any other byte is one.
        const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
        bool whole = length > 1 && at + length <= text.size();
        for (std::size_t next = 1; whole && next < length; ++next) {
            whole = (static_cast<unsigned char>(text[at + next]) & 0xC0) == 0x80;
        }
        if (lead >= 0x80 && !whole) {
            encoded += '-';
            ++at;
            continue;
        }
        encoded += length == 4 ? "--" : "-";
        at += lead < 0x80 ? 1 : length;
    }
    return encoded;
}

std::optional<std::filesystem::path> FolderSearch::decoded(const std::filesystem::path& start, std::string_view encoded) {
    if (encoded.empty()) return std::nullopt;
    return search(start, encoded);
}

std::optional<std::filesystem::path> FolderSearch::search(const std::filesystem::path& folder, std::string_view encoded) {
    if (visits_ >= bounds_.folderVisits) return std::nullopt;
    ++visits_;
    auto children = listingStore().kept(folder);
    if (!children) {
        if (listingsRead_ >= bounds_.listings) return std::nullopt;
        if (timeLeft_ && !timeLeft_()) {
            cutForTime_ = true;
            return std::nullopt;
        }
        ++listingsRead_;
        children = listingStore().read(folder, bounds_);
    }
    for (const ChildFolder& child : *children) {
        if (encoded == child.encoded) return folder / child.name;
        if (encoded.size() > child.encoded.size() && encoded.starts_with(child.encoded) &&
            encoded[child.encoded.size()] == '-') {
            if (auto found = search(folder / child.name, encoded.substr(child.encoded.size() + 1))) return found;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> decodedFolder(const std::filesystem::path& start, std::string_view encoded,
                                                   const FolderSearchBounds& bounds) {
    return FolderSearch(bounds).decoded(start, encoded);
}
