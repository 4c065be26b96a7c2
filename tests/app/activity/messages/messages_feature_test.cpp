// The Messages section in the Activity window (offscreen): choosing it loads today's turns, a row
// opens its turn's detail, an opened image takes the detail's place until Back closes it, and a
// refresh that drops the selected turn shows the list again.
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/messages/list/message_detail_pane.h"
#include "activity/messages/list/message_row_view.h"
#include "activity/messages/messages_feature.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

// Runs the Messages section in a real Activity window over the fixture's controller model, with
// the test itself supplying each helper reply. window() builds the window and selects the section,
// which sends the first recent-messages request; the test answers it, processes events and looks
// at the content the window shows. That content depends on the feed's status, the selected turn
// and the open media preview, so the tests change these through clicks, the window state or the
// model. Events have to be processed after an answer before the views are examined.
class MessagesFeatureTest : public ControllerFixture {
protected:
    ActivityWindow& window() {
        ActivityFeatures features;
        features.add(std::make_unique<MessagesFeature>(model()));
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        window_->resize(920, 680);
        window_->show();
        window_->select(ActivitySection::messages);
        processPendingEvents();
        return *window_;
    }
    // The timestamp is derived from the number, so turn 12 gets 1742292012. The tests' turn ids
    // rely on that sum and on the session "g2"; changing either here breaks them.
    static HelperResult turnsReply(const QList<qint64>& numbers) {
        JSONArray rows;
        for (qint64 number : numbers)
            rows.append(JSONValue(JSONObject{{"no", JSONValue(double(number))},
                                             {"sessionId", "g2"},
                                             {"timestamp", JSONValue(double(1742292000 + number))},
                                             {"query", "Which road?"},
                                             {"text", "The coast road."}}));
        return ScriptedHelperRunner::success(JSONObject{{"messages", JSONValue(rows)}});
    }

    // As a member of the derived fixture, the window is destroyed before the base fixture's own
    // members. Another call to window() replaces it and leaves earlier references dangling.
    std::unique_ptr<ActivityWindow> window_;
};

}  // namespace

TEST_F(MessagesFeatureTest, aRowOpensItsTurnAndARefreshThatDropsItShowsTheListAgain) {
    ActivityWindow& shown = window();
    ASSERT_EQ(callsOf(QStringLiteral("recent-messages")), 1);
    // Turn 12 is listed first, so rows.first() below is its row.
    answer(QStringLiteral("recent-messages"), turnsReply({12, 11}));
    processPendingEvents();
    EXPECT_EQ(shown.content().kind, ActivityContentKind::sectionList);
    const QList<MessageRowView*> rows = shown.contentView()->findChildren<MessageRowView*>();
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows.first(), Qt::LeftButton, {}, rows.first()->rect().center());
    processPendingEvents();
    // A turn's id joins its number, session and timestamp with bars, here 12, g2 and 1742292012.
    EXPECT_EQ(shown.windowState().selectedTurnID, QStringLiteral("12|g2|1742292012"));
    EXPECT_EQ(shown.content().kind, ActivityContentKind::messageDetail);
    EXPECT_NE(shown.contentView()->findChild<MessageDetailPane*>(), nullptr);

    // The second reply leaves out turn 12 while its detail is open. The selected id then matches
    // no listed turn, and the window has to fall back to the list.
    model().recentTurns().refreshRecentMessages(true);
    answer(QStringLiteral("recent-messages"), turnsReply({11}));
    processPendingEvents();
    EXPECT_EQ(shown.content().kind, ActivityContentKind::sectionList);
}

TEST_F(MessagesFeatureTest, aListThatShowedTheServerStoppedLoadsAgainWhenTheStatusSaysItIsBack) {
    ActivityWindow& shown = window();
    answer(QStringLiteral("recent-messages"), refusal(QStringLiteral("Server stopped")));
    processPendingEvents();
    ASSERT_EQ(model().recentTurns().recentGlassesStatus.get(), RecentGlassesStatus::serverStopped);
    // The status is a local copy: nothing reacts until set() puts it back, and each later step
    // builds on the values already changed here.
    ServerStatus status = model().core().status.get();
    status.runtimeState = QStringLiteral("stopped");
    model().core().status.set(status);
    EXPECT_EQ(callsOf(QStringLiteral("recent-messages")), 1) << "the server is still away";

    status.running = true;
    status.runtimeState = QStringLiteral("running");
    model().core().status.set(status);
    processPendingEvents();
    // This is an ASSERT because the answer below needs a second request to be waiting for it.
    ASSERT_EQ(callsOf(QStringLiteral("recent-messages")), 2) << "the server is back: the section loads again";
    answer(QStringLiteral("recent-messages"), turnsReply({12}));
    processPendingEvents();
    EXPECT_EQ(model().recentTurns().recentGlassesStatus.get(), RecentGlassesStatus::ready);
    EXPECT_EQ(shown.contentView()->findChildren<MessageRowView*>().size(), 1);

    // The server stays up, and a list that loaded loads nothing more when the status changes.
    status.memoryCount = 3;
    // The memory count makes this a changed status, but the server was already running and the
    // list is ready, so the number of requests stays at 2.
    model().core().status.set(status);
    processPendingEvents();
    EXPECT_EQ(callsOf(QStringLiteral("recent-messages")), 2);
}

TEST_F(MessagesFeatureTest, anOpenedImageCoversTheDetailAndBackClosesOnlyThePreview) {
    ActivityWindow& shown = window();
    answer(QStringLiteral("recent-messages"), turnsReply({12}));
    processPendingEvents();
    // The selection is written straight into the window's state, so windowStateChanged() has to be
    // called for the window to act on it.
    shown.windowState().selectedTurnID = QStringLiteral("12|g2|1742292012");
    shown.windowStateChanged();
    processPendingEvents();
    ASSERT_EQ(shown.content().kind, ActivityContentKind::messageDetail);

    GlassesAttachmentRef attachment;
    attachment.id = QStringLiteral("m_0123456789abcdef01234567");
    attachment.kind = QStringLiteral("user_photo");
    attachment.mime = QStringLiteral("image/jpeg");
    attachment.width = 800;
    attachment.height = 600;
    // A new QImage has uninitialised pixels, so it is filled before use. Its 8 by 6 pixels keep
    // the 4:3 shape of the declared 800 by 600.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // Setting the preview on the model stands in for clicking a tile, so no media reply has to be
    // scripted.
    model().media().selectedMediaPreview.set(SelectedMediaPreview{attachment, image});
    processPendingEvents();
    EXPECT_EQ(shown.content().kind, ActivityContentKind::mediaDetail);

    shown.goBack();
    processPendingEvents();
    // Back clears the preview and leaves the selected turn alone, which is why the detail shows
    // again and not the list.
    EXPECT_FALSE(model().media().selectedMediaPreview->has_value());
    EXPECT_EQ(shown.content().kind, ActivityContentKind::messageDetail);
}
