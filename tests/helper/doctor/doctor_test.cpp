// The doctor's rows for a healthy and a broken installation, run through the helper binary as
// the application runs it; the rows that depend on the server's health; and what the doctor
// hides when it reports for sharing.

#include <gtest/gtest.h>

#include <functional>

#include "helper/doctor/doctor_installation.h"
#include "process/tool_lookup.h"
#include "status/doctor.h"
#include "status/doctor_health_checks.h"
#include "status/doctor_redaction.h"

namespace {

using nlohmann::json;
using Row = std::pair<std::string, std::string>;  // state, detail
using Rows = std::vector<std::pair<std::string, Row>>;
using RowsByName = std::map<std::string, Row>;

// Keeps the rows as a list, in the order of the reply and with any repeated name, so that a test
// can compare order and content together. A row with a fourth key fails the calling test even when
// name, state and detail are right, and a missing key throws from at().
Rows rowsOf(const json& details) {
    Rows rows;
    for (const auto& row : details.at("checks")) {
        // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile
        // in a function that returns one.
        EXPECT_EQ(row.size(), 3u) << row.dump();
        rows.push_back({row.at("name"), {row.at("state"), row.at("detail")}});
    }
    return rows;
}

// The parts are set up before the doctor starts, since the helper is a process of its own that
// sees just the files, the environment and the server as they stand when it runs.
TEST_F(DoctorInstallation, AHealthyInstallationPassesEveryCheckInOrder) {
    installAllTools();
    serveHealth(healthyHealth());
    serveContext(healthyContext());
    pairServer();
    installGeneration();
    installRecoveryAgent();

    // The first row is built from these two arguments: 1.4 and 77 become "1.4 (build 77)". The
    // broken installation below leaves them out and gets "Unknown" instead.
    const json reply = runHelperReply({"doctor", "--current-version", "1.4", "--current-build", "77"});
    EXPECT_EQ(reply.at("ok"), true);
    EXPECT_EQ(reply.at("message"), "Doctor complete");
    const json& details = reply.at("details");
    // The two keys are checks and status, so a third one added to the reply has to be added here
    // on purpose.
    EXPECT_EQ(details.size(), 2u);
    // Several details are worked out from the fixture's answers: the model "  llama3:8b\n" is
    // shown trimmed, 12 memories and 3 threads are the two totals, and "3 to review" is the count
    // in the needs_you block. Tool paths have the home folder shortened to a tilde.
    const Rows expected{
        {"Kiv Control", {"ok", "1.4 (build 77)"}},
        {"Node.js", {"ok", "22.11.0 · ~/tools/node"}},
        {"npm", {"ok", "~/tools/npm"}},
        {"Claude CLI", {"ok", "2.0.14 (Claude Code) · signed in · ~/tools/claude"}},
        {"Codex CLI", {"ok", "codex-cli 0.46.0 · signed in · ~/tools/codex"}},
        {"Cursor Agent", {"ok", "2026.07.23-e383d2b · connected · ~/tools/agent"}},
        {"Ollama", {"ok", "llama3:8b"}},
        {"Whisper CLI", {"ok", "Available"}},
        {"Whisper server", {"ok", "ready"}},
        {"ffmpeg", {"ok", "Available"}},
        // The fake server listens without a launchd job owning it, which is what a conflict is.
        {"Runtime ownership", {"error", "ownerConflict"}},
        {"Memory and Threads", {"ok", "12 memories · 3 threads"}},
        {"Recent learning and Knowledge", {"ok", "3 to review · 120 entities · 340 relationships · index fresh"}},
        {"AI provider bridge", {"ok", "Installed providers are available to the service"}},
        {"Query + playback proof",
         {"ok", "Real provider query passed; ready Kokoro playback was fetched without an API header"}},
        {"Runtime integrity", {"ok", "Active generation verified"}},
        {"Update recovery", {"ok", "No interrupted transaction"}},
        {"Recovery controller", {"ok", "Loaded · checks every 60 seconds"}},
        {"Private config", {"ok", "Configured"}},
    };
    // Lists are compared, so a row that is missing, added or moved fails here, not just one with a
    // wrong text.
    EXPECT_EQ(rowsOf(details), expected);
    // The status is the full status report, computed once for the rows and the reply.
    EXPECT_EQ(details.at("status").at("runtimeState"), "ownerConflict");
    EXPECT_EQ(details.at("status").at("cursorState"), "connected");
    EXPECT_EQ(details.at("status").at("graphOwnerHost"), "studio.local");
}

// Several faults are laid over one another, and each must show in its own row: an old Node.js, a
// server answering 503, a launcher that no longer matches its digest, an unfinished transaction,
// and no token or recovery agent.
TEST_F(DoctorInstallation, ABrokenInstallationNamesWhatToRepair) {
    installTools({"node"});
    environment_["KIV_STANDIN_NODE_VERSION"] = "v20.10.3";
    // A server still starting; its Whisper error names the account it failed for.
    serveHealth({{"status", "starting"},
                 {"whisper_health", {{"serverConfigured", true}, {"startupState", "failed"}, {"lastError", "denied for ops@example.com"}}}},
                503);
    // The generation has to be complete before its launcher is altered, because the manifest
    // records the digests of the files as they are now. Altering first would achieve nothing:
    // installGeneration writes the launcher itself and would record a digest that matches.
    installGeneration();
    writeFile(runtimePaths(helper().paths().generations() / "6.30.0-0123456789ab").launcher, "// altered\n");
    RuntimeTransaction transaction;
    // The result is dereferenced without a check, so this relies on installGeneration having saved
    // a manifest above.
    transaction.candidate = *loadManifest(helper());
    transaction.phase = "switching";
    transaction.startedAt = "2026-05-01T09:00:00Z";
    // A transaction left on disk in the middle of its switch is what the "Update recovery" row
    // reports as "Repair required".
    saveTransaction(helper(), transaction);

    const Rows rows = rowsOf(runHelperReply({"doctor"}).at("details"));
    // Here the rows are looked up by name, since this test is about their content; the order is
    // checked in the healthy and the empty installation.
    RowsByName byName(rows.begin(), rows.end());
    EXPECT_EQ(byName.at("Kiv Control"), Row("ok", "Unknown (run from the app to record it)"));
    EXPECT_EQ(byName.at("Node.js"), Row("error", "20.10.3 · ~/tools/node"));
    // The lookup also searches the system's own folders: a tool the machine has is found there.
    for (const auto& [row, tool] : {std::pair{"Claude CLI", "claude"}, std::pair{"Codex CLI", "codex"},
                                    std::pair{"Cursor Agent", "agent"}, std::pair{"Whisper CLI", "whisper-cli"},
                                    std::pair{"ffmpeg", "ffmpeg"}}) {
        // The lookup goes through the same helper settings as the doctor. For a tool found on the
        // machine itself the row depends on that machine, so nothing is expected of it.
        if (!findExecutable(helper(), tool)) {
            EXPECT_EQ(byName.at(row), Row("warning", "Not installed")) << row;
        }
    }
    // The health answer has neither features nor ollama_models, and then the row is left out
    // instead of being shown as a warning.
    EXPECT_FALSE(byName.contains("Ollama"));
    // The mail address is masked although this run does not ask for a report for sharing.
    EXPECT_EQ(byName.at("Whisper server"), Row("error", "failed: denied for <redacted-email>"));
    // The server is new enough for Memory and Threads but cannot be asked without the token.
    EXPECT_EQ(byName.at("Memory and Threads"),
              Row("warning", "Choose Kiv Data to connect a compatible operations/scripts bridge"));
    // Without an answer about the context there is neither a learning nor a graph state, and
    // learningDoctorLine gives no line for that.
    EXPECT_FALSE(byName.contains("Recent learning and Knowledge"));
    // The detail reads the same as in the healthy installation; the state alone tells the two
    // apart.
    EXPECT_EQ(byName.at("AI provider bridge"),
              Row("error", "Installed providers are available to the service"));
    EXPECT_FALSE(byName.contains("Query + playback proof"));
    // This follows from the rewritten launcher: the generation is there, but its digest differs
    // from the manifest's. A generation that is not there at all is a warning, as the next test
    // shows.
    EXPECT_EQ(byName.at("Runtime integrity"), Row("error", "Active generation failed verification"));
    EXPECT_EQ(byName.at("Update recovery"), Row("error", "Repair required"));
    EXPECT_EQ(byName.at("Recovery controller"), Row("error", "Missing or not loaded · run Repair"));
    EXPECT_EQ(byName.at("Private config").first, "warning");
}

TEST_F(DoctorInstallation, NothingInstalledSkipsTheProofAndStillRepliesOk) {
    // The port has no listener, which keeps the fixture's own fake server out of the picture. With
    // a listener the ownership row would read ownerConflict, as it does in the healthy
    // installation.
    environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const json reply = runHelperReply({"doctor"});
    // The reply's ok says that the doctor ran to its end, not that its checks passed: the rows
    // below carry warnings and the reply is still ok.
    EXPECT_EQ(reply.at("ok"), true);
    const Rows rows = rowsOf(reply.at("details"));
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row.first);
    // Fourteen of the nineteen rows of a healthy installation remain. The five that go are those
    // for Ollama, the Whisper server, Memory and Threads, recent learning, and the query and
    // playback proof, which have nothing to report without a server.
    EXPECT_EQ(names, (std::vector<std::string>{"Kiv Control", "Node.js", "npm", "Claude CLI", "Codex CLI", "Cursor Agent",
                                               "Whisper CLI", "ffmpeg", "Runtime ownership", "AI provider bridge",
                                               "Runtime integrity", "Update recovery", "Recovery controller",
                                               "Private config"}));
    RowsByName byName(rows.begin(), rows.end());
    EXPECT_EQ(byName.at("Runtime ownership"), Row("warning", "notInstalled"));
    // Having no managed server is a warning here, whereas the broken installation, which has one,
    // gets an error in this row.
    EXPECT_EQ(byName.at("AI provider bridge"), Row("warning", "Managed server not installed"));
    EXPECT_EQ(byName.at("Runtime integrity"), Row("warning", "Not installed"));
    EXPECT_EQ(byName.at("Update recovery"), Row("ok", "No interrupted transaction"));
}

// Gives nullopt when the doctor has no such row, so that a test can expect its absence as exactly
// as its text.
std::optional<Row> serverAtLoginRow(const json& details) {
    const Rows rows = rowsOf(details);
    const RowsByName byName(rows.begin(), rows.end());
    return byName.contains("Server at login") ? std::optional<Row>(byName.at("Server at login")) : std::nullopt;
}

// An autostart entry the user turned off stays off, and the doctor says what that means: the
// server will not come back at the next login. While the entry is on there is no such row.
TEST_F(DoctorInstallation, ALoginStepTurnedOffIsAWarningAndStaysTheUsersChoice) {
    // Loading the agent is also what writes the autostart entry, as the assertion below requires,
    // so the test must do this before it reads the entry.
    installRecoveryAgent();
    const std::filesystem::path entry = helper().home() / ".config/autostart/kiv-launchd.desktop";
    const std::string written = readFile(entry);
    ASSERT_NE(written, "") << "the bootstrap wrote no autostart entry";
    // Each call starts the helper binary again, so the answer reflects the entry on disk at that
    // moment and nothing remembered from an earlier run.
    const auto serverAtLogin = [&] { return serverAtLoginRow(runHelperReply({"doctor"}).at("details")); };
    // The entry as it was written must give no row; otherwise the warnings below would prove
    // nothing about the added lines.
    EXPECT_EQ(serverAtLogin(), std::nullopt);

    // Either line alone turns a desktop entry off. Both are appended to the original text, not to
    // the previous round's, so that the second is not hidden behind the first.
    for (const std::string turnedOff : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
        SCOPED_TRACE(turnedOff);
        writeFile(entry, written + turnedOff);
        EXPECT_EQ(serverAtLogin(),
                  Row("warning", "Turned off in this computer's startup applications \u00b7 the server will not start at "
                                 "the next login; turn \u201cKiv launch agents\u201d on there to keep it"));
        // The doctor may read the entry but not repair it: writing it back would undo the user's
        // choice.
        EXPECT_EQ(readFile(entry), written + turnedOff);
    }
}

// An entry that will not run at the next login, whatever happened to it, is named with what to do:
// Repair writes back a removed entry and one whose program is gone; what lies in its place is the
// user's to remove first. A report for sharing names no program's path.
TEST_F(DoctorInstallation, ALoginStepThatWillNotRunSaysWhatIsWrongAndWhatToDo) {
    installRecoveryAgent();
    const std::filesystem::path entry = helper().home() / ".config/autostart/kiv-launchd.desktop";
    const std::string written = readFile(entry);
    ASSERT_NE(written, "") << "the bootstrap wrote no autostart entry";
    const std::string willNotStart = " \u00b7 the server will not start at the next login; ";
    // A folder and a broken link share this text, which asks for the removal first and for Repair
    // second.
    const std::string notAnEntry = "~/.config/autostart/kiv-launchd.desktop is a folder, a broken link or a file that "
                                   "is no startup entry" + willNotStart + "remove it, then run Repair";
    // Kept apart from the path in front of it because the report for sharing, checked at the end,
    // has the same ending after a text that leaves the path out.
    const std::string missingProgram = willNotStart + "run Repair to point it at this computer's kiv-launchd";
    // A well-formed entry whose program does not exist. The expected detail names the bare path,
    // without the quotes and without the login argument.
    const std::string goneProgram = "[Desktop Entry]\nExec=\"/opt/gone/kiv-launchd\" login\n";
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string detail;
    } cases[] = {
        {"removed", [&] { std::filesystem::remove(entry); },
         "Missing from this computer's startup applications" + willNotStart + "run Repair to restore it"},
        {"a folder in its place",
         [&] {
             // The file has to go first, since create_directory fails where a file already has the
             // name.
             std::filesystem::remove(entry);
             std::filesystem::create_directory(entry);
         },
         notAnEntry},
        {"a broken link in its place",
         [&] {
             std::filesystem::remove(entry);
             // The target is never created, so the link exists while anything that follows it
             // finds nothing.
             std::filesystem::create_symlink(helper().home() / "nowhere", entry);
         },
         notAnEntry},
        {"running a program that is gone", [&] { writeFile(entry, goneProgram); },
         "The startup entry runs /opt/gone/kiv-launchd, which is missing" + missingProgram},
    };
    // Every round starts again from the intact entry, so the damage of one case does not reach the
    // next.
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        // The previous round may have left a folder, a link or nothing, and remove_all copes with
        // each. It removes a link and not its target; writing through a link left in place would
        // create the file it points to instead of the entry.
        std::filesystem::remove_all(entry);
        writeFile(entry, written);
        damaged.damage();
        EXPECT_EQ(serverAtLoginRow(runHelperReply({"doctor"}).at("details")), Row("warning", damaged.detail));
    }
    // This uses the entry that the last case left behind, so the case with the missing program
    // must stay last in the table. The details are computed in this process, with redaction on.
    EXPECT_EQ(serverAtLoginRow(doctorDetails(helper(), true)),
              Row("warning", "The startup entry runs a program, which is missing" + missingProgram))
        << "a report for sharing names no program";
}

// The row needs the feature switched on, a model that is ready and a name that is more than
// blanks; failing one of them gives no row rather than a warning. The models count only at the top
// level of the health answer, not inside features.
TEST(DoctorHealthChecks, OllamaIsShownOnlyForANamedReadyModel) {
    const struct {
        std::string name;
        std::optional<json> health;
        std::optional<DoctorCheck> check;
    } cases[] = {
        {"ready model", json{{"features", {{"ollama", true}}}, {"ollama_models", {{"ready", true}, {"model", "  llama3:8b\n"}}}},
         DoctorCheck{"ok", "llama3:8b"}},
        {"model not ready", json{{"features", {{"ollama", true}}}, {"ollama_models", {{"ready", false}, {"model", "m"}}}},
         std::nullopt},
        {"blank model", json{{"features", {{"ollama", true}}}, {"ollama_models", {{"ready", true}, {"model", "  "}}}},
         std::nullopt},
        {"ollama off", json{{"features", {{"ollama", false}}}, {"ollama_models", {{"ready", true}, {"model", "m"}}}},
         std::nullopt},
        {"models inside features",
         json{{"features", {{"ollama", true}, {"ollama_models", {{"ready", true}, {"model", "m"}}}}}}, std::nullopt},
        {"no health", std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) EXPECT_EQ(ollamaCheck(testCase.health), testCase.check) << testCase.name;
}

// A serving server is ok whatever else is missing, a configured one that failed is an error, and
// an unconfigured one is a warning. Flags of another type count as not set: "true" and 1 give the
// same warning as no flags.
TEST(DoctorHealthChecks, WhisperShowsItsStateAndTheStartOfItsError) {
    // 239 letters and an accented one make 240 characters in 241 bytes.
    const std::string longError = std::string(239, 'e') + "\u00e9" + std::string(60, 'x');
    // The expected cut is at byte 241, after the accented letter, and drops the 60 letters behind
    // it. Cutting at byte 240 would leave half of a two-byte letter and make the text invalid
    // UTF-8.
    const struct {
        std::string name;
        std::optional<json> health;
        std::optional<DoctorCheck> check;
    } cases[] = {
        {"serving", json{{"whisper_health", {{"server", true}, {"startupState", "ready"}}}}, DoctorCheck{"ok", "ready"}},
        {"failed with a long error",
         json{{"whisper_health",
               {{"server", false}, {"serverConfigured", true}, {"startupState", "failed"}, {"lastError", longError}}}},
         DoctorCheck{"error", "failed: " + longError.substr(0, 241)}},
        {"not configured", json{{"whisper_health", {{"server", false}}}}, DoctorCheck{"warning", "unknown"}},
        {"flags that are no booleans", json{{"whisper_health", {{"server", "true"}, {"serverConfigured", 1}}}},
         DoctorCheck{"warning", "unknown"}},
        {"no whisper_health", json{{"status", "ok"}}, std::nullopt},
        {"no health", std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) EXPECT_EQ(whisperServerCheck(testCase.health), testCase.check) << testCase.name;
}

// The label replaces the whole path, so no folder or account name in it gets into the report. A
// path that is not set stays null, which keeps "hidden" apart from "not configured".
TEST(RedactedConfiguredPath, ShowsOnlyWhetherAPathIsConfigured) {
    EXPECT_EQ(redactedConfiguredPath("/Users/ann/Meetings", "configured meetings library"),
              json("<configured meetings library>"));
    EXPECT_EQ(redactedConfiguredPath("", "configured meetings library"), json("<configured meetings library>"));
    EXPECT_EQ(redactedConfiguredPath(std::nullopt, "active Kiv workspace"), json(nullptr));
}

// What counts is that there is a value, not its type: the number 7 is masked like a name. Null
// stays null, a key that is missing is not added, and graphIsOwner passes through because it names
// nobody.
TEST(RedactedStatusDetails, MasksTheOwnerFieldsThatHoldAValue) {
    const struct {
        json status;
        json redacted;
    } cases[] = {
        {{{"ownerName", "Ada"}, {"graphOwnerHost", "studio.local"}, {"graphIsOwner", true}},
         {{"ownerName", "<owner>"}, {"graphOwnerHost", "<graph owner Mac>"}, {"graphIsOwner", true}}},
        {{{"ownerName", ""}, {"graphOwnerHost", 7}}, {{"ownerName", "<owner>"}, {"graphOwnerHost", "<graph owner Mac>"}}},
        {{{"ownerName", nullptr}, {"graphOwnerHost", nullptr}}, {{"ownerName", nullptr}, {"graphOwnerHost", nullptr}}},
        {{{"running", true}}, {{"running", true}}},
    };
    for (const auto& testCase : cases) EXPECT_EQ(redactedStatusDetails(testCase.status), testCase.redacted);
}

// Both reports are made from the same installation in this process, so they differ by the
// redaction alone.
TEST_F(DoctorInstallation, TheRedactedDoctorHidesPathsProcessesAndNames) {
    installAllTools();
    serveHealth(healthyHealth());
    serveContext(healthyContext());
    pairServer();
    // The profile lies in the default place under the home folder and gives the report a name to
    // hide.
    std::filesystem::create_directories(home.path() / ".kiv-glasses");
    std::ofstream(home.path() / ".kiv-glasses/.kiv-profile.json") << R"({"owner_name":"Ada"})";

    const json plain = doctorDetails(helper(), false);
    // The plain report must hold the name and the process numbers first; without this the checks
    // on the redacted one could pass with nothing to hide.
    EXPECT_EQ(plain.at("status").at("ownerName"), "Ada");
    EXPECT_FALSE(plain.at("status").at("listenerPIDs").empty());

    const json redacted = doctorDetails(helper(), true);
    std::vector<std::string> plainNames, redactedNames;
    for (const auto& row : plain.at("checks")) plainNames.push_back(row.at("name"));
    for (const auto& row : redacted.at("checks")) {
        redactedNames.push_back(row.at("name"));
        // The plain details hold paths such as ~/tools/node, so this search finds a tool path that
        // was left in.
        EXPECT_EQ(row.at("detail").get<std::string>().find("~/"), std::string::npos) << row.dump();
    }
    // Redaction changes what the rows say, not which rows there are or their order.
    EXPECT_EQ(redactedNames, plainNames);
    const json& status = redacted.at("status");
    EXPECT_EQ(status.at("servicePID"), nullptr);
    // The list becomes empty and not null, so it is still an array for whoever reads the status.
    EXPECT_EQ(status.at("listenerPIDs"), json::array());
    EXPECT_EQ(status.at("workDirectory"), nullptr);
    EXPECT_EQ(status.at("activeWorkDirectory"), nullptr);
    EXPECT_EQ(status.at("operationsDirectory"), nullptr);
    EXPECT_EQ(status.at("ownerName"), "<owner>");
    EXPECT_EQ(status.at("graphOwnerHost"), "<graph owner Mac>");
}

}  // namespace
