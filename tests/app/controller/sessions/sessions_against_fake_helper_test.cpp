// The coding sessions end to end through the real helper client and the fake helper: a cached
// list, a refresh, a search, opening a session and following its stream from the helper's
// standard error.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"
#include "support-app/printers.h"

namespace {

// Scripts a fake helper with one canned reply per subcommand, puts its client behind a
// ControllerModel and drives that model from the session list through search and detail to the
// event stream. The scripted JSON travels through the client into the model's states, and the test
// waits with processEventsUntil for the awaited state before it reads. The cache file has to be
// written before start() builds the model. One session id ties together the list row, the search
// hit and the expected argument lists, so these must change together.
class SessionsAgainstFakeHelper : public ControllerFixture {
protected:
    SessionsAgainstFakeHelper() {
        client = FakeHelper::client();
        const QJsonObject row{{"id", "0a1b2c3d-0000-4000-8000-000000000001"}, {"name", "Refactor parser"},
                              {"state", "running"}, {"updatedAt", "2025-03-14T09:29:00Z"}};
        fake.script("claude-sessions",
                    {{"reply", FakeHelper::reply(true, "Sessions", {{"sessions", QJsonArray{row}}, {"enabled", true}})}});
        fake.script("session-hooks-status", {{"reply", FakeHelper::reply(true, "Hooks status", {{"state", "missing"}})}});
        // The hit is the list row with two more fields. Its id is therefore the one the local
        // search finds, which lets the test see whether the two are joined into one hit.
        QJsonObject hit = row;
        hit.insert("snippet", "parser work");
        hit.insert("score", 0.9);
        fake.script("claude-sessions-search",
                    {{"reply", FakeHelper::reply(true, "Session lookup ready",
                                                 {{"hits", QJsonArray{hit}}, {"semanticAvailable", false},
                                                  {"semanticReason", "server_too_old"}})}});
        fake.script("claude-session-detail",
                    {{"reply", FakeHelper::reply(true, "Session ready",
                                                 {{"title", "Refactor parser"},
                                                  {"turns", QJsonArray{QJsonObject{{"role", "user"}, {"text", "go"}}}},
                                                  {"totalTurns", 1}, {"copyText", "kickstart"}})}});
        // The first line is plain text, not JSON, and the two events carry seq 1 and 2. A feed
        // whose lastSeq is 2 has thus read past the plain line to the last event.
        const QString events = QStringLiteral(
            "Connecting\n"
            "{\"agent_state\":\"running\",\"id\":\"5.1\",\"kind\":\"status\",\"seq\":1}\n"
            "{\"id\":\"5.2\",\"kind\":\"tool\",\"seq\":2,\"target\":\"src/parser.cpp\",\"verb\":\"edit\"}\n");
        fake.script("session-stream", {{"output", QJsonArray{QJsonObject{{"stream", "stderr"}, {"text", events}}}},
                                       {"reply", FakeHelper::reply(true, "Stream ended", {{"reason", "done"}})}});
    }

    // The model is built on demand and not in the constructor, so that a test can prepare files
    // first.
    ControllerModel& start() {
        controller_ = std::make_unique<ControllerModel>(services(*client), false);
        return *controller_;
    }

    // Members are destroyed in reverse order: the model goes first, then the client it was built
    // on, and the fake helper last. Keep this order when adding a member.
    FakeHelper fake;
    std::unique_ptr<HelperClient> client;
    std::unique_ptr<ControllerModel> controller_;
};

TEST_F(SessionsAgainstFakeHelper, showsTheCacheRefreshesSearchesOpensAndFollows) {
    const QString cache = SessionListCache::filePath(installation.homeFolder);
    QDir().mkpath(QFileInfo(cache).path());
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The stamp lies 600 seconds before the fixture's clock, so the cache is ten minutes old. Its
    // id occurs in no scripted reply, which keeps cached and fetched rows apart.
    file.write("{\"savedAt\": \"" + clock.now().addSecs(-600).toString(Qt::ISODate).toUtf8() +
               "\", \"enabled\": true, \"sessions\": [{\"id\": \"cached-1\", \"name\": \"From cache\"}]}");
    file.close();

    ControllerModel& model = start();
    SessionListState& list = model.sessionList();
    bool returned = false;
    // No events are processed before the flag is checked, so the callback has to run inside this
    // call, with the cached row already in the list.
    list.loadClaudeSessions(false, [&] { returned = true; });
    EXPECT_TRUE(returned);
    ASSERT_EQ(list.claudeSessions->size(), 1);
    EXPECT_EQ(list.claudeSessions->at(0).sessionId, QStringLiteral("cached-1"));
    // The load also started a walk in the background. Its single row replaces the cached one: the
    // size stays 1 while the title changes.
    ASSERT_TRUE(processEventsUntil([&] { return !list.backgroundWalkInFlight(); }));
    ASSERT_EQ(list.claudeSessions->size(), 1);
    EXPECT_EQ(list.claudeSessions->at(0).title(), QStringLiteral("Refactor parser"));
    EXPECT_EQ(list.freshStamp(), clock.now());
    // The test never requests the hook status itself, yet this run is one of the five counted at
    // the end.
    ASSERT_TRUE(processEventsUntil([&] { return model.sessionHooks().sessionHooksState.get() == "missing"; }));

    SessionSearchState& search = model.sessionSearch();
    search.sessionQuery.set(QStringLiteral("parser"));
    search.scheduleSessionSearch();
    ASSERT_EQ(search.sessionSearchHits->size(), 1);  // the local hit at once
    // The helper's search starts only after a delay, so the clock has to move on; the local hit
    // above needed no such step. The reason comes with the helper's reply and so marks its
    // arrival.
    clock.advance(0.35);
    ASSERT_TRUE(processEventsUntil([&] { return search.sessionSemanticReason.get().has_value(); }));
    EXPECT_EQ(search.sessionSearchHits->size(), 1);
    EXPECT_DOUBLE_EQ(search.sessionSearchHits->at(0).score, 1.0);  // the local hit's, higher than the helper's
    EXPECT_EQ(search.sessionSemanticReason.get(), QStringLiteral("server_too_old"));

    SessionDetailState& detail = model.sessionDetail();
    detail.openClaudeSession(search.sessionSearchHits->at(0).session);
    SessionStreamState& stream = model.sessionStream();
    // Detail and stream are separate runs that may finish in either order, so the wait covers
    // both.
    ASSERT_TRUE(processEventsUntil([&] {
        return detail.claudeSessionDetail.get() && stream.sessionFeed.get() && stream.sessionFeed.get()->lastSeq == 2 &&
               stream.sessionFeed.get()->lastSeq == 2;
    }));
    // Five or more runs end this wait, so a surplus run shows up in the exact count below and not
    // as a timeout here.
    ASSERT_TRUE(processEventsUntil([&] { return fake.argumentLists().size() >= 5; }));
    EXPECT_EQ(detail.claudeSessionDetail.get()->subtitle(), QStringLiteral("Claude · 1 turn"));
    const SessionLiveFeed& feed = *stream.sessionFeed.get();
    EXPECT_EQ(feed.stateWord(), QStringLiteral("Working"));
    EXPECT_EQ(feed.tools.at(0).line(), QStringLiteral("Edited src/parser.cpp"));
    EXPECT_EQ(feed.lastID, QStringLiteral("5.2"));
    detail.copyClaudeSession();
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"kickstart"});

    QList<QStringList> runs = fake.argumentLists();
    const QString id = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");
    std::sort(runs.begin(), runs.end());
    QList<QStringList> expected = {
        {"claude-sessions", "--fresh"},
        {"session-hooks-status"},
        {"claude-sessions-search", "--query", "parser", "--limit", "20"},
        {"claude-session-detail", "--session", id, "--provider", "claude"},
        {"session-stream", "--provider", "claude", "--session", id, "--seed", "turn"},
    };
    std::sort(expected.begin(), expected.end());
    // Every command ran once (the stream's "done" asks for no second run); the order of
    // concurrent runs in the log is theirs.
    EXPECT_EQ(runs.size(), 5) << runs.size();
    EXPECT_EQ(runs, expected);
}

}  // namespace
