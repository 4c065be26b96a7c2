// The transactional runtime proof against the fake server: which providers are queried, how their
// answers decide the verdict and the record, and the local speech stage.

#include <gtest/gtest.h>

#include <set>

#include "maintenance_fixture.h"
#include "server_answers/runtime_proof.h"

namespace {

using nlohmann::json;

// Runs transactionalRuntimeProofFailure against the fake server and checks its verdict, the
// requests it sent and the record it left. A test sets the provider answers, scripted replies and
// tools first, then calls prove(), which builds the helper on first use, keeps the printed
// progress in progress_ and returns nothing on success or a failure sentence. Provider queries
// decide the proved and skipped entries of the record; local speech is proved as well when the
// health object passed in reports the engine ready. The last two tests check which providers are
// chosen. This empty health leaves speech out.
const json kNoSpeech = json::object();
// Speech depends on this object, which the caller passes in; the ready flag in tts_local is what
// turns it on.
const json kSpeechReady = {{"status", "ok"}, {"tts_local", {{"ready", true}}}};

class RuntimeProof : public MaintenanceServerTest {
protected:
    // Prepares what a run needs: the token, without which no query is sent, and the runtime
    // folder, without which the record's write would fail silently and record() would find
    // nothing.
    RuntimeProof() {
        writeToken();
        std::filesystem::create_directories(home.path() / "Library/Application Support/Kiv Control/runtime");
    }

    // Nothing in the answer means the proof passed. By default the server must have the proof
    // endpoint, speech is left out, and neither an operation nor a deadline is given.
    std::optional<std::string> prove(const std::set<std::string>& expected, bool requireEndpoint = true,
                                     const json& health = kNoSpeech,
                                     const std::optional<MaintenanceLease>& operation = std::nullopt,
                                     std::optional<double> deadline = std::nullopt) {
        ::testing::internal::CaptureStderr();
        // The first call to helper() builds it from environment_, so changes to the environment
        // must come before the first prove().
        auto answer = transactionalRuntimeProofFailure(helper(), health, expected, requireEndpoint, operation, deadline);
        progress_ = ::testing::internal::GetCapturedStderr();
        return answer;
    }

    // The provider named in each proof query, in the order sent.
    std::vector<std::string> queriedProviders() const {
        std::vector<std::string> providers;
        for (const auto& request : requestsTo("/api/diagnostics/provider-proof")) {
            // The request's body is recorded as text, so it is parsed again to reach the provider.
            providers.push_back(json::parse(std::string(request.at("body"))).at("provider"));
        }
        return providers;
    }

    // Nothing means no file was written, which differs from a record that lists no proved
    // provider.
    std::optional<json> record() {
        if (!std::filesystem::exists(helper().paths().lastProofURL())) return std::nullopt;
        return json::parse(readFile(helper().paths().lastProofURL()));
    }

    // Has to run before the first helper() or prove(), since the helper is built with the
    // environment as it stands then.
    void useCursorAgent() {
        installTools({"agent"});
        environment_["KIV_CURSOR_AGENT_BIN"] = (tools() / "agent").string();
    }

    std::string progress_;
};

TEST_F(RuntimeProof, WithoutAPairingTokenFailsAndSendsNothing) {
    // Takes away the token file written by the constructor.
    std::filesystem::remove(home.path() / ".kiv-glasses" / ".env");
    EXPECT_EQ(prove({"claude"}), "pairing token is unavailable for transactional proof");
    EXPECT_TRUE(server.requests().empty());
    // Stopping this early leaves no record, unlike a run in which providers were asked and failed.
    EXPECT_EQ(record(), std::nullopt);
}

TEST_F(RuntimeProof, ProvesOneProviderAndTellsTheUser) {
    // 12500 ms is shown as 13s: durations are rounded to whole seconds, with a half going up.
    server.configure({{"providers", {{"claude", {{"json", {{"ok", true}, {"durationMs", 12500}}}}}}}});

    EXPECT_EQ(prove({"claude"}), std::nullopt);

    EXPECT_EQ(progress_, "Proving Claude (up to 45s)…\nProvider proof: Claude (13s) proved\n");
    auto sent = requestsTo("/api/diagnostics/provider-proof");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("method"), "POST");
    // The body names the provider and nothing else.
    EXPECT_EQ(sent[0].at("body"), R"({"provider":"claude"})");
    EXPECT_EQ(header(sent[0], "x-kiv-token"), kToken);
    EXPECT_EQ(header(sent[0], "content-type"), "application/json");
    ASSERT_TRUE(record());
    EXPECT_EQ(record()->at("line"), "Claude (13s) proved");
    EXPECT_EQ(record()->at("committed"), true);
    EXPECT_EQ(record()->at("proved"), json::array({"Claude (13s)"}));
}

TEST_F(RuntimeProof, LabelsEveryProviderButClaudeWithTwoMinutes) {
    useCursorAgent();
    // Only Codex is asked for; Cursor joins because its agent tool is set up. No answers are
    // configured, so the fake server's own default proves both, shown as 2s.
    EXPECT_EQ(prove({"codex"}), std::nullopt);
    EXPECT_EQ(progress_,
              "Proving Codex (up to 120s)…\nProving Cursor (up to 120s)…\nProvider proof: Codex (2s), Cursor (2s) proved\n");
}

struct ProviderCase {
    const char* name;
    json providers;  // the fake server's answer per provider
    // The providers handed to the proof, which are not always the ones queried: unknown names are
    // dropped and Cursor depends on its agent tool.
    std::set<std::string> expected;
    bool cursorAgent;
    // True for a server that must have the proof endpoint; false lets an older one answer 404 to
    // every query.
    bool requireEndpoint;
    std::optional<std::string> answer;
    std::optional<std::string> recordedLine;  // nothing: no record written
    // Compared in order, so a changed query order fails the case too.
    std::vector<std::string> queried;
};

void PrintTo(const ProviderCase& proof, std::ostream* out) { *out << proof.name; }

// A null body stands for a failure without a usable error text; the status then becomes the
// detail, as in "HTTP 500".
json failing(int status, const json& body) { return {{"status", status}, {"json", body}}; }
// Sets no failure status, yet the body may still describe a failure, as the case with "ok" given
// as text does.
json proving(const json& body) { return {{"json", body}}; }

// RuntimeProof is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in the Test base a second time.
class ProviderOutcomes : public RuntimeProof, public ::testing::WithParamInterface<ProviderCase> {};

TEST_P(ProviderOutcomes, DecideTheVerdictAndTheRecord) {
    const auto& proof = GetParam();
    server.configure({{"providers", proof.providers}});
    if (proof.cursorAgent) useCursorAgent();

    // Must come before the checks below, which read the requests and the file this run leaves.
    EXPECT_EQ(prove(proof.expected, proof.requireEndpoint), proof.answer);
    EXPECT_EQ(queriedProviders(), proof.queried);
    auto written = record();
    EXPECT_EQ(written ? std::optional<std::string>(written->at("line")) : std::nullopt, proof.recordedLine);
    if (written) {
        // A failed verdict can still leave a record, and its committed flag must then be false.
        EXPECT_EQ(written->at("committed"), !proof.answer.has_value());
    }
}

// Both the table's expected query order and the provider choice tested at the end use this order.
const std::vector<std::string> kClaudeAndCodex = {"claude", "codex"};

// One proved provider is enough; failures beside it are only noted as skipped. A 404 counts as
// neither: if every query gets one, requireEndpoint picks failure or success and no record is
// written, but beside a real failure only that failure is named. A 400 drops Cursor without an
// entry, while for Claude it is a skip. 12499 ms gives 12s, just under the half that rounds up.
// Naming Cursor in the expected set does not query it without its agent tool.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProviderOutcomes,
    ::testing::Values(
        ProviderCase{"durationRoundsDownBelowHalf", {{"claude", proving({{"ok", true}, {"durationMs", 12499}})}},
                     {"claude"}, false, true, std::nullopt, "Claude (12s) proved", {"claude"}},
        ProviderCase{"noDurationGivesTheBareName", {{"claude", proving({{"ok", true}})}}, {"claude"}, false, true,
                     std::nullopt, "Claude proved", {"claude"}},
        ProviderCase{"aLimitSkipsWhileAnotherProves",
                     {{"claude", failing(429, {{"error", "You've hit your usage limit"}})}, {"codex", proving({{"ok", true}})}},
                     {"claude", "codex"}, false, true, std::nullopt,
                     "Codex proved · Claude skipped: session or usage limit", kClaudeAndCodex},
        ProviderCase{"theServersCodeWinsOverTheDetail",
                     {{"claude", failing(502, {{"error", "usage limit"}, {"code", "provider_bad_answer"}})},
                      {"codex", proving({{"ok", true}})}},
                     {"claude", "codex"}, false, true, std::nullopt, "Codex proved · Claude skipped: wrong answer",
                     kClaudeAndCodex},
        ProviderCase{"okNotTrueIsAFailure",
                     {{"claude", proving({{"ok", "yes"}, {"error", "Not logged in"}})}, {"codex", proving({{"ok", true}})}},
                     {"claude", "codex"}, false, true, std::nullopt, "Codex proved · Claude skipped: not signed in",
                     kClaudeAndCodex},
        ProviderCase{"a400FromAnotherProviderIsASkip",
                     {{"claude", failing(400, {{"error", "bad request"}})}, {"codex", proving({{"ok", true}})}},
                     {"claude", "codex"}, false, true, std::nullopt, "Codex proved · Claude skipped: bad request",
                     kClaudeAndCodex},
        ProviderCase{"aStatusWithoutJSONIsItsOwnDetail", {{"claude", failing(500, nullptr)}}, {"claude"}, false, true,
                     "no AI provider proved a real query (Claude skipped: HTTP 500)",
                     "No provider proved · Claude skipped: HTTP 500", {"claude"}},
        ProviderCase{"missingEndpointWhereItMustExist",
                     {{"claude", failing(404, {{"error", "not_found"}})}, {"codex", failing(404, {{"error", "not_found"}})}},
                     {"claude", "codex"}, false, true, "provider proof endpoint is missing on a server that must have it",
                     std::nullopt, kClaudeAndCodex},
        ProviderCase{"missingEndpointOnAnOlderServer",
                     {{"claude", failing(404, {{"error", "not_found"}})}, {"codex", failing(404, {{"error", "not_found"}})}},
                     {"claude", "codex"}, false, false, std::nullopt, std::nullopt, kClaudeAndCodex},
        ProviderCase{"oneMissingEndpointBesideASkip",
                     {{"claude", failing(404, {{"error", "not_found"}})}, {"codex", failing(500, {{"error", "boom"}})}},
                     {"claude", "codex"}, false, true, "no AI provider proved a real query (Codex skipped: boom)",
                     "No provider proved · Codex skipped: boom", kClaudeAndCodex},
        ProviderCase{"nothingToProve", json::object(), {}, false, true,
                     "no AI provider proved a real query (no provider could be proved)", "No provider proved", {}},
        ProviderCase{"cursorRefusedByAnOlderServer", {{"cursor", failing(400, {{"error", "unknown provider"}})}}, {},
                     true, true, "no AI provider proved a real query (no provider could be proved)",
                     "No provider proved", {"cursor"}},
        ProviderCase{"otherNamesAreIgnored", json::object(), {"ollama", "cursor", "claude"}, false, true, std::nullopt,
                     "Claude (2s) proved", {"claude"}}));

TEST_F(RuntimeProof, AProviderThatDoesNotAnswerByTheDeadlineIsSkipped) {
    // Claude's query never gets a reply, while Codex has the default answer.
    server.configure({{"providers", {{"claude", {{"hang", true}}}}}});
    auto answer = prove({"claude", "codex"}, true, kNoSpeech, std::nullopt, clock.uptime() + 0.5);
    EXPECT_EQ(answer, std::nullopt);
    // A provider that stays silent is worded "did not answer", without the "skipped:" and reason
    // given to one that replied with a failure. Codex alone carries the verdict.
    EXPECT_EQ(record()->at("line"), "Codex (2s) proved · Claude did not answer");
}

TEST_F(RuntimeProof, CarriesTheOperationsCredentialExceptToThePlayback) {
    MaintenanceLease lease;
    lease.id = "lease-7";
    lease.operationId = "operation-7";
    lease.nonce = "nonce-7";

    // Both stages run here, so one call shows the credential on the provider query and on the
    // speech preparation.
    EXPECT_EQ(prove({"codex"}, true, kSpeechReady, lease), std::nullopt);

    for (const char* path : {"/api/diagnostics/provider-proof", "/api/tts/prepare"}) {
        auto sent = requestsTo(path);
        ASSERT_EQ(sent.size(), 1u) << path;
        EXPECT_EQ(header(sent[0], "x-kiv-maintenance-lease"), "lease-7") << path;
        EXPECT_EQ(header(sent[0], "x-kiv-maintenance-operation"), "operation-7") << path;
        EXPECT_EQ(header(sent[0], "x-kiv-maintenance-nonce"), "nonce-7") << path;
    }
    // The closing slash makes requestsTo match by prefix, needed because the path ends in the
    // clip's id. Playback carries neither token nor credential.
    auto played = requestsTo("/api/tts/play/");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(header(played[0], "x-kiv-token"), "(absent)");
    EXPECT_EQ(header(played[0], "x-kiv-maintenance-nonce"), "(absent)");
}

TEST_F(RuntimeProof, ProvesLocalSpeechWhenTheEngineIsReady) {
    EXPECT_EQ(prove({"codex"}, true, kSpeechReady), std::nullopt);

    // Searched for rather than compared whole, because the provider lines are printed in the same
    // output.
    EXPECT_NE(progress_.find("Proving Kokoro generation…\nProving Kokoro playback…\n"), std::string::npos);
    auto prepared = requestsTo("/api/tts/prepare");
    ASSERT_EQ(prepared.size(), 1u);
    // Compared as text, so the keys must stay in sorted order and the values unchanged.
    EXPECT_EQ(prepared[0].at("body"),
              R"({"engine":"local","fast":false,"format":"mp3","text":"Kiv speech check.","voice":"am_echo"})");
    EXPECT_EQ(header(prepared[0], "x-kiv-token"), kToken);
    EXPECT_EQ(requestsTo("/api/tts/play/").size(), 1u);
}

TEST_F(RuntimeProof, SkipsSpeechUnlessTheEngineSaysReady) {
    // Only a JSON true counts: a missing object, false, "true" as text and a tts_local that is not
    // an object all leave speech out, and leaving it out does not fail the proof.
    for (const json& health : {json::object(), json{{"tts_local", {{"ready", false}}}},
                               json{{"tts_local", {{"ready", "true"}}}}, json{{"tts_local", true}}}) {
        EXPECT_EQ(prove({"codex"}, true, health), std::nullopt) << health;
    }
    // Checked once after the loop, so it covers all four runs.
    EXPECT_TRUE(requestsTo("/api/tts/prepare").empty());
}

TEST_F(RuntimeProof, SpeechStillRunsAfterAMissingEndpointOnAnOlderServer) {
    // The only provider queried gets a 404. With requireEndpoint false that is accepted, and the
    // run must go on to speech instead of returning early.
    server.configure({{"providers", {{"codex", failing(404, {{"error", "not_found"}})}}}});
    EXPECT_EQ(prove({"codex"}, false, kSpeechReady), std::nullopt);
    EXPECT_EQ(requestsTo("/api/tts/prepare").size(), 1u);
}

// The prefix is followed by a 36-character id in groups of 8, 4, 4, 4 and 12.
const std::string kPlayPath = "/api/tts/play/0123abcd-0000-4000-8000-00000000abcd";

TEST_F(RuntimeProof, RefusesAPreparedClipWithoutAPlayPath) {
    // Each reply differs from a good one in one respect: a host in front, an id cut from 36 to 35
    // characters, another route, a "g" that is not a hexadecimal digit, a number for the url, or a
    // refusal whose path would otherwise do.
    const std::vector<std::pair<const char*, json>> replies = {
        {"full address", {{"json", {{"url", "http://127.0.0.1:3141" + kPlayPath}}}}},
        {"35-character id", {{"json", {{"url", kPlayPath.substr(0, kPlayPath.size() - 1)}}}}},
        {"other path", {{"json", {{"url", "/api/tts/clip/0123abcd-0000-4000-8000-00000000abcd"}}}}},
        {"id of other characters", {{"json", {{"url", "/api/tts/play/0123abcd-0000-4000-8000-00000000abcg"}}}}},
        {"url not text", {{"json", {{"url", 7}}}}},
        {"refused", {{"status", 503}, {"json", {{"url", kPlayPath}}}}},
    };
    for (const auto& [name, reply] : replies) {
        json rule = reply;
        rule["path"] = "/api/tts/prepare";
        // Answered ahead of the rules from earlier rounds, which stay in place.
        server.script(json::array({rule}));
        EXPECT_EQ(prove({"codex"}, true, kSpeechReady), "Kokoro prepare proof failed") << name;
    }
    // After six refused clips nothing was played, so the path is checked before any playback
    // request.
    EXPECT_TRUE(requestsTo("/api/tts/play/").empty());
}

TEST_F(RuntimeProof, AcceptsOnlyAudioOfMoreThanAHundredBytes) {
    // Has no "times", so it serves all five runs, and it fixes the clip's path so that the
    // playback replies below can be scripted for it.
    server.script(json::array({{{"path", "/api/tts/prepare"}, {"json", {{"url", kPlayPath}}}}}));
    struct Playback {
        const char* name;
        int status;
        std::string contentType;
        size_t bytes;
        bool passes;
    };
    // The limit lies between 100 bytes, refused, and 101, accepted. The content type is matched
    // without regard to case, and the 500 reply carries plenty of audio, so its status alone fails
    // it.
    for (const auto& playback : {Playback{"101 bytes", 200, "audio/mpeg", 101, true},
                                 Playback{"100 bytes", 200, "audio/mpeg", 100, false},
                                 Playback{"capitalised type", 200, "Audio/MPEG", 2048, true},
                                 Playback{"octet stream", 200, "application/octet-stream", 2048, false},
                                 Playback{"refused", 500, "audio/mpeg", 2048, false}}) {
        // The newest rule for the clip's path wins, so each round replaces the reply of the one
        // before.
        server.script(json::array({{{"path", kPlayPath},
                                    {"status", playback.status},
                                    {"headers", {{"Content-Type", playback.contentType}}},
                                    {"body", std::string(playback.bytes, 'a')}}}));
        // The failure branch names the optional type, because the conditional needs one type that
        // std::nullopt can convert to.
        auto expected = playback.passes ? std::nullopt : std::optional<std::string>("Kokoro native playback proof failed");
        EXPECT_EQ(prove({"codex"}, true, kSpeechReady), expected) << playback.name;
    }
}

TEST_F(RuntimeProof, ProvesTheFoundManagedToolsAndTheCursorAgent) {
    installTools({"claude", "codex"});
    EXPECT_EQ(detectedManagedProviders(helper()), (std::set<std::string>{"claude", "codex"}));
    // The choice comes back as an ordered list, Claude before Codex; with no agent tool set up,
    // Cursor is absent.
    EXPECT_EQ(transactionalProofProviders(helper(), {"codex", "claude"}), kClaudeAndCodex);
}

TEST_F(RuntimeProof, AddsCursorOnlyThroughItsAgentTool) {
    useCursorAgent();
    // Cursor was not in the set passed in: its agent tool alone adds it, after the managed
    // provider.
    EXPECT_EQ(transactionalProofProviders(helper(), {"codex"}), (std::vector<std::string>{"codex", "cursor"}));
}

}  // namespace
