// The ten verifiers of a changed server setting.

#include "settings/restarted_server_verifiers.h"

#include <nlohmann/json.hpp>

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"
#include "server_answers/maintenance_status.h"
#include "pairing/pairing_token.h"
#include "server_folders/folder_paths.h"
#include "settings/setting_road.h"

namespace {

// Each check gathers evidence from a restarted server and throws a HelperError at the first piece
// that disagrees with the setting asked for. The evidence comes from three places: the loaded
// environment through loaded_, the health and maintenance replies, and routes that need the
// pairing token. A reply stays in a local optional while pointers walk down into its nested
// objects, so that local has to outlive them. An absent reply or object travels down the chain as
// a null pointer and ends as a mismatch, which is why most checks have no separate branch for a
// server that stayed silent.
constexpr int kRestartedHealthTimeoutSeconds = 12;
constexpr int kClaudeSessionsTimeoutSeconds = 12;
constexpr int kMeetingsTimeoutSeconds = 15;
constexpr int kRestartedContextStatusTimeoutSeconds = 20;

const char* enabledWord(bool enabled) { return enabled ? "enabled" : "disabled"; }
// The loaded text has to equal this digit exactly. A key that launchd does not hold matches
// neither digit, so switching a setting off is proved only by an explicit "0", not by the key
// being absent.
const char* switchValue(bool enabled) { return enabled ? "1" : "0"; }

// The health body whatever the HTTP status: what the server reports is what counts.
std::optional<nlohmann::json> healthBody(const KivControlHelper& helper) {
    return healthProbe(helper, kRestartedHealthTimeoutSeconds);
}

// The body of an authenticated route that answered 200 with a JSON object. The token is read
// first: without one nothing is sent and readToken's error passes on.
std::optional<nlohmann::json> authenticatedBody(const KivControlHelper& helper, const std::string& path, int timeout) {
    HTTPRequestOptions options;
    options.token = readToken(helper);
    options.timeout = timeout;
    const auto response = localServerRequest(helper, path, options);
    // No answer, another status and a missing body all become the same empty result, so callers
    // can say only that the proof is missing, not why.
    if (!response || response->status != 200 || !response->body) return std::nullopt;
    return response->body;
}

// The pointer reaches into the caller's optional. Pass a named variable, because a temporary would
// be destroyed at the end of the statement and leave the pointer dangling.
const nlohmann::json* bodyPointer(const std::optional<nlohmann::json>& body) { return body ? &*body : nullptr; }

}  // namespace

// The lookup captures the helper by reference, and the object keeps a reference too, so the helper
// has to outlive the verifiers. Each call asks launchd again; nothing is cached here.
RestartedServerVerifiers::RestartedServerVerifiers(const KivControlHelper& helper)
    : RestartedServerVerifiers(helper, [&helper](const std::string& key) { return loadedEnvironmentValue(helper, key); }) {}

RestartedServerVerifiers::RestartedServerVerifiers(const KivControlHelper& helper, LoadedEnvironmentLookup loaded)
    : helper_(helper), loaded_(std::move(loaded)) {}

// Works through one health reply in three steps: the tier the server was asked for, the commit
// model that belongs to it, then the tier it really runs. The first two must match exactly; only
// the third may differ.
std::string RestartedServerVerifiers::requireTranscriptionTier(const std::string& tier) const {
    const auto health = healthBody(helper_);
    const nlohmann::json* live = objectMember(objectMember(objectMember(bodyPointer(health), "capabilities"), "transcription"), "live");
    if (stringMember(live, "requestedTier") != tier) {
        throw HelperError("the restarted server did not report the requested " + tier + " transcription tier");
    }
    // "max" expects "large-v3", and every other tier expects "turbo".
    const std::string commitModel = tier == "max" ? "large-v3" : "turbo";
    if (stringMember(live, "requestedCommitModel") != commitModel) {
        throw HelperError("the restarted server did not report the expected " + commitModel + " commit policy");
    }
    const auto effective = stringMember(live, "effectiveTier");
    // Asking for "max" and getting "balanced" passes and returns "balanced", so the caller learns
    // of the step down. Asking for "balanced" and getting "max" throws.
    if (effective && (*effective == tier || (tier == "max" && *effective == "balanced"))) return *effective;
    throw HelperError("the restarted server did not report a valid effective transcription tier");
}

void RestartedServerVerifiers::requireBackgroundJobs(const std::string& value) const {
    // Anything but "0" counts as enabled here, whereas the other checks that take text count only
    // "1" as enabled.
    const bool enabled = value != "0";
    const auto health = healthBody(helper_);
    if (boolMember(objectMember(bodyPointer(health), "features"), "durableQueryJobs") != enabled) {
        throw HelperError(std::string("the restarted server did not report Background jobs as ") + enabledWord(enabled));
    }
}

void RestartedServerVerifiers::requireMeetingPreview(const std::string& value) const {
    const bool enabled = value == "1";
    // The loaded value is the whole proof for this setting; no request is sent to the server.
    if (loaded_("KIV_WHISPER_MEETING_PREVIEW") != switchValue(enabled)) {
        throw HelperError(std::string("the restarted server did not load Meeting Turbo preview as ") + enabledWord(enabled));
    }
}

// Switching on takes three proofs in turn: the loaded key, the maintenance status, and the health
// reply's upload capability. Switching off stops after the second.
void RestartedServerVerifiers::requireVideoUploadV2(const std::string& value) const {
    const bool enabled = value == "1";
    if (loaded_("KIV_VIDEO_UPLOAD_V2") != switchValue(enabled)) {
        throw HelperError(std::string("the restarted server did not load Reliable video uploads as ") + enabledWord(enabled));
    }
    const auto status = maintenanceStatus(helper_);
    if (boolMember(objectMember(bodyPointer(status), "videoUploads"), "enabled") != enabled) {
        throw HelperError("the restarted server did not prove the Reliable video upload state");
    }
    // A disabled queue needs no proof that video processing is ready.
    if (!enabled) return;
    const auto health = healthBody(helper_);
    const nlohmann::json* upload =
        objectMember(objectMember(objectMember(bodyPointer(health), "capabilities"), "richMedia"), "videoUploadV2");
    // Both must hold: protocol 1 with "available" false fails, and so does any other protocol
    // number even when the capability is available.
    if (integerValuedMember(upload, "protocol") != 1 || boolMember(upload, "available") != true) {
        throw HelperError("the server loaded the setting but could not prove video processing readiness");
    }
}

void RestartedServerVerifiers::requireClaudeSessions(bool enabled) const {
    if (loaded_("KIV_CLAUDE_SESSIONS_ENABLED") != switchValue(enabled)) {
        throw HelperError(std::string("the restarted server did not load Claude sessions as ") + enabledWord(enabled));
    }
    // The names key is checked only when switching on. When switching off, whatever it was loaded
    // with is ignored.
    if (enabled && loaded_("KIV_CLAUDE_SESSIONS_SHOW_NAMES") != "1") {
        throw HelperError("the restarted server did not load Claude session names");
    }
    // The route is asked in both directions. Even when sessions are off it must answer 200 and say
    // "enabled" is false; an error status does not count as proof of off.
    const auto sessions = authenticatedBody(helper_, "/api/claude-sessions", kClaudeSessionsTimeoutSeconds);
    if (boolMember(bodyPointer(sessions), "enabled") != enabled) {
        throw HelperError("the restarted server did not prove the Claude sessions route");
    }
}

void RestartedServerVerifiers::requireIdleMetalHq(bool enabled) const {
    // The force-CPU key is read only once the Metal key matched: one sentence covers either miss.
    if (loaded_("KIV_BATCH_HQ_METAL") != switchValue(enabled) || loaded_("KIV_BATCH_HQ_FORCE_CPU") != switchValue(!enabled)) {
        throw HelperError(std::string("the restarted server did not load Idle Metal HQ as ") +
                          (enabled ? "enabled" : "force CPU"));
    }
}

void RestartedServerVerifiers::requireAdaptiveAudioCleanup(const std::string& value) const {
    const bool enabled = value == "1";
    const auto health = healthBody(helper_);
    // This block has to be in the health reply even when the cleanup is off, since a missing one
    // fails the comparisons below.
    const nlohmann::json* playback = objectMember(objectMember(bodyPointer(health), "review_audio"), "adaptivePlayback");
    // Raw audio stays preserved and live recordings protected whichever way the cleanup is set.
    if (boolMember(playback, "enabled") != enabled || boolMember(playback, "rawPreserved") != true ||
        boolMember(playback, "liveRecordingProtected") != true ||
        stringMember(playback, "mode") != "retained_replay_only") {
        throw HelperError(std::string("the restarted server did not report Adaptive audio cleanup as ") +
                          enabledWord(enabled) + " with raw preservation");
    }
}

void RestartedServerVerifiers::requireThreadAttach(bool enabled) const {
    // Read once and kept, so that the refusal for the off case can quote the very value that was
    // compared.
    const auto loaded = loaded_("KIV_THREAD_ATTACH_ENABLED");
    if (enabled && loaded != "1") {
        throw HelperError("the restarted server did not load Continue agent threads as enabled");
    }
    if (!enabled && loaded != "0") {
        throw HelperError("the restarted server did not load Continue agent threads as disabled (found " +
                          loaded.value_or("no value") + ")");
    }
    const auto health = healthBody(helper_);
    if (!health) throw HelperError("the restarted server did not answer a health check for Continue agent threads");
    // A missing field counts as false. A server that leaves it out therefore passes when threads
    // were switched off and is reported as disabled when they were switched on.
    const bool reported = boolMember(&*health, "threadAttachEnabled") == true;
    if (reported != enabled) {
        // Names what the server reported, not what was asked.
        throw HelperError(std::string("the restarted server reported Continue agent threads as ") + enabledWord(reported));
    }
}

void RestartedServerVerifiers::requireMeetingLibrary(const MeetingsDirectoryInspection& library) const {
    // One meeting is enough, since only the layout and root beside the list are read.
    const auto meetings = authenticatedBody(helper_, "/api/meetings?limit=1", kMeetingsTimeoutSeconds);
    const auto layout = stringMember(bodyPointer(meetings), "layout");
    const auto root = stringMember(bodyPointer(meetings), "root");
    // Both must be present before the comparison below dereferences them.
    if (!layout || !root) throw HelperError("the restarted server did not report the selected meetings library");
    // The inspection's path is resolved, so a root reported through a link or with "." still matches.
    if (*layout != library.layout || resolvedPath(*root).string() != library.path) {
        throw HelperError("the restarted server activated a different meetings library");
    }
}

void RestartedServerVerifiers::requireContextBrowser() const {
    const auto context = authenticatedBody(helper_, "/api/context/status", kRestartedContextStatusTimeoutSeconds);
    const nlohmann::json* body = bodyPointer(context);
    if (integerValuedMember(body, "protocol") != 1 || boolMember(body, "available") != true) {
        throw HelperError("the restarted server did not prove the Memory and Threads bridge");
    }
    // One usable store is enough: Memory unavailable with Threads available passes, and only the
    // absence of both is refused.
    if (boolMember(objectMember(body, "memory"), "available") != true &&
        boolMember(objectMember(body, "threads"), "available") != true) {
        throw HelperError("the restarted server reported no usable Memory or Threads store");
    }
}
