// The archive views on screen (offscreen), on a model whose archive state is set directly: the
// Archive tab's six states, the search-by-meaning section's three headers and its related days,
// a day with "Only matches", and a chat whose find text is seeded, framed and stepped through.
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/messages/archive/archive_chat_view.h"
#include "activity/messages/archive/archive_day_view.h"
#include "activity/messages/archive/archive_pane.h"
#include "activity/messages/archive/archive_pane_rules.h"
#include "activity/messages/archive/chat_find_bar.h"
#include "activity/messages/list/message_block.h"
#include "activity/messages/list/messages_list_view.h"
#include "activity/sessions/sessions_widgets.h"
#include "app/activity/activity_test_host.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_row_card.h"
#include "design/markdown_views/kiv_markdown_text.h"
#include "models/time/meeting_month.h"
#include "support-app/event_loop.h"

namespace {

// Builds the archive pane, the day view and the chat view on a shared test host and checks that
// they follow the model. A test sets fields of ArchiveState as a finished load or search would,
// calls settle so that the views redraw, and then reads the visible texts, rows and buttons.
// Clicks travel the other way: they change the host's ActivityWindowState, the model, or the calls
// the helper received. The small builders above the fixture make the archive data, and the finders
// skip widgets that are hidden.
ArchiveHit archiveViewsHit(const QString& date, qint64 matches) { return ArchiveHit{date, matches, {"the old road"}}; }
ArchiveDay archiveViewsDay(const QString& date) { return ArchiveDay{date, QStringLiteral("Walks"), 2, 5}; }

// The index counts from 0 and is what a click on the row selects. With matches at 0 the chat is
// left out when "Only matches" is on.
ArchiveChat archiveViewsChat(qint64 index, qint64 matches) {
    ArchiveChat chat;
    chat.index = index;
    chat.topic = QStringLiteral("Chat topic %1").arg(index);
    chat.exchangeCount = 2;
    chat.matches = matches;
    return chat;
}

// The ordinal counts from 0 and no from 1, which is the number seen in copied text. The query is
// the user's side of the exchange and the text is the answer.
ArchiveMessage archiveViewsMessage(qint64 ordinal, const QString& query, const QString& text) {
    ArchiveMessage message;
    message.ordinal = ordinal;
    message.no = ordinal + 1;
    message.query = query;
    message.text = text;
    return message;
}

// The visible texts of a view's plain-text labels and badges.
QStringList archiveViewsTexts(const QWidget& view) {
    // Visibility is asked relative to the view, so a widget hidden inside it is skipped whether or
    // not the view itself is on screen. Labels are gathered before badges, so the list does not
    // follow the order on screen; tests look for a text or count it.
    QStringList texts;
    for (const SessionsText* text : view.findChildren<SessionsText*>())
        if (text->isVisibleTo(&view)) texts << text->fullText();
    for (const SessionsCapsule* badge : view.findChildren<SessionsCapsule*>())
        if (badge->isVisibleTo(&view)) texts << badge->text();
    return texts;
}

// Returns null when no visible button carries the title, which tests also use to check that a
// button has gone. A button found earlier may not outlive a redraw, so tests look it up again
// after one.
KivButton* archiveViewsButton(const QWidget& view, const QString& title) {
    for (KivButton* button : view.findChildren<KivButton*>())
        if (button->text() == title && button->isVisibleTo(&view)) return button;
    return nullptr;
}

// The row cards of a list stand clear of both edges of its view.
void expectRowsInsideMargins(const QWidget& view, const char* rowName) {
    const QList<KivRowCard*> rows = view.findChildren<KivRowCard*>(QString::fromLatin1(rowName));
    // With no rows the loop below would check nothing and pass. A failed ASSERT leaves this helper
    // only; the calling test goes on.
    ASSERT_FALSE(rows.isEmpty()) << rowName;
    for (const KivRowCard* row : rows) {
        // Climbs from the row to the widget whose parent is a QScrollArea, which is the viewport.
        // Measuring against it, not the whole view, leaves the scroll bar's width out of the sum.
        const QWidget* viewport = row->parentWidget();
        while (viewport && !qobject_cast<const QScrollArea*>(viewport->parentWidget())) viewport = viewport->parentWidget();
        // The climb ends in null when the row sits in no scroll area, and mapTo needs a real
        // ancestor to map to.
        ASSERT_NE(viewport, nullptr) << rowName;
        const int left = row->mapTo(viewport, QPoint(0, 0)).x();
        EXPECT_GE(left, 12) << rowName;
        // In a viewport 640 wide, a row has to start at 12 or later and end at 628 or earlier.
        EXPECT_LE(left + row->width(), viewport->width() - 12) << rowName;
    }
}

class ArchiveViewsTest : public ControllerFixture {
protected:
    // Expected texts such as "Mar 4, 2026" depend on the default locale, which the whole process
    // shares, so it is fixed here and set back to the system's in the destructor.
    ArchiveViewsTest() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    ~ArchiveViewsTest() override { QLocale::setDefault(QLocale::system()); }
    ArchiveState& archive() { return model().archive(); }
    // The host is made on first use and then kept, so all views in one test share its state. It is
    // a member, so it outlives the views a test declares in its body and goes before the fixture's
    // base, which holds the model.
    ActivityTestHost& host() {
        if (!host_) host_ = std::make_unique<ActivityTestHost>(model());
        return *host_;
    }
    // Lets the views' followers redraw.
    static void settle() { processPendingEvents(); }

private:
    std::unique_ptr<ActivityTestHost> host_;
};

}  // namespace

TEST_F(ArchiveViewsTest, thePaneShowsTheFirstStateThatAppliesAndFollowsTheModel) {
    ArchivePane pane(host());
    pane.show();
    EXPECT_EQ(pane.shownState(), ArchivePaneState::empty);

    // The pane is already shown, so this checks that it follows a change in the model and does not
    // just read it once when built.
    archive().archiveDays.set({archiveViewsDay("2026-03-04"), archiveViewsDay("2026-03-02")});
    settle();
    EXPECT_EQ(pane.shownState(), ArchivePaneState::days);
    EXPECT_EQ(pane.findChildren<KivRowCard*>(QStringLiteral("archiveDayRow")).size(), 2);
    // A day reads as the locale writes a day, as the open chat's subtitle does.
    EXPECT_TRUE(archiveViewsTexts(pane).contains(QStringLiteral("Mar 4, 2026")));
    EXPECT_FALSE(archiveViewsTexts(pane).contains(QStringLiteral("2026-03-04")));

    archive().archiveNotice.set(QStringLiteral("Update the server to browse the archive."));
    // The two days are still in the model, so the notice has to win over them. The absent route
    // changes only the symbol, which is found by its object name.
    archive().archiveRouteAbsent.set(true);
    settle();
    EXPECT_EQ(pane.shownState(), ArchivePaneState::notice);
    EXPECT_NE(pane.findChild<QWidget*>(QStringLiteral("arrow.up.circle")), nullptr);
    EXPECT_TRUE(archiveViewsTexts(pane).contains(QStringLiteral("Update the server to browse the archive.")));

    archive().archiveNotice.set(std::nullopt);
    archive().archiveQuery.set(QStringLiteral("road"));
    // The hits and the query they answer are separate fields. Both are set by hand here, as if a
    // search for "road" had just finished.
    archive().archiveHitsQuery.set(QStringLiteral("road"));
    archive().archiveHits.set({archiveViewsHit("2026-03-04", 1)});
    archive().archiveSearchMeta.set(QStringLiteral("1 day(s) · scanned 40 · 12 ms"));
    settle();
    ASSERT_EQ(pane.shownState(), ArchivePaneState::hits);
    const QStringList texts = archiveViewsTexts(pane);
    EXPECT_TRUE(texts.contains(QStringLiteral("Search by meaning is off."))) << "one hit is thin";
    EXPECT_TRUE(texts.contains(QStringLiteral("1 match")));
    EXPECT_TRUE(texts.contains(QStringLiteral("the old road")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Mar 4, 2026"))) << "the hit's day";

    // A click opens the day.
    KivRowCard* hit = pane.findChild<KivRowCard*>(QStringLiteral("archiveHitRow"));
    ASSERT_NE(hit, nullptr);
    // The row's signal is sent directly, so the test does not depend on where the row lies on
    // screen.
    emit hit->clicked();
    EXPECT_EQ(host().state.selectedArchiveDate, QStringLiteral("2026-03-04"));

    // With the hits and the days both empty while a search is still held, only the search by
    // meaning is left to show.
    archive().archiveHits.set({});
    archive().archiveDays.set({});
    settle();
    EXPECT_EQ(pane.shownState(), ArchivePaneState::meaningOnly);
    EXPECT_NE(pane.findChild<QWidget*>(QStringLiteral("archiveMeaningSection")), nullptr);

    // The entered query is still "road", so the change to the empty state comes from the query of
    // the held results, not from the text in the field.
    archive().archiveHitsQuery.set(QString());
    settle();
    EXPECT_EQ(pane.shownState(), ArchivePaneState::empty);
}

TEST_F(ArchiveViewsTest, theMeaningSectionOffersTurnsOnRunsAndListsRelatedDays) {
    archive().archiveQuery.set(QStringLiteral("hiking"));
    archive().archiveHitsQuery.set(QStringLiteral("hiking"));
    archive().archiveDays.set({});
    ArchivePane pane(host());
    pane.show();
    ASSERT_EQ(pane.shownState(), ArchivePaneState::meaningOnly);
    // Semantic search has not been turned on in this test, so the header starts in its off form,
    // with the usage note as the button's tooltip.
    KivButton* turnOn = archiveViewsButton(pane, QStringLiteral("Turn it on"));
    ASSERT_NE(turnOn, nullptr);
    EXPECT_EQ(turnOn->toolTip(), QStringLiteral("Uses your Claude usage. Up to 25 a day."));
    turnOn->click();
    settle();
    // The click writes the setting into the model, and the header follows it to the offer. The
    // search itself needs a second click.
    EXPECT_TRUE(archive().semanticSearchEnabled.get());
    EXPECT_EQ(callsOf(QStringLiteral("archive-semantic")), 0) << "turning it on does not search";
    EXPECT_TRUE(archiveViewsTexts(pane).contains(QStringLiteral("No exact match. Try searching by meaning?")));

    // The offer replaced the off header, so its button is looked up only now, after the redraw.
    KivButton* search = archiveViewsButton(pane, QStringLiteral("Search by meaning"));
    ASSERT_NE(search, nullptr);
    search->click();
    settle();
    EXPECT_EQ(callsOf(QStringLiteral("archive-semantic")), 1);
    EXPECT_TRUE(archiveViewsTexts(pane).contains(QStringLiteral("Looking for related days…")));
    // With the button gone while a search runs, a second click cannot start another one.
    EXPECT_EQ(archiveViewsButton(pane, QStringLiteral("Search by meaning")), nullptr);

    // The end of the search is played by setting the fields: running goes off and a notice
    // explains the empty result.
    archive().archiveSemanticRunning.set(false);
    archive().archiveSemanticNotice.set(QStringLiteral("No day related to that."));
    settle();
    EXPECT_TRUE(archiveViewsTexts(pane).contains(QStringLiteral("No day related to that.")));
    EXPECT_NE(archiveViewsButton(pane, QStringLiteral("Search by meaning")), nullptr) << "offered again";

    // The notice is cleared before the hit is set, so the section goes from an explanation to a
    // related day, whose last value, 3, is shown as "3 chats".
    archive().archiveSemanticNotice.set(std::nullopt);
    archive().archiveSemanticHits.set({ArchiveSemanticHit{"2026-02-11", "A walk by the lake", 3}});
    settle();
    const QStringList texts = archiveViewsTexts(pane);
    EXPECT_TRUE(texts.contains(QStringLiteral("A walk by the lake")));
    EXPECT_TRUE(texts.contains(QStringLiteral("3 chats")));
    KivRowCard* related = pane.findChild<KivRowCard*>(QStringLiteral("archiveRelatedRow"));
    ASSERT_NE(related, nullptr);
    emit related->clicked();
    EXPECT_EQ(host().state.selectedArchiveDate, QStringLiteral("2026-02-11"));
}

TEST_F(ArchiveViewsTest, aDayOpenedFromASearchListsOnlyItsMatchingChatsUntilTheSwitchIsOff) {
    archive().archiveChatsQuery.set(QStringLiteral("road"));
    // Chats 1 and 2 have matches and chat 0 has none, so two of the three rows remain while the
    // switch is on. The total for the day is set separately from these counts.
    archive().archiveChats.set({archiveViewsChat(0, 0), archiveViewsChat(1, 2), archiveViewsChat(2, 1)});
    archive().archiveMatchingChats.set(2);
    archive().archiveOnlyMatches.set(true);
    ArchiveDayView day(host(), QStringLiteral("2026-03-04"));
    day.show();
    settle();
    EXPECT_EQ(day.findChildren<KivRowCard*>(QStringLiteral("archiveChatRow")).size(), 2);
    QStringList texts = archiveViewsTexts(day);
    EXPECT_TRUE(texts.contains(QStringLiteral("\"road\" · 2 of 3 chats")));
    // No subtitle was supplied for the day, so it is made from the number of loaded chats, not
    // from the rows left after filtering.
    EXPECT_TRUE(texts.contains(QStringLiteral("3 chats"))) << "subtitle from the loaded chats";
    EXPECT_TRUE(texts.contains(QStringLiteral("2 matches")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1 match")));
    ASSERT_NE(day.onlyMatchesSwitch(), nullptr);
    // The switch writes to the model, and the list follows from there, so chat 0 comes back
    // without a new load.
    day.onlyMatchesSwitch()->click();
    settle();
    EXPECT_FALSE(archive().archiveOnlyMatches.get());
    EXPECT_EQ(day.findChildren<KivRowCard*>(QStringLiteral("archiveChatRow")).size(), 3);

    // The per-chat counts disagree with the helper's: only the line with the quoted query.
    archive().archiveChats.set({archiveViewsChat(0, 0)});
    archive().archiveOnlyMatches.set(true);
    settle();
    EXPECT_TRUE(day.findChildren<KivRowCard*>(QStringLiteral("archiveChatRow")).isEmpty());
    EXPECT_TRUE(archiveViewsTexts(day).contains(QStringLiteral("No chat on this day contains \"road\".")));

    KivRowCard* row = nullptr;
    // Chat 0 has no matches, so the filter has to be off before there is a row to click.
    archive().archiveOnlyMatches.set(false);
    settle();
    row = day.findChild<KivRowCard*>(QStringLiteral("archiveChatRow"));
    ASSERT_NE(row, nullptr);
    emit row->clicked();
    // The selection is the chat's index, so 0 is a real choice and has to differ from having none
    // selected.
    EXPECT_EQ(host().state.selectedArchiveChat, 0);
}

TEST_F(ArchiveViewsTest, aChatSeedsItsFindTextFramesMatchesAndStepsToThem) {
    archive().archiveChatsQuery.set(QStringLiteral("road"));
    // The word is in the question of message 0, in capitals, and in the answer of message 2, so a
    // comparison that minds case or looks at one side only would miss one of them.
    archive().archiveMessages.set({archiveViewsMessage(0, "Where is the ROAD?", "North."),
                                   archiveViewsMessage(1, "And the lake?", "East."),
                                   archiveViewsMessage(2, "Thanks", "The road bends twice.")});
    // No chats are in the model, so no headline can be found for index 1 and the title falls back
    // to "Chat 2".
    ArchiveChatView chat(host(), QStringLiteral("2026-03-04"), 1);
    chat.resize(700, 400);
    chat.show();
    settle();
    EXPECT_EQ(host().state.chatQuery, QStringLiteral("road")) << "an empty find text takes the day's query";
    ASSERT_NE(chat.findBar(), nullptr);
    EXPECT_EQ(chat.findBar()->counter()->fullText(), QStringLiteral("1 of 2"));
    ASSERT_EQ(chat.items().size(), 3);
    EXPECT_TRUE(chat.items().at(0)->matched());
    EXPECT_FALSE(chat.items().at(1)->matched());
    EXPECT_TRUE(chat.items().at(2)->matched()) << "a word only in the answer counts";
    EXPECT_TRUE(chat.items().at(2)->badge()->isVisibleTo(&chat));
    EXPECT_FALSE(chat.items().at(1)->badge()->isVisibleTo(&chat));
    EXPECT_TRUE(archiveViewsTexts(chat).contains(QStringLiteral("Chat 2")));
    EXPECT_TRUE(archiveViewsTexts(chat).contains(meeting_month::dayTitle(QStringLiteral("2026-03-04")) +
                                                 QStringLiteral(" · 3 messages")))
        << archiveViewsTexts(chat).join('|').toStdString();

    chat.findBar()->nextButton()->click();
    EXPECT_EQ(chat.findBar()->counter()->fullText(), QStringLiteral("2 of 2"));

    // The letter is added to the seeded text, giving "roadx", which no message holds, so the
    // frames and the counter both drop to nothing.
    QTest::keyClicks(chat.findBar()->field(), QStringLiteral("x"));
    EXPECT_FALSE(chat.items().at(0)->matched()) << "frames follow every keystroke";
    EXPECT_EQ(chat.findBar()->counter()->fullText(), QStringLiteral("no matches"));

    // The item hands out its button under a more general type. The cast is not checked at run
    // time, so the item has to keep creating a KivButton here.
    static_cast<KivButton*>(chat.items().at(1)->copyButton())->click();
    ASSERT_FALSE(desktop.clipboard.copies.isEmpty());
    // One click copies both sides of the exchange, a line for each, with the same number: ordinal
    // 1 is message 2.
    EXPECT_EQ(desktop.clipboard.copies.last(), QStringLiteral("[Msg 2] User: And the lake?\n[Msg 2] Kiv: East."));
}

TEST_F(ArchiveViewsTest, aStepBringsItsMessageIntoView) {
    QList<ArchiveMessage> messages;
    // Twelve messages make the list taller than the 400 pixel view, and the searched word is only
    // in the answer with ordinal 10, below what is first shown.
    for (qint64 ordinal = 0; ordinal < 12; ++ordinal)
        messages.append(archiveViewsMessage(ordinal, QStringLiteral("question %1").arg(ordinal),
                                            ordinal == 10 ? QStringLiteral("the lighthouse") : QStringLiteral("no")));
    archive().archiveMessages.set(messages);
    ArchiveChatView chat(host(), QStringLiteral("2026-03-04"), 0);
    chat.resize(700, 400);
    chat.show();
    settle();
    QScrollBar* bar = chat.scroller()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0) << "the view never scrolls by itself";
    QTest::keyClicks(chat.findBar()->field(), QStringLiteral("lighthouse"));
    // Typing moves the counter but not the list, so the reader's place is kept until a step is
    // asked for.
    EXPECT_EQ(bar->value(), 0);
    // With a single match the cursor stays at 0, yet the step still has to bring the message into
    // view.
    QTest::keyClick(chat.findBar()->field(), Qt::Key_Return);
    ArchiveChatMessageItem* target = chat.items().at(10);
    // The scroll may need further events, so the test waits for the result instead of checking at
    // once.
    ASSERT_TRUE(processEventsUntil([&] {
        // Both rectangles are in the coordinates of the scrolled content: the scroll bar's value
        // is the top of the visible part. With contains, the whole message has to be visible, not
        // just an edge of it.
        const QRect shown(QPoint(0, bar->value()), chat.scroller()->viewport()->size());
        return shown.contains(QRect(target->mapTo(chat.scroller()->widget(), QPoint(0, 0)), target->size()));
    }));
}

TEST_F(ArchiveViewsTest, aFindTextOfItsOwnIsKeptWhenAChatOpens) {
    archive().archiveChatsQuery.set(QStringLiteral("road"));
    archive().archiveMessages.set({archiveViewsMessage(0, "the lake", "the road")});
    // The day's query is "road" and the find text "lake". Seeding applies only to an empty find
    // text, so the one already there stays.
    host().state.chatQuery = QStringLiteral("lake");
    ArchiveChatView chat(host(), QStringLiteral("2026-03-04"), 0);
    chat.show();
    settle();
    EXPECT_EQ(host().state.chatQuery, QStringLiteral("lake"));
    EXPECT_EQ(chat.findBar()->field()->text(), QStringLiteral("lake"));
}

TEST_F(ArchiveViewsTest, aChatStillLoadingShowsItsCaptionThenItsMessages) {
    archive().archiveMessagesLoading.set(true);
    ArchiveChatView chat(host(), QStringLiteral("2026-03-04"), 0);
    chat.show();
    settle();
    // The find bar does not exist while the messages load, so code that reads it then has to
    // expect null.
    EXPECT_EQ(chat.findBar(), nullptr);
    // The messages are set before the loading flag is cleared, so the model is at no point both
    // finished and empty.
    archive().archiveMessages.set({archiveViewsMessage(0, "hello", "hi")});
    archive().archiveMessagesLoading.set(false);
    settle();
    ASSERT_NE(chat.findBar(), nullptr);
    EXPECT_EQ(chat.items().size(), 1);
}

TEST_F(ArchiveViewsTest, aChatRedrawsAMessageWhoseTextChangedToOneOfTheSameLength) {
    // Collects the body text of the message blocks, so the test sees the words on screen and not
    // the model's.
    const auto shownWords = [](const ArchiveChatView& chat) {
        QStringList words;
        for (const MessageBlock* block : chat.findChildren<MessageBlock*>()) words << block->body()->text();
        return words;
    };
    archive().archiveMessages.set({archiveViewsMessage(0, "hello", "the lake")});
    ArchiveChatView chat(host(), QStringLiteral("2026-03-04"), 0);
    chat.show();
    settle();
    ASSERT_TRUE(shownWords(chat).contains(QStringLiteral("the lake")));
    // The ordinal, the question and the answer's length all stay the same, so a view that compared
    // only those would keep showing the old text.
    archive().archiveMessages.set({archiveViewsMessage(0, "hello", "the road")});
    settle();
    EXPECT_TRUE(shownWords(chat).contains(QStringLiteral("the road")));
    EXPECT_FALSE(shownWords(chat).contains(QStringLiteral("the lake")));
}

// The keyword search's result line is said once, in the crossing strip while a query is entered
// and atop the list once it is not; the rows of the day list, the hits and a day's chats keep a
// margin on both sides.
TEST_F(ArchiveViewsTest, theSearchLineShowsOnceAndTheRowsKeepTheirMargins) {
    const QString line = QStringLiteral("2 day(s) · scanned 40 · 12 ms");
    // The subview is set before the list view is built, so that it opens on the archive.
    host().state.messagesSubview = MessagesSubview::archive;
    archive().archiveDays.set({archiveViewsDay("2026-03-04"), archiveViewsDay("2026-03-02")});
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // The layout adds no margins of its own, so the gaps measured below come from the views
    // themselves.
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new MessagesListView(host(), [](ActivityWindowHost& owner) { return new ArchivePane(owner); });
    column->addWidget(view);
    window.resize(640, 480);
    window.show();
    settle();
    expectRowsInsideMargins(window, "archiveDayRow");

    // The query is typed into the real field, since the strip depends on it. The results are then
    // set by hand, as a finished search would leave them.
    QTest::keyClicks(view->searchField(), QStringLiteral("road"));
    archive().archiveHitsQuery.set(QStringLiteral("road"));
    archive().archiveHits.set({archiveViewsHit("2026-03-04", 2), archiveViewsHit("2026-03-02", 1)});
    archive().archiveSearchMeta.set(line);
    settle();
    // The line could appear in the strip and above the list, so it is counted; looking for it once
    // would not notice a second copy.
    EXPECT_EQ(archiveViewsTexts(window).count(line), 1) << archiveViewsTexts(window).join(" | ").toStdString();
    expectRowsInsideMargins(window, "archiveHitRow");

    // Down to one letter: the strip goes, the hits and their line stay until the next search.
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    settle();
    // The strip is gone, so the one copy of the line counted next has to be the one above the
    // list.
    ASSERT_EQ(view->crossingStrip(), nullptr);
    EXPECT_EQ(archiveViewsTexts(window).count(line), 1) << archiveViewsTexts(window).join(" | ").toStdString();

    // No query is set for the day's chats, so the rows are not filtered although their match
    // counts are 0.
    archive().archiveChats.set({archiveViewsChat(0, 0), archiveViewsChat(1, 0)});
    ArchiveDayView day(host(), QStringLiteral("2026-03-04"));
    day.resize(640, 480);
    day.show();
    settle();
    expectRowsInsideMargins(day, "archiveChatRow");
}
