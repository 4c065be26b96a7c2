#pragma once
// The pet gallery's rules: which thumbnail addresses are the gallery's own, which ids may name a
// file, what a WebP image looks like, which catalog entries become rows, and the User-Agent that
// names this application to the gallery.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int openPetsCatalogTTL = 86'400;
inline constexpr std::int64_t openPetsCatalogMaxBytes = 2 * 1024 * 1024;
inline constexpr std::int64_t openPetsThumbMaxBytes = 512 * 1024;
inline constexpr int openPetsFetchTimeout = 6;

// "KivControl/<version> (macOS; +<site>)", the version trimmed, "0" when none is left.
std::string openPetsUserAgent(const std::optional<std::string>& version);

// RIFF at bytes 0-3 and WEBP at bytes 8-11.
bool isOpenPetsWebP(std::string_view bytes);

// The gallery host: the catalog address's host in lower case ("" when it has none).
std::string openPetsGalleryHost(const std::string& catalogAddress);

// An https address on exactly the gallery host, without user or password, whose path ends with
// "/thumb.webp".
bool isAllowedThumbURL(const std::optional<std::string>& url, const std::string& galleryHost);

// The trimmed id when it is 1 to 80 characters, each a letter, mark or digit or ".", "_", "-".
std::optional<std::string> sanitizedOpenPetsId(std::string_view text);

// The id named by the thumbnail address's last folder (the one holding "thumb.webp"), through the
// id rule.
std::optional<std::string> openPetsIdFromThumbURL(const std::string& url);

// The rows of a catalog object, in order: id, displayName, category ("" when absent) and preview
// of every pet with a non-empty id and name and a preview the thumbnail rule accepts; the name and
// the category cut at a word to 120 characters (and their bytes).
nlohmann::json projectOpenPetsRows(const nlohmann::json& catalog, const std::string& galleryHost);
