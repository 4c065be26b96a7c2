// Free text that reads like an option, typed into every command that takes free text: the value of
// the free-text option is what was typed, and an option or flag of the same name counts only
// where it stands as an option of its own. Each case's value names another option the command
// reads, given again after it, so the request the command sends shows which reading won.

#include <gtest/gtest.h>

#include "support/servers/paired_server_test.h"

namespace {

using nlohmann::json;

class FreeTextValues : public PairedServerTest {
protected:
    FreeTextValues() : PairedServerTest(std::string(64, 'a'), true) {}
};

TEST_F(FreeTextValues, AValueNamedLikeAnOptionNeverSetsThatOption) {
    struct Case {
        Arguments args;
        std::string request;  // method and path (with query) of the command's own request
        json body;            // the fields its body must hold, when it has one
    };
    const Case cases[] = {
        {{"archive-search", "--q", "--limit", "--limit", "5"},
         "GET /api/archive/search?q=%2D%2Dlimit&limit=5",
         nullptr},
        {{"archive-day", "--q", "--date", "--date", "2026-01-02"}, "GET /api/archive/2026-01-02", nullptr},
        {{"meetings-library-search", "--query", "--limit", "--limit", "7"},
         "GET /api/meetings/search?q=--limit&limit=7&domain=all",
         nullptr},
        {{"context-memories-search", "--query", "--limit", "--limit", "3"},
         "GET /api/memory/search?q=--limit&limit=3",
         nullptr},
        {{"context-threads-search", "--query", "--limit", "--limit", "3"},
         "GET /api/threads/search?q=--limit&limit=3",
         nullptr},
        {{"context-graph-search", "--query", "--type", "--type", "person"},
         "GET /api/context/graph/search?q=--type&limit=30&offset=0&type=person",
         nullptr},
        {{"context-graph-ask", "--q", "--limit", "--limit", "4"}, "POST /api/context/graph/ask", {{"q", "--limit"}}},
        {{"context-graph-setup-sources", "--path", "--action", "--action", "add"},
         "POST /api/context/graph/setup/sources",
         {{"action", "add"}, {"path", "--action"}}},
        {{"context-memory-review", "--note", "--decision", "--decision", "prune", "--id", "m1"},
         "POST /api/context/memory/m1/review",
         {{"decision", "prune"}, {"note", "--decision"}}},
        {{"context-learning-decide", "--note", "--decision", "--decision", "dismissed", "--id", "l1"},
         "POST /api/context/learning/l1/review",
         {{"decision", "dismissed"}, {"note", "--decision"}}},
        {{"context-profile-owner", "--name", "--name"}, "POST /api/context/profile/owner", {{"owner_name", "--name"}}},
        {{"claude-sessions-search", "--query", "--limit", "--limit", "1"},
         "GET /api/agent-sessions/search?q=--limit&limit=1",
         nullptr},
        {{"task-set-text", "--text", "--id", "--domain", "work", "--id", "t1"},
         "PATCH /api/tasks/t1",
         {{"domain", "work"}, {"text", "--id"}}},
        {{"task-set-done-when", "--done-when", "--id", "--domain", "work", "--id", "t1"},
         "PATCH /api/tasks/t1",
         {{"domain", "work"}, {"doneWhen", "--id"}}},
        {{"set-domains", "--name", "--name", "--name", "home", "--name", "--x"},
         "PUT /api/domains",
         {{"domains", {"--name", "home", "--x"}}}},
        {{"meeting-relabel", "--session", "meet-1", "--from", "--to", "--to", "--force"},
         "POST /api/meeting/meet-1/relabel",
         {{"from", "--to"}, {"to", "--force"}, {"dryRun", true}, {"force", nullptr}}},
        {{"meeting-deattribute", "--session", "meet-1", "--from", "--keep-training", "--keep-training"},
         "POST /api/meeting/meet-1/deattribute",
         {{"from", "--keep-training"}, {"retractTraining", false}}},
        {{"meeting-confirm", "--session", "meet-1", "--label", "--record-id", "--record-id", "r1"},
         "POST /api/meeting/meet-1/confirm",
         {{"label", "--record-id"}, {"recordId", "r1"}}},
        {{"voice-merge", "--into", "--confirm", "--from", "--force"},
         "POST /api/voice/merge-profiles",
         {{"into", "--confirm"}, {"from", "--force"}, {"dryRun", true}, {"confirm", nullptr}, {"force", nullptr}}},
        {{"voice-enroll-ext", "--name", "--session", "--session", "m1"},
         "POST /api/voice/enroll-ext",
         {{"name", "--session"}, {"sessionId", "m1"}}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.args.front());
        server.reset();
        server.script(json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}}}));
        const json reply = run(item.args);
        const json requests = server.requests();
        if (requests.empty()) {
            ADD_FAILURE() << "no request: " << reply.dump();
            continue;
        }
        const json& request = requests.back();
        EXPECT_EQ(request["method"].get<std::string>() + " " + request["path"].get<std::string>(), item.request)
            << reply.dump();
        if (item.body.is_null()) continue;
        const json body = json::parse(request["body"].get<std::string>());
        for (const auto& [key, value] : item.body.items()) EXPECT_EQ(body.value(key, json()), value) << key;
    }
}

// The search by meaning is metered and switched off unless asked for: a query typed as "--enabled"
// is a query, and the switched-off search asks the server nothing.
TEST_F(FreeTextValues, AQueryTypedAsTheSwitchOfTheMeteredSearchLeavesItOff) {
    server.reset();
    const json reply = run({"archive-semantic", "--q", "--enabled"});

    EXPECT_EQ(reply["message"], "Search by meaning is off.");
    EXPECT_EQ(reply["details"].value("state", ""), "disabled");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
