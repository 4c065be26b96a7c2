#pragma once
// Naming held voice samples in two steps: a preview ("voice-held-preview", and its older name
// "voice-held-enroll", which can never apply) returns a receipt with a preview hash; the apply
// ("voice-held-apply") repeats the name and samples, quotes that hash and carries the user's
// confirmation. An applied naming is a batch on the server that can be undone ("voice-held-undo"),
// resumed when it was interrupted ("voice-held-resume") and listed ("voice-held-batches"). Every
// step first asks the server whether it still offers the whole protocol.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/command_arguments.h"

class KivControlHelper;

// 64 characters, each a hexadecimal digit of either case (their full-width forms included).
bool validHeldPreviewHash(const std::string& hash);
// 1 to 128 characters, each a letter or number of any script, "-" or "_".
bool validHeldBatchID(const std::string& id);

// Passes when the server offers preview, apply and undo; throws "Server stopped", "Unauthorized"
// or the update sentence otherwise.
void requireHeldNaming(const KivControlHelper& helper);

// The naming request body: {name, members} for a preview whatever else was passed; for an apply
// also previewHash and confirm, and ownerAck and listened only when given. Throws when an apply
// lacks the confirmation or a well-formed hash.
nlohmann::json heldNamingPayload(const std::string& name, const nlohmann::json& members,
                                 const std::optional<std::string>& hash, bool apply, bool confirmed, bool ownerAck,
                                 bool listened);

// The receipt as the server sent it, with `httpStatus` and `state` (the 200's `kind`, else
// "unknown"; "refused" for every other status) set over it.
nlohmann::json heldNamingDetails(int status, const nlohmann::json& body);

// Runs the capability gate, POSTs the body and prints the receipt, a refusal included.
void heldNamingRequest(const KivControlHelper& helper, const std::string& path, const nlohmann::json& payload);

void emitVoiceHeldEnroll(const KivControlHelper& helper, const CommandArguments& args);
void emitVoiceHeldBatch(const KivControlHelper& helper, const CommandArguments& args, bool undo);
void emitVoiceHeldBatches(const KivControlHelper& helper, const CommandArguments& args);
