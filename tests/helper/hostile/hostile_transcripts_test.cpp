// The local session search and the session detail against transcripts of each coding agent as a
// careless paste or a damaged file leaves them: a credential in a later turn or across the cut of a
// long turn, a byte that is not UTF-8 early in the head, a turn whose only prose is the note the
// helper writes for a picture. No snippet, turn or brief carries a credential, and each transcript
// stays searchable, and shown, where its words are.

#include <gtest/gtest.h>

#include <functional>

#include "helper/hostile/bounded_reply.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/rows/session_limits.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A turn's record as one line of the agent's transcript: a prompt, or a prompt with a picture.
struct Turn {
    std::string text;
    bool picture = false;
};

struct Agent {
    std::string provider;
    // The types of the content blocks of text and of a picture ("" where a picture gets no note).
    std::string textType;
    std::string pictureType;
    // The record the transcript opens with, when the agent writes one before the first turn.
    json opening;
    // The record of one user turn, its content blocks given.
    std::function<json(const json& blocks)> record;
    // Where the transcript of the session lies under the home.
    std::function<fs::path(const fs::path& home)> file;
};

const std::string kSessionId = fixtureUUID('a', 7);

const std::vector<Agent>& agents() {
    static const std::vector<Agent> all{
        {"claude", "text", "image", nullptr,
         [](const json& blocks) { return json{{"type", "user"}, {"message", {{"role", "user"}, {"content", blocks}}}}; },
         [](const fs::path& home) { return home / ".claude/projects/-Users-x-work-acme" / (kSessionId + ".jsonl"); }},
        {"codex", "input_text", "", {{"type", "session_meta"}, {"payload", {{"id", kSessionId}}}},
         [](const json& blocks) {
             return json{{"type", "response_item"}, {"payload", {{"type", "message"}, {"role", "user"}, {"content", blocks}}}};
         },
         [](const fs::path& home) {
             return home / ".codex/sessions/2026/08/27" / ("rollout-2026-08-27T10-00-00-" + kSessionId + ".jsonl");
         }},
        {"cursor", "text", "image", nullptr,
         [](const json& blocks) { return json{{"role", "user"}, {"message", {{"content", blocks}}}}; },
         [](const fs::path& home) {
             return home / ".cursor/projects/Users-x-acme/agent-transcripts" / kSessionId / (kSessionId + ".jsonl");
         }},
    };
    return all;
}

std::string providerName(const ::testing::TestParamInfo<std::size_t>& info) { return agents()[info.param].provider; }

class HostileTranscripts : public ::testing::TestWithParam<std::size_t> {
protected:
    TempHome home;

    const Agent& agent() const { return agents()[GetParam()]; }

    // The transcript of the turns, written now; `damage` edits its text before it is written.
    void writeTranscript(const std::vector<Turn>& turns, const std::function<void(std::string&)>& damage = {}) const {
        std::string text = agent().opening.is_null() ? "" : agent().opening.dump() + "\n";
        for (const Turn& turn : turns) {
            json blocks = json::array({{{"type", agent().textType}, {"text", turn.text}}});
            if (turn.picture) blocks.push_back({{"type", agent().pictureType}, {"source", {{"data", "iVBORw0KGgo="}}}});
            text += agent().record(blocks).dump() + "\n";
        }
        if (damage) damage(text);
        writeFile(agent().file(home.path()), text);
    }

    // The local search's hits for the query, with no server to ask.
    json search(const std::string& query) const {
        Environment environment = home.environment();
        environment["HOME"] = home.path().string();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
        const json reply = boundedReply(runHelper({"claude-sessions-search", "--query", query}, environment));
        return reply.value("details", json::object()).value("hits", json::array());
    }

    // The session's detail, read from the transcript alone.
    json detail() const {
        Environment environment = home.environment();
        environment["HOME"] = home.path().string();
        const json reply = boundedReply(
            runHelper({"claude-session-detail", "--session", kSessionId, "--provider", agent().provider}, environment));
        EXPECT_EQ(reply.value("ok", false), true) << reply.dump();
        return reply.value("details", json::object());
    }

    // The detail's turn texts, oldest first.
    std::vector<std::string> detailTexts() const {
        std::vector<std::string> texts;
        for (const json& turn : detail().value("turns", json::array())) texts.push_back(turn.value("text", ""));
        return texts;
    }
};

// The snippet is cut from the turn's redacted text, at the words of the query.
TEST_P(HostileTranscripts, ACredentialInALaterTurnNeverReachesTheSnippet) {
    for (const std::string secret : {"sk-ant-api03-Zq8xW2mN4vB6nR1tY5uI9oP3aS7dF0gH", "KIV_API_TOKEN=f00dfeed0123456789abcdef"}) {
        writeTranscript({{"Plan the release of the ledger service"}, {"Which region first?"},
                         {"my key for the deployment is " + secret + " and it expires soon"}});
        const json hits = search("deployment key");
        ASSERT_EQ(hits.size(), 1u) << hits.dump();
        EXPECT_EQ(hits[0].value("provider", ""), agent().provider);
        const std::string snippet = hits[0].value("snippet", "");
        EXPECT_NE(snippet.find("my key for the deployment is [redacted] and it expires soon"), std::string::npos) << snippet;
        EXPECT_EQ(snippet.find(secret.substr(0, 10)), std::string::npos) << snippet;
        EXPECT_EQ(snippet.find(secret.substr(secret.size() - 10)), std::string::npos) << snippet;
    }
}

// The text a snippet is cut from is redacted as it is joined, so a credential whose name ends one
// turn and whose value opens the next shows none of its value; the detail masks the same value in
// the turn it opens, and so does its brief.
TEST_P(HostileTranscripts, ACredentialSplitOverTwoTurnsReachesNeitherTheSnippetNorTheDetail) {
    const struct {
        std::string name;
        std::string value;
    } splits[] = {{"the header is Authorization: Bearer", "Zq8xW2mN4vB6nR1tY5uI9oP3aS7dF0gH"},
                  {"the deployment needs KIV_API_TOKEN=", "f00dfeed0123456789abcdef"}};
    for (const auto& [name, value] : splits) {
        writeTranscript({{"Plan the release of the ledger service"}, {name}, {value + " for the ledger rollout"}});
        const json hits = search("ledger rollout");
        ASSERT_EQ(hits.size(), 1u) << hits.dump();
        const std::string snippet = hits[0].value("snippet", "");
        EXPECT_NE(snippet.find("[redacted] for the ledger rollout"), std::string::npos) << snippet;
        EXPECT_EQ(snippet.find(value.substr(0, 8)), std::string::npos) << snippet;
        const json details = detail();
        EXPECT_EQ(detailTexts(), (std::vector<std::string>{"Plan the release of the ledger service", name,
                                                           "[redacted] for the ledger rollout"}));
        EXPECT_EQ(details.value("copyText", "").find(value.substr(0, 8)), std::string::npos) << details.dump();
    }
}

// A turn is redacted whole before it is cut, so a credential across the cut shows none of its
// characters in the turn or in the brief, as in the search's snippet of the same turn.
TEST_P(HostileTranscripts, ACredentialAcrossTheCutOfALongTurnNeverReachesTheDetail) {
    const std::string key = "Zq8xW2mN4vB6nR1tY5uI9oP3aS7dF0gH";
    for (const std::string& secret : {"Bearer " + key, "sk-" + key, "sk-proj-" + key}) {
        // The cut falls two characters into the secret.
        const std::string turn = std::string(claudeTurnMaxChars - 3, 'w') + " " + secret + " and more words";
        writeTranscript({{"Plan the release of the ledger service"}, {turn}});
        const json details = detail();
        const json turns = details.value("turns", json::array());
        ASSERT_EQ(turns.size(), 2u) << details.dump().substr(0, 300);
        const std::string text = turns[1].value("text", "");
        EXPECT_TRUE(text.ends_with("[r\n[truncated]")) << secret << ": " << text.substr(text.size() - 40);
        const std::string brief = details.value("copyText", "");
        for (const std::string& shown : {text, brief}) {
            EXPECT_EQ(shown.find(secret.substr(0, 2)), std::string::npos) << secret;
            EXPECT_EQ(shown.find(key.substr(0, 4)), std::string::npos) << secret;
        }
    }
}

// A byte that is not UTF-8 reads as U+FFFD, so the head's title and the turns around it stay
// readable, and the detail shows every turn the search finds.
TEST_P(HostileTranscripts, AByteThatIsNotUTF8HidesNoTurn) {
    writeTranscript({{"Plan the release of the ledger service"}, {"the caf@ receipts"}, {"reconcile the quarterly totals"}},
                    [](std::string& text) { text.replace(text.find('@'), 1, "\xE9"); });
    const json hits = search("quarterly totals");
    ASSERT_EQ(hits.size(), 1u) << hits.dump();
    EXPECT_EQ(hits[0].value("provider", ""), agent().provider);
    EXPECT_EQ(hits[0].value("name", ""), "Plan the release of the ledger service") << "the title readers read the head";
    EXPECT_NE(hits[0].value("snippet", "").find("reconcile the quarterly totals"), std::string::npos) << hits.dump();
    const json receipts = search("receipts");
    ASSERT_EQ(receipts.size(), 1u) << receipts.dump();
    EXPECT_NE(receipts[0].value("snippet", "").find("the caf\uFFFD receipts"), std::string::npos) << receipts.dump();
    EXPECT_EQ(detailTexts(), (std::vector<std::string>{"Plan the release of the ledger service", "the caf\uFFFD receipts",
                                                       "reconcile the quarterly totals"}));
}

// The note for a picture is text the transcript never spells, and it is searched as the detail shows it.
TEST_P(HostileTranscripts, ThePictureNoteIsSearched) {
    if (agent().pictureType.empty()) GTEST_SKIP() << agent().provider << " notes no picture";
    writeTranscript({{"Plan the release of the ledger service"}, {"here is the chart", true}});
    const json hits = search("attached");
    ASSERT_EQ(hits.size(), 1u) << hits.dump();
    EXPECT_NE(hits[0].value("snippet", "").find("[image attached]"), std::string::npos) << hits.dump();
}

INSTANTIATE_TEST_SUITE_P(Agents, HostileTranscripts, ::testing::Range<std::size_t>(0, 3), providerName);

}  // namespace
