// Builds the status keys read from the server's replies, the manifest and the environment.

#include "status/status_key_groups.h"

#include "json/reply_members.h"
#include "server_answers/maintenance_status.h"
#include "server_answers/drain_wait.h"
#include "status/server_features.h"

namespace {

// The first of the members that exists, as received (null included); null when none does.
nlohmann::json firstPresent(const nlohmann::json* object, std::initializer_list<const char*> keys) {
    // The order of the keys is their priority. A member that holds null still ends the search:
    // {"state": null, "reason": "x"} gives null, not "x".
    for (const char* key : keys) {
        if (const nlohmann::json* member = anyMember(object, key)) return *member;
    }
    return nullptr;
}

// An empty array passes, and a single element of another type rejects the whole array, so a caller
// never hands on a partly valid list.
bool isArrayOfStrings(const nlohmann::json* value) {
    if (!value || !value->is_array()) return false;
    for (const auto& element : *value) {
        if (!element.is_string()) return false;
    }
    return true;
}

const nlohmann::json* liveTranscription(const StatusInputs& inputs) {
    return objectMember(objectMember(objectMember(inputs.healthObject(), "capabilities"), "transcription"), "live");
}

const nlohmann::json* transcriptionMember(const StatusInputs& inputs, const char* key) {
    return objectMember(objectMember(objectMember(inputs.healthObject(), "capabilities"), "transcription"), key);
}

// Goes from the most direct source to the most general: the model the server names, the model the
// manifest sets, the model the requested tier implies, and last the default of the manifest's
// version.
nlohmann::json requestedCommitModel(const StatusInputs& inputs) {
    if (auto model = stringMember(liveTranscription(inputs), "requestedCommitModel")) return *model;
    // Only the manifest is consulted, never the launch agent.
    if (auto model = environmentValue(inputs.environments.manifest, "KIV_WHISPER_COMMIT_MODEL")) return *model;
    // The tier may itself come from health or from the manifest. A manifest of 6.21.0 with no tier
    // set resolves to "balanced", so it passes this test and ends at "turbo" below.
    if (requestedTranscriptionTier(inputs) == "max") return "large-v3";
    if (inputs.manifest && versionAtLeast(inputs.manifest->version, "6.21.0")) return "turbo";
    // A "balanced" tier reported by health does not by itself imply a model: with no manifest, or
    // one older than 6.21.0, the result is null.
    return nullptr;
}

// The server's own verdict wins, even where the two tiers differ. The comparison is for replies
// without that boolean.
bool tierDegraded(const nlohmann::json* live) {
    if (auto degraded = boolMember(live, "commitDegraded")) return *degraded;
    auto requested = stringMember(live, "requestedTier");
    // A requested tier with no effective tier counts as degraded, because an empty optional
    // differs from any string. With no requested tier there is nothing to fall short of, so the
    // result is false.
    return requested && stringMember(live, "effectiveTier") != requested;
}

// A commitReason of another type than string is passed over, while "reason" is handed on as
// received.
nlohmann::json tierReason(const nlohmann::json* live) {
    if (auto reason = stringMember(live, "commitReason")) return *reason;
    return receivedMember(live, "reason");
}

// Three cases: a "model" member is returned as it came, an hq object without one is taken to use
// "large-v3", and a missing hq object gives null, so that no model is claimed for a server that
// reports no hq state.
nlohmann::json hqPolishModel(const nlohmann::json* hq) {
    if (const nlohmann::json* model = anyMember(hq, "model")) return *model;
    return hq ? nlohmann::json("large-v3") : nlohmann::json(nullptr);
}

nlohmann::json claudeSessionsEnabled(const StatusInputs& inputs) {
    if (auto enabled = boolMember(objectMember(inputs.healthObject(), "features"), "claudeSessions")) return *enabled;
    // A running server that does not state the flag leaves it unknown; the configured value might
    // not be what it runs with.
    if (inputs.running()) return nullptr;
    // This setting is off by default: an absent key or any text but "1" gives false, unlike the
    // gates that go through featureGateDefaultOn().
    return inputs.configuredValue("KIV_CLAUDE_SESSIONS_ENABLED") == "1";
}

}  // namespace

nlohmann::json versionKeys(const StatusInputs& inputs, const std::optional<std::string>& managedFailure,
                           const std::optional<std::string>& lastProofSummary) {
    // Unlike the gate version, a member of another type is reported as it came and ends the search.
    nlohmann::json version = nullptr;
    // A serverVersion of 7, a number, is reported here as 7, while effectiveVersion() skips it and
    // goes on to health. The version shown can therefore differ from the one the feature gates
    // compare.
    if (const nlohmann::json* reported = anyMember(inputs.maintenanceObject(), "serverVersion")) {
        version = *reported;
    } else if (const nlohmann::json* healthVersion = anyMember(inputs.healthObject(), "server_version")) {
        version = *healthVersion;
    } else if (inputs.manifest) {
        version = inputs.manifest->version;
    }
    // "version" and "installedVersion" can differ, since the first prefers what the server reports
    // and the second is the manifest's alone. The capabilities count as ready when health answered
    // and no managed failure was passed in; a stopped server is thus not ready even with a null
    // error.
    return {
        {"version", version},
        {"installedVersion", inputs.manifest ? nlohmann::json(inputs.manifest->version) : nullptr},
        {"desiredState", inputs.manifest ? effectiveDesiredState(*inputs.manifest) : "running"},
        {"providerCapabilitiesReady", inputs.running() && !managedFailure},
        {"providerCapabilityError", orNull(managedFailure)},
        {"lastProofSummary", orNull(lastProofSummary)},
        {"apiURL", "http://127.0.0.1:" + std::to_string(inputs.snapshot.httpPort)},
    };
}

// Without a context reply the state still tells two cases apart: "unavailable" for a version that
// has the route, and null for one too old or unknown. The version may come from the manifest, so a
// stopped server of 6.21.35 reads "unavailable".
nlohmann::json contextKeys(const StatusInputs& inputs) {
    const nlohmann::json* context = inputs.contextObject();
    const nlohmann::json* memory = objectMember(context, "memory");
    const nlohmann::json* threads = objectMember(context, "threads");
    nlohmann::json state = nullptr;
    // The server's own state comes first, in whatever type it has. "ready" is inferred only from
    // an "available" that is exactly true; a false one falls through to the version test.
    if (const nlohmann::json* reported = anyMember(context, "state")) {
        state = *reported;
    } else if (boolMember(context, "available") == true) {
        state = "ready";
    } else if (inputs.versionGate(kContextBrowserMinimumServer)) {
        state = "unavailable";  // new enough, but the reply is missing or says nothing
    }
    // The counts pass 0 as their fallback but the availability members pass none, so a reader
    // should look at availability before taking a 0 to mean that there is nothing stored.
    return {
        {"contextAvailable", receivedMember(context, "available")},
        {"contextState", state},
        {"contextProtocol", receivedMember(context, "protocol")},
        {"memoryAvailable", receivedMember(memory, "available")},
        {"memoryCount", receivedMember(memory, "total", 0)},
        {"memoryState", firstPresent(memory, {"state", "reason"})},
        {"threadsAvailable", receivedMember(threads, "available")},
        {"threadCount", receivedMember(threads, "total", 0)},
        {"activeThreadCount", receivedMember(threads, "active", 0)},
        {"threadState", firstPresent(threads, {"state", "reason"})},
    };
}

// The caller decides `managedContract`. It affects just the restart answer; the job counts and
// upload numbers are passed on from the maintenance reply either way.
nlohmann::json maintenanceActivityKeys(const StatusInputs& inputs, bool managedContract) {
    const nlohmann::json* maintenance = inputs.maintenanceObject();
    const nlohmann::json* uploads = objectMember(maintenance, "videoUploads");
    // Without the managed contract or an in-place server, the reply's own safeToRestart is ignored
    // and false is reported, even if the reply says true.
    const bool trusted = managedContract || inputs.inPlace;
    // With no maintenance reply drainWaitsOnWork is false, which means that no work is known of,
    // not that the server is idle.
    return {
        {"safeToRestart", trusted ? receivedMember(maintenance, "safeToRestart", false) : nlohmann::json(false)},
        {"activeJobs", receivedMember(maintenance, "activeJobs")},
        {"activeTranscriptionSessions", receivedMember(maintenance, "activeTranscriptionSessions")},
        // What a drain, and so a restart or a Repair, would wait on now.
        {"drainWaitsOnWork", maintenance != nullptr && drainWaitsOnWorkUnderWay(*maintenance)},
        {"videoUploadV2Receiving", receivedMember(uploads, "receiving", 0)},
        {"videoUploadV2Finalizing", receivedMember(uploads, "finalizing", 0)},
        {"videoUploadV2Unacknowledged", receivedMember(uploads, "unacknowledgedPublished", 0)},
        {"videoUploadV2BlocksRollback", receivedMember(uploads, "blocksRollback", false)},
    };
}

nlohmann::json serverCapabilityKeys(const StatusInputs& inputs) {
    const nlohmann::json* health = inputs.healthObject();
    const nlohmann::json* capabilities = objectMember(health, "capabilities");
    const nlohmann::json* brief = objectMember(capabilities, "morningBrief");
    // Fetched as any member because an array is expected, not an object. Its type is checked
    // below, and anything but an array of strings is reported as an empty array.
    const nlohmann::json* providers = anyMember(health, "threadAttachProviders");
    // Either sign is enough for support: a feature flag of false with a morningBrief capability
    // object present still gives supported true. The schedule and run details come from that
    // object alone.
    const bool briefFeature = boolMember(objectMember(health, "features"), "morningBrief") == true;
    return {
        {"morningBriefSupported", briefFeature || brief != nullptr},
        {"morningBriefEnabled", receivedMember(brief, "enabled")},
        {"morningBriefTime", receivedMember(brief, "time")},
        {"morningBriefTimezone", receivedMember(brief, "timezone")},
        {"morningBriefNextRunAt", receivedMember(brief, "nextRunAt")},
        {"morningBriefLastRunAt", receivedMember(brief, "lastRunAt")},
        {"morningBriefLastRunStatus", receivedMember(brief, "lastRunStatus")},
        {"morningBriefGate", receivedMember(brief, "gate")},
        {"tasksGate", receivedMember(objectMember(capabilities, "tasks"), "gate")},
        {"claudeSessionsEnabled", claudeSessionsEnabled(inputs)},
        {"threadAttachProviders", isArrayOfStrings(providers) ? *providers : nlohmann::json::array()},
    };
}

nlohmann::json speechKeys(const StatusInputs& inputs) {
    const nlohmann::json* health = inputs.healthObject();
    const nlohmann::json* whisper = objectMember(health, "whisper_health");
    const nlohmann::json* live = liveTranscription(inputs);
    const nlohmann::json* hq = transcriptionMember(inputs, "hq");
    // previewDegraded is the more specific flag and wins when it is a boolean; "degraded" covers
    // replies without it, and neither gives false. For example, previewDegraded false with
    // degraded true yields false.
    const bool previewDegraded =
        boolMember(live, "previewDegraded").value_or(boolMember(live, "degraded").value_or(false));
    // Two styles mix here on purpose of the readers: whisperReady and whisperCircuitOpen are
    // always booleans, false when unknown, while the members read through receivedMember() keep
    // the type the server sent. ollamaConfiguredModel is null when the server job is not loaded,
    // even if a model is configured.
    return {
        {"whisperReady", boolMember(whisper, "server").value_or(false)},
        {"whisperCircuitOpen", boolMember(whisper, "circuitOpen").value_or(false)},
        {"whisperStartupState", receivedMember(whisper, "startupState")},
        {"whisperError", receivedMember(whisper, "lastError")},
        {"livePreviewModel", receivedMember(live, "effectiveModel")},
        {"livePreviewReady", receivedMember(live, "ready")},
        {"livePreviewDegraded", previewDegraded},
        {"speakerId", orNull(stringMember(health, "speaker_id"))},
        // What the loaded job runs with; the configured value is not consulted.
        {"ollamaConfiguredModel", orNull(inputs.loadedValue("KIV_OLLAMA_MODEL"))},
        {"liveCommitModel", receivedMember(live, "committedModel")},
        {"transcriptionEffectiveTier", receivedMember(live, "effectiveTier")},
        {"transcriptionRequestedCommitModel", requestedCommitModel(inputs)},
        {"transcriptionTierDegraded", tierDegraded(live)},
        {"transcriptionTierReason", tierReason(live)},
        {"hqPolishModel", hqPolishModel(hq)},
        {"hqPolishReady", receivedMember(hq, "hqAvailable")},
        {"transcriptionVocabularyTerms", receivedMember(transcriptionMember(inputs, "profile"), "vocabularyTerms")},
    };
}
