// The gallery's address, id, image and row rules.

#include "updates/openpets_gallery.h"

#include "json/reply_members.h"
#include "http/url_parts.h"
#include "text/unicode_text.h"
#include "text/word_cut.h"
#include "frame/whitespace_trim.h"
#include "updates/update_addresses.h"

namespace {

// Holds the pure rules the gallery commands rely on; nothing here does any input or output. The
// catalog address yields a lower-case host, and that host then decides which thumbnail addresses
// are accepted, both for a single request and for each catalog row. Ids pass one character rule
// whether they are given directly or cut out of a thumbnail address, because they become file
// names.
std::string lowercaseGalleryASCII(std::string text) {
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool isOpenPetsIdGrapheme(std::string_view grapheme) {
    return grapheme == "." || grapheme == "_" || grapheme == "-" || unicode_text::isAlphanumeric(grapheme);
}

// Counted in graphemes, not bytes: 80 letters of two UTF-8 bytes each make a 160-byte id that
// still passes.
constexpr std::size_t openPetsIdMaxCharacters = 80;
// A row's name and category, as long as a session row's name: a catalog of a few megabytes could
// otherwise pass one text of that size to every list.
constexpr std::size_t openPetsTextMaxCharacters = 120;
constexpr std::string_view openPetsThumbSuffix = "/thumb.webp";

}  // namespace

std::string openPetsUserAgent(const std::optional<std::string>& version) {
    auto trimmed = trimWhitespaceAndNewlines(version.value_or(""));
    if (trimmed.empty()) trimmed = "0";
    return "KivControl/" + trimmed + " (macOS; +" + update_addresses::siteAddress + ")";
}

bool isOpenPetsWebP(std::string_view bytes) {
    // The length test comes first because substr throws when its start lies past the end. Bytes 4
    // to 7, the RIFF size field, are not compared.
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

std::string openPetsGalleryHost(const std::string& catalogAddress) {
    auto parts = parseURL(catalogAddress);
    return parts ? lowercaseGalleryASCII(parts->host) : std::string();
}

bool isAllowedThumbURL(const std::optional<std::string>& url, const std::string& galleryHost) {
    // An empty gallery host must refuse everything, or an address with no host would compare equal
    // to it.
    if (!url || galleryHost.empty()) return false;
    auto parts = parseURL(*url);
    if (!parts || parts->hasUser || parts->hasPassword || parts->scheme != "https") return false;
    return lowercaseGalleryASCII(parts->host) == galleryHost && parts->path.ends_with(openPetsThumbSuffix);
}

std::optional<std::string> sanitizedOpenPetsId(std::string_view text) {
    auto trimmed = trimWhitespaceAndNewlines(std::string(text));
    // Invalid UTF-8 is turned away before the text is split into graphemes.
    if (trimmed.empty() || !unicode_text::isValidUTF8(trimmed)) return std::nullopt;
    const auto characters = unicode_text::graphemes(trimmed);
    if (characters.size() > openPetsIdMaxCharacters) return std::nullopt;
    for (const auto& character : characters) {
        if (!isOpenPetsIdGrapheme(character)) return std::nullopt;
    }
    return trimmed;
}

std::optional<std::string> openPetsIdFromThumbURL(const std::string& url) {
    auto parts = parseURL(url);
    if (!parts || !parts->path.ends_with(openPetsThumbSuffix)) return std::nullopt;
    auto folderPath = parts->path.substr(0, parts->path.size() - openPetsThumbSuffix.size());
    auto slash = folderPath.rfind('/');
    // For the path "/pets/cat/thumb.webp" the suffix is cut to leave "/pets/cat", and the text
    // after the last slash gives "cat". The path "/thumb.webp" leaves an empty text, which the id
    // rule refuses.
    return sanitizedOpenPetsId(slash == std::string::npos ? folderPath : folderPath.substr(slash + 1));
}

nlohmann::json projectOpenPetsRows(const nlohmann::json& catalog, const std::string& galleryHost) {
    auto rows = nlohmann::json::array();
    const auto* pets = anyMember(&catalog, "pets");
    // A list with anything but objects in it is not a list of pets at all.
    if (!pets || !pets->is_array()) return rows;
    // A separate pass before any row is built, so one entry that is not an object empties the
    // whole result instead of leaving the rows before it.
    for (const auto& pet : *pets) {
        if (!pet.is_object()) return nlohmann::json::array();
    }
    for (const auto& pet : *pets) {
        auto id = stringMember(&pet, "id");
        auto name = stringMember(&pet, "displayName");
        auto preview = stringMember(&pet, "preview");
        // An object with unusable members only loses its own row. Passing this test also proves
        // that id, name and preview hold values, so they can be dereferenced below. Repeated ids
        // are kept.
        if (!id || id->empty() || !name || name->empty() || !isAllowedThumbURL(preview, galleryHost)) continue;
        rows.push_back({{"id", *id},
                        {"displayName", word_cut::cutAtWord(*name, openPetsTextMaxCharacters)},
                        {"category", word_cut::cutAtWord(stringMember(&pet, "category").value_or(""),
                                                         openPetsTextMaxCharacters)},
                        {"preview", *preview}});
    }
    return rows;
}
