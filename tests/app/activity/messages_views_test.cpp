// The Recent views offscreen: tiles load their thumbnail while in the scroll viewport and cancel a
// load still running when scrolled out; every tile is disabled while a preview opens; the detail's
// strips are headed by sender and category; a crossing click runs the tab switch once.
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "activity_test_host.h"
#include "activity/messages/attachment_strip.h"
#include "activity/messages/message_detail_pane.h"
#include "activity/messages/messages_crossing_strip.h"
#include "activity/messages/messages_list_view.h"
#include "app/controller/controller_fixture.h"
#include "design/kiv_button.h"
#include "support-app/event_loop.h"

namespace {

GlassesAttachmentRef messagesViewsAttachment(int index, const QString& kind, const QString& mime) {
    GlassesAttachmentRef attachment;
    attachment.id = QStringLiteral("m_%1").arg(index, 24, 10, QLatin1Char('0'));
    attachment.kind = kind;
    attachment.mime = mime;
    attachment.width = 640;
    attachment.height = 480;
    attachment.createdAt = QStringLiteral("2025-03-18T10:00:00Z");
    attachment.bytes = 2048;
    return attachment;
}

GlassesAttachmentRef messagesViewsPhoto(int index) {
    return messagesViewsAttachment(index, QStringLiteral("user_photo"), QStringLiteral("image/jpeg"));
}

class MessagesViewsTest : public ControllerFixture {
protected:
    // Shows `content` in a top-level window of the given size and lets the tiles look around.
    void showInWindow(QWidget* content, QSize size) {
        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(content);
        window_->resize(size);
        window_->show();
        processPendingEvents();
    }
    std::unique_ptr<QWidget> window_;
};

}  // namespace

TEST_F(MessagesViewsTest, aTileLoadsWhileInTheViewportAndCancelsItsRunningLoadWhenScrolledOut) {
    QList<GlassesAttachmentRef> attachments;
    for (int index = 1; index <= 5; ++index) attachments << messagesViewsPhoto(index);
    auto* strip = new AttachmentStrip(model(), attachments, QStringLiteral("Your attachments"));
    // Room for two tiles: the others wait out of view.
    showInWindow(strip, QSize(310, 140));
    const QList<AttachmentTile*> tiles = strip->tiles();
    ASSERT_EQ(tiles.size(), 5);
    EXPECT_TRUE(tiles[0]->inView());
    EXPECT_TRUE(tiles[1]->inView());
    EXPECT_FALSE(tiles[4]->inView());
    const auto& states = model().media().mediaPreviewStates.get();
    EXPECT_TRUE(states.contains(tiles[0]->attachment().id));
    EXPECT_FALSE(states.contains(tiles[4]->attachment().id));

    auto* scroll = strip->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    processPendingEvents();
    EXPECT_FALSE(tiles[0]->inView());
    EXPECT_TRUE(tiles[4]->inView());
    // The first tile's load was still running: leaving the view dropped it, so it loads again later.
    EXPECT_FALSE(model().media().mediaPreviewStates->contains(tiles[0]->attachment().id));
    EXPECT_TRUE(model().media().mediaPreviewStates->contains(tiles[4]->attachment().id));
}

TEST_F(MessagesViewsTest, everyTileOfEveryStripIsDisabledWhileAPreviewOpensAndOnlyItsTileIsVeiled) {
    const GlassesAttachmentRef mine = messagesViewsPhoto(1);
    const GlassesAttachmentRef answer =
        messagesViewsAttachment(2, QStringLiteral("generated_visual"), QStringLiteral("image/png"));
    const GlassesTurn turn = GlassesTurn::make(QStringLiteral("7||1742292000"), 7, 1742292000, QStringLiteral("Look"),
                                               QStringLiteral("A bridge."), QString(), QString(), {mine, answer});
    auto* pane = new MessageDetailPane(model(), turn, QString());
    showInWindow(pane, QSize(900, 700));
    QList<AttachmentTile*> tiles = pane->findChildren<AttachmentTile*>();
    ASSERT_EQ(tiles.size(), 2);
    for (AttachmentTile* tile : tiles) EXPECT_TRUE(tile->isEnabled());

    model().media().openMediaPreview(mine);
    processPendingEvents();
    for (AttachmentTile* tile : tiles) EXPECT_FALSE(tile->isEnabled()) << tile->objectName().toStdString();
    EXPECT_TRUE(pane->userStrip()->tiles().first()->look().veiled);
    EXPECT_FALSE(pane->answerStrip()->tiles().first()->look().veiled);
    // A click on a disabled tile opens nothing more.
    const qsizetype fetches = callsOf(QStringLiteral("fetch-media"));
    QTest::mouseClick(pane->answerStrip()->tiles().first(), Qt::LeftButton);
    EXPECT_EQ(callsOf(QStringLiteral("fetch-media")), fetches);
}

TEST_F(MessagesViewsTest, theDetailHeadsEachSidesStripAndLeavesOutAnEmptySide) {
    const GlassesAttachmentRef photo = messagesViewsPhoto(1);
    const GlassesAttachmentRef photo2 = messagesViewsPhoto(2);
    const GlassesAttachmentRef video =
        messagesViewsAttachment(3, QStringLiteral("user_video"), QStringLiteral("video/mp4"));
    const GlassesAttachmentRef frame =
        messagesViewsAttachment(4, QStringLiteral("traffic_frame"), QStringLiteral("image/jpeg"));
    struct Case {
        QList<GlassesAttachmentRef> attachments;
        const char* user;
        const char* answer;
    };
    const Case cases[] = {
        {{photo, photo2}, "YOUR IMAGE", ""},
        {{photo, video, frame}, "YOUR ATTACHMENTS", "ANSWER IMAGE"},
        {{frame}, "", "ANSWER IMAGE"},
    };
    for (const Case& row : cases) {
        const GlassesTurn turn = GlassesTurn::make(QStringLiteral("1||1"), 1, 1742292000, QStringLiteral("q"),
                                                   QStringLiteral("a"), QString(), QString(), row.attachments);
        MessageDetailPane pane(model(), turn, QString());
        EXPECT_EQ(pane.userStrip()->heading(), QString::fromLatin1(row.user));
        EXPECT_EQ(pane.answerStrip()->heading(), QString::fromLatin1(row.answer));
        EXPECT_EQ(pane.userStrip()->isHidden(), QString::fromLatin1(row.user).isEmpty());
        EXPECT_NE(pane.copyWithImagesButton(), nullptr);
    }
    const GlassesTurn bare = GlassesTurn::make(QStringLiteral("2||1"), 2, 1742292000, QStringLiteral("q"),
                                               QStringLiteral("a"), QString(), QString());
    MessageDetailPane plain(model(), bare, QString());
    EXPECT_EQ(plain.copyWithImagesButton(), nullptr);
}

TEST_F(MessagesViewsTest, aCrossingClickRunsTheTabSwitchOnce) {
    ActivityTestHost host(model());
    host.state.selectedTurnID = QStringLiteral("7||1");
    auto* list = new MessagesListView(host, {});
    showInWindow(list, QSize(900, 600));
    model().archive().archiveQuery.set(QStringLiteral(" road "));
    processPendingEvents();
    ASSERT_NE(list->crossingStrip(), nullptr);
    auto* cross = list->crossingStrip()->findChild<MessagesCrossingButton*>(QStringLiteral("messagesCrossing-archive"));
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->text(), QStringLiteral("Archive press return"));
    const qsizetype searchesBefore = callsOf(QStringLiteral("archive-search"));
    QTest::mouseClick(cross, Qt::LeftButton);
    processPendingEvents();
    EXPECT_EQ(host.state.messagesSubview, MessagesSubview::archive);
    EXPECT_FALSE(host.state.selectedTurnID.has_value());
    EXPECT_EQ(callsOf(QStringLiteral("archive-dates")), 1);
    EXPECT_EQ(callsOf(QStringLiteral("archive-search")), searchesBefore + 1);
    // On the Archive tab the Recent count is the button now.
    ASSERT_NE(list->crossingStrip(), nullptr);
    EXPECT_NE(list->crossingStrip()->findChild<MessagesCrossingButton*>(QStringLiteral("messagesCrossing-recent")),
              nullptr);
}

TEST_F(MessagesViewsTest, theStripAndClearFollowTheQueryAsTypedAndTrimmed) {
    ActivityTestHost host(model());
    auto* list = new MessagesListView(host, {});
    showInWindow(list, QSize(900, 600));
    EXPECT_EQ(list->crossingStrip(), nullptr);
    EXPECT_TRUE(list->clearButton()->isHidden());
    model().archive().archiveQuery.set(QStringLiteral(" "));
    processPendingEvents();
    EXPECT_EQ(list->crossingStrip(), nullptr);
    EXPECT_FALSE(list->clearButton()->isHidden());
    model().archive().archiveQuery.set(QStringLiteral("r"));
    processPendingEvents();
    EXPECT_EQ(list->crossingStrip(), nullptr);
    model().archive().archiveQuery.set(QStringLiteral("ro"));
    processPendingEvents();
    EXPECT_NE(list->crossingStrip(), nullptr);
}
