// The Cursor probe and its 90-second cache, and the doctor's own tool probes, run against the
// stand-in tools on a test home with a clock that moves only by hand.

#include <gtest/gtest.h>

#include <fstream>

#include "helper/maintenance/maintenance_fixture.h"
#include "status/agent_readiness.h"
#include "text/timestamps.h"

namespace {

using nlohmann::json;

class AgentProbes : public MaintenanceServerTest {
protected:
    // Set in the constructor so it is in place before any test body runs, and so the per-row
    // copies of the environment carry it too.
    AgentProbes() { environment_["KIV_STANDIN_LOG"] = runLog().string(); }

    std::filesystem::path runLog() const { return home.path() / "tool-runs"; }
    // After the log is removed and no tool has run, this has to read as empty text; the cache rows
    // below compare against that.
    std::string runs() const { return readFile(runLog()); }

    std::filesystem::path cacheFile() { return helper().paths().cursorProbeCacheURL(); }
    // Parsing throws on empty or broken text, so a probe that wrote no cache fails the test here.
    json cache() { return json::parse(readFile(cacheFile())); }

    void writeCache(const std::string& probedAt, const std::string& state = "someFutureState") {
        // An output stream does not create folders and fails to open without throwing, so the
        // folder must exist first. The temporary stream closes at the end of its statement,
        // leaving the file complete before the probe reads it.
        helper().ensureDirectories();
        std::ofstream(cacheFile()) << json{{"probedAt", probedAt}, {"state", state}, {"version", "7.7"}}.dump();
    }

    // A negative count gives a stamp in the future: -60 is one minute ahead of the clock.
    std::string secondsAgo(int seconds) const {
        return timestamps::iso8601UTC(clock.now() - std::chrono::seconds(seconds));
    }
};

TEST_F(AgentProbes, WithoutTheToolTheProbeRecordsNotInstalledWithoutAVersion) {
    EXPECT_EQ(cursorStatusFields(helper(), false), (json{{"cursorReady", false},
                                                         {"cursorState", "notInstalled"},
                                                         {"cursorDetail", nullptr},
                                                         {"cursorCliVersion", nullptr}}));
    // The absence of the tool is cached as well. The file leaves the version key out, whereas the
    // status fields above carry it as null.
    EXPECT_EQ(cache(), (json{{"probedAt", secondsAgo(0)}, {"state", "notInstalled"}}));
    EXPECT_EQ(cursorDoctorCheck(helper(), false), (DoctorCheck{"warning", "Not installed"}));
}

TEST_F(AgentProbes, AConnectedToolIsReportedAndCachedWithoutItsAddress) {
    installTools({"agent"});
    EXPECT_EQ(cursorStatusFields(helper(), false), (json{{"cursorReady", true},
                                                         {"cursorState", "connected"},
                                                         {"cursorDetail", "2026.07.23-e383d2b"},
                                                         {"cursorCliVersion", "2026.07.23-e383d2b"}}));
    EXPECT_EQ(runs(), "agent about\n");
    const std::string stored = readFile(cacheFile());
    // Compares the exact text: compact JSON with its keys in alphabetical order, the current stamp
    // spliced between two raw literals.
    EXPECT_EQ(stored, R"({"probedAt":")" + secondsAgo(0) + R"(","state":"connected","version":"2026.07.23-e383d2b"})");
    EXPECT_EQ(stored.find('@'), std::string::npos);
    // The mask drops special bits such as set-uid, leaving the ordinary permissions, which must be
    // read and write for the owner alone.
    EXPECT_EQ(std::filesystem::status(cacheFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(AgentProbes, AToolThatFailsAboutIsUnavailable) {
    installTools({"agent"});
    // Must be set before the probe starts the tool. A non-zero exit makes the state unavailable
    // and leaves no version.
    environment_["KIV_STANDIN_AGENT_EXIT"] = "3";
    auto probe = cursorProbe(helper(), false);
    EXPECT_EQ(probe.state, "unavailable");
    EXPECT_EQ(probe.version, std::nullopt);
    EXPECT_FALSE(probe.ready);
    // Failures are written to the cache too, with the version key missing instead of null.
    EXPECT_EQ(cache().value("state", ""), "unavailable");
    EXPECT_FALSE(cache().contains("version"));
}

TEST_F(AgentProbes, OnlyAFreshCacheSparesTheRun) {
    installTools({"agent"});
    // A cache is fresh up to 89 seconds and stale at exactly 90. A future stamp has a negative
    // age, which a bare "less than 90" test would accept, so it needs refusing separately; an
    // unreadable stamp also leads to a run.
    const struct {
        std::string name;
        std::string probedAt;
        bool force;
        bool runs;
    } cases[] = {
        {"written 30 seconds ago", secondsAgo(30), false, false},
        {"written 89 seconds ago", secondsAgo(89), false, false},
        {"written 90 seconds ago", secondsAgo(90), false, true},
        {"stamped a minute in the future", secondsAgo(-60), false, true},
        {"stamped with no date", "yesterday", false, true},
        {"fresh but forced", secondsAgo(1), true, true},
    };
    for (const auto& testCase : cases) {
        // Clearing the log for each row makes the text read below count that row's runs alone.
        std::filesystem::remove(runLog());
        writeCache(testCase.probedAt);
        auto probe = cursorProbe(helper(), testCase.force);
        EXPECT_EQ(runs(), testCase.runs ? "agent about\n" : "") << testCase.name;
        if (testCase.runs) {
            EXPECT_EQ(probe.state, "connected") << testCase.name;
            // A run replaces the planted stamp with the current time, so the 90 seconds start
            // again.
            EXPECT_EQ(cache().value("probedAt", ""), secondsAgo(0)) << testCase.name;
        } else {
            // A cached state is used as it stands, whatever word it is.
            EXPECT_EQ(probe.state, "someFutureState") << testCase.name;
            EXPECT_EQ(probe.version, "7.7") << testCase.name;
            // Readiness is not assumed from a fresh cache: a state the probe does not know counts
            // as not ready.
            EXPECT_FALSE(probe.ready) << testCase.name;
        }
    }
}

TEST_F(AgentProbes, AnUnwritableCacheLeavesTheAnswerStanding) {
    installTools({"agent"});
    helper().ensureDirectories();
    std::filesystem::create_directory(cacheFile());  // the rename onto it cannot succeed
    EXPECT_EQ(cursorProbe(helper(), false).state, "connected");
    EXPECT_EQ(cursorProbe(helper(), false).state, "connected");
    // Two runs in the same instant show that nothing was cached, and that the failed write did not
    // reach the caller as an error.
    EXPECT_EQ(runs(), "agent about\nagent about\n");
}

TEST_F(AgentProbes, TheCursorDoctorRowNamesVersionStateAndPath) {
    installTools({"agent"});
    const struct {
        std::string name;
        Environment settings;
        // Redaction drops the tool's path and scrubs addresses out of the version text; without it
        // the path is shown with the home folder shortened to "~".
        bool redacted;
        DoctorCheck check;
    } cases[] = {
        {"connected", {}, false, {"ok", "2026.07.23-e383d2b · connected · ~/tools/agent"}},
        {"connected, redacted", {}, true, {"ok", "2026.07.23-e383d2b · connected"}},
        {"no version line", {{"KIV_STANDIN_AGENT_OUTPUT", "User Email a@b.io"}}, true,
         {"ok", "version unavailable · connected"}},
        {"signed out", {{"KIV_STANDIN_AGENT_EMAIL", "Not logged in"}}, true,
         {"warning", "2026.07.23-e383d2b · sign-in required"}},
        {"failing", {{"KIV_STANDIN_AGENT_EXIT", "1"}}, true, {"warning", "version unavailable · unavailable"}},
        {"an address in the version", {{"KIV_STANDIN_AGENT_VERSION", "Build.By@example.com"}}, true,
         {"ok", "<redacted-email> · connected"}},
    };
    for (const auto& testCase : cases) {
        // A fresh copy for each row keeps one row's settings, such as a failing exit code, out of
        // the next.
        Environment environment = environment_;
        for (const auto& [key, value] : testCase.settings) environment[key] = value;
        KivControlHelper configured(environment, clock);
        // The planted cache says connected with version 7.7, so a row built from it would show
        // that version, or hide the sign-out and the failure.
        writeCache(secondsAgo(0), "connected");  // the doctor never takes the cache
        EXPECT_EQ(cursorDoctorCheck(configured, testCase.redacted), testCase.check) << testCase.name;
    }
}

TEST_F(AgentProbes, TheClaudeAndCodexRowsReadVersionAndSignIn) {
    installTools({"claude", "codex"});
    // The two tools are judged differently. Codex without a clear sign-in gives a warning, while
    // Claude stays ok and only asks for a sign-in check. A Codex exit code of 1 costs the version
    // but not the sign-in reading.
    const struct {
        std::string name;
        std::string tool;
        Environment settings;
        bool redacted;
        DoctorCheck check;
    } cases[] = {
        {"codex signed in", "codex", {}, false, {"ok", "codex-cli 0.46.0 · signed in · ~/tools/codex"}},
        {"codex signed out", "codex", {{"KIV_STANDIN_CODEX_LOGIN", "Not Logged In"}}, true,
         {"warning", "codex-cli 0.46.0 · sign-in required"}},
        {"codex says nothing of it", "codex", {{"KIV_STANDIN_CODEX_LOGIN", "unknown"}}, true,
         {"warning", "codex-cli 0.46.0 · sign-in required"}},
        {"codex failing still answers", "codex", {{"KIV_STANDIN_CODEX_EXIT", "1"}}, true,
         {"ok", "version unavailable · signed in"}},
        {"claude signed in", "claude", {}, true, {"ok", "2.0.14 (Claude Code) · signed in"}},
        {"claude spaced JSON", "claude", {{"KIV_STANDIN_CLAUDE_AUTH", "{\"loggedIn\": true}"}}, true,
         {"ok", "2.0.14 (Claude Code) · signed in"}},
        {"claude signed out", "claude", {{"KIV_STANDIN_CLAUDE_AUTH", "{\"loggedIn\":false}"}}, true,
         {"ok", "2.0.14 (Claude Code) · sign-in check required"}},
        {"claude silent", "claude", {{"KIV_STANDIN_CLAUDE_OUTPUT", ""}}, false,
         {"ok", "version unavailable · sign-in check required · ~/tools/claude"}},
    };
    for (const auto& testCase : cases) {
        Environment environment = environment_;
        for (const auto& [key, value] : testCase.settings) environment[key] = value;
        KivControlHelper configured(environment, clock);
        EXPECT_EQ(cliProbe(configured, testCase.tool, testCase.redacted), testCase.check) << testCase.name;
    }
}

// No tools are installed here, so the row has no path to show even when redaction is off.
TEST_F(AgentProbes, AMissingToolIsNotInstalled) {
    EXPECT_EQ(cliProbe(helper(), "claude", false), (DoctorCheck{"warning", "Not installed"}));
    EXPECT_EQ(cliProbe(helper(), "codex", true), (DoctorCheck{"warning", "Not installed"}));
}

}  // namespace

namespace {

// A support folder replaced by a link to a folder elsewhere is refused, as the lifecycle commands
// refuse it: the cache is not written through the link.
TEST_F(AgentProbes, TheCacheIsNeverWrittenThroughALinkedSupportFolder) {
    const auto support = cacheFile().parent_path();
    const auto elsewhere = home.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // Only the parent is created: the link takes the support folder's own name, and making it
    // would throw if a folder already stood there.
    std::filesystem::create_directories(support.parent_path());
    std::filesystem::create_directory_symlink(elsewhere, support);

    // Calls the save directly, so no tool run is involved. The refusal has to be quiet, since an
    // exception would end the test before the check below.
    saveCursorProbeCache(helper(), "ready", std::string("1.2"));
    // An empty folder rules out a leftover temporary file as well as the finished cache.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

}  // namespace
