// Today's turns and the archive end to end through the real helper client and the fake helper:
// the turns listed and filtered by a word, an archived day and chat opened, a keyword found, and a
// day closed while it loads, which stops its helper.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "helper_client/helper_client.h"
#include "models/search/search_mark.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"
#include "support-app/printers.h"

namespace {

// Puts a real HelperClient between the state objects and a scripted helper process, so requests
// and replies cross a process boundary and tests must wait on the event loop. It builds its own
// controller_ and does not use the base fixture's model().
class MessagesAgainstFakeHelper : public ControllerFixture {
protected:
    MessagesAgainstFakeHelper() {
        client = FakeHelper::client();
        const QJsonObject photo{{"id", "m_00000000000000000000abcd"}, {"kind", "user_photo"}, {"mime", "image/jpeg"},
                                {"width", 640}, {"height", 480}, {"createdAt", "2026-03-04T10:00:00Z"}};
        // The newer turn comes first, numbered 2 and 400 later by timestamp. Only it has an origin
        // and only the older one carries the photo, so each label below can come from one turn
        // alone.
        const QJsonArray turns{
            QJsonObject{{"no", 2}, {"timestamp", 1772618400}, {"query", "Where is the bakery?"}, {"text", "Two blocks north."},
                        {"sessionId", "s"}, {"source", ""}, {"origin", "routine"}, {"originId", "morning"}},
            QJsonObject{{"no", 1}, {"timestamp", 1772618000}, {"query", "Read this sign"}, {"text", "It says: closed."},
                        {"sessionId", "s"}, {"source", ""}, {"attachments", QJsonArray{photo}}}};
        fake.script("recent-messages", {{"reply", FakeHelper::reply(true, "Recent glasses messages ready",
                                                                    {{"state", "ready"}, {"messages", turns},
                                                                     {"count", 2}, {"date", "2026-03-04"}})}});
        fake.script("archive-dates",
                    {{"reply", FakeHelper::reply(true, "1 archived day(s)",
                                                 {{"state", "ready"},
                                                  {"days", QJsonArray{QJsonObject{{"date", "2026-03-01"}, {"summary", "Errands"},
                                                                                  {"chatCount", 1}, {"exchangeCount", 2}}}}})}});
        // One hit, one scanned day, 3 ms and no truncation: these are the figures the result line
        // is checked against.
        fake.script("archive-search",
                    {{"reply", FakeHelper::reply(true, "1 day(s) matched",
                                                 {{"state", "ready"},
                                                  {"hits", QJsonArray{QJsonObject{{"date", "2026-03-01"}, {"matches", 1},
                                                                                  {"snippets", QJsonArray{"the bakery"}}}}},
                                                  {"truncated", false}, {"scannedDays", 1}, {"elapsedMs", 3}})}});
        // The index 0 is what the test passes on to open the chat, and a matchingChats of 1 is
        // what narrows the day to its matches.
        fake.script("archive-day",
                    {{"reply", FakeHelper::reply(true, "Archive for 2026-03-01",
                                                 {{"state", "ready"}, {"date", "2026-03-01"},
                                                  {"chats", QJsonArray{QJsonObject{{"index", 0}, {"summary", "Bread"},
                                                                                   {"exchangeCount", 2}, {"topic", "Bakery"},
                                                                                   {"matches", 1}}}},
                                                  {"query", "bakery"}, {"matchingChats", 1}})}});
        // The timestamp is cast to qint64 because it does not fit in an int, and where such a
        // literal is a long the QJsonValue constructors would be ambiguous.
        fake.script("archive-chat",
                    {{"reply", FakeHelper::reply(true, "Chat 0 for 2026-03-01",
                                                 {{"state", "ready"}, {"date", "2026-03-01"}, {"index", 0},
                                                  {"messages", QJsonArray{QJsonObject{{"no", 7}, {"query", "Is the bakery open?"},
                                                                                      {"text", "Until six."},
                                                                                      {"timestamp", qint64(1772360000000)}}}}})}});
        // The services refer to the client, so it has to exist before the controller is built.
        controller_ = std::make_unique<ControllerModel>(services(*client), false);
    }

    // The order of these members matters: they are destroyed in reverse, so the controller goes
    // before the client it uses, and the client before the fake helper.
    FakeHelper fake;
    std::unique_ptr<HelperClient> client;
    std::unique_ptr<ControllerModel> controller_;
};

// Each step feeds the next, as in use: the search yields a date, the date opens a day, the day
// yields a chat index, and the index opens the messages.
TEST_F(MessagesAgainstFakeHelper, listsAndFiltersTodaysTurnsThenOpensAnArchivedDayAndChatAndFindsAWord) {
    RecentMessagesState& recent = controller_->recentTurns();
    recent.refreshRecentMessages();
    // Waits for loading to end and not for ready, so a failed refresh stops the wait at once and
    // shows up in the status check below.
    ASSERT_TRUE(processEventsUntil([&] { return recent.recentGlassesStatus.get() != RecentGlassesStatus::loading; }));
    ASSERT_EQ(recent.recentMessages->size(), 2);
    EXPECT_EQ(recent.recentGlassesStatus.get(), RecentGlassesStatus::ready);
    EXPECT_EQ(recent.recentMessages->at(0).originLabel(), QStringLiteral("ROUTINE"));
    EXPECT_EQ(recent.recentMessages->at(1).attachmentSummary(), QStringLiteral("1 image"));
    QList<GlassesTurn> filtered;
    // "BAKERY " differs from the turn's text in case and has a trailing space, yet it must match
    // "Where is the bakery?" and leave out the sign turn.
    for (const GlassesTurn& turn : recent.recentMessages.get())
        if (SearchMark::matches(QStringLiteral("BAKERY "), {turn.query, turn.text})) filtered.append(turn);
    ASSERT_EQ(filtered.size(), 1);
    EXPECT_EQ(filtered.first().no, 2);

    ArchiveState& archive = controller_->archive();
    archive.loadArchiveDays();
    ASSERT_TRUE(processEventsUntil([&] { return !archive.archiveLoading.get(); }));
    ASSERT_EQ(archive.archiveDays->size(), 1);
    archive.archiveQuery.set(QStringLiteral("bakery"));
    archive.runArchiveSearch();
    ASSERT_TRUE(processEventsUntil([&] { return !archive.archiveSearching.get(); }));
    EXPECT_EQ(archive.archiveSearchMeta.get(), QStringLiteral("1 day(s) \u00B7 scanned 1 \u00B7 3 ms"));
    // One matching day for a text that has not changed since the search is thin by definition.
    EXPECT_TRUE(archive.archiveResultIsThin());

    // The search text is still "bakery" here, so the day opens filtered by it and
    // archiveChatsQuery keeps it for the marks checked later.
    archive.loadArchiveChats(archive.archiveHits->first().date);
    ASSERT_TRUE(processEventsUntil([&] { return !archive.archiveChatsLoading.get(); }));
    ASSERT_EQ(archive.archiveChats->size(), 1);
    EXPECT_TRUE(archive.archiveOnlyMatches.get());
    archive.loadArchiveMessages(QStringLiteral("2026-03-01"), archive.archiveChats->first().index);
    ASSERT_TRUE(processEventsUntil([&] { return !archive.archiveMessagesLoading.get(); }));
    ASSERT_EQ(archive.archiveMessages->size(), 1);
    const ArchiveMessage& message = archive.archiveMessages->first();
    // The range runs from the first marked character to just past the last: in "Is the bakery
    // open?" the word starts at 7 and its six letters end before 13.
    EXPECT_EQ(SearchMark::ranges(message.query, archive.archiveChatsQuery.get()), (QList<SearchMarkRange>{{7, 13}}));
    archive.copyArchiveMessage(message);
    // This message has the number 7, so both lines of the copy carry it in their label.
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"[Msg 7] User: Is the bakery open?\n[Msg 7] Kiv: Until six."});
}

TEST_F(MessagesAgainstFakeHelper, closingADayWhileItLoadsStopsItsHelper) {
    // Replaces the constructor's script with one that sleeps for 30 seconds, so the day is still
    // loading when it is closed.
    fake.script("archive-day", {{"sleepMs", 30000}, {"reply", FakeHelper::reply(true, "Archive for 2026-03-01", {})}});
    ArchiveState& archive = controller_->archive();
    archive.loadArchiveChats(QStringLiteral("2026-03-01"));
    // The close must come after the helper has really started; before that there would be no
    // process id to read and no process to stop.
    ASSERT_TRUE(processEventsUntil([&] { return !fake.runs().isEmpty(); }));
    const qint64 pid = fake.runs().at(0).value("pid").toInteger();
    archive.closeArchiveDay();
    // The flag falls within the close itself, before any further events are handled.
    EXPECT_FALSE(archive.archiveChatsLoading.get());
    // The process ends on its own time after the close, so this has to be waited for and cannot be
    // checked straight away.
    ASSERT_TRUE(processEventsUntil([&] { return processHasEnded(pid); }));
}

}  // namespace
