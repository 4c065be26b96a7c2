/*
 * Downloads one attachment variant from the local server and reports where the file was left. Bad
 * options throw, while a token, server or content problem is printed as "Media unavailable" with a
 * state. The steps run in a fixed order: check the options, read the token, prune old transfers,
 * download under the cap, verify the bytes, write the file. Nothing is written until the
 * verification has passed.
 */
#include "meetings/audio/media_fetch_command.h"

#include <algorithm>
#include <cstdint>

#include "frame/helper_error.h"
#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "context/media_id.h"
#include "http/loopback_http.h"
#include "meetings/audio/media_transfers.h"
#include "pairing/pairing_token.h"

namespace {

using nlohmann::json;

constexpr int mediaFetchTimeout = 12;

// Doubles as the check on the variant: an absent or unknown one has no cap, and the caller refuses
// it. The caps are 2 MiB for "thumb" and 100 MiB for "phone".
std::optional<std::int64_t> mediaVariantCap(const std::optional<std::string>& variant) {
    if (variant == "thumb") return 2'097'152;
    if (variant == "phone") return 104'857'600;
    return std::nullopt;
}

void emitMediaUnavailable(const KivControlHelper& helper, const std::string& state) {
    helper.emit(true, "Media unavailable", {{"state", state}});
}

}  // namespace

std::optional<std::string> declaredMediaType(std::string_view contentType) {
    std::size_t start = 0;
    // Empty pieces are skipped: ";;Image/PNG; q=1" moves start from 0 to 1 to 2 and returns
    // "image/png". An empty value runs the loop once and returns nothing.
    while (start <= contentType.size()) {
        const std::size_t end = std::min(contentType.find(';', start), contentType.size());
        if (end > start) {
            std::string piece(contentType.substr(start, end - start));
            for (char& c : piece) {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            return piece;
        }
        start = end + 1;
    }
    return std::nullopt;
}

void emitFetchedMedia(const KivControlHelper& helper, const CommandArguments& args) {
    const auto id = args.option("--id");
    // The id becomes part of the request path below, so it must be validated before that.
    if (!id || !validMediaID(*id)) throw HelperError("Invalid media id");
    const auto variant = args.option("--variant");
    const auto cap = mediaVariantCap(variant);
    if (!cap) throw HelperError("Invalid media variant");
    const auto purpose = args.option("--purpose");
    // An absent purpose differs from both words and is refused too, which makes the later
    // dereference valid. The purpose is merely echoed in the answer.
    if (purpose != "preview" && purpose != "handoff") throw HelperError("Invalid media purpose");

    std::string token;
    try {
        token = readToken(helper);
    } catch (const std::exception&) {
        emitMediaUnavailable(helper, "unauthorized");
        return;
    }
    // Besides removing old files, this prepares the folder that writeMediaTransfer needs later.
    pruneMediaTransfers(helper, helper.clock().now());

    const auto answer =
        boundedMediaRequest(helper, "/api/media/" + *id + "/content?variant=" + *variant, token, mediaFetchTimeout, *cap);
    if (!answer) return emitMediaUnavailable(helper, "offline");
    // 413 is how the bounded download reports a body cut off at the cap.
    if (answer->status == 413) return emitMediaUnavailable(helper, "invalid");
    if (answer->status != 200) return emitMediaUnavailable(helper, mediaState(answer->status));
    if (!answer->data) return emitMediaUnavailable(helper, "unavailable");
    const std::string& bytes = *answer->data;
    if (bytes.empty() || static_cast<std::int64_t>(bytes.size()) > *cap) return emitMediaUnavailable(helper, "invalid");

    const auto header = answer->headers.find("content-type");
    const auto declared = header == answer->headers.end() ? std::nullopt : declaredMediaType(header->second);
    // A missing or empty content type is treated like a mismatch, and the state is "invalid" in
    // both cases.
    const auto mime = declared ? verifiedMediaMIME(bytes, *declared) : std::nullopt;
    if (!mime) return emitMediaUnavailable(helper, "invalid");

    const auto path = writeMediaTransfer(helper, bytes, mediaFileExtension(*mime));
    helper.emit(true, "Media ready",
                {{"state", "ready"},
                 {"path", path.string()},
                 {"mime", *mime},
                 {"bytes", static_cast<std::int64_t>(bytes.size())},
                 {"purpose", *purpose}});
}
