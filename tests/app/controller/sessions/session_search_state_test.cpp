// The two-stage session search: local hits at every change, one helper search after a 350 ms
// pause, stale and failed answers, the merge and the visible order.
#include <gtest/gtest.h>

#include "session_fixture.h"
#include "support-app/printers.h"

namespace {

// The local list holds two names that contain "abc" and one that does not. Queries such as "zzz"
// match nothing locally, which is how a test reaches the indicator and the errors that local hits
// would hide.
class SessionSearch : public SessionStatesFixture {
protected:
    SessionSearch() {
        list.claudeSessions.set({sessionRow(R"({"id": "a", "name": "abc parser", "updatedAt": "2025-03-10T00:00:00Z"})"),
                                 sessionRow(R"({"id": "b", "name": "abcd tool", "createdAt": "2025-03-12T00:00:00Z"})"),
                                 sessionRow(R"({"id": "c", "name": "unrelated"})")});
    }
    // The query is set first because scheduleSessionSearch() takes no argument and has to find it
    // in the state.
    void type(const QString& query) {
        search.sessionQuery.set(query);
        search.scheduleSessionSearch();
    }
    // Compares the bare sessionId. The test of short ids uses session.id instead, where the
    // provider stands in front, as in "claude:9c9c9c9c".
    QStringList hitIds(const QList<SessionSearchHit>& hits) const {
        QStringList ids;
        for (const SessionSearchHit& hit : hits) ids << hit.session.sessionId;
        return ids;
    }
    // The second argument is raw JSON members placed after the hits, so leaving it out gives a
    // reply that says nothing about semanticAvailable.
    static HelperResult searchReply(const QByteArray& hitsJSON, const QByteArray& more = {}) {
        return detailsReply("{\"hits\": " + hitsJSON + (more.isEmpty() ? "" : ", " + more) + "}");
    }
};

TEST_F(SessionSearch, typingWithinThePauseRunsOneHelperSearchForTheLastQuery) {
    type(QStringLiteral("ab"));
    EXPECT_EQ(hitIds(search.sessionSearchHits.get()), (QStringList{"a", "b"}));
    clock.advance(0.2);
    // Emptied by hand, so the check after the next query proves that local hits are computed again
    // at once and are not left over.
    search.sessionSearchHits.set({});
    type(QStringLiteral("abc"));
    EXPECT_EQ(hitIds(search.sessionSearchHits.get()), (QStringList{"a", "b"}));
    clock.advance(0.2);
    // By now 0.4 seconds have passed since the first query and still no search has run, because
    // each change starts the pause afresh. The spaces are trimmed, both for the local match and
    // for the helper's --query.
    type(QStringLiteral(" abcd "));
    EXPECT_EQ(hitIds(search.sessionSearchHits.get()), QStringList{"b"});
    clock.advance(0.349);
    EXPECT_EQ(helper.callCount(), 0);
    clock.advance(0.001);
    ASSERT_EQ(helper.callCount(), 1);
    EXPECT_EQ(argumentsOf(0), (QStringList{"claude-sessions-search", "--query", "abcd", "--limit", "20"}));
    EXPECT_EQ(helper.request(0).timeoutSeconds, 12);
    // Local hits are shown, so no progress indicator.
    EXPECT_FALSE(search.sessionSearching.get());
    // One pause leads to one search; without a new query nothing runs again.
    clock.advance(5);
    EXPECT_EQ(helper.callCount(), 1);
}

TEST_F(SessionSearch, aShortQueryClearsEverythingButTheMeaningFlag) {
    type(QStringLiteral("zzz"));
    clock.advance(0.35);
    EXPECT_TRUE(search.sessionSearching.get());
    // Gives the flag and its reason values that differ from the start, so the test can show that a
    // short query clears the reason but keeps the flag.
    helper.complete(0, searchReply("[]", R"("semanticAvailable": false, "semanticReason": "server_too_old")"));
    ASSERT_FALSE(search.sessionSemanticAvailable.get());
    search.sessionSearchError.set(QStringLiteral("x"));
    // Trimmed, this is one character, below the minimum of two, so it also schedules no search.
    type(QStringLiteral(" a "));
    EXPECT_FALSE(search.isSessionQueryActive());
    EXPECT_TRUE(search.sessionSearchHits->isEmpty());
    EXPECT_FALSE(search.sessionSearchError.get());
    EXPECT_FALSE(search.sessionSearching.get());
    EXPECT_FALSE(search.sessionSemanticReason.get());
    EXPECT_FALSE(search.sessionSemanticAvailable.get());
    clock.advance(1);
    EXPECT_EQ(helper.callCount(), 1);
    // Two characters as the user sees them, however many code units.
    search.sessionQuery.set(QStringLiteral("e\u0301"));
    EXPECT_FALSE(search.isSessionQueryActive());
    // The emoji takes two code units, so this is three units but two visible characters, which is
    // enough.
    search.sessionQuery.set(QStringLiteral("\U0001F600x"));
    EXPECT_TRUE(search.isSessionQueryActive());
}

TEST_F(SessionSearch, aNewQueryCancelsTheRunningSearchAndItsAnswerIsDropped) {
    type(QStringLiteral("zzz"));
    clock.advance(0.35);
    ASSERT_EQ(helper.callCount(), 1);
    type(QStringLiteral("zzzz"));
    // The cancel comes with the new query itself, not when its pause ends.
    EXPECT_TRUE(helper.isCancelled(0));
    clock.advance(0.35);
    ASSERT_EQ(helper.callCount(), 2);
    EXPECT_TRUE(search.sessionSearching.get());
    // A late answer for the old query (the scripted runner still delivers it) changes nothing and
    // does not clear the newer search's indicator.
    helper.complete(0, searchReply(R"([{"id": "old", "score": 0.9}])"));
    EXPECT_TRUE(search.sessionSearchHits->isEmpty());
    EXPECT_TRUE(search.sessionSearching.get());
    // An empty semanticReason counts as no reason, so no blank explanation is left to show.
    helper.complete(1, searchReply(R"([{"id": "new", "score": 0.5}])", R"("semanticAvailable": true, "semanticReason": "")"));
    EXPECT_EQ(hitIds(search.sessionSearchHits.get()), QStringList{"new"});
    EXPECT_FALSE(search.sessionSearching.get());
    EXPECT_TRUE(search.sessionSemanticAvailable.get());
    EXPECT_FALSE(search.sessionSemanticReason.get());
}

// A failed search matters only when there is nothing else to show: "abc" keeps its two local hits
// and hides the refusal, while "qqq" has none and shows the timeout. The indicator goes off in
// both cases.
TEST_F(SessionSearch, failuresShowOnlyWithoutLocalHits) {
    type(QStringLiteral("abc"));
    clock.advance(0.35);
    helper.complete(0, refusal(QStringLiteral("Unauthorized")));
    EXPECT_EQ(hitIds(search.sessionSearchHits.get()), (QStringList{"a", "b"}));
    EXPECT_FALSE(search.sessionSearchError.get());
    EXPECT_FALSE(search.sessionSearching.get());

    type(QStringLiteral("qqq"));
    clock.advance(0.35);
    helper.complete(1, HelperClientError::timedOut());
    EXPECT_EQ(search.sessionSearchError.get(), HelperClientError::timedOut().errorDescription());
    EXPECT_FALSE(search.sessionSearching.get());
    // Meaning-search state keeps its values across failures.
    EXPECT_TRUE(search.sessionSemanticAvailable.get());
}

TEST_F(SessionSearch, helperHitsMergeOnePerSessionLocalWinningTies) {
    type(QStringLiteral("abc"));
    // Read from the state so that the helper's hit for the same session can be given exactly this
    // score.
    const double localScore = search.sessionSearchHits->at(0).score;
    clock.advance(0.35);
    // 17 significant digits bring a double back from text unchanged. With fewer, the scores could
    // differ slightly and there would be no tie to test.
    const QByteArray hits = "[{\"id\": \"a\", \"snippet\": \"helper a\", \"score\": " + QByteArray::number(localScore, 'g', 17) +
                            "}, {\"id\": \"b\", \"snippet\": \"helper b\", \"score\": 5}, {\"id\": \"d\", \"score\": 0.01},"
                            " {\"snippet\": \"no row\"}, {\"id\": \"d\", \"score\": 0.5}]";
    helper.complete(0, searchReply(hits));
    const QList<SessionSearchHit>& merged = search.sessionSearchHits.get();
    // b leads with the helper's score of 5, a keeps its local score, and d appears once with the
    // better of 0.01 and 0.5. The hit without an id names no session and is dropped.
    EXPECT_EQ(hitIds(merged), (QStringList{"b", "a", "d"}));
    EXPECT_EQ(merged.at(0).snippet, QStringLiteral("helper b"));
    EXPECT_EQ(merged.at(1).snippet, QStringLiteral("abc parser"));  // the local hit won the tie
    EXPECT_DOUBLE_EQ(merged.at(2).score, 0.5);
    EXPECT_FALSE(search.sessionSemanticAvailable.get());  // missing counts as unavailable

    // A reload of the list leaves the shown hits alone.
    list.claudeSessions.set({});
    EXPECT_EQ(hitIds(search.sessionSearchHits.get()), (QStringList{"b", "a", "d"}));
}

TEST_F(SessionSearch, visibleHitsFollowTheRecencyChoiceByUpdatedThenCreatedDates) {
    // Merging with an empty second list gives the hits in the form that the state normally holds.
    search.sessionSearchHits.set(SessionSearchState::mergeSessionHits(
        {SessionSearchHit{sessionRow(R"({"id": "a", "updatedAt": "2025-03-10T00:00:00Z"})"), {}, "keyword", 0.9},
         SessionSearchHit{sessionRow(R"({"id": "b", "createdAt": "2025-03-12T00:00:00Z"})"), {}, "keyword", 0.5},
         SessionSearchHit{sessionRow(R"({"id": "c"})"), {}, "keyword", 0.7}},
        {}));
    // The newest come first by default. b has no updatedAt, so its createdAt of 12 March counts
    // and puts it ahead of a, updated on 10 March. c has no date and comes last, here and under
    // oldest.
    EXPECT_EQ(hitIds(search.visibleSessionSearchHits()), (QStringList{"b", "a", "c"}));
    search.searchRecency.set(SearchRecency::oldest);
    EXPECT_EQ(hitIds(search.visibleSessionSearchHits()), (QStringList{"a", "b", "c"}));
    search.searchRecency.set(SearchRecency::match);
    // Dates no longer count here, so the scores 0.9, 0.7 and 0.5 give the order.
    EXPECT_EQ(hitIds(search.visibleSessionSearchHits()), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(search.sessionClock.get(), SessionClock::updated);
}

// A short id may stand for a listed session only if it fits exactly one of the same provider.
// 3f2a9c1e fits one, 0b7e41d2 fits two, and 9c9c9c9c fits only a codex row while the hit itself is
// a claude one.
TEST_F(SessionSearch, aHelperHitNamingASessionByAShortIdIsThatSessionOnce) {
    list.claudeSessions.set({sessionRow(R"({"id": "3f2a9c1e-77aa-4b1d-9c3e-0a1b2c3d4e5f", "name": "Claude plan",
                                            "workspace": "kiv"})"),
                             sessionRow(R"({"id": "0b7e41d2-aaaa-4c1d-8000-000000000001", "name": "claude twin one"})"),
                             sessionRow(R"({"id": "0b7e41d2-bbbb-4c1d-8000-000000000002", "name": "claude twin two"})"),
                             sessionRow(R"({"id": "9c9c9c9c-0000-4000-8000-000000000003", "provider": "codex",
                                            "name": "unrelated"})")});
    type(QStringLiteral("claude"));
    ASSERT_EQ(search.sessionSearchHits->size(), 3);
    clock.advance(0.35);
    helper.complete(0, searchReply(R"([
        {"id": "3F2A9C1E", "name": "Claude plan, as the helper titles it", "snippet": "…the plan for Claude…", "score": 2},
        {"id": "0b7e41d2", "name": "claude twin", "snippet": "either twin", "score": 0.1},
        {"id": "9c9c9c9c", "name": "a Claude row of another session", "snippet": "other", "score": 0.2},
        {"id": "9c9c9c9c", "name": "the same again", "snippet": "again", "score": 0.1}])"));
    const QList<SessionSearchHit>& merged = search.sessionSearchHits.get();
    // Collected with the provider in front, since the last case differs from the listed row by
    // provider as well.
    QStringList ids;
    for (const SessionSearchHit& hit : merged) ids << hit.session.id;
    // Upper or lower case, eight characters or the whole id: one session, shown by its listed row
    // with the helper's better snippet; a short id of two listed sessions merges with neither, and
    // the same short id under another provider is another session.
    EXPECT_EQ(ids, (QStringList{"claude:3f2a9c1e-77aa-4b1d-9c3e-0a1b2c3d4e5f",
                                "claude:0b7e41d2-aaaa-4c1d-8000-000000000001",
                                "claude:0b7e41d2-bbbb-4c1d-8000-000000000002", "claude:9c9c9c9c", "claude:0b7e41d2"}));
    EXPECT_EQ(merged.at(0).snippet, QStringLiteral("…the plan for Claude…"));
    // The listed row wins over the helper's for title and workspace, although the helper's hit has
    // the higher score and supplies the snippet.
    EXPECT_EQ(merged.at(0).session.title(), QStringLiteral("Claude plan"));
    EXPECT_EQ(merged.at(0).session.workspace, QStringLiteral("kiv"));
    // Both hits for 9c9c9c9c name the same session, so the one scoring 0.2 stays and the one
    // scoring 0.1 goes.
    EXPECT_EQ(merged.at(3).snippet, QStringLiteral("other"));
}

TEST_F(SessionSearch, mergingKeepsTheWholeIdWhicheverHitScoresHigher) {
    // The row's own JSON serves as the snippet, so every hit has a different one.
    const auto hit = [](const char* row, double score) {
        return SessionSearchHit{sessionRow(row), QString::fromUtf8(row), QStringLiteral("keyword"), score};
    };
    // The best score and the best id come from different hits: 0.95 from the short id and the
    // whole id from the hit scoring 0.9. The score must not bring the short id back with it. "abc"
    // gets no entry of its own, while the cursor hit does, because its provider differs.
    const QList<SessionSearchHit> merged = SessionSearchState::mergeSessionHits(
        {hit(R"({"id": "abcdef12"})", 0.3)},
        {hit(R"({"id": "ABCDEF12-3456", "name": "whole"})", 0.9), hit(R"({"id": "abcdef12"})", 0.95),
         hit(R"({"id": "abc"})", 0.1), hit(R"({"id": "abcdef12", "provider": "cursor"})", 0.2)});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged.at(0).session.sessionId, QStringLiteral("ABCDEF12-3456"));
    EXPECT_DOUBLE_EQ(merged.at(0).score, 0.95);
    EXPECT_EQ(merged.at(1).session.provider, QStringLiteral("cursor"));
}

}  // namespace
