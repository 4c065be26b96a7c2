// The gallery's two subcommands and the catalog cache.

#include "updates/openpets_commands.h"

#include "frame/helper_error.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "files/durable_write.h"
#include "text/timestamps.h"
#include "updates/openpets_gallery.h"
#include "updates/outside_https.h"

namespace {

// The cache holds the catalog written again, where "/" becomes "\/": at most twice its size.
constexpr std::size_t openPetsCacheMaxBytes = 2 * openPetsCatalogMaxBytes + 64 * 1024;

// Used both for an address the thumbnail rule refuses and for a request that yields no usable id.
const char* const openPetsNotFromGallery = "That pet thumbnail is not from the OpenPets gallery.";

std::vector<std::pair<std::string, std::string>> openPetsHeaders(const CommandArguments& args) {
    return {{"User-Agent", openPetsUserAgent(args.option("--current-version"))}};
}

// `stale` marks rows from a saved catalog past its day. `unavailable` adds a "reason" when the
// gallery gave no usable catalog, which can also happen with no rows to show.
OpenPetsCatalogReply openPetsRowsReply(const nlohmann::json& rows, bool stale, bool unavailable) {
    nlohmann::json details{{"rows", rows}, {"count", rows.size()}, {"stale", stale}};
    if (unavailable) details["reason"] = "unavailable";
    return {stale ? "Showing a saved pet list" : "Pet gallery ready", std::move(details)};
}

// A failed transfer, a status other than 200, an unparsable body and a non-object all become the
// same empty result, so the caller has one case in which to fall back. Redirects are not followed,
// so a 302 ends up here as a failure too.
std::optional<nlohmann::json> fetchOpenPetsCatalog(const KivControlHelper& helper, const std::string& address,
                                                   const CommandArguments& args) {
    auto response = fetchOutsideHTTPS(
        helper, {address, openPetsFetchTimeout, openPetsHeaders(args), openPetsCatalogMaxBytes, false});
    if (!response || response->status != 200 || !response->data) return std::nullopt;
    auto catalog = parseBoundedJSON(*response->data);
    if (!catalog || !catalog->is_object()) return std::nullopt;
    return catalog;
}

// Checks the saved file's content as well as its presence. One that cannot be read within the
// thumbnail cap, or lacks the WebP marks, counts as not cached and is downloaded again.
bool cachedThumbIsWebP(const std::filesystem::path& file) {
    auto bytes = readBoundedRegularFile(file, static_cast<std::size_t>(openPetsThumbMaxBytes));
    return bytes && isOpenPetsWebP(*bytes);
}

}  // namespace

std::optional<OpenPetsCatalogCache> readOpenPetsCatalogCache(const KivControlHelper& helper) {
    auto text = readBoundedRegularFile(helper.paths().openPetsCatalogCacheURL(), openPetsCacheMaxBytes);
    if (!text) return std::nullopt;
    auto cache = parseBoundedJSON(*text);
    if (!cache || !cache->is_object()) return std::nullopt;
    const auto fetchedAt = cache->find("fetchedAt");
    const auto catalog = cache->find("catalog");
    // Both types are checked before use: get_ref below throws on a value that is not a string, and
    // the row projection expects an object.
    if (fetchedAt == cache->end() || !fetchedAt->is_string() || catalog == cache->end() || !catalog->is_object()) {
        return std::nullopt;
    }
    const auto& stamp = fetchedAt->get_ref<const std::string&>();
    // Written with whole seconds; a fraction means someone else wrote it.
    if (stamp.find('.') != std::string::npos) return std::nullopt;
    auto time = timestamps::parseISO8601(stamp);
    if (!time) return std::nullopt;
    // The time is already parsed out, so the catalog can be moved from the local document without
    // a copy of up to a few megabytes.
    return OpenPetsCatalogCache{*time, std::move(*catalog)};
}

void writeOpenPetsCatalogCache(const KivControlHelper& helper, const nlohmann::json& catalog) {
    try {
        helper.ensurePrivateDirectory(helper.paths().support());
        // The catalog is stored as the gallery sent it, not as projected rows, so a later run
        // applies the current row rules and gallery host to it.
        const nlohmann::json cache{{"catalog", catalog}, {"fetchedAt", timestamps::iso8601UTC(helper.clock().now())}};
        // A unique temporary name per run: two catalog runs at once each replace the file whole.
        atomicWriteData(json_text::compact(cache), helper.paths().openPetsCatalogCacheURL(), 0600);
    } catch (const std::exception&) {
        // The reply never depends on the cache; the previous one stays in place.
    }
}

OpenPetsCatalogReply openPetsCatalogReply(const KivControlHelper& helper, const CommandArguments& args) {
    const auto address = openPetsCatalogAddress(helper);
    const auto host = openPetsGalleryHost(address);
    // Read once and used twice: first as the fresh answer, later as the fallback. With a limit of
    // 86,400 seconds, a catalog 86,399 seconds old is served without a request, and one exactly
    // 86,400 seconds old leads to a fetch.
    const auto cache = readOpenPetsCatalogCache(helper);
    // A stamp in the future counts as fresh.
    if (cache && helper.clock().now() - cache->fetchedAt < std::chrono::seconds(openPetsCatalogTTL)) {
        return openPetsRowsReply(projectOpenPetsRows(cache->catalog, host), false, false);
    }
    if (auto catalog = fetchOpenPetsCatalog(helper, address, args)) {
        writeOpenPetsCatalogCache(helper, *catalog);
        return openPetsRowsReply(projectOpenPetsRows(*catalog, host), false, false);
    }
    // Reached only when the cache is a day old or more and the fetch failed, so these rows are
    // marked both stale and unavailable.
    if (cache) return openPetsRowsReply(projectOpenPetsRows(cache->catalog, host), true, true);
    return openPetsRowsReply(nlohmann::json::array(), false, true);
}

void emitOpenPetsCatalog(KivControlHelper& helper, const CommandArguments& args) {
    // The reply is emitted as a success even when the gallery is unavailable; callers tell the
    // cases apart by "stale" and "reason".
    const auto reply = openPetsCatalogReply(helper, args);
    helper.emit(true, reply.message, reply.details);
}

void emitOpenPetsThumb(KivControlHelper& helper, const CommandArguments& args) {
    const auto host = openPetsGalleryHost(openPetsCatalogAddress(helper));
    const auto url = args.option("--url");
    // This refuses a missing --url as well, which is what allows *url to be dereferenced further
    // down.
    if (!isAllowedThumbURL(url, host)) throw HelperError(openPetsNotFromGallery);
    // An --id that breaks the id rule is treated like a missing one: the id then comes from the
    // address's last folder.
    auto id = sanitizedOpenPetsId(args.option("--id").value_or(""));
    if (!id) id = openPetsIdFromThumbURL(*url);
    if (!id) throw HelperError(openPetsNotFromGallery);

    const auto& folder = helper.paths().openPetsThumbsDir();
    helper.ensurePrivateDirectory(helper.paths().support());
    helper.ensurePrivateDirectory(folder);
    // The id rule admits no "/", so the name stays directly inside the thumbnails folder. Even the
    // id ".." only becomes the plain file name "...webp".
    const auto file = folder / (*id + ".webp");
    const nlohmann::json details{{"path", file.string()}, {"id", *id}};
    // A valid saved thumbnail is used as it is, also while the gallery cannot be reached.
    if (cachedThumbIsWebP(file)) {
        helper.emit(true, "Thumbnail ready", details);
        return;
    }
    auto response =
        fetchOutsideHTTPS(helper, {*url, openPetsFetchTimeout, openPetsHeaders(args), openPetsThumbMaxBytes, false});
    if (!response || response->status != 200 || !response->data) throw HelperError("Pet gallery unavailable right now.");
    // The bytes are checked before the write, so an error page sent with status 200 never replaces
    // the saved file.
    if (!isOpenPetsWebP(*response->data)) throw HelperError("That gallery file is not a thumbnail.");
    atomicWriteData(*response->data, file, 0600);
    helper.emit(true, "Thumbnail ready", details);
}
