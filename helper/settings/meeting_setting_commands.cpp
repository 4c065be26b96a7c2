// One description per switch, and the one course all six follow.

#include "settings/meeting_setting_commands.h"

#include <functional>
#include <optional>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/maintenance_status.h"
#include "settings/setting_road.h"
#include "verbs/runtime_state.h"

namespace {

using KeyValues = std::map<std::string, std::string>;

// What the running server must show to prove it understands the setting.
enum class Evidence {
    liveTierCapability,      // health capabilities.transcription.live has requestedTier
    durableJobsFeature,      // health features has durableQueryJobs
    healthVersion,           // health server_version at least the minimum
    maintenanceThenHealthVersion,  // maintenance serverVersion, else health server_version
};

// Everything in which one switch differs from another, held as data for runSettingCommand. The map
// that the environment function returns must contain onKey, because the label is chosen with
// values.at, which throws for a missing key.
struct SettingCommand {
    std::string missingMessage;
    // The stopped manifest is checked against this for every command; a running server is checked
    // against it only for the two evidence kinds that compare versions.
    std::string minimum;
    std::string gateMessage;
    Evidence evidence;
    // Builds the keys from the raw argument, refusing what it does not accept.
    std::function<KeyValues(const std::string&)> environment;
    // The key whose value names the "on" form, and that value.
    std::string onKey;
    std::string onValue;
    std::string onLabel;
    std::string offLabel;
    // Said instead of the gate message when an adopted server gave no version to check.
    std::optional<std::string> adoptedGateMessage{};
};

// A plain on/off switch writing "1" or "0" to each of `keys`.
std::function<KeyValues(const std::string&)> switchEnvironment(std::vector<std::string> keys, std::string invalidMessage) {
    // The list and the message are moved into the returned function, which is stored in a
    // SettingCommand and called after this builder has ended.
    return [keys = std::move(keys), invalidMessage = std::move(invalidMessage)](const std::string& raw) {
        const auto digit = switchDigit(raw);
        if (!digit) throw HelperError(invalidMessage);
        KeyValues values;
        // All the keys get the same digit. With the single key KIV_DURABLE_QUERY_JOBS, "on" gives
        // that key the value "1" and "off" gives it "0".
        for (const std::string& key : keys) values[key] = *digit;
        return values;
    };
}

// Only the presence of the member counts, not what it holds: a server that reports a feature as
// switched off still shows that it knows the feature.
bool hasMember(const nlohmann::json* object, const char* key) { return anyMember(object, key) != nullptr; }

// Whether the running server proves the setting, and the version it gave when it gave one.
struct RunningEvidence {
    // Starts as no proof, so a result that nobody filled in sends the command on to the stopped
    // manifest or to a refusal.
    bool proves = false;
    std::optional<std::string> version;
};

// Asks the running server at most two questions, maintenance status and health, and keeps the
// version beside the verdict even where a capability decides, because the caller picks its refusal
// by whether a version was given.
RunningEvidence runningServerEvidence(const KivControlHelper& helper, const SettingCommand& command) {
    std::optional<std::string> version;
    if (command.evidence == Evidence::maintenanceThenHealthVersion) {
        const auto status = maintenanceStatus(helper);
        version = stringMember(status ? &*status : nullptr, "serverVersion");
    }
    std::optional<nlohmann::json> health;
    // For the other three kinds the version is still empty here, so health is always fetched and
    // its body is there for the capability checks. The maintenance kind skips this request once it
    // has a version, and its case below never reads the body.
    if (!version) {
        health = healthProbe(helper);
        version = stringMember(health ? &*health : nullptr, "server_version");
    }
    const nlohmann::json* body = health ? &*health : nullptr;
    switch (command.evidence) {
        // The version plays no part in this verdict: the server has to list requestedTier under
        // its live transcription capabilities, however new it says it is.
        case Evidence::liveTierCapability:
            return {hasMember(objectMember(objectMember(objectMember(body, "capabilities"), "transcription"), "live"),
                              "requestedTier"),
                    version};
        case Evidence::durableJobsFeature:
            return {hasMember(objectMember(body, "features"), "durableQueryJobs"), version};
        case Evidence::healthVersion:
        case Evidence::maintenanceThenHealthVersion:
            // A server that gave no version proves nothing. With a minimum of 6.27.3, a reported
            // 6.21.7 fails as well, but its version is still passed back.
            return {version && versionAtLeast(*version, command.minimum), version};
    }
    // Not reached for the four listed kinds; it gives a value outside them the answer that proves
    // nothing.
    return {};
}

// The argument is checked first, then the server's ability, and only then is the change applied,
// so a mistyped setting is refused without a request to the server and an unproved one changes
// nothing.
void runSettingCommand(KivControlHelper& helper, const CommandArguments& args, const SettingCommand& command) {
    const std::string raw = requiredArgument(args, command.missingMessage);
    const KeyValues values = command.environment(raw);
    const RunningEvidence running = runningServerEvidence(helper, command);
    // The manifest is consulted only when the running server gave no proof, which lets a managed
    // server that is stopped but new enough still take the change.
    if (!running.proves && !stoppedManifestProves(helper, command.minimum)) {
        // All three conditions matter: an adopted server that did report a version, but one below
        // the minimum, gets the ordinary gate message, since starting it again would not help.
        if (command.adoptedGateMessage && !running.version && inPlaceActive(helper)) {
            throw HelperError(*command.adoptedGateMessage);
        }
        throw HelperError(command.gateMessage);
    }
    // Read from the built values and not from the raw text, so case and surrounding spaces cannot
    // mislabel the change. A raw " Max " becomes the tier "max", equals onValue and selects "Max
    // transcription"; "balanced" selects the other label.
    const bool on = values.at(command.onKey) == command.onValue;
    const EnvironmentChange change{.values = values, .operationLabel = on ? command.onLabel : command.offLabel};
    emitAppliedChange(helper, applyEnvironmentChange(helper, change));
}

// For "6.21.5" and "changing Background jobs" this reads "Update the managed server to 6.21.5 or
// newer before changing Background jobs."
std::string updateSentence(const std::string& minimum, const std::string& subject) {
    return "Update the managed server to " + minimum + " or newer before " + subject + ".";
}

}  // namespace

// Both tiers write the same four keys, so a switch replaces every value the other tier set. A key
// added to one tier only would survive a change to the other.
KeyValues transcriptionTierEnvironment(const std::string& setting) {
    const std::string tier = normalisedSetting(setting);
    if (tier == "balanced") {
        return {{"KIV_WHISPER_TRANSCRIPTION_TIER", "balanced"},
                {"KIV_WHISPER_PREVIEW_MODEL", "small.en"},
                {"KIV_WHISPER_COMMIT_MODEL", "turbo"},
                {"KIV_MEETING_PROGRESSIVE_HQ_THREADS", "2"}};
    }
    if (tier == "max") {
        return {{"KIV_WHISPER_TRANSCRIPTION_TIER", "max"},
                {"KIV_WHISPER_PREVIEW_MODEL", "turbo"},
                {"KIV_WHISPER_COMMIT_MODEL", "large-v3"},
                {"KIV_MEETING_PROGRESSIVE_HQ_THREADS", "6"}};
    }
    throw HelperError("Unknown transcription tier. Choose Balanced or Max.");
}

// The two keys are written together with opposite digits, so an earlier choice cannot leave Metal
// and force-CPU both on or both off.
KeyValues idleMetalHqEnvironment(const std::string& setting) {
    const auto digit = switchDigit(setting);
    if (!digit) throw HelperError("Unknown idle Metal HQ setting. Choose On or Off.");
    return {{"KIV_BATCH_HQ_METAL", *digit}, {"KIV_BATCH_HQ_FORCE_CPU", *digit == "1" ? "0" : "1"}};
}

// Builds the one-key switch function and calls it at once; as a named function it can serve both
// the command below and direct callers.
KeyValues adaptiveAudioCleanupEnvironment(const std::string& setting) {
    return switchEnvironment({"KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK"},
                             "Unknown adaptive audio cleanup setting. Choose On or Off.")(setting);
}

// The running server is judged by its capability, so 6.21.0 matters only for a stopped manifest
// and in the refusal. The tier key carries "max" or "balanced" instead of a digit, hence the
// different onValue.
void setTranscriptionTier(KivControlHelper& helper, const CommandArguments& args) {
    runSettingCommand(helper, args,
                      {.missingMessage = "missing transcription tier",
                       .minimum = "6.21.0",
                       .gateMessage = updateSentence("6.21.0", "changing the transcription tier"),
                       .evidence = Evidence::liveTierCapability,
                       .environment = transcriptionTierEnvironment,
                       .onKey = "KIV_WHISPER_TRANSCRIPTION_TIER",
                       .onValue = "max",
                       .onLabel = "Max transcription",
                       .offLabel = "Balanced transcription"});
}

// Proof is the presence of durableQueryJobs among the health features, so a running server without
// it is not accepted on its version number alone.
void setBackgroundJobs(KivControlHelper& helper, const CommandArguments& args) {
    runSettingCommand(helper, args,
                      {.missingMessage = "missing background jobs setting",
                       .minimum = "6.21.5",
                       .gateMessage = updateSentence("6.21.5", "changing Background jobs"),
                       .evidence = Evidence::durableJobsFeature,
                       .environment = switchEnvironment({"KIV_DURABLE_QUERY_JOBS"},
                                                        "Unknown background jobs setting. Choose On or Off."),
                       .onKey = "KIV_DURABLE_QUERY_JOBS",
                       .onValue = "1",
                       .onLabel = "Background jobs",
                       .offLabel = "Background jobs off"});
}

// The label chosen here also opens the reply: "off" writes "0", which is not onValue, so a managed
// server answers "Meeting Turbo preview off applied and the managed server was verified".
void setMeetingPreview(KivControlHelper& helper, const CommandArguments& args) {
    runSettingCommand(helper, args,
                      {.missingMessage = "missing meeting preview setting",
                       .minimum = "6.21.7",
                       .gateMessage = updateSentence("6.21.7", "changing Meeting Turbo preview"),
                       .evidence = Evidence::healthVersion,
                       .environment = switchEnvironment({"KIV_WHISPER_MEETING_PREVIEW"},
                                                        "Unknown meeting preview setting. Choose On or Off."),
                       .onKey = "KIV_WHISPER_MEETING_PREVIEW",
                       .onValue = "1",
                       .onLabel = "Meeting Turbo preview",
                       .offLabel = "Meeting Turbo preview off"});
}

// The "on" form is read from the Metal key. The force-CPU key holds the opposite digit, so naming
// it here with "1" would swap the two labels.
void setIdleMetalHq(KivControlHelper& helper, const CommandArguments& args) {
    runSettingCommand(helper, args,
                      {.missingMessage = "missing idle Metal HQ setting",
                       .minimum = "6.21.20",
                       .gateMessage = updateSentence("6.21.20", "changing Idle Metal HQ"),
                       .evidence = Evidence::healthVersion,
                       .environment = idleMetalHqEnvironment,
                       .onKey = "KIV_BATCH_HQ_METAL",
                       .onValue = "1",
                       .onLabel = "Idle Metal HQ",
                       .offLabel = "Idle Metal HQ force-CPU rollback"});
}

// The only command with a separate refusal for an adopted server that gave no version; the user is
// then told to start that server instead of updating a managed one.
void setAdaptiveAudioCleanup(KivControlHelper& helper, const CommandArguments& args) {
    runSettingCommand(helper, args,
                      {.missingMessage = "missing adaptive audio cleanup setting",
                       .minimum = "6.21.32",
                       .gateMessage = updateSentence("6.21.32", "changing Adaptive audio cleanup"),
                       .evidence = Evidence::healthVersion,
                       .environment = adaptiveAudioCleanupEnvironment,
                       .onKey = "KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK",
                       .onValue = "1",
                       .onLabel = "Adaptive audio cleanup",
                       .offLabel = "Adaptive audio cleanup off",
                       .adoptedGateMessage = "Start the adopted server once so Kiv Control can verify version 6.21.32 "
                                             "or newer before changing Adaptive audio cleanup."});
}

// The maintenance status is asked for the version first and health only if it has none, so this
// command can be proved even when the health answer is missing.
void setVideoUploadV2(KivControlHelper& helper, const CommandArguments& args) {
    runSettingCommand(helper, args,
                      {.missingMessage = "missing reliable video upload setting",
                       .minimum = "6.27.3",
                       .gateMessage = updateSentence("6.27.3", "enabling Reliable video uploads"),
                       .evidence = Evidence::maintenanceThenHealthVersion,
                       .environment = switchEnvironment({"KIV_VIDEO_UPLOAD_V2"},
                                                        "Unknown reliable video upload setting. Choose On or Off."),
                       .onKey = "KIV_VIDEO_UPLOAD_V2",
                       .onValue = "1",
                       .onLabel = "Reliable video uploads",
                       .offLabel = "Reliable video uploads off"});
}
