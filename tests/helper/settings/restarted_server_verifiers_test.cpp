// The verifiers against a scripted server and a scripted loaded environment: each proof, each
// failure sentence, and the rules that matter most: an absent loaded key never proves a switch
// off, and a requested Max tier that runs Balanced is a valid outcome.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "settings/restarted_server_verifiers.h"
#include "support/servers/fake_server.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the verifiers against a fake server whose replies are scripted and a map that plays the
// environment launchd loaded. Each case is a row holding those inputs, a call and the expected
// outcome as text. outcomeOf resets the server, applies the row, runs the call and turns a thrown
// HelperError into its sentence, so success and failure are compared in the same way. The later
// tests use the same path for linked library roots and for checking which requests were sent.
constexpr const char* kToken = "verifier-pairing-token-0123456789";
// Marks success for verifiers that return nothing. A tier check returns the effective tier
// instead, so its rows expect "max" or "balanced".
constexpr const char* kProved = "proved";

// The three values are separate because each has its own failure: the requested tier, the commit
// model and the tier actually in effect are told apart in the error sentences.
json liveTier(const std::string& requested, const std::string& commit, const std::string& effective) {
    return {{"capabilities",
             {{"transcription",
               {{"live", {{"requestedTier", requested}, {"requestedCommitModel", commit}, {"effectiveTier", effective}}}}}}}};
}

// The defaults describe a reply that passes, so a row changes just the part it wants to spoil. For
// example, adaptivePlayback(false, false) is switched off correctly but no longer keeps the raw
// audio.
json adaptivePlayback(bool enabled, bool rawPreserved = true, const std::string& mode = "retained_replay_only") {
    return {{"review_audio",
             {{"adaptivePlayback",
               {{"enabled", enabled}, {"rawPreserved", rawPreserved}, {"liveRecordingProtected", true}, {"mode", mode}}}}}};
}

// Readiness needs protocol 1 as well as availability. A reply with protocol 2 is refused even when
// available is true.
json videoReady(int protocol, bool available) {
    return {{"capabilities", {{"richMedia", {{"videoUploadV2", {{"protocol", protocol}, {"available", available}}}}}}}};
}

// One row: what the server answers and launchd loaded, the verifier run, and its outcome
// ("proved", the effective tier, or the failure sentence).
struct VerifierCase {
    std::string name;
    // Holds only the keys that launchd is said to have loaded. Leaving a key out is itself a test
    // input, since it must be told apart from a key with the value "0".
    std::map<std::string, std::string> loaded;
    std::vector<json> rules;           // scripted routes
    // Most rows pass an empty initializer, which makes this null. outcomeOf then sends an empty
    // object, so the normal status stays as it is.
    json status;                       // laid over the maintenance status (null: nothing)
    // Returns text so that one table can hold verifiers with a result and verifiers that only
    // throw. proving() wraps the second kind.
    std::function<std::string(const RestartedServerVerifiers&)> verify;
    std::string outcome;
};

// Reaching the return means that run did not throw, and not throwing is the whole proof for these
// verifiers. run is captured by value because the returned function outlives the parameter.
std::function<std::string(const RestartedServerVerifiers&)> proving(std::function<void(const RestartedServerVerifiers&)> run) {
    return [run](const RestartedServerVerifiers& verifiers) {
        run(verifiers);
        return std::string(kProved);
    };
}

// The status can be changed because an error status does not spoil the tier proof: a row answers
// 503 with a valid body and still expects "balanced".
json healthRule(const json& body, int status = 200) {
    return {{"path", "/api/health"}, {"status", status}, {"json", body}};
}
json routeRule(const std::string& path, const json& body, int status = 200) {
    return {{"path", path}, {"status", status}, {"json", body}};
}

class RestartedServerVerifiersTest : public ::testing::Test {
protected:
    // The server and the helper's environment file must hold the same token, or the verifiers'
    // requests would not match what the server expects.
    RestartedServerVerifiersTest() {
        server.configure({{"token", kToken}});
        writeFile(helper.paths().envURL(), std::string("KIV_API_TOKEN=") + kToken + "\n");
        // Replacing the permissions removes whatever the umask left for group and others, so the
        // token file ends up with mode 0600.
        fs::permissions(helper.paths().envURL(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    }

    std::string outcomeOf(const VerifierCase& row) {
        // The reset comes first so that scripted routes and recorded requests from the previous
        // row cannot influence this one. The token is configured again afterwards, along with the
        // row's status.
        server.reset();
        server.configure({{"token", kToken}, {"status", row.status.is_null() ? json::object() : row.status}});
        server.script(row.rules);
        // Plays the lookup of a loaded value. A missing key must come back as nullopt and not as
        // an empty string, because the verifiers treat absence as a failed proof of "off".
        const RestartedServerVerifiers verifiers(helper, [&](const std::string& key) -> std::optional<std::string> {
            const auto found = row.loaded.find(key);
            if (found == row.loaded.end()) return std::nullopt;
            return found->second;
        });
        try {
            return row.verify(verifiers);
        } catch (const HelperError& error) {
            return error.description();
        }
    }

    // Lists the paths since the last reset, which in practice means those of the latest outcomeOf
    // call. Callers must read it before running another row.
    std::vector<std::string> pathsRequested() const {
        std::vector<std::string> paths;
        for (const json& request : server.requests()) paths.push_back(request.at("path"));
        return paths;
    }

    TempHome home;
    FakeServer server;
    // Members are initialised in the order they are declared, and this one uses both server and
    // home. Moving it above them would use objects that do not exist yet.
    KivControlHelper helper{server.helperEnvironment(home)};
};

TEST_F(RestartedServerVerifiersTest, EachProofAndEachFailureSentence) {
    const auto tier = [](const std::string& value) {
        // The value is captured by copy since the inner function is stored in the table and runs
        // after this call has returned.
        return [value](const RestartedServerVerifiers& verifiers) { return verifiers.requireTranscriptionTier(value); };
    };
    // Rows often come in pairs that differ in one input. With "0" loaded for the meeting preview
    // "off" is proved, while with no key the same call fails. Max may run as balanced, but
    // balanced reported as running max is an error. Switch values differ from the command words:
    // "yes" counts as enabled for background jobs because only "0" means disabled, while the
    // string "true" in a health reply is not accepted as a boolean.
    const std::vector<VerifierCase> cases = {
        // Transcription tier.
        {"max runs max", {}, {healthRule(liveTier("max", "large-v3", "max"))}, {}, tier("max"), "max"},
        {"max may run balanced", {}, {healthRule(liveTier("max", "large-v3", "balanced"))}, {}, tier("max"), "balanced"},
        {"balanced never runs max", {}, {healthRule(liveTier("balanced", "turbo", "max"))}, {}, tier("balanced"),
         "the restarted server did not report a valid effective transcription tier"},
        {"another requested tier", {}, {healthRule(liveTier("balanced", "turbo", "balanced"))}, {}, tier("max"),
         "the restarted server did not report the requested max transcription tier"},
        {"another commit policy", {}, {healthRule(liveTier("max", "turbo", "max"))}, {}, tier("max"),
         "the restarted server did not report the expected large-v3 commit policy"},
        {"a health error status still proves", {}, {healthRule(liveTier("balanced", "turbo", "balanced"), 503)}, {},
         tier("balanced"), "balanced"},
        {"no health answer", {}, {}, {}, tier("balanced"),
         "the restarted server did not report the requested balanced transcription tier"},
        // Background jobs: anything but "0" means enabled.
        {"jobs on", {}, {healthRule({{"features", {{"durableQueryJobs", true}}}})}, {},
         proving([](auto& v) { v.requireBackgroundJobs("yes"); }), kProved},
        {"jobs off reported on", {}, {healthRule({{"features", {{"durableQueryJobs", true}}}})}, {},
         proving([](auto& v) { v.requireBackgroundJobs("0"); }),
         "the restarted server did not report Background jobs as disabled"},
        {"jobs as a string", {}, {healthRule({{"features", {{"durableQueryJobs", "true"}}}})}, {},
         proving([](auto& v) { v.requireBackgroundJobs("1"); }),
         "the restarted server did not report Background jobs as enabled"},
        // Meeting preview: loaded value only.
        {"preview off loaded", {{"KIV_WHISPER_MEETING_PREVIEW", "0"}}, {}, {},
         proving([](auto& v) { v.requireMeetingPreview("0"); }), kProved},
        {"preview off absent", {}, {}, {}, proving([](auto& v) { v.requireMeetingPreview("0"); }),
         "the restarted server did not load Meeting Turbo preview as disabled"},
        // Reliable video uploads.
        {"video off", {{"KIV_VIDEO_UPLOAD_V2", "0"}}, {}, {{"videoUploads", {{"enabled", false}}}},
         proving([](auto& v) { v.requireVideoUploadV2("0"); }), kProved},
        {"video off absent", {}, {}, {{"videoUploads", {{"enabled", false}}}},
         proving([](auto& v) { v.requireVideoUploadV2("0"); }),
         "the restarted server did not load Reliable video uploads as disabled"},
        {"video status missing", {{"KIV_VIDEO_UPLOAD_V2", "1"}}, {}, {},
         proving([](auto& v) { v.requireVideoUploadV2("1"); }),
         "the restarted server did not prove the Reliable video upload state"},
        {"video on ready", {{"KIV_VIDEO_UPLOAD_V2", "1"}}, {healthRule(videoReady(1, true))},
         {{"videoUploads", {{"enabled", true}}}}, proving([](auto& v) { v.requireVideoUploadV2("1"); }), kProved},
        {"video on, other protocol", {{"KIV_VIDEO_UPLOAD_V2", "1"}}, {healthRule(videoReady(2, true))},
         {{"videoUploads", {{"enabled", true}}}}, proving([](auto& v) { v.requireVideoUploadV2("1"); }),
         "the server loaded the setting but could not prove video processing readiness"},
        // Claude sessions.
        {"sessions on", {{"KIV_CLAUDE_SESSIONS_ENABLED", "1"}, {"KIV_CLAUDE_SESSIONS_SHOW_NAMES", "1"}},
         {routeRule("/api/claude-sessions", {{"enabled", true}})}, {},
         proving([](auto& v) { v.requireClaudeSessions(true); }), kProved},
        {"sessions on without names", {{"KIV_CLAUDE_SESSIONS_ENABLED", "1"}},
         {routeRule("/api/claude-sessions", {{"enabled", true}})}, {},
         proving([](auto& v) { v.requireClaudeSessions(true); }), "the restarted server did not load Claude session names"},
        {"sessions off needs the route", {{"KIV_CLAUDE_SESSIONS_ENABLED", "0"}},
         {routeRule("/api/claude-sessions", {{"enabled", false}}, 500)}, {},
         proving([](auto& v) { v.requireClaudeSessions(false); }),
         "the restarted server did not prove the Claude sessions route"},
        {"sessions off absent", {}, {}, {}, proving([](auto& v) { v.requireClaudeSessions(false); }),
         "the restarted server did not load Claude sessions as disabled"},
        // Idle Metal HQ: both keys, one sentence.
        {"metal on", {{"KIV_BATCH_HQ_METAL", "1"}, {"KIV_BATCH_HQ_FORCE_CPU", "0"}}, {}, {},
         proving([](auto& v) { v.requireIdleMetalHq(true); }), kProved},
        {"force CPU missing its key", {{"KIV_BATCH_HQ_METAL", "0"}}, {}, {},
         proving([](auto& v) { v.requireIdleMetalHq(false); }),
         "the restarted server did not load Idle Metal HQ as force CPU"},
        // Adaptive audio cleanup: raw preservation whichever way.
        {"cleanup off", {}, {healthRule(adaptivePlayback(false))}, {},
         proving([](auto& v) { v.requireAdaptiveAudioCleanup("0"); }), kProved},
        {"cleanup off, raw not kept", {}, {healthRule(adaptivePlayback(false, false))}, {},
         proving([](auto& v) { v.requireAdaptiveAudioCleanup("0"); }),
         "the restarted server did not report Adaptive audio cleanup as disabled with raw preservation"},
        {"cleanup on, another mode", {}, {healthRule(adaptivePlayback(true, true, "live"))}, {},
         proving([](auto& v) { v.requireAdaptiveAudioCleanup("1"); }),
         "the restarted server did not report Adaptive audio cleanup as enabled with raw preservation"},
        // Continue agent threads.
        {"threads on", {{"KIV_THREAD_ATTACH_ENABLED", "1"}}, {healthRule({{"threadAttachEnabled", true}})}, {},
         proving([](auto& v) { v.requireThreadAttach(true); }), kProved},
        {"threads off absent", {}, {}, {}, proving([](auto& v) { v.requireThreadAttach(false); }),
         "the restarted server did not load Continue agent threads as disabled (found no value)"},
        {"threads on not loaded", {{"KIV_THREAD_ATTACH_ENABLED", "0"}}, {}, {},
         proving([](auto& v) { v.requireThreadAttach(true); }),
         "the restarted server did not load Continue agent threads as enabled"},
        {"threads off reported on", {{"KIV_THREAD_ATTACH_ENABLED", "0"}}, {healthRule({{"threadAttachEnabled", true}})},
         {}, proving([](auto& v) { v.requireThreadAttach(false); }),
         "the restarted server reported Continue agent threads as enabled"},
        {"threads on, field not boolean", {{"KIV_THREAD_ATTACH_ENABLED", "1"}},
         {healthRule({{"threadAttachEnabled", "yes"}})}, {}, proving([](auto& v) { v.requireThreadAttach(true); }),
         "the restarted server reported Continue agent threads as disabled"},
        {"threads with no health body", {{"KIV_THREAD_ATTACH_ENABLED", "1"}},
         {{{"path", "/api/health"}, {"body", "not json"}}}, {}, proving([](auto& v) { v.requireThreadAttach(true); }),
         "the restarted server did not answer a health check for Continue agent threads"},
        // Memory and Threads.
        {"threads-only store", {}, {routeRule("/api/context/status", {{"protocol", 1}, {"available", true},
                                                                     {"memory", {{"available", false}}},
                                                                     {"threads", {{"available", true}}}})},
         {}, proving([](auto& v) { v.requireContextBrowser(); }), kProved},
        {"no usable store", {}, {routeRule("/api/context/status", {{"protocol", 1}, {"available", true}})}, {},
         proving([](auto& v) { v.requireContextBrowser(); }),
         "the restarted server reported no usable Memory or Threads store"},
        {"another bridge protocol", {}, {routeRule("/api/context/status", {{"protocol", 2}, {"available", true}})}, {},
         proving([](auto& v) { v.requireContextBrowser(); }), "the restarted server did not prove the Memory and Threads bridge"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row name says which one failed.
    for (const VerifierCase& row : cases) EXPECT_EQ(outcomeOf(row), row.outcome) << row.name;
}

TEST_F(RestartedServerVerifiersTest, AMeetingsLibraryReportedThroughALinkStillMatches) {
    const fs::path library = home.path() / "library";
    fs::create_directories(library);
    fs::create_directory_symlink(library, home.path() / "link");
    // Holds the resolved path, as an inspection of the folder would give it, so the server's
    // differently spelled root has to be resolved before the two can match.
    const MeetingsDirectoryInspection chosen{"direct", fs::canonical(library).string(), 0, std::nullopt};
    const auto meetings = [&](const json& body) {
        // The row's name and outcome stay empty because outcomeOf never reads them. The text it
        // returns is compared by the caller instead.
        return outcomeOf({"", {}, {routeRule("/api/meetings?limit=1", body)}, {},
                          proving([&](auto& v) { v.requireMeetingLibrary(chosen); }), ""});
    };
    // "link/." names the same folder through a link and a dot, so comparing the strings would
    // wrongly report a different library.
    EXPECT_EQ(meetings({{"layout", "direct"}, {"root", (home.path() / "link" / ".").string()}}), kProved);
    // The root is right and only the layout differs, which shows that both must agree. A reply
    // without a root gets its own sentence below, since nothing was reported to compare.
    EXPECT_EQ(meetings({{"layout", "multi_domain"}, {"root", library.string()}}),
              "the restarted server activated a different meetings library");
    EXPECT_EQ(meetings({{"layout", "direct"}}), "the restarted server did not report the selected meetings library");
}

TEST_F(RestartedServerVerifiersTest, AnOffSwitchAsksNoReadinessAndATokenlessHelperSendsNothing) {
    // The outcome is ignored here, as the table above already covers it. The call is made for the
    // requests it leaves behind.
    outcomeOf({"", {{"KIV_VIDEO_UPLOAD_V2", "0"}}, {}, {{"videoUploads", {{"enabled", false}}}},
               proving([](auto& v) { v.requireVideoUploadV2("0"); }), ""});
    // Readiness comes from the health route and matters only when uploads are on. Asking for it
    // with the switch off could fail a change that is already proved.
    for (const std::string& path : pathsRequested()) EXPECT_NE(path, "/api/health");

    // The helper already exists when its file disappears, so the missing token has to be noticed
    // at the time of the call. The check must come before sending, which the empty request list
    // confirms.
    fs::remove(helper.paths().envURL());
    EXPECT_EQ(outcomeOf({"", {}, {}, {}, proving([](auto& v) { v.requireContextBrowser(); }), ""}),
              "No pairing token is configured.");
    EXPECT_TRUE(pathsRequested().empty());
}

}  // namespace
