// Today's glasses turns against the scripted helper: what a reply publishes, the statuses a
// failure ends in, what a quiet refresh leaves alone, refreshes answered out of order, the thumbnail
// hooks around a refresh, the copy of a turn and the reload after a message-era reset.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// QJsonDocument::object() gives an empty object for text that is not a JSON object, so a mistyped
// row here shows up as a reply without turns and not as a parse failure.
HelperResult recentTurnsReply(const QByteArray& json) {
    return ScriptedHelperRunner::success(*JSONValue::fromJson(QJsonDocument::fromJson(json).object()).objectValue(),
                                         QStringLiteral("Recent glasses messages ready"));
}

class RecentTurns : public ControllerFixture {
protected:
    RecentMessagesState& recent() { return model().recentTurns(); }
    CoreState& core() { return model().core(); }

    // Keeps the order of the published list, so comparing against a literal list checks the order
    // of the turns as well as their presence.
    QStringList queries() {
        QStringList texts;
        for (const GlassesTurn& turn : recent().recentMessages.get()) texts << turn.query;
        return texts;
    }
    // The refresh comes first because the answer is addressed to a recent-messages call by name
    // and needs one to go to. The list, status and date can be read as soon as this returns.
    void refreshWith(const QByteArray& json, bool quiet = false) {
        recent().refreshRecentMessages(quiet);
        answer(QStringLiteral("recent-messages"), recentTurnsReply(json));
    }
    // Gives the later steps a list, a date and a ready status to lose or keep. The comma goes
    // before each row but the first, which keeps the array valid JSON. A failed ASSERT here leaves
    // only this helper, and the calling test carries on.
    void showTenTurns() {
        QByteArray rows;
        for (int index = 0; index < 10; ++index) rows += (index ? "," : "") + QByteArray(R"({"query":"q"})");
        refreshWith(R"({"state":"ready","date":"2025-03-04","messages":[)" + rows + "]}");
        ASSERT_EQ(recent().recentMessages->size(), 10);
    }
};

TEST_F(RecentTurns, asksForThirtyTurnsWithoutATimeLimitAndShowsLoading) {
    recent().refreshRecentMessages();
    // Checked before any answer is given, so loading comes from the request itself.
    EXPECT_EQ(recent().recentGlassesStatus.get(), RecentGlassesStatus::loading);
    const qsizetype call = latestCall(QStringLiteral("recent-messages"));
    EXPECT_EQ(helper.request(call).arguments, (QStringList{"recent-messages", "--limit", "30"}));
    // An empty optional means the request carries no time limit at all, which is different from a
    // limit of zero seconds.
    EXPECT_EQ(helper.request(call).timeoutSeconds, std::nullopt);
}

TEST_F(RecentTurns, aReplyWithoutTurnsIsEmptyWhateverItsMessagesHold) {
    // An empty array, a null, an object where an array belongs and a missing key must all read as
    // no turns. The state says ready each time, so the empty status has to come from the turns and
    // not from the state word.
    for (const char* messages : {R"("messages":[])", R"("messages":null)", R"("messages":{})", R"("other":1)"}) {
        refreshWith(QByteArray(R"({"state":"ready",)") + messages + "}");
        EXPECT_TRUE(recent().recentMessages->isEmpty()) << messages;
        EXPECT_EQ(recent().recentGlassesStatus.get(), RecentGlassesStatus::empty) << messages;
    }
}

TEST_F(RecentTurns, anEmptyStateStillPublishesItsTurnsAndNonObjectsAreDropped) {
    // The number and the string between the two objects are skipped without losing the turn after
    // them. The status still follows the state word, so a ready status needs both the word ready
    // and at least one turn.
    refreshWith(R"({"state":"empty","messages":[{"query":"a"},3,"x",{"query":"b"}]})");
    EXPECT_EQ(queries(), QStringList({"a", "b"}));
    EXPECT_EQ(recent().recentGlassesStatus.get(), RecentGlassesStatus::empty);
    refreshWith(R"({"state":"ready","messages":[{"query":"c"}],"date":"2025-03-04"})");
    EXPECT_EQ(recent().recentGlassesStatus.get(), RecentGlassesStatus::ready);
    EXPECT_EQ(recent().recentGlassesDate.get(), QStringLiteral("2025-03-04"));
    // The reply before this one set a date, so a null has to clear it and not merely leave it as
    // it was.
    refreshWith(R"({"state":"ready","messages":[{"query":"c"}],"date":null})");
    EXPECT_FALSE(recent().recentGlassesDate.get());
}

TEST_F(RecentTurns, failureStatusesFollowTheTextInAnyCase) {
    // The text is searched for the words anywhere and in any case, as the fourth row shows with
    // the word inside a quoted response. The fifth row holds both phrases and settles the order: a
    // stopped server wins over unauthorized.
    const QList<std::pair<const char*, RecentGlassesStatus>> cases{
        {"Server stopped", RecentGlassesStatus::serverStopped},
        {"SERVER STOPPED", RecentGlassesStatus::serverStopped},
        {"Unauthorized", RecentGlassesStatus::unauthorized},
        {"The helper returned an invalid response: {\"x\":\"unauthorized\"}", RecentGlassesStatus::unauthorized},
        {"Unauthorized: Server stopped", RecentGlassesStatus::serverStopped},
        {"Kiv Control helper is missing from the app bundle.", RecentGlassesStatus::error}};
    for (const auto& [message, status] : cases)
        EXPECT_EQ(RecentMessagesState::failureStatus(QString::fromUtf8(message)), status) << message;
}

TEST_F(RecentTurns, aFailureEmptiesTheListKeepsTheDateAndPostsTheText) {
    // The ten turns and the date 2025-03-04 have to be on show first, otherwise an emptied list
    // and a kept date would prove nothing.
    showTenTurns();
    recent().refreshRecentMessages();
    answer(QStringLiteral("recent-messages"), refusal(QStringLiteral("Server stopped")));
    EXPECT_TRUE(recent().recentMessages->isEmpty());
    EXPECT_EQ(recent().recentGlassesDate.get(), QStringLiteral("2025-03-04"));
    EXPECT_EQ(recent().recentGlassesStatus.get(), RecentGlassesStatus::serverStopped);
    EXPECT_EQ(core().notice.get(), QStringLiteral("Server stopped"));
    // A failed refresh speaks through the notice alone; the shared error stays unset.
    EXPECT_FALSE(core().error.get());

    recent().refreshRecentMessages();
    // This failure's text names neither a stopped server nor a refused login, so it falls through
    // to the general error status and replaces serverStopped from the step before.
    answer(QStringLiteral("recent-messages"), HelperClientError::helperMissing());
    EXPECT_EQ(recent().recentGlassesStatus.get(), RecentGlassesStatus::error);
}

TEST_F(RecentTurns, aQuietRefreshShowsNoLoadingAndLeavesNoticeAndErrorAlone) {
    showTenTurns();
    core().notice.set(QStringLiteral("kept notice"));
    core().error.set(QStringLiteral("kept error"));
    recent().refreshRecentMessages(true);
    // The request is still unanswered here. The status is the one showTenTurns left, so a quiet
    // refresh keeps the old list's status until its reply arrives.
    EXPECT_EQ(recent().recentGlassesStatus.get(), RecentGlassesStatus::ready);
    answer(QStringLiteral("recent-messages"), refusal(QStringLiteral("Unauthorized")));
    // Quiet holds back the notice but not the status, which still moves to unauthorized.
    EXPECT_EQ(recent().recentGlassesStatus.get(), RecentGlassesStatus::unauthorized);
    EXPECT_EQ(core().notice.get(), QStringLiteral("kept notice"));
    // A quiet success must not clear the error either, unlike the refresh in the next test.
    refreshWith(R"({"state":"ready","messages":[{"query":"a"}]})", true);
    EXPECT_EQ(core().error.get(), QStringLiteral("kept error"));
}

TEST_F(RecentTurns, aRefreshThatIsNotQuietClearsErrorButNotNotice) {
    core().notice.set(QStringLiteral("kept notice"));
    core().error.set(QStringLiteral("old error"));
    // Both values are set before the refresh and read after its reply, so this fixes the end
    // result and not whether the error goes at the start or on the answer.
    refreshWith(R"({"state":"ready","messages":[{"query":"a"}]})");
    EXPECT_FALSE(core().error.get());
    EXPECT_EQ(core().notice.get(), QStringLiteral("kept notice"));
}

TEST_F(RecentTurns, refreshesAnsweredOutOfOrderShowTheNewestRequest) {
    recent().refreshRecentMessages();
    // The index is kept now because latestCall would point at the second request once that one is
    // made.
    const qsizetype older = latestCall(QStringLiteral("recent-messages"));
    recent().refreshRecentMessages();
    const qsizetype newer = latestCall(QStringLiteral("recent-messages"));
    helper.complete(newer, recentTurnsReply(R"({"state":"ready","messages":[{"query":"new"}]})"));
    // The older answer arrives after a newer one has been applied and must be dropped, or stale
    // turns would replace the fresh list.
    helper.complete(older, recentTurnsReply(R"({"state":"ready","messages":[{"query":"old"}]})"));
    EXPECT_EQ(queries(), QStringList({"new"}));

    recent().refreshRecentMessages();
    const qsizetype third = latestCall(QStringLiteral("recent-messages"));
    recent().refreshRecentMessages();
    const qsizetype fourth = latestCall(QStringLiteral("recent-messages"));
    // The fourth request is still open here. An answer is dropped only when a newer one has
    // already been applied, not merely because a newer request exists.
    helper.complete(third, recentTurnsReply(R"({"state":"ready","messages":[{"query":"third"}]})"));
    EXPECT_EQ(queries(), QStringList({"third"})) << "an answer newer than the list on show applies at once";
    // The fourth request is the newest, so its failure counts too and empties the list the third
    // one filled.
    helper.complete(fourth, refusal(QStringLiteral("Server stopped")));
    EXPECT_TRUE(queries().isEmpty());
}

TEST_F(RecentTurns, thumbnailLoadsStopAtEveryRefreshAndTheCacheFollowsOnlyASuccessfulOne) {
    int cancels = 0;
    QList<QList<GlassesTurn>> reconciled;
    // Serves as the context of both connections. It is declared after the two counters and so
    // destroyed before them, which ends the connections while the captured variables still exist.
    const QObject listening;
    QObject::connect(&recent(), &RecentMessagesState::refreshStarting, &listening, [&cancels] { ++cancels; });
    QObject::connect(&recent(), &RecentMessagesState::turnsLoaded, &listening,
                     [&reconciled](const QList<GlassesTurn>& turns) { reconciled.append(turns); });
    // A quiet refresh also has to send refreshStarting, and its success passes on exactly the list
    // that was published.
    refreshWith(R"({"state":"ready","messages":[{"query":"a"}]})", true);
    EXPECT_EQ(cancels, 1);
    ASSERT_EQ(reconciled.size(), 1);
    EXPECT_EQ(reconciled.first(), recent().recentMessages.get());
    recent().refreshRecentMessages();
    // The count rises before the answer is given. After the failure the number of reconciled lists
    // stays at one, so a failed refresh does not hand out its emptied list.
    EXPECT_EQ(cancels, 2);
    answer(QStringLiteral("recent-messages"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(reconciled.size(), 1);
}

TEST_F(RecentTurns, aRowWithoutTimestampKeepsItsIdAcrossRefreshes) {
    // The two replies are identical, so the id may not be random or counted up across loads; a
    // view that tracks rows by id would otherwise see a new row after each refresh.
    refreshWith(R"({"state":"ready","messages":[{"query":"a","sessionId":"s"}]})");
    const QString id = recent().recentMessages->first().id;
    refreshWith(R"({"state":"ready","messages":[{"query":"a","sessionId":"s"}]})");
    EXPECT_EQ(recent().recentMessages->first().id, id);
}

TEST_F(RecentTurns, copyTurnPutsTheTwoLinesAloneAndSaysCopied) {
    GlassesTurn turn;
    turn.no = 7;
    turn.query = QStringLiteral("what");
    turn.text = QStringLiteral("that");
    recent().copyTurn(turn);
    // Comparing the whole list also proves a single copy, without the heading that the handoff
    // text carries. The number 7 stands before both lines.
    EXPECT_EQ(desktop.clipboard.copies, QStringList({"[Msg 7] User: what\n[Msg 7] Kiv: that"}));
    EXPECT_EQ(core().notice.get(), QStringLiteral("Copied"));
}

TEST_F(RecentTurns, aSuccessfulMessageEraResetReloadsTheTurnsQuietly) {
    model().operations().perform(QStringLiteral("reset-message-era"));
    // The reset is still unanswered, and reloading now could fetch turns from before it took
    // effect.
    EXPECT_EQ(callsOf(QStringLiteral("recent-messages")), 0);
    answer(QStringLiteral("reset-message-era"), ScriptedHelperRunner::success({}, QStringLiteral("Era reset")));
    ASSERT_EQ(callsOf(QStringLiteral("recent-messages")), 1);
    // The reload is already under way but unanswered, so a status other than loading shows that it
    // was started as a quiet one.
    EXPECT_NE(recent().recentGlassesStatus.get(), RecentGlassesStatus::loading);
    answer(QStringLiteral("recent-messages"), recentTurnsReply(R"({"state":"ready","messages":[{"query":"a"}]})"));
    EXPECT_EQ(queries(), QStringList({"a"}));
}

}  // namespace
