// The doctor's twenty checks in their fixed order. Each check runs when its turn comes, so a
// later row sees the machine as it is then; a probe that cannot be made becomes a row state.

#include "status/doctor.h"

#include <exception>

#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/service_manager.h"
#include "process/tool_lookup.h"
#include "generations/generation_verification.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "launch/recovery_check.h"
#include "server_answers/maintenance_status.h"
#include "launch/node_version.h"
#include "lifecycle/lost_server_agent.h"
#include "pairing/pairing_token.h"
#include "server_answers/runtime_proof.h"
#include "state/ownership.h"
#include "state/state_files.h"
#include "status/agent_readiness.h"
#include "status/doctor_health_checks.h"
#include "status/doctor_redaction.h"
#include "status/learning_summary.h"
#include "pairing/server_text_redaction.h"
#include "verbs/runtime_state.h"
#include "status/status_inputs.h"
#include "status/status_report.h"

namespace {

constexpr int kDoctorHealthTimeoutSeconds = 12;
constexpr double kProofBudgetSeconds = 60;
// The first server version that must offer the provider-proof route.
constexpr const char* kProviderProofMinimumServer = "6.15.2";

std::string joinedDetail(const std::string& first, const std::string& second) {
    return first + std::string(kDetailSeparator) + second;
}

// The rows in the order they were added; every detail loses its e-mail addresses and its
// credentials on the way in.
class DoctorRows {
public:
    explicit DoctorRows(const ServerTextRedaction& redaction) : redaction_(redaction) {}
    void add(const std::string& name, const std::string& state, const std::string& detail) {
        rows_.push_back({{"name", name}, {"state", state}, {"detail", stripEmails(redaction_.text(detail))}});
    }
    void add(const std::string& name, const DoctorCheck& check) { add(name, check.state, check.detail); }
    nlohmann::json take() { return std::move(rows_); }

private:
    const ServerTextRedaction& redaction_;
    nlohmann::json rows_ = nlohmann::json::array();
};

// Each row that needs the server asks it anew: the answer of an earlier row may be stale by then.
// The body counts whatever the HTTP status.
std::optional<nlohmann::json> healthObject(const KivControlHelper& helper) {
    HTTPRequestOptions options;
    options.timeout = kDoctorHealthTimeoutSeconds;
    auto response = localServerRequest(helper, "/api/health", options);
    if (!response || !response->body || !response->body->is_object()) return std::nullopt;
    return response->body;
}

// The body a row shows from: its texts masked as it arrives, since a row may cut one.
std::optional<nlohmann::json> shownHealthObject(const KivControlHelper& helper, const ServerTextRedaction& redaction) {
    std::optional<nlohmann::json> health = healthObject(helper);
    if (health) redaction.apply(*health);
    return health;
}

DoctorCheck appIdentityCheck(const KivControlHelper& helper) {
    return {"ok", helper.appIdentity.value_or("Unknown (run from the app to record it)")};
}

DoctorCheck nodeCheck(const KivControlHelper& helper, bool redacted) {
    auto node = findExecutable(helper, "node");
    if (!node) return {"error", "Not found"};
    auto version = nodeVersion(helper, *node);
    return {version.valid ? "ok" : "error",
            redacted ? version.display : joinedDetail(version.display, helper.redactPath(*node))};
}

DoctorCheck npmCheck(const KivControlHelper& helper, bool redacted) {
    auto npm = findExecutable(helper, "npm");
    if (!npm) return {"error", "Not found"};
    return {"ok", redacted ? "Available" : helper.redactPath(*npm)};
}

DoctorCheck optionalToolCheck(const KivControlHelper& helper, const std::string& tool) {
    return findExecutable(helper, tool) ? DoctorCheck{"ok", "Available"} : DoctorCheck{"warning", "Not installed"};
}

// `snapshot` is the one the status was built from, so the row and the status describe one moment.
DoctorCheck ownershipCheck(const KivControlHelper& helper, const nlohmann::json& status,
                           const OwnershipSnapshot& snapshot) {
    std::string state = stringMember(&status, "runtimeState").value_or("unknown");
    const std::string agent = "The server's launch agent " + helper.redactPath(helper.paths().plistURL().string());
    // The status knows the server's job for our own while its agent file is gone: launchd runs
    // the active generation, and the file it was loaded from is missing.
    if (stringMember(&status, "launchAgentKind") == "kivControl" && serverAgentFileMissing(helper)) {
        return {"error", joinedDetail(state, agent + " is missing, so nothing starts the server at the next login. "
                                                     "Choose Repair Managed Runtime to write it again.")};
    }
    // The file stands there but does not read as a property list (damaged, or beyond the reader's
    // bounds): launchd cannot load it either.
    if (serverAgentFileUnreadable(helper)) {
        return {"error", joinedDetail(state, agent + " cannot be read as a property list, so nothing starts the "
                                                     "server at the next login. Choose Repair Managed Runtime to "
                                                     "write it again.")};
    }
    // No job is left of it either (the computer restarted), and the server wanted running is down.
    if (serverDownForALostAgent(helper)) {
        return {"error", joinedDetail(state, agent + " is missing, so nothing started the server at login; " +
                                                 byTheMinutesCheck(helper, "writes it again", "choose Start") + ".")};
    }
    if (state == "managedHealthy") return {"ok", state};
    if (snapshot.anotherUserListens) {
        return {"error", joinedDetail(state, "The server's ports are held by " + std::string(kAnotherUsersProgram) +
                                                 ", so Kiv Control cannot run its server here until that user stops it.")};
    }
    if (state == "ownerConflict") return {"error", state};
    return {"warning", state};
}

DoctorCheck memoryAndThreadsCheck(const nlohmann::json& status) {
    bool memory = boolMember(&status, "memoryAvailable") == true;
    bool threads = boolMember(&status, "threadsAvailable") == true;
    if (memory && threads) {
        return {"ok", std::to_string(integerValuedMember(&status, "memoryCount").value_or(0)) + " memories" + std::string(kDetailSeparator) +
                          std::to_string(integerValuedMember(&status, "threadCount").value_or(0)) + " threads"};
    }
    if (memory) return {"warning", "Memory ready; Threads unavailable"};
    if (threads) return {"warning", "Threads ready; Memory unavailable"};
    auto contextState = stringMember(&status, "contextState");
    if (contextState == "bridge_outdated") {
        return {"warning", "Workspace bridge update required; choose Kiv Data again after updating"};
    }
    if (contextState == "bridge_error") return {"warning", "Kiv Data bridge is temporarily unavailable; retry or run Doctor"};
    return {"warning", "Choose Kiv Data to connect a compatible operations/scripts bridge"};
}

DoctorCheck providerBridgeCheck(const KivControlHelper& helper, const nlohmann::json& status) {
    if (!loadManifest(helper) && !inPlaceActive(helper)) return {"warning", "Managed server not installed"};
    return {boolMember(&status, "providerCapabilitiesReady") == true ? "ok" : "error",
            stringMember(&status, "providerCapabilityError").value_or("Installed providers are available to the service")};
}

// A real provider query and speech playback against the running server, within one minute.
std::optional<DoctorCheck> proofCheck(const KivControlHelper& helper, const nlohmann::json& status) {
    auto health = healthObject(helper);
    if (!health) return std::nullopt;
    std::string version = stringMember(&status, "version").value_or("0.0.0");
    double deadline = helper.clock().uptime() + kProofBudgetSeconds;
    auto failure = transactionalRuntimeProofFailure(helper, *health, detectedManagedProviders(helper),
                                                    versionAtLeast(version, kProviderProofMinimumServer),
                                                    std::nullopt, deadline);
    if (failure) return DoctorCheck{"error", *failure};
    return DoctorCheck{"ok", "Real provider query passed; ready Kokoro playback was fetched without an API header"};
}

DoctorCheck integrityCheck(const KivControlHelper& helper) {
    auto manifest = loadManifest(helper);
    if (!manifest) return {"warning", "Not installed"};
    try {
        verifyGeneration(helper, manifest->generationPath, manifest->version, manifest->registryIntegrity,
                         manifest->launcherSHA256, manifest->packageJSONSHA256);
    } catch (const std::exception&) {
        return {"error", "Active generation failed verification"};
    }
    return {"ok", "Active generation verified"};
}

DoctorCheck updateRecoveryCheck(const KivControlHelper& helper) {
    if (loadTransaction(helper) || loadInPlaceConfigurationTransaction(helper)) return {"error", "Repair required"};
    return {"ok", "No interrupted transaction"};
}

// After a reboot, before the login step, the recovery job waits for it with the server, and Start
// loads both: nothing needs repair. A loaded job is judged by what its runs meet (its program, its
// last exit), not by its file; Repair writes it again for a copy of the helper that can run.
DoctorCheck recoveryControllerCheck(const KivControlHelper& helper, const nlohmann::json& status) {
    const bool valid = recoveryLaunchAgentValid(helper);
    if (valid && recoveryServiceLoaded(helper)) {
        if (const auto why = recoveryCheckCannotRun(helper)) {
            return {"error", "Loaded" + std::string(kDetailSeparator) + "cannot run: " + *why +
                                 std::string(kDetailSeparator) + "run Repair"};
        }
        return {"ok", "Loaded" + std::string(kDetailSeparator) + "checks every 60 seconds"};
    }
    if (valid && boolMember(&status, "startsAtLogin") == true) {
        return {"warning", "Loads at the next login" + std::string(kDetailSeparator) + "Start loads it now"};
    }
    return {"error", "Missing or not loaded" + std::string(kDetailSeparator) + "run Repair"};
}

// Shown only when the next login will not start the server. The user's choice stays theirs: an
// entry turned off only says what it means for the server. An entry Repair can write back sends the
// user to Repair; whatever lies in the entry's place is theirs to remove first.
std::optional<DoctorCheck> serverAtLoginCheck(const KivControlHelper& helper, bool redacted) {
    const auto problem = agentsLoadProblemAtNextLogin(helper.home());
    if (!problem) return std::nullopt;
    const std::string willNotStart = std::string(kDetailSeparator) + "the server will not start at the next login; ";
    switch (problem->kind) {
        case LoginLoadProblem::Kind::turnedOff:
            return DoctorCheck{"warning", "Turned off in this computer's startup applications" + willNotStart +
                                              "turn \u201cKiv launch agents\u201d on there to keep it"};
        case LoginLoadProblem::Kind::missing:
            return DoctorCheck{"warning",
                               "Missing from this computer's startup applications" + willNotStart + "run Repair to restore it"};
        case LoginLoadProblem::Kind::notAnEntry:
            return DoctorCheck{"warning", helper.redactPath(problem->entry.string()) +
                                              " is a folder, a broken link or a file that is no startup entry" +
                                              willNotStart + "remove it, then run Repair"};
        case LoginLoadProblem::Kind::programMissing:
            return DoctorCheck{"warning", "The startup entry runs " +
                                              (redacted ? std::string("a program") : helper.redactPath(problem->program)) +
                                              ", which is missing" + willNotStart +
                                              "run Repair to point it at this computer's kiv-launchd"};
    }
    return std::nullopt;
}

DoctorCheck privateConfigCheck(const KivControlHelper& helper) {
    try {
        readToken(helper);
        return {"ok", "Configured"};
    } catch (const std::exception&) {
        return {"warning",
                "Use Copy Pairing Token and paste the complete value (existing tokens need at least 16 characters)"};
    }
}

}  // namespace

nlohmann::json doctorDetails(const KivControlHelper& helper, bool redacted) {
    const ServerTextRedaction redaction(helper);
    DoctorRows rows(redaction);
    rows.add("Kiv Control", appIdentityCheck(helper));
    rows.add("Node.js", nodeCheck(helper, redacted));
    rows.add("npm", npmCheck(helper, redacted));
    rows.add("Claude CLI", cliProbe(helper, "claude", redacted));
    rows.add("Codex CLI", cliProbe(helper, "codex", redacted));
    rows.add("Cursor Agent", cursorDoctorCheck(helper, redacted));
    // As in the status, which this snapshot is read for: another user's server is asked nothing.
    const StatusInputs statusInputs = gatherStatusInputs(helper);
    const auto usersServerHealth = [&]() -> std::optional<nlohmann::json> {
        if (statusInputs.snapshot.anotherUserListens) return std::nullopt;
        return shownHealthObject(helper, redaction);
    };
    if (auto ollama = ollamaCheck(usersServerHealth())) rows.add("Ollama", *ollama);
    rows.add("Whisper CLI", optionalToolCheck(helper, "whisper-cli"));
    if (auto whisper = whisperServerCheck(usersServerHealth())) rows.add("Whisper server", *whisper);
    rows.add("ffmpeg", optionalToolCheck(helper, "ffmpeg"));

    nlohmann::json status = statusDetailsOf(helper, statusInputs);
    rows.add("Runtime ownership", ownershipCheck(helper, status, statusInputs.snapshot));
    if (boolMember(&status, "contextBrowserSupported") == true) {
        rows.add("Memory and Threads", memoryAndThreadsCheck(status));
        if (auto learning = learningDoctorLine(status)) rows.add("Recent learning and Knowledge", *learning);
    }
    DoctorCheck bridge = providerBridgeCheck(helper, status);
    rows.add("AI provider bridge", bridge);
    if (bridge.state == "ok") {
        if (auto proof = proofCheck(helper, status)) rows.add("Query + playback proof", *proof);
    }
    rows.add("Runtime integrity", integrityCheck(helper));
    rows.add("Update recovery", updateRecoveryCheck(helper));
    rows.add("Recovery controller", recoveryControllerCheck(helper, status));
    if (auto atLogin = serverAtLoginCheck(helper, redacted)) rows.add("Server at login", *atLogin);
    rows.add("Private config", privateConfigCheck(helper));

    if (redacted) status = redactedDoctorStatus(helper, std::move(status));
    return {{"checks", rows.take()}, {"status", std::move(status)}};
}
