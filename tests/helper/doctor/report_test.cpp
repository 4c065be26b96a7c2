// The redacted report a user shares and the operation status a script polls, through the helper
// binary where the application's view matters and in-process where the clock does.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "commands/command_table.h"
#include "helper/doctor/doctor_installation.h"
#include "state/mutation_lock.h"
#include "status/report.h"
#include "support/test_files.h"
#include "status/status_report.h"
#include "text/timestamps.h"

namespace {

using nlohmann::json;

// Every key and string value anywhere in the value.
void collectTexts(const json& value, std::vector<std::string>& texts) {
    if (value.is_string()) texts.push_back(value.get<std::string>());
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            texts.push_back(key);
            collectTexts(member, texts);
        }
    }
    if (value.is_array()) {
        for (const auto& element : value) collectTexts(element, texts);
    }
}

TEST_F(DoctorInstallation, TheReportCarriesTheHomeFolderNowhere) {
    installAllTools();
    const std::string home = this->home.path().string();
    json health = healthyHealth();
    health["whisper_health"]["lastError"] = "model missing at " + home + "/models/ggml.bin";
    serveHealth(health);
    serveContext(healthyContext());
    pairServer();
    installGeneration();

    const json reply = runHelperReply({"report"});
    EXPECT_EQ(reply.at("ok"), true);
    EXPECT_EQ(reply.at("message"), "Redacted report ready");
    ASSERT_EQ(reply.at("details").size(), 1u);
    const std::string text = reply.at("details").at("report");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '{');
    EXPECT_NE(text.back(), '\n');
    EXPECT_LT(text.find("\"checks\" : ["), text.find("\"status\" : {"));

    std::string escapedHome = home;
    for (std::size_t at = escapedHome.find('/'); at != std::string::npos; at = escapedHome.find('/', at + 2)) {
        escapedHome.replace(at, 1, "\\/");
    }
    EXPECT_EQ(text.find(escapedHome), std::string::npos);
    const json report = json::parse(text);
    std::vector<std::string> texts;
    collectTexts(report, texts);
    for (const auto& value : texts) EXPECT_EQ(value.find(home), std::string::npos) << value;

    // Masked keys, and a server text that no key rule knows, the home folder written "~".
    const json& status = report.at("status");
    EXPECT_EQ(status.at("servicePID"), nullptr);
    EXPECT_EQ(status.at("listenerPIDs"), json::array());
    EXPECT_EQ(status.at("graphOwnerHost"), "<graph owner Mac>");
    EXPECT_EQ(status.at("whisperError"), "model missing at ~/models/ggml.bin");
    json whisperRow;
    for (const auto& row : report.at("checks")) {
        if (row.at("name") == "Whisper server") whisperRow = row;
    }
    EXPECT_EQ(whisperRow.value("detail", ""), "ready: model missing at ~/models/ggml.bin");
}

// A server reply copied as received may echo the pairing token, in a value or in a key; the
// shared report never carries it.
TEST_F(DoctorInstallation, TheReportCarriesThePairingTokenNowhere) {
    pairServer();
    const std::string token = kToken;
    json health = healthyHealth();
    health["server_version"] = {{token, "echo " + token + " echo"}};
    health["whisper_health"]["lastError"] = "rejected token " + token;
    serveHealth(health);
    server.script(json::array({{{"path", "/api/maintenance/status"}, {"status", 404}, {"json", json::object()}}}));

    const json reply = runHelperReply({"report"});
    ASSERT_EQ(reply.at("ok"), true);
    const std::string text = reply.at("details").at("report");
    EXPECT_EQ(text.find(token), std::string::npos) << text;
    const json status = json::parse(text).at("status");
    EXPECT_EQ(status.at("version"), (json{{"<redacted-token>", "echo <redacted-token> echo"}}));
}

// A credential in a server's error is masked before any surface cuts the text, on every surface
// that shows what the server says: no part of it shows, whether it is the pairing token the
// helper knows (even where the doctor's row cuts the error inside it) or a key of a known kind.
TEST_F(DoctorInstallation, NoSurfaceShowsAnyPartOfACredentialTheServerSays) {
    pairServer();
    const std::string token = kToken;
    const struct {
        const char* name;
        std::string lastError;
        std::string shownPart;  // a start of the secret that no surface may show
    } cases[] = {
        // The doctor shows 240 characters of the error: the token's first 9 among them.
        {"the pairing token across the cut", std::string(231, 'e') + token, token.substr(0, 9)},
        {"a bearer credential", "upstream refused Authorization: Bearer QmVhcmVyU2VjcmV0MDEyMzQ1Njc4OQ", "QmVhcmVy"},
        {"an Anthropic key", "invalid x-api-key sk-ant-api03-SGVsbG9TZWNyZXRLZXkwMTIzNDU2Nzg5 given", "SGVsbG9T"},
    };
    for (const auto& testCase : cases) {
        json health = healthyHealth();
        health["whisper_health"] = {{"server", false},
                                    {"serverConfigured", true},
                                    {"startupState", "failed"},
                                    {"lastError", testCase.lastError}};
        serveHealth(health);
        const json doctor = runHelperReply({"doctor"});
        const json status = runHelperReply({"status"});
        const json report = runHelperReply({"report"});
        ASSERT_EQ(report.at("ok"), true) << testCase.name;
        const std::pair<const char*, std::string> surfaces[] = {
            {"doctor", doctor.dump()},
            {"status", status.dump()},
            {"report", report.at("details").at("report").get<std::string>()},
        };
        for (const auto& [surface, text] : surfaces) {
            EXPECT_EQ(text.find(testCase.shownPart), std::string::npos) << testCase.name << " in the " << surface;
        }
        EXPECT_NE(doctor.dump().find("\"failed: "), std::string::npos) << testCase.name;
    }
}

// What a command needs on its command line (and its standard input) to get as far as its request
// to the server: a command met without them refuses before it asks, and its server's words are
// never tried. Every other row reaches the server with none, or never asks it in this home (the
// lifecycle verbs and the settings need an installed server, some commands only read this
// computer), as `kNeverAsksTheServerHere` lists.
struct CommandInput {
    CommandInput(Arguments arguments, std::optional<std::string> standardInput = std::nullopt)
        : arguments(std::move(arguments)), standardInput(std::move(standardInput)) {}
    Arguments arguments;
    std::optional<std::string> standardInput;
};

const std::map<std::string, CommandInput>& inputsToReachTheServer() {
    static const std::map<std::string, CommandInput> inputs{
        {"set-video-upload-v2", {{"on"}}},
        {"context-memories-search", {{"--query", "notes"}}},
        {"context-threads-search", {{"--query", "notes"}}},
        {"context-learning-decide", {{"--id", "lesson-1", "--decision", "dismissed"}}},
        {"context-memory-workspace", {{}, "{}"}},
        {"context-memory-review", {{"--id", "memory-1", "--decision", "accept"}}},
        {"context-graph-search", {{"--query", "notes"}}},
        {"context-graph-entity", {{"--id", "entity-1"}}},
        {"context-graph-passages", {{"--entity", "entity-1"}}},
        {"context-graph-setup-sources", {{"--action", "add", "--path", "/tmp"}}},
        {"context-graph-setup-embedding", {{"--local-only", "true"}}},
        {"context-graph-setup-extraction", {{"--tier", "haiku"}}},
        {"context-graph-schedule", {{"--enabled", "true"}}},
        {"context-graph-ask", {{"--q", "what notes"}}},
        {"context-graph-merge-preview", {{"--source", "entity-1", "--target", "entity-2"}}},
        {"context-graph-merge", {{"--source", "entity-1", "--target", "entity-2", "--confirm"}}},
        {"session-chat-attachability", {{"--provider", "claude", "--session-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--thread-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d"}}},
        {"session-chat-attach", {{"--provider", "claude", "--session-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--thread-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d"}}},
        {"session-chat-send", {{"--provider", "claude", "--session-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--thread-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--binding-id", "b1", "--client-turn-id", "turn0001", "--epoch", "1"}, "hello"}},
        {"session-chat-queue", {{"--provider", "claude", "--session-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--thread-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--client-turn-id", "turn0001"}, "hello"}},
        {"session-chat-queued", {{"--provider", "claude", "--session-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--thread-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d"}}},
        {"session-chat-queue-cancel", {{"--provider", "claude", "--session-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--thread-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--client-turn-id", "turn0001"}}},
        {"session-chat-turn", {{"--binding-id", "b1", "--client-turn-id", "turn0001"}}},
        {"session-chat-reply", {{"--provider", "claude", "--session-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d"}}},
        {"session-chat-fork", {{"--provider", "claude", "--session-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d", "--thread-id", "0b9f6c1e-4a3f-4c2e-9d8b-2f1e3a4b5c6d"}, "hello"}},
        {"fence-release", {{"--target", "abc"}}},
        {"claude-sessions-search", {{"--query", "notes"}}},
        {"session-stream", {{"--session", "abc", "--max-seconds", "1"}}},
        {"meetings-library-search", {{"--query", "notes"}}},
        {"meeting-library-detail", {{"--domain", "work", "--month", "2026-05", "--filename", "a.md"}}},
        {"meeting-speakers", {{"--session", "abc"}}},
        {"meeting-content", {{"--session", "abc"}}},
        {"meeting-relabel", {{"--session", "abc", "--from", "A", "--to", "B"}}},
        {"meeting-deattribute", {{"--session", "abc", "--from", "A"}}},
        {"meeting-confirm", {{"--session", "abc", "--label", "A"}}},
        {"meeting-import-settings", {{"--keep-importing", "true"}}},
        {"meeting-suggestion-accept", {{"--id", "s_0123456789abcdef"}}},
        {"meeting-suggestion-confirm", {{"--id", "s_0123456789abcdef"}}},
        {"meeting-suggestion-dismiss", {{"--id", "s_0123456789abcdef"}}},
        {"meeting-action", {{"--id", "a_0123456789abcdef"}}},
        {"meeting-action-retry", {{"--id", "a_0123456789abcdef"}}},
        {"meeting-action-revert", {{"--id", "a_0123456789abcdef", "--dry-run"}}},
        {"meeting-actions-revert-all", {{"--dry-run"}}},
        {"meeting-engine-mode", {{"--mode", "advise"}}},
        {"meeting-orphan-recover", {{"--session", "abc"}}},
        {"meeting-stranded-save", {{"--session", "abc"}}},
        {"voice-merge", {{"--into", "Ada", "--from", "Bob"}}},
        {"voice-held-discard", {{"--members", "[{\"sessionId\":\"abc\",\"chunkIndex\":0}]"}}},
        {"voice-enroll-ext", {{"--name", "Ada", "--session", "abc"}}},
        {"voice-held-preview", {{"--name", "Ada", "--members", "[{\"sessionId\":\"abc\",\"chunkIndex\":0}]"}}},
        {"voice-held-enroll", {{"--name", "Ada", "--members", "[{\"sessionId\":\"abc\",\"chunkIndex\":0}]"}}},
        {"voice-held-apply", {{"--name", "Ada", "--members", "[{\"sessionId\":\"abc\",\"chunkIndex\":0}]", "--confirm", "--preview-hash", "0000000000000000000000000000000000000000000000000000000000000000"}}},
        {"voice-held-undo", {{"--batch-id", "b1", "--confirm"}}},
        {"voice-held-resume", {{"--batch-id", "b1", "--confirm"}}},
        {"archive-search", {{"--q", "notes"}}},
        {"archive-day", {{"--date", "2026-05-01"}}},
        {"archive-chat", {{"--date", "2026-05-01", "--index", "0"}}},
        {"review-audio", {{"--session", "abc"}}},
        {"review-audio-list", {{"--session", "abc"}}},
        {"fetch-media", {{"--id", "m_000000000000000000000000", "--variant", "thumb", "--purpose", "preview"}}},
        {"task-set-text", {{"--domain", "work", "--id", "t1", "--text", "buy milk"}}},
        {"task-set-done-when", {{"--domain", "work", "--id", "t1", "--done-when", "milk bought"}}},
        {"task-set-stage", {{"--domain", "work", "--id", "t1", "--stage", "active"}}},
        {"task-check", {{"--domain", "work", "--id", "t1"}}},
        {"task-capture", {{"--domain", "work", "--text", "buy milk"}, "buy milk"}},
        {"task-schedule", {{"--id", "t1", "--domain", "work", "--run-at", "2026-05-01T09:00:00Z"}}},
        {"task-move", {{"--id", "t1", "--domain", "work", "--section", "inbox"}}},
        {"task-run", {{"--id", "t1", "--domain", "work"}}},
        {"task-set-cap", {{"--cap", "3"}}},
        {"set-morning-brief", {{}, "{}"}},
        {"fireflies-key-set", {{}, "ff-0123456789abcdef"}},
    };
    return inputs;
}

const std::set<std::string> kNeverAsksTheServerHere{
    "self-test", "self-test-lock-crash", "install", "update", "adopt", "adopt-in-place", "start", "stop", "restart",
    "restart-whisper", "rollback", "repair", "expire-clipboard", "run-server", "set-transcription-tier",
    "set-background-jobs", "set-meeting-preview", "set-idle-metal-hq", "set-adaptive-audio-cleanup",
    "set-claude-sessions", "set-thread-attach", "set-ollama-model", "set-workdir", "set-operations-dir",
    "set-context-dir", "create-context-folders", "ollama-tags", "claude-session-detail", "session-reveal",
    "meeting-recorders-detect", "meeting-sync-now", "archive-semantic", "meeting-audio-watch", "openpets-catalog",
    "openpets-thumb", "check-app-update", "stage-app-update", "apply-app-update", "complete-app-update"};

// Both lists name rows of the real table, and no row is in both.
TEST(ServerTextsOfEveryCommandInputs, NameRowsOfTheTable) {
    for (const auto& [name, input] : inputsToReachTheServer()) {
        EXPECT_NE(findCommand(name), nullptr) << name;
        EXPECT_FALSE(kNeverAsksTheServerHere.contains(name)) << name;
    }
    for (const std::string& name : kNeverAsksTheServerHere) EXPECT_NE(findCommand(name), nullptr) << name;
}

// What the server says passes one gate on its way to any reply, progress line or error: every
// command of the table, given what it needs to ask the server, meets a server whose every text
// holds the pairing token, a bearer token, a 100 KB key and 12 KB of words, as a refusal (500) and
// as a success whose every text (a message, a state, a reason, a backup path) is the server's:
// whether the command throws those words or copies them into its reply, no part of a credential
// shows and no sentence is longer than a sentence. The table is dealt into slices, each its own
// test, so that the rows spread over the shards rather than make one of them run a minute.
constexpr int kCommandSlices = 8;

class ServerTextsOfEveryCommand : public DoctorInstallation,
                                  public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ServerTextsOfEveryCommand, AreShownMaskedAndCutToASentence) {
    const auto [status, slice] = GetParam();
    const std::string token = kToken;
    const std::string bearer = "QmVhcmVyU2VjcmV0MDEyMzQ1Njc4OQ";
    const std::string key = "sk-ant-api03-" + std::string(100000, 'k');
    std::string words;
    while (words.size() < 12000) words += "refused ";
    const std::string said = "upstream " + token + " with Authorization: Bearer " + bearer + " and " + key + " " + words;
    const json answer{{"message", said}, {"error", said}, {"reason", said}, {"state", said}, {"backupPath", said},
                      {"ok", true},     {"installed", true}};
    // npm, the update feed and the pet gallery only ever meet a closed port.
    const std::string closed = "127.0.0.1:" + std::to_string(unusedLoopbackPort());
    environment_["NPM_CONFIG_REGISTRY"] = "http://" + closed + "/";
    environment_["NPM_CONFIG_FETCH_RETRIES"] = "0";
    environment_["KIV_APPCAST_URL"] = "https://" + closed + "/appcast.json";
    environment_["KIV_CONTROL_TEST_OPENPETS_CATALOG_URL"] = "https://" + closed + "/catalog.json";
    server.script(json::array({{{"path", "/api/*"}, {"status", status}, {"json", answer}}}));
    serveHealth(healthyHealth());
    const std::vector<CommandRow>& rows = commandTable();
    // Each route the server was asked, but its health, which every command may probe first.
    const auto serverAsked = [&] {
        std::size_t asked = 0;
        for (const json& request : server.requests()) {
            const std::string path = request.value("path", "");
            if (path.starts_with("/api/") && !path.starts_with("/api/health")) ++asked;
        }
        return asked;
    };
    for (std::size_t index = static_cast<std::size_t>(slice); index < rows.size(); index += kCommandSlices) {
        const CommandRow& row = rows[index];
        SCOPED_TRACE(row.name + " against " + std::to_string(status));
        // Each command meets the same paired server, whatever the one before it did to the
        // token; readable by its owner alone, as the token-carrying calls require.
        pairServer();
        writePrivatePairingToken(helper().paths().envURL(), kToken);
        const auto input = inputsToReachTheServer().find(row.name);
        Arguments arguments{row.name};
        std::optional<std::string> standardInput;
        if (input != inputsToReachTheServer().end()) {
            arguments.insert(arguments.end(), input->second.arguments.begin(), input->second.arguments.end());
            standardInput = input->second.standardInput;
        }
        const std::size_t askedBefore = serverAsked();
        const ProgramRun run = runHelper(arguments, environment_, standardInput);
        if (!kNeverAsksTheServerHere.contains(row.name)) {
            EXPECT_GT(serverAsked(), askedBefore) << "never asked the server: " << run.standardOutput.substr(0, 300);
        }
        const std::string shown = run.standardOutput + run.standardError;
        EXPECT_EQ(shown.find(token.substr(0, 10)), std::string::npos);
        EXPECT_EQ(shown.find(bearer.substr(0, 8)), std::string::npos);
        EXPECT_EQ(shown.find(std::string(20, 'k')), std::string::npos);
        // The self-test's lock-crash child ends without a reply, as it is meant to.
        if (run.standardOutput.empty()) continue;
        const json reply = json::parse(run.standardOutput, nullptr, false);
        ASSERT_TRUE(reply.is_object()) << run.standardOutput.substr(0, 300);
        // A sentence of 1,000 characters, each at most four bytes.
        EXPECT_LE(reply.value("message", "").size(), 4000u) << reply.value("message", "").substr(0, 300);
        // A release's reason is a sentence the command shows among its details, where the answers
        // other commands copy whole keep their texts as the server gave them, masked.
        if (row.name == "fence-release") {
            EXPECT_LE(reply.at("details").value("reason", "").size(), 4000u) << "the reason is no sentence";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RefusedAndServed, ServerTextsOfEveryCommand,
                         ::testing::Combine(::testing::Values(500, 200), ::testing::Range(0, kCommandSlices)),
                         [](const auto& info) {
                             return "status" + std::to_string(std::get<0>(info.param)) + "_slice" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(DoctorInstallation, OperationStatusAddsNothingPendingAsNull) {
    environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const json status = statusDetails(helper());
    const json details = operationStatusDetails(helper());
    EXPECT_EQ(details.at("operation"), nullptr);
    EXPECT_EQ(details.at("maintenanceReceipt"), nullptr);
    EXPECT_EQ(details.size(), status.size() + 2);
    for (const auto& [key, value] : status.items()) EXPECT_TRUE(details.contains(key)) << key;
}

TEST_F(DoctorInstallation, OperationStatusShowsThePendingUpdateAndTheReceiptWithoutItsSecrets) {
    environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    RuntimeTransaction transaction;
    transaction.candidate.version = "6.31.0";
    transaction.candidate.generationPath = "/generations/6.31.0";
    transaction.phase = "switching";
    transaction.startedAt = "2026-05-01T09:29:00Z";
    saveTransaction(helper(), transaction);
    EXPECT_EQ(operationStatusDetails(helper()).at("operation"), (json{{"phase", "switching"},
                                                                       {"startedAt", "2026-05-01T09:29:00Z"},
                                                                       {"candidateVersion", "6.31.0"},
                                                                       {"hasPreviousGeneration", false}}));

    MaintenanceLease lease;
    lease.id = "lease-1";
    lease.operationId = "operation-1";
    lease.nonce = "secret-nonce";
    lease.nonceSha256 = "digest";
    lease.operationKind = "server_restart";
    lease.scope = "same_boot";
    const double now = timestamps::secondsSince2001(clock.now());
    const struct {
        std::optional<double> expiresAt;
        json receipt;
    } cases[] = {
        {now - 1, {{"operationKind", "server_restart"}, {"scope", "same_boot"}, {"committed", true},
                   {"expiresAt", "2026-05-01T09:29:59Z"}, {"expired", true}}},
        {now, {{"operationKind", "server_restart"}, {"scope", "same_boot"}, {"committed", true},
               {"expiresAt", "2026-05-01T09:30:00Z"}, {"expired", true}}},
        {now + 120, {{"operationKind", "server_restart"}, {"scope", "same_boot"}, {"committed", true},
                     {"expiresAt", "2026-05-01T09:32:00Z"}, {"expired", false}}},
        {std::nullopt, {{"operationKind", "server_restart"}, {"scope", "same_boot"}, {"committed", true}}},
    };
    for (const auto& testCase : cases) {
        lease.expiresAt = testCase.expiresAt;
        saveMaintenanceLease(helper(), lease);
        EXPECT_EQ(operationStatusDetails(helper()).at("maintenanceReceipt"), testCase.receipt);
    }
}

TEST_F(DoctorInstallation, OperationStatusAnswersWhileAnotherProcessHoldsTheLock) {
    environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    MutationLock held(helper());  // the helper binary below is another process
    const json reply = runHelperReply({"operation-status"});
    EXPECT_EQ(reply.at("ok"), true);
    EXPECT_EQ(reply.at("message"), "Operation status refreshed");
    EXPECT_EQ(reply.at("details").at("operation"), nullptr);
    EXPECT_TRUE(reply.at("details").contains("runtimeState"));
}

}  // namespace
