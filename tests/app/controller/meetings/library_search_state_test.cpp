// The library search: one request after a 350 ms pause in typing, the query only as the value of
// "--query", the domain filter, answers of older requests dropped, failures and the hit order.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Drives the library search with a manual clock and a scripted helper. Typing stores the query and
// schedules a search, the clock is moved past the pause, and the recorded request is then answered
// by hand. The published hits, error, searching flag and semantic flag are checked after each
// step, and the visible list is sorted from the hits on request. Hits are built with the month cut
// from the date, so "2026-03-01" gives "2026-03".
JSONObject searchHit(const QString& filename, const QString& date, double score) {
    return JSONObject{{"filename", filename}, {"month", date.left(7)}, {"date", date}, {"score", JSONValue(score)}};
}

// Without a value the key is left out of the reply altogether, which is a different input from an
// explicit false.
HelperResult hitsReply(const JSONArray& hits, std::optional<bool> semantic = std::nullopt) {
    JSONObject details{{"hits", hits}};
    if (semantic) details.insert(QStringLiteral("semanticAvailable"), JSONValue(*semantic));
    return ScriptedHelperRunner::success(details, QStringLiteral("Meeting lookup ready"));
}

class LibrarySearch : public ControllerFixture {
protected:
    LibrarySearchState& search() { return model().librarySearch(); }
    // The order matters: scheduling takes no argument, so the new text has to be in place before
    // it is called.
    void type(const QString& query) {
        search().libraryQuery.set(query);
        search().scheduleLibrarySearch();
    }
    QStringList searchCalls() const {
        QStringList queries;
        for (qsizetype index = 0; index < helper.callCount(); ++index)
            if (helper.request(index).subcommand() == QLatin1String("meetings-library-search"))
                queries << helper.request(index).arguments.value(2);
        return queries;
    }
    QStringList hitFiles(const QList<LibrarySearchHit>& hits) const {
        QStringList files;
        for (const LibrarySearchHit& hit : hits) files << hit.meeting.filename;
        return files;
    }
};

TEST_F(LibrarySearch, threeKeystrokesWithinThePauseSendOneSearchForTheTrimmedText) {
    type(QStringLiteral(" b"));
    clock.advance(0.1);
    type(QStringLiteral(" bu"));
    clock.advance(0.1);
    type(QStringLiteral(" bud "));
    EXPECT_TRUE(search().isLibraryQueryActive());
    // The keystrokes fall at 0, 0.1 and 0.2 seconds, and the pause counts from the last one. At
    // 0.549 nothing has been sent; the next millisecond reaches 0.55 and sends the search.
    clock.advance(0.349);
    EXPECT_TRUE(searchCalls().isEmpty());
    EXPECT_FALSE(search().librarySearching.get()) << "nothing visible changes while waiting";
    clock.advance(0.001);
    ASSERT_EQ(searchCalls(), QStringList{"bud"});
    const HelperRequest& request = helper.request(latestCall(QStringLiteral("meetings-library-search")));
    EXPECT_EQ(request.arguments, (QStringList{"meetings-library-search", "--query", "bud", "--limit", "20"}));
    EXPECT_FALSE(request.timeoutSeconds);
    EXPECT_TRUE(search().librarySearching.get());
    // Far more than another pause goes by, which would bring out a timer left over from the first
    // two keystrokes.
    clock.advance(5);
    EXPECT_EQ(searchCalls().size(), 1);
}

TEST_F(LibrarySearch, aQueryOfOneCharacterClearsAtOnceAndSendsNothing) {
    type(QStringLiteral("budget"));
    clock.advance(0.35);
    // One hit is loaded first, so that the clearing below has something to remove.
    answer(QStringLiteral("meetings-library-search"), hitsReply({searchHit("a.md", "2026-03-01", 1)}, false));
    ASSERT_EQ(search().librarySearchHits->size(), 1);
    // " a " is a single character once trimmed, "é" is one character although it takes more than
    // one byte in UTF-8, and the last is empty. The minimum of two therefore counts characters of
    // the trimmed text.
    for (const QString& query : {QStringLiteral(" a "), QStringLiteral("é"), QString()}) {
        type(query);
        // The clock has not moved since the keystroke, so clearing does not wait for the pause.
        EXPECT_FALSE(search().isLibraryQueryActive()) << query.toStdString();
        EXPECT_TRUE(search().librarySearchHits->isEmpty());
        EXPECT_FALSE(search().librarySearchError.get());
        EXPECT_FALSE(search().librarySearching.get());
    }
    // Moves well past the pause to show that the short queries left no search scheduled.
    clock.advance(1);
    EXPECT_EQ(searchCalls().size(), 1);
    EXPECT_FALSE(search().librarySemanticAvailable.get()) << "the last answer's word on meaning stays";
}

TEST_F(LibrarySearch, aDomainOtherThanAllIsSentAfterTheLimit) {
    model().meetingLibrary().libraryDomainFilter.set(QStringLiteral("client_work"));
    // The query looks like an option itself. It still travels as the value right after "--query",
    // and the real domain option comes at the end.
    type(QStringLiteral("--domain"));
    clock.advance(0.35);
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meetings-library-search"))).arguments,
              (QStringList{"meetings-library-search", "--query", "--domain", "--limit", "20", "--domain", "client_work"}));
}

TEST_F(LibrarySearch, aQueryTheHelperRefusesShowsItsSentenceAsTheSearchError) {
    type(QStringLiteral("--limit"));
    clock.advance(0.35);
    const QString refusalText = QStringLiteral("--query must be at least 2 characters");
    answer(QStringLiteral("meetings-library-search"), refusal(refusalText));
    EXPECT_EQ(search().librarySearchError.get(), refusalText);
    EXPECT_TRUE(search().librarySearchHits->isEmpty());
    EXPECT_FALSE(search().librarySearching.get());
}

TEST_F(LibrarySearch, aLateAnswerOfAnOlderRequestIsDroppedAndTheFlagWaitsForTheNewest) {
    type(QStringLiteral("budget"));
    clock.advance(0.35);
    const qsizetype older = latestCall(QStringLiteral("meetings-library-search"));
    type(QStringLiteral("budget review"));
    // The clock has not advanced yet: the keystroke itself cancels the running search, before its
    // successor is sent.
    EXPECT_TRUE(helper.isCancelled(older)) << "a new keystroke stops the running helper";
    clock.advance(0.35);
    const qsizetype newer = latestCall(QStringLiteral("meetings-library-search"));
    // The old reply carries a hit and a true semantic flag, so either would be noticeable if it
    // got through.
    helper.complete(older, hitsReply({searchHit("old.md", "2026-03-01", 1)}, true));
    processPendingEvents();
    EXPECT_TRUE(search().librarySearchHits->isEmpty());
    EXPECT_TRUE(search().librarySearching.get());
    helper.complete(newer, hitsReply({searchHit("new.md", "2026-03-02", 1)}));
    EXPECT_EQ(hitFiles(search().librarySearchHits.get()), QStringList{"new.md"});
    EXPECT_FALSE(search().librarySemanticAvailable.get()) << "a reply without the flag reads as false";
    EXPECT_FALSE(search().librarySearching.get());
}

TEST_F(LibrarySearch, aFailureEmptiesTheHitsAndAReplyWithoutHitsIsNoError) {
    type(QStringLiteral("budget"));
    clock.advance(0.35);
    // A successful answer comes first, so the failure below has hits to remove and a true semantic
    // flag to leave alone.
    answer(QStringLiteral("meetings-library-search"), hitsReply({searchHit("a.md", "2026-03-01", 1)}, true));
    type(QStringLiteral("budgets"));
    clock.advance(0.35);
    answer(QStringLiteral("meetings-library-search"), refusal(QStringLiteral("Server stopped")));
    EXPECT_TRUE(search().librarySearchHits->isEmpty());
    EXPECT_EQ(search().librarySearchError.get(), "Server stopped");
    EXPECT_TRUE(search().librarySemanticAvailable.get());
    type(QStringLiteral("budgetz"));
    clock.advance(0.35);
    // Missing hits are read as an empty list, and the success also clears the error of the
    // previous search.
    answer(QStringLiteral("meetings-library-search"), ScriptedHelperRunner::success({}));
    EXPECT_TRUE(search().librarySearchHits->isEmpty());
    EXPECT_FALSE(search().librarySearchError.get());
}

TEST_F(LibrarySearch, hitsAreOrderedByTheSharedRecency) {
    type(QStringLiteral("budget"));
    clock.advance(0.35);
    // The undated hit comes first and has the highest score, so neither the reply's order nor the
    // score alone can explain the first two expectations.
    answer(QStringLiteral("meetings-library-search"),
           hitsReply({JSONObject{{"filename", "undated.md"}, {"month", "2026-03"}, {"score", JSONValue(9.0)}},
                      searchHit("low.md", "2026-03-02", 1), searchHit("high.md", "2026-03-02", 5),
                      searchHit("early.md", "2026-03-01", 5)}));
    Published<SearchRecency>& recency = model().sessionSearch().searchRecency;
    // This test has not set an order yet. The newer date leads, and the two hits of 2026-03-02 are
    // separated by score, 5 before 1.
    EXPECT_EQ(hitFiles(search().visibleLibrarySearchHits()), (QStringList{"high.md", "low.md", "early.md", "undated.md"}));
    recency.set(SearchRecency::oldest);
    // Turning the dates round leaves the other rules as they were: the higher score still leads
    // within a day, and the undated hit stays last rather than counting as oldest.
    EXPECT_EQ(hitFiles(search().visibleLibrarySearchHits()), (QStringList{"early.md", "high.md", "low.md", "undated.md"}));
    recency.set(SearchRecency::match);
    // Now the score decides: 9, 5, 5, 1. The tie at 5 goes to the newer date, so high.md precedes
    // early.md.
    EXPECT_EQ(hitFiles(search().visibleLibrarySearchHits()), (QStringList{"undated.md", "high.md", "early.md", "low.md"}));
}

}  // namespace
