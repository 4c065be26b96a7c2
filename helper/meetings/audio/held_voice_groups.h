#pragma once
// Unrecognised meeting audio that the server holds for a while: its groups of alike samples and the
// loose ones ("voice-held-groups"), deleting chosen samples ("voice-held-discard"), and enrolling
// one meeting's held audio as one named person ("voice-enroll-ext"). The sample references, the
// naming capability test and the update sentence serve the naming commands as well.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/command_arguments.h"

class KivControlHelper;

// "Update the Kiv server to 6.46.0 or newer to <what>.": the sentence for a server without the
// held-voice routes.
std::string heldGroupsUpdateMessage(const std::string& what);

// "3 voices · 7 loose samples", "12 still being read", or "No unrecognized audio is being held."
std::string heldGroupsSummary(std::int64_t groups, std::int64_t loose, std::int64_t pending);

// Whether the answer's `namingCapabilities` is version 1 with preview, apply and undo all true.
bool heldNamingSupported(const nlohmann::json& answer);

// The --members text as held sample references {sessionId, chunkIndex}: a non-empty JSON array of
// objects, each with a non-empty sessionId free of "/", "\" and "..", and a whole chunkIndex of 0
// or more. Repeats of a sample are dropped, first occurrences kept in order, other keys left out.
// Throws the user's sentence for anything else, so that nothing is sent.
nlohmann::json heldMembersPayload(const std::optional<std::string>& text);

// POSTs `payload` to a held-voice route and returns the answer object of a 200. Throws "Server
// stopped", "Unauthorized", the update sentence for a bare 404, else the answer's `error`, its
// `message`, or "Request failed (<status>)".
nlohmann::json postHeldGroups(const KivControlHelper& helper, const std::string& path, const nlohmann::json& payload);

void emitVoiceHeldGroups(const KivControlHelper& helper, const CommandArguments& args);
void emitVoiceHeldDiscard(const KivControlHelper& helper, const CommandArguments& args);
void emitVoiceEnrollExt(const KivControlHelper& helper, const CommandArguments& args);
