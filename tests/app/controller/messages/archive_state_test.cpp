// The messages archive against the scripted helper: days, the keyword search and its result line,
// opening days and chats, replies that arrive after their day, chat or search is gone, the copy,
// and search by meaning behind the user's switch, a late answer to an older text included.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// Turns literal JSON into the successful result a helper run would give, with message as the
// sentence that goes with it. The JSON must be an object: text that does not parse becomes an
// empty object here, so a typo shows up as missing fields and not as a parse error.
HelperResult archiveReply(const QByteArray& json, const QString& message = {}) {
    return ScriptedHelperRunner::success(*JSONValue::fromJson(QJsonDocument::fromJson(json).object()).objectValue(),
                                         message);
}

class ArchiveStateTest : public ControllerFixture {
protected:
    // Goes through model() on each call and keeps no reference, so a test that destroys the model
    // is not left with a dangling state.
    ArchiveState& archive() { return model().archive(); }

    // Reduces the hits to their dates in list order, so one comparison checks count, order and
    // identity together.
    QStringList hitDates() {
        QStringList dates;
        for (const ArchiveHit& hit : archive().archiveHits.get()) dates << hit.date;
        return dates;
    }
    // Runs a whole search in one step, from typed text to applied answer. The text must have at
    // least two characters once trimmed, since a shorter one starts no call and leaves nothing to
    // answer. Tests that need to act between question and answer do these steps by hand.
    void searchFor(const QString& text, const QByteArray& reply) {
        archive().archiveQuery.set(text);
        archive().runArchiveSearch();
        answer(QStringLiteral("archive-search"), archiveReply(reply));
    }
};

TEST_F(ArchiveStateTest, daysFillTheListAndARouteAbsentAnswerShowsItsMessage) {
    archive().loadArchiveDays();
    EXPECT_TRUE(archive().archiveLoading.get());
    EXPECT_EQ(helper.request(latestCall("archive-dates")).arguments, QStringList({"archive-dates"}));
    EXPECT_EQ(helper.request(latestCall("archive-dates")).timeoutSeconds, std::nullopt);
    // Of the three elements only the first is usable: an empty date and the bare number 4 are both
    // skipped, which leaves one day and no notice.
    answer("archive-dates", archiveReply(R"({"state":"ready","days":[{"date":"2025-03-04"},{"date":""},4]})"));
    ASSERT_EQ(archive().archiveDays->size(), 1);
    EXPECT_FALSE(archive().archiveLoading.get());
    EXPECT_FALSE(archive().archiveNotice.get());

    archive().loadArchiveDays();
    // The call itself succeeds here; it is the state field that marks the route as absent and lets
    // the message through as the notice.
    answer("archive-dates", archiveReply(R"({"state":"route_absent","days":[]})",
                                         "Update the Kiv server to browse the archive."));
    EXPECT_TRUE(archive().archiveRouteAbsent.get());
    EXPECT_EQ(archive().archiveNotice.get(), QStringLiteral("Update the Kiv server to browse the archive."));

    archive().loadArchiveDays();
    // A failed call carries no state, so it replaces the notice and leaves the list empty but has
    // no say over the route flag, which stays true from the answer before.
    answer("archive-dates", refusal("Server stopped"));
    EXPECT_TRUE(archive().archiveDays->isEmpty());
    EXPECT_EQ(archive().archiveNotice.get(), QStringLiteral("Server stopped"));
    EXPECT_TRUE(archive().archiveRouteAbsent.get()) << "a failure keeps the last answer's word";
}

// Two loads overlap and are answered in reverse, so taking whichever reply comes last would show
// the stale list.
TEST_F(ArchiveStateTest, daysAnsweredOutOfOrderShowTheNewestRequest) {
    archive().loadArchiveDays();
    const qsizetype older = latestCall("archive-dates");
    archive().loadArchiveDays();
    const qsizetype newer = latestCall("archive-dates");
    helper.complete(newer, archiveReply(R"({"state":"ready","days":[{"date":"new"}]})"));
    // Loading ends with the newest request's answer, even though the older call is still open.
    EXPECT_FALSE(archive().archiveLoading.get());
    helper.complete(older, archiveReply(R"({"state":"ready","days":[{"date":"old"}]})"));
    ASSERT_EQ(archive().archiveDays->size(), 1);
    EXPECT_EQ(archive().archiveDays->first().date, QStringLiteral("new"));
}

TEST_F(ArchiveStateTest, aShortSearchTextSendsNothingAndKeepsTheResultLine) {
    // Two hits are put in place first, so the loop below can show that they are cleared and that
    // the result line is not.
    searchFor(QStringLiteral("  word \n"), R"({"state":"ready","hits":[{"date":"a"},{"date":"b"}],"scannedDays":9})");
    const std::optional<QString> meta = archive().archiveSearchMeta.get();
    // Three ways to fall short: one letter, only blanks, and an accented letter with a space. The
    // last takes two bytes in UTF-8 and two characters before trimming, so it would pass if bytes
    // or untrimmed characters were counted.
    for (const char* text : {"w", "   ", "\u00E9 "}) {
        archive().archiveQuery.set(QString::fromUtf8(text));
        archive().runArchiveSearch();
        // The one call is the search that filled the list; a second would mean that a short text
        // reached the helper.
        EXPECT_EQ(callsOf("archive-search"), 1) << text;
        EXPECT_EQ(archive().archiveNotice.get(), QStringLiteral("Type at least two characters to search."));
        EXPECT_TRUE(archive().archiveHits->isEmpty());
        EXPECT_TRUE(archive().archiveHitsQuery->isEmpty());
        EXPECT_EQ(archive().archiveSearchMeta.get(), meta);
    }
}

TEST_F(ArchiveStateTest, theSearchSendsTheTrimmedTextAndWritesItsResultLine) {
    archive().archiveQuery.set(QStringLiteral("  word \n"));
    archive().runArchiveSearch();
    EXPECT_TRUE(archive().archiveSearching.get());
    // The spaces and the line break are gone before the text becomes an argument of its own.
    EXPECT_EQ(helper.request(latestCall("archive-search")).arguments, QStringList({"archive-search", "--q", "word"}));
    // Each part of the result line comes from this reply: three hits give "3 day(s)", truncated
    // adds the "+", then come the 120 scanned days and the 45 ms.
    answer("archive-search",
           archiveReply(R"({"state":"ready","hits":[{"date":"a"},{"date":"b"},{"date":"c"}],"truncated":true,)"
                        R"("scannedDays":120,"elapsedMs":45})"));
    EXPECT_FALSE(archive().archiveSearching.get());
    EXPECT_EQ(archive().archiveHitsQuery.get(), QStringLiteral("word"));
    EXPECT_EQ(archive().archiveSearchMeta.get(), QStringLiteral("3 day(s)+ \u00B7 scanned 120 \u00B7 45 ms"));

    // With no hits the line switches to another sentence, which needs only scannedDays; elapsedMs
    // is left out of this reply.
    searchFor(QStringLiteral("none"), R"({"state":"ready","hits":[],"scannedDays":40})");
    EXPECT_EQ(archive().archiveSearchMeta.get(), QStringLiteral("No matches in 40 day(s)."));
}

TEST_F(ArchiveStateTest, aRouteAbsentSearchShowsItsMessageAndNoHitsEvenWhenItCarriesSome) {
    archive().archiveQuery.set(QStringLiteral("word"));
    archive().runArchiveSearch();
    // The state outranks the payload: the hit in this reply must not be listed, and no result line
    // is written because no search took place.
    answer("archive-search", archiveReply(R"({"state":"route_absent","hits":[{"date":"a"}]})",
                                          "Update the Kiv server to search the archive."));
    EXPECT_TRUE(archive().archiveHits->isEmpty());
    EXPECT_FALSE(archive().archiveSearchMeta.get());
    EXPECT_EQ(archive().archiveNotice.get(), QStringLiteral("Update the Kiv server to search the archive."));
}

TEST_F(ArchiveStateTest, aSearchReplyAfterAClearIsDropped) {
    archive().archiveQuery.set(QStringLiteral("word"));
    archive().runArchiveSearch();
    const qsizetype call = latestCall("archive-search");
    archive().clearArchiveSearch();
    // Clearing does not wait for the helper: the call is cancelled, the searching flag falls and
    // the text empties at once.
    EXPECT_TRUE(helper.isCancelled(call));
    EXPECT_FALSE(archive().archiveSearching.get());
    EXPECT_TRUE(archive().archiveQuery->isEmpty());
    // The cancelled call is completed all the same, like a reply that crosses with the cancel, and
    // neither the hits nor their query may change.
    helper.complete(call, archiveReply(R"({"state":"ready","hits":[{"date":"a"}]})"));
    EXPECT_TRUE(archive().archiveHits->isEmpty());
    EXPECT_TRUE(archive().archiveHitsQuery->isEmpty());
}

// A short text does more than return early. It also cancels the running search, because an answer
// to "word" would otherwise appear under the text "w".
TEST_F(ArchiveStateTest, aTooShortTextDropsTheSearchUnderWay) {
    archive().archiveQuery.set(QStringLiteral("word"));
    archive().runArchiveSearch();
    const qsizetype call = latestCall("archive-search");
    archive().archiveQuery.set(QStringLiteral("w"));
    archive().runArchiveSearch();
    EXPECT_TRUE(helper.isCancelled(call));
    EXPECT_FALSE(archive().archiveSearching.get());
    helper.complete(call, archiveReply(R"({"state":"ready","hits":[{"date":"a"}]})"));
    EXPECT_TRUE(archive().archiveHits->isEmpty());
    // The notice asking for a longer text has to outlast the dropped reply.
    EXPECT_TRUE(archive().archiveNotice->has_value());
}

TEST_F(ArchiveStateTest, anOlderSearchAnsweringLateLeavesTheNewerResult) {
    archive().archiveQuery.set(QStringLiteral("first"));
    archive().runArchiveSearch();
    const qsizetype older = latestCall("archive-search");
    // Starts and answers the second search while the first is still open, so the first reply
    // arrives last.
    searchFor(QStringLiteral("second"), R"({"state":"ready","hits":[{"date":"b"}]})");
    helper.complete(older, archiveReply(R"({"state":"ready","hits":[{"date":"a"}]})"));
    EXPECT_EQ(hitDates(), QStringList({"b"}));
    // The hits and the query they belong to must change as a pair; a late reply that touched only
    // one of them would mislabel the list.
    EXPECT_EQ(archive().archiveHitsQuery.get(), QStringLiteral("second"));
}

TEST_F(ArchiveStateTest, openingADayFiltersByTheSearchTextOnlyFromTwoCharacters) {
    // One character is too short to filter by, so the request has no --q, yet the text is still
    // kept in archiveChatsQuery.
    archive().archiveQuery.set(QStringLiteral("w"));
    archive().loadArchiveChats(QStringLiteral("2025-03-04"));
    EXPECT_EQ(helper.request(latestCall("archive-day")).arguments, QStringList({"archive-day", "--date", "2025-03-04"}));
    EXPECT_EQ(archive().archiveChatsQuery.get(), QStringLiteral("w"));
    // The second chat has no index and is skipped, since a chat is opened by that number. There is
    // no matchingChats either, so the view is not narrowed to matches.
    answer("archive-day", archiveReply(R"({"state":"ready","chats":[{"index":0},{"topic":"x"}]})"));
    EXPECT_EQ(archive().archiveChats->size(), 1);
    EXPECT_FALSE(archive().archiveOnlyMatches.get());

    archive().archiveQuery.set(QStringLiteral(" word "));
    archive().loadArchiveChats(QStringLiteral("2025-03-04"));
    EXPECT_EQ(helper.request(latestCall("archive-day")).arguments,
              QStringList({"archive-day", "--date", "2025-03-04", "--q", "word"}));
    // A count above zero is what turns archiveOnlyMatches on.
    answer("archive-day", archiveReply(R"({"state":"ready","chats":[{"index":0},{"index":1}],"matchingChats":2})"));
    EXPECT_EQ(archive().archiveMatchingChats.get(), 2);
    EXPECT_TRUE(archive().archiveOnlyMatches.get());
    EXPECT_FALSE(archive().archiveChatsLoading.get());

    // The search text is unchanged, but this day has no matching chats. The flag left on by the
    // previous day must go off again, or the day would open narrowed to nothing.
    archive().loadArchiveChats(QStringLiteral("2025-03-05"));
    answer("archive-day", archiveReply(R"({"state":"ready","chats":[{"index":0}],"matchingChats":0})"));
    EXPECT_FALSE(archive().archiveOnlyMatches.get());
}

// An absent day or chat comes as a successful call with its own state, a refusal as a failed one;
// both end up in the notice of the view that asked. Days and chats keep separate notices.
TEST_F(ArchiveStateTest, anAbsentDayOrChatShowsTheServersWord) {
    archive().loadArchiveChats(QStringLiteral("2025-03-04"));
    answer("archive-day", archiveReply(R"({"state":"absent","chats":[]})", "No archive for 2025-03-04."));
    EXPECT_EQ(archive().archiveChatsNotice.get(), QStringLiteral("No archive for 2025-03-04."));
    archive().loadArchiveMessages(QStringLiteral("2025-03-04"), 2);
    EXPECT_EQ(helper.request(latestCall("archive-chat")).arguments,
              QStringList({"archive-chat", "--date", "2025-03-04", "--index", "2"}));
    answer("archive-chat", archiveReply(R"({"state":"absent","messages":[]})", "That chat is no longer in the archive."));
    EXPECT_EQ(archive().archiveMessagesNotice.get(), QStringLiteral("That chat is no longer in the archive."));
    archive().loadArchiveMessages(QStringLiteral("2025-03-04"), 2);
    answer("archive-chat", refusal("Pass --date as YYYY-MM-DD."));
    EXPECT_EQ(archive().archiveMessagesNotice.get(), QStringLiteral("Pass --date as YYYY-MM-DD."));
}

TEST_F(ArchiveStateTest, dayALateReplyAfterDayBIsDropped) {
    archive().loadArchiveChats(QStringLiteral("2025-03-01"));
    const qsizetype dayA = latestCall("archive-day");
    archive().loadArchiveChats(QStringLiteral("2025-03-02"));
    EXPECT_TRUE(helper.isCancelled(dayA));
    // Answers day B first, so that day A's reply comes last and would win if replies were applied
    // in order of arrival.
    answer("archive-day", archiveReply(R"({"state":"ready","chats":[{"index":5,"topic":"B"}]})"));
    helper.complete(dayA, archiveReply(R"({"state":"ready","chats":[{"index":1,"topic":"A"}]})"));
    ASSERT_EQ(archive().archiveChats->size(), 1);
    EXPECT_EQ(archive().archiveChats->first().topic, QStringLiteral("B"));
}

TEST_F(ArchiveStateTest, repliesAfterClosingTheirDayOrChatAreDropped) {
    archive().loadArchiveChats(QStringLiteral("2025-03-01"));
    const qsizetype day = latestCall("archive-day");
    archive().closeArchiveDay();
    EXPECT_FALSE(archive().archiveChatsLoading.get());
    // After the close there is no day for these chats to belong to, so the list stays empty.
    helper.complete(day, archiveReply(R"({"state":"ready","chats":[{"index":1}]})"));
    EXPECT_TRUE(archive().archiveChats->isEmpty());

    archive().loadArchiveMessages(QStringLiteral("2025-03-01"), 0);
    const qsizetype firstChat = latestCall("archive-chat");
    // Opening another chat replaces the request for the first one without a close in between.
    archive().loadArchiveMessages(QStringLiteral("2025-03-01"), 1);
    helper.complete(firstChat, archiveReply(R"({"state":"ready","messages":[{"no":1}]})"));
    EXPECT_TRUE(archive().archiveMessages->isEmpty());
    // The dropped reply must leave the loading flag alone too, because chat 1 is still awaited.
    EXPECT_TRUE(archive().archiveMessagesLoading.get());
    archive().closeArchiveChat();
    answer("archive-chat", archiveReply(R"({"state":"ready","messages":[{"no":2}]})"));
    EXPECT_TRUE(archive().archiveMessages->isEmpty());
    EXPECT_FALSE(archive().archiveMessagesLoading.get());
}

TEST_F(ArchiveStateTest, chatMessagesKeepTheirOffsetsAmongEveryElement) {
    archive().loadArchiveMessages(QStringLiteral("2025-03-01"), 0);
    // The bare 7 is no message and is skipped, but it still uses up a position: the two messages
    // get ordinals 0 and 2, not 0 and 1.
    answer("archive-chat", archiveReply(R"({"state":"ready","messages":[{"no":1},7,{"no":3}]})"));
    ASSERT_EQ(archive().archiveMessages->size(), 2);
    EXPECT_EQ(archive().archiveMessages->at(0).ordinal, 0);
    EXPECT_EQ(archive().archiveMessages->at(1).ordinal, 2);
}

TEST_F(ArchiveStateTest, copyingAMessagePutsItsTextAloneAndSaysCopied) {
    ArchiveMessage message;
    message.query = QStringLiteral("q");
    archive().copyArchiveMessage(message);
    // With neither a number nor an answer set, the label is a plain "[Msg]" and the second line
    // ends right after "Kiv: ", trailing space included.
    EXPECT_EQ(desktop.clipboard.copies, QStringList({"[Msg] User: q\n[Msg] Kiv: "}));
    EXPECT_EQ(model().core().notice.get(), QStringLiteral("Copied"));
}

// A result counts as thin when it has no more than one day, its query equals the trimmed current
// text, and no search is running. The steps below change these conditions in turn.
TEST_F(ArchiveStateTest, aResultIsThinForAtMostOneDayOfTheTextAsItStands) {
    searchFor(QStringLiteral("word"), R"({"state":"ready","hits":[{"date":"a"}]})");
    EXPECT_TRUE(archive().archiveResultIsThin());
    archive().archiveQuery.set(QStringLiteral("word "));
    EXPECT_TRUE(archive().archiveResultIsThin());
    // The single hit is still there, but it answers "word" and not "words", so it says nothing
    // about the current text.
    archive().archiveQuery.set(QStringLiteral("words"));
    EXPECT_FALSE(archive().archiveResultIsThin());
    searchFor(QStringLiteral("words"), R"({"state":"ready","hits":[]})");
    EXPECT_TRUE(archive().archiveResultIsThin());
    searchFor(QStringLiteral("two"), R"({"state":"ready","hits":[{"date":"a"},{"date":"b"}]})");
    EXPECT_FALSE(archive().archiveResultIsThin());
    archive().archiveQuery.set(QStringLiteral("word"));
    // Left unanswered on purpose, so the check below runs while the search is under way.
    archive().runArchiveSearch();
    EXPECT_FALSE(archive().archiveResultIsThin()) << "not while a search runs";
}

class ArchiveMeaning : public ArchiveStateTest {
protected:
    // Leaves the call open, so each test decides what happens before the answer comes. The switch
    // has to be on before the run, which otherwise sends nothing.
    void switchOnAndAsk(const QString& text) {
        archive().setSemanticSearchEnabled(true);
        archive().archiveQuery.set(text);
        archive().runArchiveSemantic();
    }
};

TEST_F(ArchiveMeaning, theSwitchIsStoredOnlyWhenItChangesAndReadByTheNextModel) {
    EXPECT_FALSE(archive().semanticSearchEnabled.get());
    // The switch is already off, so setting it off again must not write: the key stays absent
    // instead of holding a stored false.
    archive().setSemanticSearchEnabled(false);
    EXPECT_FALSE(preferences.contains(ArchiveState::semanticSearchKey));
    archive().setSemanticSearchEnabled(true);
    EXPECT_TRUE(preferences.boolValue(ArchiveState::semanticSearchKey));
    // The preferences outlive the model, so the next one can only know the switch is on by reading
    // the stored key.
    destroyModel();
    EXPECT_TRUE(model().archive().semanticSearchEnabled.get());
}

TEST_F(ArchiveMeaning, nothingRunsWithTheSwitchOffOrAShortText) {
    // Each condition is tried alone: first a long enough text with the switch off, then the switch
    // on with a text that trims to one character.
    archive().archiveQuery.set(QStringLiteral("a long search text"));
    archive().runArchiveSemantic();
    archive().setSemanticSearchEnabled(true);
    archive().archiveQuery.set(QStringLiteral(" a "));
    archive().runArchiveSemantic();
    EXPECT_EQ(callsOf("archive-semantic"), 0);
    EXPECT_FALSE(archive().archiveSemanticRunning.get());
}

TEST_F(ArchiveMeaning, asksWithConsentAndATimeLimitAndShowsTheAnswer) {
    switchOnAndAsk(QStringLiteral(" trip plans "));
    EXPECT_TRUE(archive().archiveSemanticRunning.get());
    const HelperRequest& request = helper.request(latestCall("archive-semantic"));
    // The user's consent travels with the request as --enabled, next to the trimmed text.
    EXPECT_EQ(request.arguments, QStringList({"archive-semantic", "--q", "trip plans", "--enabled"}));
    EXPECT_EQ(request.timeoutSeconds, 180);
    // This reply has no state and is still accepted. The entry without a date is skipped, so "b"
    // becomes the second hit, and its missing chat count reads as 0.
    answer("archive-semantic", archiveReply(R"({"hits":[{"date":"a","why":"w"},{"why":"no date"},{"date":"b"}]})"));
    EXPECT_FALSE(archive().archiveSemanticRunning.get());
    ASSERT_EQ(archive().archiveSemanticHits->size(), 2);
    EXPECT_EQ(archive().archiveSemanticHits->at(1).chatCount, 0);
    EXPECT_FALSE(archive().archiveSemanticNotice.get());

    archive().runArchiveSemantic();
    answer("archive-semantic", archiveReply(R"({"state":"ready","hits":[]})"));
    EXPECT_EQ(archive().archiveSemanticNotice.get(), QStringLiteral("No day related to that."));
}

TEST_F(ArchiveMeaning, refusalsShowTheHelpersWordAndFailuresEmptyTheHits) {
    switchOnAndAsk(QStringLiteral("trip"));
    answer("archive-semantic", archiveReply(R"({"state":"ready","hits":[{"date":"a"}]})"));
    archive().runArchiveSemantic();
    // Reaching the limit is a successful call with a state of its own; its message becomes the
    // notice and the earlier hit is removed.
    answer("archive-semantic", archiveReply(R"({"state":"capped","hits":[],"used":25})",
                                            "Search by meaning has used its 25 runs for today."));
    EXPECT_EQ(archive().archiveSemanticNotice.get(), QStringLiteral("Search by meaning has used its 25 runs for today."));
    EXPECT_TRUE(archive().archiveSemanticHits->isEmpty());

    answer("archive-semantic", archiveReply(R"({"state":"ready","hits":[{"date":"a"}]})"));
    archive().runArchiveSemantic();
    // A timeout brings no reply to take a sentence from, so the notice shows the error's own text.
    answer("archive-semantic", HelperClientError::timedOut());
    EXPECT_TRUE(archive().archiveSemanticHits->isEmpty());
    EXPECT_EQ(archive().archiveSemanticNotice.get(), QStringLiteral("The Kiv operation took too long."));
}

// The text is compared when the answer arrives, trimmed on both sides, so extra spaces keep an
// answer and an added letter discards it.
TEST_F(ArchiveMeaning, aLateAnswerAppliesOnlyWhileTheTrimmedTextIsTheOneSent) {
    switchOnAndAsk(QStringLiteral("trip"));
    archive().archiveQuery.set(QStringLiteral(" trip  "));
    answer("archive-semantic", archiveReply(R"({"state":"ready","hits":[{"date":"a"}]})"));
    EXPECT_EQ(archive().archiveSemanticHits->size(), 1) << "spaces around the text change nothing";

    archive().runArchiveSemantic();
    archive().archiveQuery.set(QStringLiteral("trips"));
    // The text is now "trips", so this empty answer to "trip" must neither remove the earlier hit
    // nor raise the "No day related" notice. It still ends the run, or the search would look busy
    // for good.
    answer("archive-semantic", archiveReply(R"({"state":"ready","hits":[]})"));
    EXPECT_EQ(archive().archiveSemanticHits->size(), 1);
    EXPECT_FALSE(archive().archiveSemanticNotice.get());
    EXPECT_FALSE(archive().archiveSemanticRunning.get());

    archive().archiveQuery.set(QStringLiteral("trip"));
    archive().runArchiveSemantic();
    // Clearing empties the text as well as the hits, so the answer to "trip" that follows no
    // longer matches anything.
    archive().clearArchiveSearch();
    EXPECT_TRUE(archive().archiveSemanticHits->isEmpty());
    answer("archive-semantic", archiveReply(R"({"state":"ready","hits":[{"date":"a"}]})"));
    EXPECT_TRUE(archive().archiveSemanticHits->isEmpty()) << "a clear drops the answer";
}

}  // namespace
