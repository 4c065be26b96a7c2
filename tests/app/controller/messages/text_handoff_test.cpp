/*
 * Checks the plain text that hands recent turns over to another conversation, and the copy of it
 * to the clipboard. The text tests call plainTextHandoff directly with a fixed list, day and time,
 * while the last test goes through the model and reads the scripted clipboard and the notice.
 */
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

const QDateTime textHandoffNow(QDate(2026, 3, 5), QTime(23, 30), QTimeZone::utc());

GlassesTurn textHandoffTurn(std::optional<qint64> no, const QString& query, const QString& text) {
    return GlassesTurn::make("id", no, 1, query, text, "s", "");
}

}  // namespace

// The input is newest first and the output is reversed. The given day wins over the clock, which
// stands on 5 March; a turn without a number gets a bare [Msg], and line breaks inside a query
// stay.
TEST(TextHandoff, ListsTurnsOldestFirstUnderTheServersDay) {
    const QList<GlassesTurn> newestFirst{textHandoffTurn(3, "third", "c"), textHandoffTurn(std::nullopt, "two\nlines", "b"),
                                         textHandoffTurn(1, "first", "a")};
    EXPECT_EQ(RecentMessagesState::plainTextHandoff(newestFirst, "2026-03-04", textHandoffNow),
              "Kiv Glasses handoff · 2026-03-04 · last 3 turns\n"
              "Continue from this context. Global msg numbers refer to glasses history.\n\n"
              "[Msg 1] User: first\n[Msg 1] Kiv: a\n\n"
              "[Msg] User: two\nlines\n[Msg] Kiv: b\n\n"
              "[Msg 3] User: third\n[Msg 3] Kiv: c\n");
}

TEST(TextHandoff, WithoutTurnsOrADayItCountsZeroOnTodaysDateInUtc) {
    // 23:30 UTC is 08:30 on 6 March in Tokyo, so a heading built from the local date would show
    // the wrong day.
    const QDateTime lateInTokyo = textHandoffNow.toTimeZone(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(RecentMessagesState::plainTextHandoff({}, std::nullopt, lateInTokyo),
              "Kiv Glasses handoff · 2026-03-05 · last 0 turns\n"
              "Continue from this context. Global msg numbers refer to glasses history.\n");
    // The day is put in as given, without being parsed, and the word turns stays plural for one.
    EXPECT_TRUE(RecentMessagesState::plainTextHandoff({textHandoffTurn(1, "q", "a")}, "d", textHandoffNow)
                    .startsWith("Kiv Glasses handoff · d · last 1 turns\n"));
}

class TextHandoffCopyTest : public ControllerFixture {};

TEST_F(TextHandoffCopyTest, CopiesTheTextAndSaysCopied) {
    // No refresh has run, so copying works on an empty list too.
    model().recentTurns().copyHandoff();
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    EXPECT_TRUE(desktop.clipboard.copies.first().startsWith("Kiv Glasses handoff · 2025-03-14 · last 0 turns\n"));
    EXPECT_EQ(model().core().notice.get(), "Copied");
}
