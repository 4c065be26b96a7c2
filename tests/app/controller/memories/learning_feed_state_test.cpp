// The learning feed against the scripted helper: headlines, paging by cursor (and its end), a page
// dropped after a reload, the to-review queue, the open event's fetch and the grounded copy.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "controller/memories/graph_entity_state.h"
#include "controller/memories/learning_feed_state.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Drives a learning feed against a helper whose replies the tests write by hand. A load, paging or
// open call issues a context-learning run and marks itself as loading; the test then completes
// that run with JSON and reads the feed's observable values, such as the list, headline, cursor
// and error. The order matters, because a run has to be issued before it can be answered. The feed
// shares the core state, where the copy note lands, and the graph state, whose open entity adds
// related knowledge to copied text.
class LearningFeed : public ControllerFixture {
protected:
    // The feed is built on entities.graphEntity, so the graph state has to exist first. Members
    // are initialised in the order they are declared, whatever this list says.
    LearningFeed() : services_(services()), entities(services_, core), feed(services_, core, entities.graphEntity) {}

    // Text that is malformed or not an object becomes an empty object instead of failing, so a
    // typo in a test's JSON shows up only as missing fields.
    static HelperResult learningReply(const QByteArray& json) {
        return ScriptedHelperRunner::success(
            *JSONValue::fromJson(QJsonDocument::fromJson(json).object()).objectValue());
    }
    // Pastes the ids in unescaped, so they must not contain quotes or backslashes. {"a", "b"}
    // gives two objects titled "T a" and "T b"; an empty list gives [].
    static QByteArray eventsJson(const QStringList& ids) {
        QStringList items;
        for (const QString& id : ids) items << QStringLiteral(R"({"event_id": "%1", "title": "T %1"})").arg(id);
        return "[" + items.join(u',').toUtf8() + "]";
    }
    // A row with nothing but its id, which lets a test tell the row's own copy from a fetched
    // record that also carries a title.
    static LearningEvent learningRow(const QString& id) {
        LearningEvent event;
        event.id = id;
        return event;
    }
    // Keeps the feed's order, so comparisons against it check the sequence as well as the
    // membership.
    QStringList feedIds() const {
        QStringList ids;
        for (const LearningEvent& event : feed.learningEvents.get()) ids << event.id;
        return ids;
    }
    // Leaves the feed with a usable cursor (t1 and an event id), which loadMoreLearningEvents
    // needs before it will run the helper.
    void loadFirstPage(const QStringList& ids) {
        feed.loadLearningEvents();
        answer(QStringLiteral("context-learning"),
               learningReply(R"({"events": )" + eventsJson(ids) +
                             R"(, "nextCursor": {"since_ts": "t1", "since_event_id": "evt_0000000000000001"}})"));
    }

    // Declared ahead of the states that are constructed from it; the same goes for core before
    // entities and entities before feed.
    ControllerServices services_;
    CoreState core;
    GraphEntityState entities;
    LearningFeedState feed;
};

// The headline shows a total only when it is larger than the number shown.
TEST_F(LearningFeed, recentHeadlinesCountShownAgainstTotal) {
    struct Case {
        const char* extra;
        const char* headline;
    };
    // Without "shown" the two received rows are counted. With it the reply's number wins over the
    // row count, so 50 of 120 appears although two rows were sent. Totals of 50 against 50 or 60
    // shown add nothing and are left out.
    const Case cases[] = {
        {"", "2 in 90 days"},
        {R"(, "shown": 50, "total": 120)", "50 of 120 in 90 days"},
        {R"(, "shown": 50, "total": 50)", "50 in 90 days"},
        {R"(, "shown": 60, "total": 50)", "60 in 90 days"},
    };
    // The same feed is reloaded for each case, so a headline left over from the previous one would
    // fail the next.
    for (const Case& c : cases) {
        feed.loadLearningEvents();
        // The flag is already up when the call returns, before any reply.
        EXPECT_TRUE(feed.learningLoading.get());
        answer(QStringLiteral("context-learning"),
               learningReply(QByteArray(R"({"events": )") + eventsJson({"a", "b"}) + c.extra + "}"));
        EXPECT_EQ(feed.learningHeadline.get(), QString::fromUtf8(c.headline)) << c.extra;
        EXPECT_FALSE(feed.learningError.get());
        EXPECT_FALSE(feed.learningLoading.get());
    }
    // A first page carries no cursor arguments; compare the paging request, which adds --since-ts
    // and --since-event-id.
    EXPECT_EQ(helper.request(0).arguments,
              (QStringList{"context-learning", "--limit", "50", "--days", "90"}));
    EXPECT_EQ(helper.request(0).timeoutSeconds, 30);

    // An empty feed still gets a headline, and the explanation for the reader goes into the error
    // value. A null total is treated like a missing one.
    feed.loadLearningEvents();
    answer(QStringLiteral("context-learning"), learningReply(R"({"events": [], "shown": 0, "total": null})"));
    EXPECT_EQ(feed.learningHeadline.get(), QStringLiteral("0 in 90 days"));
    EXPECT_EQ(feed.learningError.get(), LearningFeedState::emptyFeed);
}

// A cursor needs both parts as text, and the event id must not be empty. A null cursor, an empty
// id and a numeric timestamp each leave no cursor at all.
TEST_F(LearningFeed, unusableCursorsEndPagingWithoutAHelperRun) {
    for (const char* cursor :
         {"null", R"({"since_ts": "t", "since_event_id": ""})", R"({"since_ts": 5, "since_event_id": "e"})"}) {
        feed.loadLearningEvents();
        answer(QStringLiteral("context-learning"),
               learningReply(QByteArray(R"({"events": )") + eventsJson({"a"}) + R"(, "nextCursor": )" + cursor + "}"));
        EXPECT_FALSE(feed.learningNextCursor.get()) << cursor;
        // Counted after the load has been answered, so a difference could come only from the
        // paging call.
        const qsizetype calls = helper.callCount();
        feed.loadMoreLearningEvents();
        EXPECT_EQ(helper.callCount(), calls) << cursor;
    }
}

TEST_F(LearningFeed, aFurtherPageAppendsNewEventsAndSaysMoreIsAvailable) {
    QStringList first;
    // Fills a whole page with e0 to e49, matching the limit of 50.
    for (int i = 0; i < 50; ++i) first << QStringLiteral("e%1").arg(i);
    loadFirstPage(first);
    feed.loadMoreLearningEvents();
    // The second call comes while the first page is still outstanding and is ignored, so the count
    // is two: the first load and one page.
    feed.loadMoreLearningEvents();
    EXPECT_EQ(callsOf(QStringLiteral("context-learning")), 2);
    EXPECT_EQ(helper.request(1).arguments,
              (QStringList{"context-learning", "--limit", "50", "--days", "90", "--since-ts", "t1", "--since-event-id",
                           "evt_0000000000000001"}));
    // Of the five rows e1 and e2 are already listed, so three are added: 50 + 3 = 53. The page's
    // own "shown" and "total" describe that page and must not reach the headline, which counts the
    // merged list.
    answer(QStringLiteral("context-learning"),
           learningReply(R"({"events": )" + eventsJson({"e1", "n1", "n2", "e2", "n3"}) +
                         R"(, "shown": 5, "total": 999, "nextCursor": {"since_ts": "t2", "since_event_id": "x"}})"));
    EXPECT_EQ(feed.learningEvents->size(), 53);
    // The suffix is there because the reply brought another usable cursor.
    EXPECT_EQ(feed.learningHeadline.get(), QStringLiteral("53 in 90 days \u00B7 more available"));
    EXPECT_FALSE(feed.learningLoadingMore.get());
}

// The reply holds nothing new and hands back the cursor it was asked with, so following it again
// would fetch the same rows without end. The cursor is cleared and the headline loses its suffix.
TEST_F(LearningFeed, aPageOfRepeatsOnlyEndsPaging) {
    loadFirstPage({"a", "b"});
    feed.loadMoreLearningEvents();
    answer(QStringLiteral("context-learning"),
           learningReply(R"({"events": )" + eventsJson({"b", "a"}) +
                         R"(, "nextCursor": {"since_ts": "t1", "since_event_id": "evt_0000000000000001"}})"));
    EXPECT_EQ(feedIds(), (QStringList{"a", "b"}));
    EXPECT_FALSE(feed.learningNextCursor.get());
    EXPECT_EQ(feed.learningHeadline.get(), QStringLiteral("2 in 90 days"));
}

TEST_F(LearningFeed, aPageAnsweredAfterAReloadStartedIsDropped) {
    loadFirstPage({"a", "b"});
    feed.loadMoreLearningEvents();
    // Both indexes are taken right after their calls, because latestCall moves on with the next
    // run and the two are completed separately below.
    const qsizetype page = latestCall(QStringLiteral("context-learning"));
    feed.loadLearningEvents();
    const qsizetype reload = latestCall(QStringLiteral("context-learning"));
    // The older page answers while the reload is still running. Its row old1 must not join the
    // list, yet the paging flag has to be down afterwards or further paging would stay blocked.
    helper.complete(page, learningReply(R"({"events": )" + eventsJson({"old1"}) + "}"));
    EXPECT_FALSE(feed.learningLoadingMore.get());
    EXPECT_EQ(feedIds(), (QStringList{"a", "b"}));
    helper.complete(reload, learningReply(R"({"events": )" + eventsJson({"c"}) + "}"));
    EXPECT_EQ(feedIds(), QStringList{"c"});
    EXPECT_EQ(feed.learningHeadline.get(), QStringLiteral("1 in 90 days"));
}

// Keeping the cursor lets the same page be asked for again after a failure, and the rows already
// read stay in place.
TEST_F(LearningFeed, aFailedPageKeepsTheListAndItsCursor) {
    loadFirstPage({"a"});
    feed.loadMoreLearningEvents();
    answer(QStringLiteral("context-learning"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(feed.learningError.get(), QStringLiteral("Server stopped"));
    EXPECT_EQ(feedIds(), QStringList{"a"});
    EXPECT_TRUE(feed.learningNextCursor.get());
}

// The queue's headline takes its total from reviewCount; without one, or with null, it gives the
// number of events and ignores "total".
TEST_F(LearningFeed, toReviewHeadlinesAndCoverageFallback) {
    struct Case {
        const char* extra;
        int events;
        const char* headline;
    };
    const Case cases[] = {
        {R"(, "reviewCount": 7)", 5, "5 of 7 to review"},
        {R"(, "reviewCount": null, "total": 5)", 5, "5 to review"},
        {"", 5, "5 to review"},
        {"", 0, "0 to review"},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (int i = 0; i < c.events; ++i) ids << QStringLiteral("r%1").arg(i);
        feed.loadToReviewEvents();
        answer(QStringLiteral("context-learning"),
               learningReply(QByteArray(R"({"events": )") + eventsJson(ids) +
                             R"(, "coverage": {"bot_memory": {"state": "ok"}})" + c.extra + "}"));
        EXPECT_EQ(feed.toReviewHeadline.get(), QString::fromUtf8(c.headline));
        // An empty queue is reported through the error value, while a filled one must clear it.
        EXPECT_EQ(feed.toReviewError.get(),
                  c.events ? std::nullopt : std::optional<QString>(LearningFeedState::emptyQueue));
    }
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"context-learning", "--to-review", "--limit", "200"}));
    ASSERT_EQ(feed.learningCoverage->size(), 1);

    // Coverage sent with the queue is a stand-by: it was used above while the feed had none. The
    // feed's two entries now replace it, and the queue's next single entry does not displace them,
    // so the size stays 2.
    feed.loadLearningEvents();
    answer(QStringLiteral("context-learning"),
           learningReply(R"({"events": [], "coverage": {"review_ledger": {}, "eval_scores": {}}})"));
    feed.loadToReviewEvents();
    answer(QStringLiteral("context-learning"), learningReply(R"({"events": [], "coverage": {"bot_memory": {}}})"));
    EXPECT_EQ(feed.learningCoverage->size(), 2);
}

// Opening another event cancels the fetch before it, and a late answer to the cancelled fetch must
// change neither the detail nor the loading flag.
TEST_F(LearningFeed, openingBBeforeAsAnswerShowsOnlyB) {
    feed.openLearningEvent(learningRow(QStringLiteral("A")));
    const qsizetype fetchA = latestCall(QStringLiteral("context-learning"));
    feed.openLearningEvent(learningRow(QStringLiteral("B")));
    const qsizetype fetchB = latestCall(QStringLiteral("context-learning"));
    EXPECT_TRUE(helper.isCancelled(fetchA));
    EXPECT_EQ(helper.request(fetchB).arguments, (QStringList{"context-learning", "--id", "B"}));
    helper.complete(fetchA, learningReply(R"({"event_id": "A", "title": "Full A"})"));
    // Lets queued deliveries run first; otherwise the checks below could pass merely because A's
    // answer had not arrived yet.
    processPendingEvents();
    EXPECT_EQ(feed.learningDetail->value().id, QStringLiteral("B"));
    // Still loading, since B's own fetch has not been answered.
    EXPECT_TRUE(feed.learningDetailLoading.get());
    helper.complete(fetchB, learningReply(R"({"event_id": "B", "title": "Full B"})"));
    EXPECT_EQ(feed.learningDetail->value().title, QStringLiteral("Full B"));
    EXPECT_FALSE(feed.learningDetailLoading.get());
}

// Completing the fetch after the close must not bring the detail back.
TEST_F(LearningFeed, closingMidFetchDropsTheAnswer) {
    feed.openLearningEvent(learningRow(QStringLiteral("A")));
    const qsizetype fetch = latestCall(QStringLiteral("context-learning"));
    feed.closeLearningDetail();
    helper.complete(fetch, learningReply(R"({"event_id": "A"})"));
    processPendingEvents();
    EXPECT_FALSE(feed.learningRouteActive());
    EXPECT_FALSE(feed.learningDetailLoading.get());
}

// The row's copy is shown at once and survives a failed fetch. A record without an event_id counts
// as unreadable, while a refusal's message is passed on word for word.
TEST_F(LearningFeed, anUnreadableOrRefusedDetailKeepsTheRowsCopy) {
    struct Case {
        HelperResult reply;
        QString error;
    };
    const Case cases[] = {
        {learningReply(R"({"title": "no id"})"), LearningFeedState::unreadableRecord},
        {refusal(QStringLiteral("--id must be a learning event id (evt_ plus 16 hex characters)")),
         QStringLiteral("--id must be a learning event id (evt_ plus 16 hex characters)")},
    };
    for (const Case& c : cases) {
        feed.openLearningEvent(learningRow(QStringLiteral("row")));
        answer(QStringLiteral("context-learning"), c.reply);
        EXPECT_EQ(feed.learningDetailError.get(), c.error);
        EXPECT_EQ(feed.learningDetail->value().id, QStringLiteral("row"));
        EXPECT_FALSE(feed.learningDetailLoading.get());
    }
}

// The copied text has a heading, a quoted body and, when asked for and an entity is open, that
// entity's relationships.
TEST_F(LearningFeed, copiesWithDetailAndEightRelationshipsOfTheOpenEntity) {
    LearningEvent event = learningRow(QStringLiteral("evt_1"));
    event.eventType = QStringLiteral("captured");
    event.scope = QStringLiteral("global");
    event.ts = QStringLiteral("2024-05-06T07:08:09Z");
    event.title = QStringLiteral("Prefer tea");
    event.detail = LearningEventDetail{};
    event.detail->before = QStringLiteral("x");
    // An empty value here adds no line to the copy, whereas the empty second body below does: it
    // is the blank line before the closing quotes.
    event.detail->after = QString();
    event.detail->rule = QStringLiteral("r");
    event.detail->content = QStringLiteral("c");
    event.detail->bodies = QStringList{QStringLiteral("b1"), QString()};

    // Related knowledge is asked for, but no entity is open yet, so the plain copy and the plain
    // note result.
    feed.copyLearningContext(event, true);
    EXPECT_EQ(core.copyNote.get(), LearningFeedState::copiedAsContext);

    GraphEntity entity = GraphEntity::placeholder(QStringLiteral("Tea"), QStringLiteral("topic"));
    // Twelve edges against a limit of eight, with the third value falling from 1.00 to 0.89, so N0
    // to N7 are both the first and the highest.
    for (int i = 0; i < 12; ++i)
        entity.edges.append(
            {QStringLiteral("Tea"), QStringLiteral("N%1").arg(i), 1.0 - i / 100.0, QStringLiteral("d%1").arg(i)});
    entities.openGraphEntity(entity);
    feed.copyLearningContext(event, true);
    QString expected = QStringLiteral(
        "Learning evt_1 (Captured \u00B7 global \u00B7 2024-05-06T07:08:09Z)\n\n\"\"\"\nPrefer tea\n"
        "Before: x\nRule: r\nc\nb1\n\n\"\"\"\n\nRelated knowledge: Tea (topic)");
    for (int i = 0; i < 8; ++i) expected += QStringLiteral("\n- Tea \u2014 N%1: d%1").arg(i);
    ASSERT_EQ(desktop.clipboard.copies.size(), 2);
    EXPECT_EQ(desktop.clipboard.copies.at(0),
              QStringLiteral("Learning evt_1 (Captured \u00B7 global \u00B7 2024-05-06T07:08:09Z)\n\n\"\"\"\n"
                             "Prefer tea\nBefore: x\nRule: r\nc\nb1\n\n\"\"\""));
    EXPECT_EQ(desktop.clipboard.copies.at(1).toUtf8(), expected.toUtf8());
    EXPECT_EQ(core.copyNote.get(), LearningFeedState::copiedWithKnowledge);

    // A bare row shows the fallbacks: Event for the type, unknown for the scope, (untitled) for
    // the title, and nothing where the time would be. The entity is still open, but false keeps
    // its relationships out.
    feed.copyLearningContext(learningRow(QStringLiteral("e")), false);
    EXPECT_EQ(desktop.clipboard.copies.last(),
              QStringLiteral("Learning e (Event \u00B7 unknown \u00B7 )\n\n\"\"\"\n(untitled)\n\"\"\""));
    EXPECT_EQ(core.copyNote.get(), LearningFeedState::copiedAsContext);
}

}  // namespace
