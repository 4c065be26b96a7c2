#pragma once
// Captures that did not become meetings, as the server lists them: unsaved ones (their audio
// chunks quarantined) and stranded ones (a live capture that stopped unsaved), with the ids whose
// recovery runs now. "meeting-orphans" reshapes the list into rows of fixed keys; the recovery and
// save commands read the same list to choose their captures and to wait for the recovery slot.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class KivControlHelper;

// The fewest chunk files an unsaved capture needs to be worth recovering.
inline constexpr std::int64_t minRecoverableOrphanChunks = 2;

// GET /api/meeting/orphans with the pairing token: the list object. Throws "Server stopped",
// "Unauthorized", the update hint for a 404, else "Could not list unsaved captures.".
nlohmann::json meetingOrphansBody(const KivControlHelper& helper);

// The nine-key unsaved row; nothing without a non-empty string `sessionId`.
std::optional<nlohmann::json> orphanItemProjection(const nlohmann::json& item);
// The seven-key stranded row; nothing without a non-empty string `sessionId`. Without the
// server's word, a capture with chunks can be saved and its transcript is "ready".
std::optional<nlohmann::json> strandedItemProjection(const nlohmann::json& item);

// Not recovered already, and at least two chunk files by the lenient count.
bool isRecoverableOrphan(const nlohmann::json& item);
// The non-empty string ids of the recoverable elements, in order.
std::vector<std::string> recoverableOrphanSessionIds(const nlohmann::json& items);
// The list's `recovering` ids; empty unless it is an array of strings only.
std::vector<std::string> recoveringSessionIds(const nlohmann::json& list);

struct CaptureListReply {
    std::string message;
    nlohmann::json details;
};
// The reply of "meeting-orphans" for one server list.
CaptureListReply meetingOrphansReply(const nlohmann::json& list);

void emitMeetingOrphans(const KivControlHelper& helper);
