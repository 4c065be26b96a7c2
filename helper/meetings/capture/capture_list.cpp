/*
 * Fetches the server's list of captures that did not become meetings and reshapes it into the
 * reply the helper prints. emitMeetingOrphans reads the list through meetingOrphansBody, which
 * throws on anything but a 200 with an object, and meetingOrphansReply then turns its elements
 * into rows and totals. The id functions read the same raw list and share isRecoverableOrphan with
 * the reply, so a batch picks captures by the rule the reply shows. Nothing is kept between calls.
 */
#include "meetings/capture/capture_list.h"

#include <set>

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "json/meeting_score.h"
#include "server_answers/authorized_server_call.h"

using nlohmann::json;

namespace {

constexpr int kCaptureListTimeout = 20;

// An empty id counts as no id. Both projections and the recoverable filter go through here, so an
// element without a usable id drops out of all three alike.
std::optional<std::string> captureSessionID(const json& item) {
    auto id = stringMember(&item, "sessionId");
    if (!id || id->empty()) return std::nullopt;
    return id;
}

std::int64_t captureCount(const json& item, const char* key) { return meetingCount(anyMember(&item, key)); }

}  // namespace

json meetingOrphansBody(const KivControlHelper& helper) {
    HTTPRequestOptions options;
    options.token = speakerReviewToken(helper);
    options.timeout = kCaptureListTimeout;
    const auto answer = localServerRequest(helper, "/api/meeting/orphans", options);
    if (!answer) throw HelperError("Server stopped");
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    // This has to come before the general status check below, which would otherwise answer a
    // missing route with the plain listing failure instead of the update hint.
    if (answer->status == 404) throw HelperError("Update the server to recover unsaved captures from this panel.");
    if (answer->status != 200 || !answer->body || !answer->body->is_object()) {
        throw HelperError("Could not list unsaved captures.");
    }
    return *answer->body;
}

std::optional<json> orphanItemProjection(const json& item) {
    auto id = captureSessionID(item);
    if (!id) return std::nullopt;
    json row = json::object();
    row["sessionId"] = *id;
    row["dirName"] = stringMember(&item, "dirName").value_or("");
    row["chunkFiles"] = captureCount(item, "chunkFiles");
    row["bytes"] = captureCount(item, "bytes");
    row["ageHours"] = receivedMember(&item, "ageHours");
    row["recovered"] = boolMember(&item, "recovered").value_or(false);
    row["reason"] = stringMember(&item, "reason").value_or("");
    row["expiresAt"] = stringMember(&item, "expiresAt").value_or("");
    row["quarantinedAt"] = stringMember(&item, "quarantinedAt").value_or("");
    return row;
}

std::optional<json> strandedItemProjection(const json& item) {
    auto id = captureSessionID(item);
    if (!id) return std::nullopt;
    // Read once because it also decides two defaults further down. With 3 chunks and neither key
    // sent, the row gets `canSave` true and `transcriptState` "ready"; with 0 chunks it gets false
    // and "unknown". A value the server does send wins over both.
    const std::int64_t chunks = captureCount(item, "chunks");
    json row = json::object();
    row["sessionId"] = *id;
    row["idleMinutes"] = captureCount(item, "idleMinutes");
    row["capturedMinutes"] = captureCount(item, "capturedMinutes");
    row["chunks"] = chunks;
    row["canSave"] = boolMember(&item, "canSave").value_or(chunks > 0);
    row["transcriptState"] = stringMember(&item, "transcriptState").value_or(chunks > 0 ? "ready" : "unknown");
    row["promotesAt"] = stringMember(&item, "promotesAt").value_or("");
    return row;
}

bool isRecoverableOrphan(const json& item) {
    // A missing flag does not equal true, so a capture the server says nothing about goes on to
    // the chunk count: 1 chunk file is refused, 2 are enough.
    if (boolMember(&item, "recovered") == true) return false;
    return captureCount(item, "chunkFiles") >= minRecoverableOrphanChunks;
}

std::vector<std::string> recoverableOrphanSessionIds(const json& items) {
    std::vector<std::string> ids;
    if (!items.is_array()) return ids;
    for (const json& item : items) {
        if (!item.is_object() || !isRecoverableOrphan(item)) continue;
        if (auto id = captureSessionID(item)) ids.push_back(*id);
    }
    return ids;
}

std::vector<std::string> recoveringSessionIds(const json& list) {
    const json* recovering = anyMember(&list, "recovering");
    if (recovering == nullptr || !recovering->is_array()) return {};
    std::vector<std::string> ids;
    for (const json& id : *recovering) {
        // One element that is not a string discards the ids gathered so far as well. The caller
        // then sees no running recovery at all, rather than a partial list.
        if (!id.is_string()) return {};
        ids.push_back(id.get<std::string>());
    }
    return ids;
}


CaptureListReply meetingOrphansReply(const json& list) {
    const std::vector<std::string> recoveringIDs = recoveringSessionIds(list);
    // The set only serves the lookup for each row; the vector keeps the server's order for the
    // reply.
    const std::set<std::string> recovering(recoveringIDs.begin(), recoveringIDs.end());
    json items = json::array();
    std::int64_t recoverable = 0;
    for (const json& element : objectArrayMember(&list, "items")) {
        auto row = orphanItemProjection(element);
        if (!row) continue;
        (*row)["recovering"] = recovering.contains((*row)["sessionId"].get<std::string>());
        (*row)["recoverable"] = isRecoverableOrphan(*row);
        // Counted after the id check, so an element that got no row never adds to the total.
        if ((*row)["recoverable"] == true) ++recoverable;
        items.push_back(std::move(*row));
    }
    json stranded = json::array();
    for (const json& element : objectArrayMember(&list, "stranded")) {
        if (auto row = strandedItemProjection(element)) stranded.push_back(std::move(*row));
    }
    json details = json::object();
    // Without an integer `count` from the server, the local total stands in: three unrecovered
    // captures with 3, 1 and 2 chunk files give 2.
    details["count"] = integerValuedMember(&list, "count").value_or(recoverable);
    // The size must be read before `stranded` is moved into the details below, because the
    // moved-from array no longer holds its rows.
    details["strandedCount"] =
        integerValuedMember(&list, "strandedCount").value_or(static_cast<std::int64_t>(stranded.size()));
    details["items"] = std::move(items);
    details["stranded"] = std::move(stranded);
    details["recovering"] = recoveringIDs;
    details["recoveringProgress"] = receivedMember(&list, "recoveringProgress", json::object());
    // The message counts what this list shows as recoverable, even where `count` is the server's.
    std::string message = recoverable == 0 ? "No recoverable captures" : std::to_string(recoverable) + " recoverable";
    return {std::move(message), std::move(details)};
}

void emitMeetingOrphans(const KivControlHelper& helper) {
    const CaptureListReply reply = meetingOrphansReply(meetingOrphansBody(helper));
    helper.emit(true, reply.message, reply.details);
}
