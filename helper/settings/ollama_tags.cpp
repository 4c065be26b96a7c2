// Listing the local Ollama daemon's models.

#include "settings/ollama_tags.h"
#include "records/record_file.h"

#include <nlohmann/json.hpp>

#include "http/bounded_media_request_delegate.h"
#include "frame/helper_error.h"
#include "http/http_transfer.h"
#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"
#include "frame/whitespace_trim.h"

namespace {

// Used when the service has no host loaded or the loaded one is blank after trimming.
constexpr const char* kDefaultHost = "http://127.0.0.1:11434";
constexpr double kRequestIdleSeconds = 4;
// Longer than the idle limit, so a daemon that keeps sending slowly is still cut off by the
// overall wait.
constexpr double kWaitSeconds = 6;
// A tag list is a few kilobytes; anything near this is not an Ollama daemon.
constexpr std::int64_t kLargestTagList = 4 * 1024 * 1024;

// A scheme of letters, "://", then a non-empty rest of visible ASCII without spaces.
bool looksLikeURL(const std::string& text) {
    const auto separator = text.find("://");
    if (separator == std::string::npos || separator == 0 || separator + 3 >= text.size()) return false;
    for (size_t index = 0; index < separator; ++index) {
        const char character = text[index];
        if (!((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z'))) return false;
    }
    for (const char character : text) {
        // Bytes above ASCII are caught whichever way char is signed: as negative numbers by the
        // first test, as large ones by the second.
        if (character <= ' ' || character >= 0x7f) return false;
    }
    return true;
}

// The tags of a 200 answer whose body is an object with a "models" array; nothing otherwise.
std::optional<nlohmann::json> tagsOf(const std::optional<HTTPResponse>& response) {
    if (!response || response->status != 200 || !response->data) return std::nullopt;
    // Malformed JSON comes back as a discarded value and not as an exception, so a foreign service
    // on this port is reported like a missing daemon.
    const auto body = parseBoundedJSONOrDiscarded(*response->data);
    if (body.is_discarded() || !body.is_object()) return std::nullopt;
    const auto models = body.find("models");
    if (models == body.end() || !models->is_array()) return std::nullopt;
    nlohmann::json tags = nlohmann::json::array();
    for (const auto& model : *models) {
        // One odd entry is skipped without spoiling the rest. If none is left, the result is an
        // empty array, which the caller reports as ready with 0 models, unlike no result at all.
        if (!model.is_object()) continue;
        const auto name = model.find("name");
        if (name == model.end() || !name->is_string()) continue;
        std::string tag = trimWhitespaceAndNewlines(name->get<std::string>());
        if (!tag.empty()) tags.push_back(std::move(tag));
    }
    return tags;
}

}  // namespace

std::optional<std::string> ollamaTagsURL(const std::optional<std::string>& loadedHost) {
    std::string host = loadedHost ? trimWhitespaceAndNewlines(*loadedHost) : "";
    if (host.empty()) {
        host = kDefaultHost;
    } else if (!host.starts_with("http")) {
        host = "http://" + host;
    }
    std::string url = host + "/api/tags";
    if (!looksLikeURL(url)) return std::nullopt;
    return url;
}

// Only an unusable host is thrown as an error here. A failed transfer, another status or an
// unreadable body all end in a successful reply with the state "daemon_down", because a daemon
// that is not running is an ordinary answer.
void emitOllamaTags(const KivControlHelper& helper) {
    const auto url = ollamaTagsURL(loadedEnvironmentValue(helper, "KIV_OLLAMA_HOST"));
    if (!url) throw HelperError("Bad Ollama host");
    HTTPTransferRequest request{*url, "GET", {}, std::nullopt, kRequestIdleSeconds, kWaitSeconds};
    BoundedMediaRequestDelegate receiver(kLargestTagList);
    const HTTPTransferEnd end = performHTTPTransfer(request, receiver);
    std::optional<nlohmann::json> tags;
    // The response is read only after a completed transfer and after the receiver is finished, so
    // a partial body is never parsed as a tag list.
    if (end == HTTPTransferEnd::completed) {
        receiver.finish(false);
        tags = tagsOf(receiver.response());
    }
    if (!tags) {
        helper.emit(true, "Ollama is not running", {{"state", "daemon_down"}, {"tags", nlohmann::json::array()}});
        return;
    }
    helper.emit(true, std::to_string(tags->size()) + " local models", {{"state", "ready"}, {"tags", *tags}});
}
