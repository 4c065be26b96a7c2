// The archive walked through the Activity window as the user does, against the fake helper
// executable and the real helper client: Messages, the Archive tab, a day, then one of its chats,
// whose messages come on screen once the helper has answered.
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/messages/archive/archive_chat_view.h"
#include "activity/messages/list/messages_list_view.h"
#include "activity/messages/messages_feature.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_row_card.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"

namespace {

// Drives the Activity window over the real helper client, with replies scripted into the fake
// helper. The fixture's constructor scripts four commands, builds the controller on the client and
// shows the window; the test then goes from the section to the tab, a day card and a chat card.
// Replies arrive through the event loop, so rows and messages are polled for with a time limit.
// The constant sets both how many messages the chat reply carries and how many the chat's view
// must show.
constexpr int kArchiveWalkMessages = 30;

class ArchiveWalkAgainstFakeHelper : public ControllerFixture {
protected:
    ArchiveWalkAgainstFakeHelper() {
        client_ = FakeHelper::client();
        fake_.script("recent-messages", replying("Recent glasses messages ready",
                                                 {{"state", "empty"}, {"messages", QJsonArray{}}, {"date", "2026-03-04"}}));
        // The count of 30 is written out here and in the day's reply, apart from
        // kArchiveWalkMessages, so a change to the constant has to be carried over to both.
        fake_.script("archive-dates",
                     replying("1 archived day(s)",
                              {{"state", "ready"},
                               {"days", QJsonArray{QJsonObject{
                                            {"date", "2026-03-01"}, {"summary", "Errands"}, {"chatCount", 1}, {"exchangeCount", 30}}}}}));
        fake_.script("archive-day", replying("Archive for 2026-03-01",
                                             {{"state", "ready"},
                                              {"date", "2026-03-01"},
                                              {"chats", QJsonArray{QJsonObject{{"index", 0}, {"summary", "Bread"},
                                                                               {"exchangeCount", 30}, {"topic", "Bakery"}}}}}));
        QJsonArray messages;
        // Each message is a minute after the one before, in milliseconds: number 1 falls at
        // 10:14:20 UTC on 2026-03-01 and number 30 at 10:43:20, inside the archived day. The base
        // is a qint64 because it doesn't fit in 32 bits.
        for (int no = 1; no <= kArchiveWalkMessages; ++no)
            messages.append(QJsonObject{{"no", no},
                                        {"query", QStringLiteral("Question %1").arg(no)},
                                        {"text", QStringLiteral("Answer %1").arg(no)},
                                        {"timestamp", qint64(1772360000000) + no * 60'000}});
        fake_.script("archive-chat", replying("Chat 0 for 2026-03-01", {{"state", "ready"},
                                                                        {"date", "2026-03-01"},
                                                                        {"index", 0},
                                                                        {"messages", messages}}));
        controller_ = std::make_unique<ControllerModel>(services(*client_), false);
        ActivityFeatures features;
        features.add(std::make_unique<MessagesFeature>(*controller_));
        window_ = std::make_unique<ActivityWindow>(*controller_, std::move(features));
        window_->resize(920, 680);
        window_->show();
    }

    static QJsonObject replying(const QString& message, const QJsonObject& details) {
        return {{"reply", FakeHelper::reply(true, message, details)}};
    }
    // Clicks the first row card of the content once one is there.
    bool clickFirstRow() {
        KivRowCard* row = nullptr;
        // The content view is fetched anew on each poll, since a card exists only once the reply
        // has been turned into rows. After ten seconds without one the result is false, and the
        // caller's ASSERT_TRUE stops the walk there.
        if (!processEventsUntil([&] { return (row = window_->contentView()->findChild<KivRowCard*>()) != nullptr; },
                                10'000))
            return false;
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        return true;
    }

    // Members are destroyed in reverse order: the window goes before the controller it was given,
    // the controller before the client, and the fake helper last. Keep this order when adding
    // members.
    FakeHelper fake_;
    std::unique_ptr<HelperClient> client_;
    std::unique_ptr<ControllerModel> controller_;
    std::unique_ptr<ActivityWindow> window_;
};

TEST_F(ArchiveWalkAgainstFakeHelper, MessagesArchiveADayAndAChatShowTheChatsMessages) {
    window_->select(ActivitySection::messages);
    auto* list = window_->contentView()->findChild<MessagesListView*>();
    ASSERT_NE(list, nullptr);
    list->subviewButton(MessagesSubview::archive)->click();
    ASSERT_TRUE(clickFirstRow());
    ASSERT_EQ(window_->content().kind, ActivityContentKind::archiveDayDetail);
    ASSERT_TRUE(clickFirstRow());
    ASSERT_EQ(window_->content().kind, ActivityContentKind::archiveChatDetail);

    ArchiveChatView* chat = nullptr;
    // The view is cast again on each poll, so chat ends up holding what the last one saw. On a
    // timeout the message can therefore tell a chat view with too few messages from content that
    // isn't a chat view.
    EXPECT_TRUE(processEventsUntil(
        [&] {
            chat = qobject_cast<ArchiveChatView*>(window_->contentView());
            return chat && chat->items().size() == kArchiveWalkMessages;
        },
        10'000))
        << "the chat's view " << (chat ? "shows " + std::to_string(chat->items().size()) + " messages" : "was never built");
}

}  // namespace
