// The Memories and Threads state and the Memories page's bridge end to end through the real helper
// client and the fake helper: threads listed, memories searched, a record opened with its file,
// copied and revealed, and a page request carried with its standard input.
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"
#include "support-app/printers.h"

namespace {

// Runs the whole path from controller state or page bridge through the real helper client to a
// fake helper with one scripted reply per subcommand. A call starts a run, the reply comes back
// through the event loop, and the test waits for a loading flag to drop or a script to appear
// before it reads results. The fake records its runs, so the tests can also check which
// subcommands ran and what standard input they got.
class MemoriesAgainstFakeHelper : public ControllerFixture {
protected:
    // Scripts the replies before the model exists, so that no run can meet an unscripted
    // subcommand used by these tests.
    MemoriesAgainstFakeHelper() {
        client = FakeHelper::client();
        fake.script("context-threads",
                    {{"reply",
                      FakeHelper::reply(
                          true, "Threads",
                          {{"threads", QJsonArray{QJsonObject{{"id", "t1"}, {"name", "Launch"}, {"meeting_count", 2}}}},
                           {"shown", 1},
                           {"activeCount", 1}})}});
        fake.script(
            "context-memories-search",
            {{"reply", FakeHelper::reply(
                           true, "Memory search",
                           {{"hits", QJsonArray{QJsonObject{
                                         {"id", "m1"}, {"summary", "Likes tea"}, {"match", "both"}, {"score", 0.8}}}},
                            {"semanticAvailable", true}})}});
        // The same subcommand answers the list and the record by id.
        fake.script("context-memories", {{"reply", FakeHelper::reply(true, "Memory",
                                                                     {{"id", "m1"},
                                                                      {"summary", "Likes tea"},
                                                                      {"type", "preference"},
                                                                      {"content", "Prefers green tea."},
                                                                      {"filePath", "/ctx/memory/m1.md"}})}});
        fake.script("context-memory-workspace", {{"reply", FakeHelper::reply(true, "Workspace", {{"saved", true}})}});
        // Replaces the scripted runner of the other tests with the real client. The model is given
        // a reference to it, so the client has to outlive the model.
        model_ = std::make_unique<ControllerModel>(services(*client), false);
    }

    // Members are destroyed in reverse order: the model first, then the client it uses, then the
    // fake helper.
    FakeHelper fake;
    std::unique_ptr<HelperClient> client;
    std::unique_ptr<ControllerModel> model_;
};

// Follows one memory from search hit to opened record, copy and reveal, after a separate check of
// the thread list.
TEST_F(MemoriesAgainstFakeHelper, listsSearchesOpensCopiesAndReveals) {
    ContextRecordsState& records = model_->contextRecords();
    records.loadContextRecords(QStringLiteral("thread"));
    // Asserted rather than expected, because the list is indexed just below and would be empty if
    // the wait ran out.
    ASSERT_TRUE(processEventsUntil([&] { return !records.threadRecordsLoading.get(); }));
    ASSERT_EQ(records.threadRecords->size(), 1);
    // Both texts are derived from the reply: the subtitle from meeting_count 2, the headline from
    // shown and activeCount.
    EXPECT_EQ(records.threadRecords->at(0).subtitle, "2 meetings");
    EXPECT_EQ(records.threadHeadline.get(), "1 shown \u00B7 1 active");

    // The query has to be set before the search is scheduled. The search waits on the fixture's
    // clock, which the test moves forward by 0.35 instead of sleeping.
    records.memoryQuery.set(QStringLiteral("tea"));
    records.scheduleContextSearch(QStringLiteral("memory"));
    clock.advance(0.35);
    ASSERT_TRUE(processEventsUntil([&] { return !records.memorySearching.get(); }));
    ASSERT_EQ(records.visibleMemorySearchHits().size(), 1);
    const ContextSearchHit hit = records.visibleMemorySearchHits().at(0);
    EXPECT_EQ(hit.matchLabel(), "Keyword + meaning");

    // A hit carries just a summary, so opening it fetches the record by id; the body checked below
    // comes from that reply's "content".
    records.openContextRecord(hit.record, QStringLiteral("memory"));
    ASSERT_TRUE(processEventsUntil([&] { return !records.contextDetailLoading.get(); }));
    ASSERT_TRUE(records.contextDetail.get());
    // Copied out of the observable, so the copy and reveal below work on a value of their own.
    const ContextRecord opened = *records.contextDetail.get();
    EXPECT_EQ(opened.body, "Prefers green tea.");
    records.copyContextRecord(opened);
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"Memory m1 (Preference)\n\n\"\"\"\nPrefers green tea.\n\"\"\""});
    records.revealContextRecord(opened);
    EXPECT_EQ(desktop.fileRevealer.revealed, QStringList{"/ctx/memory/m1.md"});

    // Element 0 of argv comes before the subcommand, hence at(1). Three runs for five steps show
    // that copying and revealing reuse the opened record and do not ask the helper again.
    QStringList subcommands;
    for (const QJsonObject& run : fake.runs()) subcommands << run.value("argv").toArray().at(1).toString();
    EXPECT_EQ(subcommands, (QStringList{"context-threads", "context-memories-search", "context-memories"}));
}

TEST_F(MemoriesAgainstFakeHelper, aPageRequestReachesTheHelperWithItsStandardInput) {
    // Declared before the bridge because the page callback refers to it, so it is still alive when
    // the bridge is destroyed.
    QStringList scripts;
    const QUrl page(QStringLiteral("qrc:/memories/memories.html"));
    MemoriesBridge bridge(model_->memoriesBridgeFacilities([](ActivitySection) {}), page);
    // The page must be attached before the request is received, or the reply would have nowhere to
    // go.
    bridge.attachPage([&](const QString& script) { scripts << script; });
    bridge.receive(QJsonObject{{"id", 3}, {"op", "workspace.request"}, {"args", QJsonObject{{"action", "save"}}}},
                   page);
    ASSERT_TRUE(processEventsUntil([&] { return !scripts.isEmpty(); }));
    // The keys stand in alphabetical order because QJsonObject sorts them, which makes an exact
    // text comparison possible.
    EXPECT_EQ(scripts.at(0),
              "window.kivBridge && window.kivBridge.resolve(3, {\"details\":{\"saved\":true},\"message\":\"Workspace\","
              "\"ok\":true})");
    ASSERT_EQ(fake.runs().size(), 1);
    // The helper reads the "args" object alone, as compact JSON; the message's id and op stay in
    // the bridge.
    EXPECT_EQ(fake.runs().at(0).value("stdin").toString(), "{\"action\":\"save\"}");
}

}  // namespace
