// The Memories and Threads state: list loads and their headlines, the paused search, the open
// record and its fetch, copy and reveal, against the scripted helper and the manual clock.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "controller/memories/context_records_state.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Fixture for a ContextRecordsState built by hand from its parts, so that a test can reach the
// shared recency choice and the copy note directly. Requests wait in the scripted helper until a
// test completes them by index, and the pause before a search passes only when the test advances
// the clock.
class ContextRecords : public ControllerFixture {
protected:
    // Members are built in the order they are declared, whatever the order here. The session
    // states come first because records needs the recency choice that recencyOwner holds.
    ContextRecords()
        : services_(services()),
          hooks_(services_),
          list_(services_, hooks_, chat_),
          recencyOwner(services_, list_),
          records(services_, core, recencyOwner.searchRecency) {}

    // The object is returned by value because the JSONValue it is read from is a temporary. Text
    // that does not parse to a JSON object becomes an empty object, so a typo in a test's JSON
    // acts like the answer {} instead of failing here.
    static JSONObject contextDetails(const QByteArray& json) {
        return *JSONValue::fromJson(QJsonDocument::fromJson(json).object()).objectValue();
    }
    static HelperResult contextReply(const QByteArray& json) {
        return ScriptedHelperRunner::success(contextDetails(json));
    }
    // Requests are numbered from 0 in the order they were made, across both kinds. The first
    // argument is the subcommand, so a search's text sits at position 2, after --query.
    QStringList argumentsOf(qsizetype index) const { return helper.request(index).arguments; }
    QStringList recordIds(const QList<ContextRecord>& list) const {
        QStringList ids;
        for (const ContextRecord& record : list) ids << record.id;
        return ids;
    }
    QStringList hitIds(const QList<ContextSearchHit>& hits) const {
        QStringList ids;
        for (const ContextSearchHit& hit : hits) ids << hit.id();
        return ids;
    }
    // Stands for one keystroke: the query is set first, then the search is scheduled. Both steps
    // are needed, since setting the query alone starts nothing. A kind other than "thread" goes to
    // the memory query.
    void type(const QString& kind, const QString& query) {
        (kind == QLatin1String("thread") ? records.threadQuery : records.memoryQuery).set(query);
        records.scheduleContextSearch(kind);
    }
    // A record as a list row gives it: an id and a title, but no subtitle, body or file path. A
    // test can therefore tell it from a fetched record by its title or body.
    static ContextRecord listed(const QString& id, const QString& title = QStringLiteral("Listed")) {
        return ContextRecord{id, title, QString(), QString(), QString(), std::nullopt, 0, false};
    }

    // Stays first, because the session states and records below are constructed from it.
    ControllerServices services_;
    CoreState core;
    // SessionListState needs chat hooks to be constructed. These do nothing and report no waiting
    // turns, so no chat behaviour enters these tests.
    struct NoChat final : SessionChatHooks {
        void resetSessionChat() override {}
        void prepareSessionChat(const ClaudeSession&) override {}
        void loadChatQueue() override {}
        qsizetype waitingQueuedTurns() const override { return 0; }
    } chat_;
    SessionHooksState hooks_;
    SessionListState list_;
    // The shared recency choice lives with the sessions' search.
    SessionSearchState recencyOwner;
    // Declared last, so it is destroyed before the core and the recency choice it was built with.
    ContextRecordsState records;
};

// The two kinds start with different meaning flags: true for memories, false for threads. Later
// tests rely on this, answering with the opposite value so that a change can be seen.
TEST_F(ContextRecords, aNewStateHoldsNothing) {
    EXPECT_TRUE(records.memoryRecords->isEmpty());
    EXPECT_TRUE(records.threadHeadline->isEmpty());
    EXPECT_FALSE(records.memoryRecordsLoading.get());
    EXPECT_TRUE(records.memorySemanticAvailable.get());
    EXPECT_FALSE(records.threadSemanticAvailable.get());
    EXPECT_FALSE(records.contextRouteActive());
    EXPECT_TRUE(records.visibleMemorySearchHits().isEmpty());
    // A query long enough to search still sends nothing without scheduleContextSearch, even after
    // a full second.
    records.memoryQuery.set(QStringLiteral("abc"));
    clock.advance(1);
    EXPECT_EQ(helper.callCount(), 0);
}

// One state and one helper serve all the rows, so each load replaces what the row before it left.
// Each row checks the arguments, the loading flag before and after the answer, the headline and
// the error.
TEST_F(ContextRecords, listLoadsRunWithoutTimeLimitAndBuildTheHeadlines) {
    struct Case {
        const char* kind;
        const char* details;
        const char* headline;
        // True where the answer has no usable rows. The error field then carries the standing text
        // for an empty list, although the load itself succeeded.
        bool emptyCopy;
    };
    // The count is "shown" when given, otherwise the number of rows: 12 rows without it give "12
    // stored", while one row with "shown": 50 gives "50 stored". A total appears only when it
    // differs from the count, so 50 and 120 give "50 of 120" but 50 and 50 do not. Threads add the
    // active count, 0 when absent. A list of the wrong type, such as {}, counts as empty.
    const Case cases[] = {
        {"memory", R"({"memories": [{"id":"1"},{"id":"2"},{"id":"3"},{"id":"4"},{"id":"5"},{"id":"6"},
                                    {"id":"7"},{"id":"8"},{"id":"9"},{"id":"10"},{"id":"11"},{"id":"12"}]})",
         "12 stored", false},
        {"memory", R"({"memories": [{"id":"1"}], "shown": 50, "total": 120})", "50 of 120", false},
        {"memory", R"({"memories": [{"id":"1"}], "shown": 50, "total": 50})", "50 stored", false},
        {"memory", R"({"memories": [{"id":"1"}], "shown": 50})", "50 stored", false},
        {"memory", R"({"memories": [{"id":"1"}, 4, "x"], "shown": 9})", "9 stored", false},
        {"memory", R"({})", "0 stored", true},
        {"memory", R"({"memories": []})", "0 stored", true},
        {"thread", R"({"threads": [{"id":"t"}], "shown": 8})", "8 shown \u00B7 0 active", false},
        {"thread", R"({"threads": [{"id":"t"}], "activeCount": 3})", "1 shown \u00B7 3 active", false},
        {"thread", R"({"threads": {}})", "0 shown \u00B7 0 active", true},
    };
    // Index of the row's own request. It rises by one per row because each load makes exactly one
    // call.
    qsizetype call = 0;
    for (const Case& entry : cases) {
        const QString kind = QString::fromLatin1(entry.kind);
        const bool thread = kind == QLatin1String("thread");
        records.loadContextRecords(kind);
        ASSERT_EQ(helper.callCount(), call + 1);
        EXPECT_EQ(argumentsOf(call), (QStringList{thread ? "context-threads" : "context-memories", "--limit", "50"}));
        EXPECT_FALSE(helper.request(call).timeoutSeconds);
        EXPECT_TRUE((thread ? records.threadRecordsLoading : records.memoryRecordsLoading).get());
        // The increment takes effect after this row's request has been picked, so the next row
        // expects the following index.
        helper.complete(call++, contextReply(entry.details));
        EXPECT_FALSE((thread ? records.threadRecordsLoading : records.memoryRecordsLoading).get());
        EXPECT_EQ((thread ? records.threadHeadline : records.memoryHeadline).get(), QString::fromUtf8(entry.headline))
            << entry.details;
        const std::optional<QString> error = (thread ? records.threadRecordsError : records.memoryRecordsError).get();
        if (entry.emptyCopy)
            EXPECT_EQ(error, thread ? ContextRecordsState::noThreads : ContextRecordsState::noMemories)
                << entry.details;
        else
            EXPECT_FALSE(error) << entry.details;
    }
    // The last memory row and the last thread row both carried no records, so the rows of earlier
    // loads must be gone. An empty answer replaces the list, unlike a failed one.
    EXPECT_EQ(recordIds(records.memoryRecords.get()), QStringList());
    EXPECT_EQ(recordIds(records.threadRecords.get()), QStringList());
}

// The first load puts up two rows and "2 stored". The refusal of the second changes only the error
// and the loading flag, so the user keeps the last good list.
TEST_F(ContextRecords, aFailedLoadKeepsRowsAndHeadlineBesideTheFailure) {
    records.loadContextRecords(QStringLiteral("memory"));
    helper.complete(0, contextReply(R"({"memories": [{"id": "a"}, {"id": "b"}]})"));
    records.loadContextRecords(QStringLiteral("memory"));
    helper.complete(1, refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(recordIds(records.memoryRecords.get()), (QStringList{"a", "b"}));
    EXPECT_EQ(records.memoryHeadline.get(), "2 stored");
    EXPECT_EQ(records.memoryRecordsError.get(), "Server stopped");
    EXPECT_FALSE(records.memoryRecordsLoading.get());
}

// A second list load does not cancel the first, as a second search would. Both can still answer,
// and the order of the requests decides which answers count.
TEST_F(ContextRecords, listAnswersApplyInRequestOrder) {
    records.loadContextRecords(QStringLiteral("thread"));
    records.loadContextRecords(QStringLiteral("thread"));
    // The newer answer comes first and is applied; the older one that follows is dropped.
    helper.complete(1, contextReply(R"({"threads": [{"id": "new"}]})"));
    EXPECT_FALSE(records.threadRecordsLoading.get());
    helper.complete(0, contextReply(R"({"threads": [{"id": "old"}]})"));
    EXPECT_EQ(recordIds(records.threadRecords.get()), QStringList{"new"});
    EXPECT_EQ(records.threadHeadline.get(), "1 shown \u00B7 0 active");

    // In order, both apply, and the flag stays up until the newest has answered.
    records.loadContextRecords(QStringLiteral("thread"));
    // These are requests 2 and 3. Answering 2 first shows that an older answer is still applied
    // while no newer one has arrived.
    records.loadContextRecords(QStringLiteral("thread"));
    helper.complete(2, contextReply(R"({"threads": [{"id": "a"}]})"));
    EXPECT_EQ(recordIds(records.threadRecords.get()), QStringList{"a"});
    EXPECT_TRUE(records.threadRecordsLoading.get());
    // A refusal counts as the newest answer too: it lowers the flag that request 2 had to leave
    // up.
    helper.complete(3, refusal(QStringLiteral("Unauthorized")));
    EXPECT_EQ(records.threadRecordsError.get(), "Unauthorized");
    EXPECT_FALSE(records.threadRecordsLoading.get());
    // The memory side keeps its own order.
    records.loadContextRecords(QStringLiteral("memory"));
    // The helper's index runs on across kinds, so the first memory load is request 4. Its answer
    // applies although four thread requests came before it.
    helper.complete(4, contextReply(R"({"memories": [{"id": "m"}]})"));
    EXPECT_EQ(recordIds(records.memoryRecords.get()), QStringList{"m"});
}

// Each keystroke restarts the pause of 0.35 seconds. The last one comes 0.4 seconds after the
// first, so a pause that was not restarted would already have run out and sent "ab" or "abc".
TEST_F(ContextRecords, threeKeystrokesWithinThePauseGiveOneSearch) {
    type(QStringLiteral("memory"), QStringLiteral("ab"));
    clock.advance(0.2);
    type(QStringLiteral("memory"), QStringLiteral("abc"));
    clock.advance(0.2);
    type(QStringLiteral("memory"), QStringLiteral(" abcd\n"));
    // Stops a millisecond short of the pause, and the next step completes it. Together they pin
    // the length at 0.35 seconds after the last keystroke.
    clock.advance(0.349);
    EXPECT_EQ(helper.callCount(), 0);
    clock.advance(0.001);
    ASSERT_EQ(helper.callCount(), 1);
    // The query is trimmed before it is sent: " abcd\n" becomes "abcd".
    EXPECT_EQ(argumentsOf(0), (QStringList{"context-memories-search", "--query", "abcd", "--limit", "20"}));
    EXPECT_FALSE(helper.request(0).timeoutSeconds);
    EXPECT_TRUE(records.memorySearching.get());
    helper.complete(0, contextReply(R"({"hits": [{"id": "m1", "summary": "One"}, "x", {"id": 3}, {"id": "m2"}],
                                        "semanticAvailable": "true"})"));
    // Entries that are not objects, or whose id is not a string, are skipped without failing the
    // whole answer: "x" and {"id": 3} go, m1 and m2 stay.
    EXPECT_EQ(hitIds(records.memorySearchHits.get()), (QStringList{"m1", "m2"}));
    // Only a JSON boolean counts. The string "true" reads as false, which shows here because the
    // memory flag starts as true.
    EXPECT_FALSE(records.memorySemanticAvailable.get());
    EXPECT_FALSE(records.memorySearching.get());
    clock.advance(5);
    EXPECT_EQ(helper.callCount(), 1);
}

// The running search is cancelled by the next keystroke itself, not by the request that follows
// after the pause. The searching flag stays up through that pause, so it does not flicker between
// the two.
TEST_F(ContextRecords, aSupersededSearchIsCancelledSilentlyAndItsLateAnswerChangesNothing) {
    type(QStringLiteral("thread"), QStringLiteral("ab"));
    clock.advance(0.4);
    ASSERT_EQ(helper.callCount(), 1);
    EXPECT_EQ(helper.request(0).subcommand(), "context-threads-search");
    type(QStringLiteral("thread"), QStringLiteral("abc"));
    EXPECT_TRUE(helper.isCancelled(0));
    // Lets the cancelled run come to its end, so that an error or a lowered flag it left behind
    // would show in the next checks.
    processPendingEvents();
    EXPECT_FALSE(records.threadSearchError.get());
    EXPECT_TRUE(records.threadSearching.get());
    // A late answer of the cancelled search changes nothing, the searching flag included.
    helper.complete(0, contextReply(R"({"hits": [{"id": "old"}], "semanticAvailable": true})"));
    EXPECT_TRUE(records.threadSearchHits->isEmpty());
    EXPECT_FALSE(records.threadSemanticAvailable.get());
    EXPECT_TRUE(records.threadSearching.get());
    clock.advance(0.35);
    ASSERT_EQ(helper.callCount(), 2);
    EXPECT_EQ(argumentsOf(1).at(2), "abc");
    // The search that is still current does report its failure, in contrast to the cancelled one
    // above.
    helper.complete(1, refusal(QStringLiteral("The query is too short.")));
    EXPECT_EQ(records.threadSearchError.get(), "The query is too short.");
    EXPECT_FALSE(records.threadSearching.get());
}

// The first answer turns the meaning flag from its starting true to false. Finding it still false
// after the short query proves that clearing the search does not reset it.
TEST_F(ContextRecords, aShortQueryClearsTheSearchButKeepsTheMeaningFlag) {
    type(QStringLiteral("memory"), QStringLiteral("abc"));
    clock.advance(0.35);
    helper.complete(0, contextReply(R"({"hits": [{"id": "m"}], "semanticAvailable": false})"));
    // Set by hand, since the search succeeded and left no error whose clearing could be seen.
    records.memorySearchError.set(QStringLiteral("old"));
    // Trimmed, " a " has one character, and a search needs two. The hits and the error go at once,
    // without waiting for the pause.
    type(QStringLiteral("memory"), QStringLiteral(" a "));
    EXPECT_FALSE(records.isMemoryQueryActive());
    EXPECT_TRUE(records.memorySearchHits->isEmpty());
    EXPECT_FALSE(records.memorySearchError.get());
    EXPECT_FALSE(records.memorySearching.get());
    EXPECT_FALSE(records.memorySemanticAvailable.get());
    clock.advance(1);
    EXPECT_EQ(helper.callCount(), 1);
    // Length is counted in characters as the user sees them. The letter e with a combining accent
    // is two code points but one character, so it stays too short; the emoji and x below make two,
    // just enough.
    records.threadQuery.set(QStringLiteral("e\u0301"));
    EXPECT_FALSE(records.isThreadQueryActive());
    records.threadQuery.set(QStringLiteral("\U0001F600x"));
    EXPECT_TRUE(records.isThreadQueryActive());
}

// The visible hits are sorted anew from the stored ones whenever they are asked for. Changing the
// recency choice therefore needs no new search, and the stored list keeps the order of the answer.
TEST_F(ContextRecords, visibleHitsFollowTheSharedRecencyOverDayOnlyIsoAndEmptyStamps) {
    records.memorySearchHits.set(ContextSearchHit::decodeList("memory", contextDetails(R"({"hits": [
        {"id": "day", "created_at": "2025-06-10", "score": 0.1},
        {"id": "iso", "created_at": "2025-06-01T08:00:00Z", "score": 0.2},
        {"id": "none", "created_at": "", "score": 0.9},
        {"id": "junk", "created_at": "soon", "score": 0.5}]})").value("hits")));
    EXPECT_EQ(hitIds(records.visibleMemorySearchHits()), (QStringList{"day", "iso", "none", "junk"}));
    // Only the dated hits swap: 1 June now comes before 10 June. "none" and "junk" have no
    // readable date and stay last in either direction, in the order they arrived.
    recencyOwner.searchRecency.set(SearchRecency::oldest);
    EXPECT_EQ(hitIds(records.visibleMemorySearchHits()), (QStringList{"iso", "day", "none", "junk"}));
    // By match, dates no longer matter and the highest score leads: 0.9, 0.5, 0.2, 0.1.
    recencyOwner.searchRecency.set(SearchRecency::match);
    EXPECT_EQ(hitIds(records.visibleMemorySearchHits()), (QStringList{"none", "junk", "iso", "day"}));
    EXPECT_EQ(hitIds(records.memorySearchHits.get()), (QStringList{"day", "iso", "none", "junk"}));
    EXPECT_EQ(helper.callCount(), 0);

    // A thread goes by its last-seen stamp, not its creation stamp.
    records.threadSearchHits.set(ContextSearchHit::decodeList("thread", contextDetails(R"({"hits": [
        {"id": "a", "created_at": "2025-01-01", "last_seen": "2025-03-01", "score": 1},
        {"id": "b", "created_at": "2025-02-01", "score": 1}]})").value("hits")));
    // By creation b would lead, February against January. The last-seen stamp of 1 March puts a
    // first, and the equal scores cannot decide it.
    recencyOwner.searchRecency.set(SearchRecency::newest);
    EXPECT_EQ(hitIds(records.visibleThreadSearchHits()), (QStringList{"a", "b"}));
}

// Opening shows the listed record before the helper has answered, then asks for the full one by
// id. The full record takes its title from "summary" and its body from "content".
TEST_F(ContextRecords, openingShowsTheRecordAtOnceAndAFullOneReplacesIt) {
    // A note left over from an earlier copy, so that opening can be seen to clear it.
    core.copyNote.set(QStringLiteral("Copied as grounded context"));
    records.openContextRecord(listed(QStringLiteral("m1")), QStringLiteral("memory"));
    EXPECT_EQ(records.contextDetail->value().title, "Listed");
    EXPECT_EQ(records.contextDetailKind.get(), "memory");
    EXPECT_TRUE(records.contextDetailLoading.get());
    EXPECT_FALSE(core.copyNote.get());
    EXPECT_TRUE(records.contextRouteActive());
    ASSERT_EQ(helper.callCount(), 1);
    EXPECT_EQ(argumentsOf(0), (QStringList{"context-memories", "--id", "m1"}));
    EXPECT_FALSE(helper.request(0).timeoutSeconds);
    helper.complete(0, contextReply(R"({"id": "m1", "summary": "Full", "content": "Body", "filePath": "/c/m1.md"})"));
    EXPECT_EQ(records.contextDetail->value().body, "Body");
    EXPECT_EQ(records.contextDetail->value().filePath, "/c/m1.md");
    EXPECT_FALSE(records.contextDetailLoading.get());
}

// A fetched record without a title does not replace the listed one, and this is not reported as an
// error. A refusal keeps the listed record as well, but shows its message beside it.
TEST_F(ContextRecords, anEmptyFetchedTitleKeepsTheRecordShown) {
    records.openContextRecord(listed(QStringLiteral("m1")), QStringLiteral("memory"));
    helper.complete(0, contextReply(R"({"id": "m1", "summary": "", "content": "Body"})"));
    EXPECT_EQ(records.contextDetail->value().title, "Listed");
    EXPECT_FALSE(records.contextDetailError.get());
    EXPECT_FALSE(records.contextDetailLoading.get());
    records.openContextRecord(listed(QStringLiteral("t1")), QStringLiteral("thread"));
    EXPECT_EQ(argumentsOf(1), (QStringList{"context-threads", "--id", "t1"}));
    helper.complete(1, refusal(QStringLiteral("No such thread.")));
    EXPECT_EQ(records.contextDetail->value().title, "Listed");
    EXPECT_EQ(records.contextDetailError.get(), "No such thread.");
}

// Opening B cancels the fetch of A at once. The late answer for A must neither replace B nor lower
// the loading flag, which now belongs to B's fetch.
TEST_F(ContextRecords, openingAThenBDropsAsAnswer) {
    records.openContextRecord(listed(QStringLiteral("A")), QStringLiteral("memory"));
    records.openContextRecord(listed(QStringLiteral("B")), QStringLiteral("memory"));
    EXPECT_TRUE(helper.isCancelled(0));
    helper.complete(0, contextReply(R"({"id": "A", "summary": "A full"})"));
    EXPECT_EQ(records.contextDetail->value().id, "B");
    EXPECT_TRUE(records.contextDetailLoading.get());
    helper.complete(1, contextReply(R"({"id": "B", "summary": "B full"})"));
    EXPECT_EQ(records.contextDetail->value().title, "B full");
    EXPECT_FALSE(records.contextDetailLoading.get());

    // The same record opened again: the first fetch's late end leaves the second's flag alone.
    records.openContextRecord(listed(QStringLiteral("B")), QStringLiteral("memory"));
    // Both fetches ask for id B, so the id cannot tell the outdated one from the current one. The
    // end of the first must still be recognised as outdated, or the flag would drop while the
    // second is running.
    records.openContextRecord(listed(QStringLiteral("B")), QStringLiteral("memory"));
    processPendingEvents();
    EXPECT_TRUE(records.contextDetailLoading.get());
}

// Closing does not wait for the fetch: the record, its kind, the flag and the copy note are
// cleared within the call. Neither the cancelled end nor a late refusal may bring the route back.
TEST_F(ContextRecords, closingMidFetchClosesAtOnceAndTheFetchEndsSilently) {
    records.openContextRecord(listed(QStringLiteral("A")), QStringLiteral("thread"));
    core.copyNote.set(QStringLiteral("note"));
    records.closeContextDetail();
    EXPECT_TRUE(helper.isCancelled(0));
    EXPECT_FALSE(records.contextDetail.get());
    EXPECT_FALSE(records.contextDetailKind.get());
    EXPECT_FALSE(records.contextDetailLoading.get());
    EXPECT_FALSE(core.copyNote.get());
    EXPECT_FALSE(records.contextRouteActive());
    processPendingEvents();
    helper.complete(0, refusal(QStringLiteral("late")));
    EXPECT_FALSE(records.contextDetailError.get());
    EXPECT_FALSE(records.contextRouteActive());
    // The route counts as active as soon as an error is set, even an empty one. What matters is
    // whether the optional holds a value, not its text.
    records.contextDetailError.set(QString());
    EXPECT_TRUE(records.contextRouteActive());
}

// The heading's word comes from the kind of the open record, not from the record being copied.
// With nothing open it is "Memory"; once a thread is open, the same id 42 is headed "Thread".
TEST_F(ContextRecords, copyWritesTheQuotedBlockByteForByte) {
    const ContextRecord record{"42", "Title", "note \u00B7 2025-05-01", "Prefers morning meetings", "", std::nullopt,
                               0,    false};
    records.copyContextRecord(record);
    ContextRecord bare = record;
    // Without a subtitle the parentheses are left out. Without a body the title is quoted instead,
    // and if that is empty too, an empty line stays between the quotes.
    bare.subtitle.clear();
    bare.body.clear();
    // Opening clears the copy note, so the note checked at the end comes from the copies made
    // after this.
    records.openContextRecord(listed(QStringLiteral("t")), QStringLiteral("thread"));
    records.copyContextRecord(bare);
    bare.title.clear();
    records.copyContextRecord(bare);
    ASSERT_EQ(desktop.clipboard.copies.size(), 3);
    EXPECT_EQ(desktop.clipboard.copies.at(0).toUtf8(),
              QByteArray("Memory 42 (note \xC2\xB7 2025-05-01)\n\n\"\"\"\nPrefers morning meetings\n\"\"\""));
    EXPECT_EQ(desktop.clipboard.copies.at(1).toUtf8(), QByteArray("Thread 42\n\n\"\"\"\nTitle\n\"\"\""));
    EXPECT_EQ(desktop.clipboard.copies.at(2).toUtf8(), QByteArray("Thread 42\n\n\"\"\"\n\n\"\"\""));
    EXPECT_EQ(core.copyNote.get(), "Copied as grounded context");
}

// A record with no path and one with an empty path are both ignored without an effect; only the
// third call reaches the file manager.
TEST_F(ContextRecords, revealShowsOnlyARecordWithAFile) {
    ContextRecord record = listed(QStringLiteral("m"));
    records.revealContextRecord(record);
    record.filePath = QString();
    records.revealContextRecord(record);
    record.filePath = QStringLiteral("/ctx/memory/m.md");
    records.revealContextRecord(record);
    EXPECT_EQ(desktop.fileRevealer.revealed, QStringList{"/ctx/memory/m.md"});
}

// Uses the state that the model built, not the fixture's own records, to check that the model
// hands it the desktop's file revealer.
TEST_F(ContextRecords, theModelOwnsOneStateThatRevealsThroughTheFileManager) {
    ContextRecord record = listed(QStringLiteral("m"));
    record.filePath = QStringLiteral("/ctx/memory/m.md");
    model().contextRecords().revealContextRecord(record);
    EXPECT_EQ(desktop.fileRevealer.revealed, QStringList{"/ctx/memory/m.md"});
}

// Has one request of each sort in flight when the model goes: a list load, a search and a record
// fetch.
TEST_F(ContextRecords, aModelTornDownStopsItsListSearchAndFetch) {
    ContextRecordsState& owned = model().contextRecords();
    owned.loadContextRecords(QStringLiteral("memory"));
    owned.threadQuery.set(QStringLiteral("launch"));
    owned.scheduleContextSearch(QStringLiteral("thread"));
    // Carries the search past its pause so that it is a real request. Otherwise it would still be
    // a waiting timer, and only two calls would exist.
    clock.advance(0.35);
    owned.openContextRecord(listed(QStringLiteral("m")), QStringLiteral("memory"));
    ASSERT_EQ(helper.callCount(), 3);
    // The reference owned dangles from here on, so the checks below read only the helper, which
    // belongs to the fixture.
    destroyModel();
    for (qsizetype index = 0; index < 3; ++index) EXPECT_TRUE(helper.isCancelled(index)) << index;
}

}  // namespace
