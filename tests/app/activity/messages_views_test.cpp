// The Recent views offscreen: tiles load their thumbnail while in the scroll viewport and cancel a
// load still running when scrolled out; every tile is disabled while a preview opens; the detail's
// strips are headed by sender and category; a crossing click runs the tab switch once.
#include <QScrollArea>
#include <QTimeZone>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "activity_test_host.h"
#include "activity/messages/attachment_strip.h"
#include "activity/messages/message_detail_pane.h"
#include "activity/messages/message_row_view.h"
#include "activity/messages/messages_crossing_strip.h"
#include "activity/messages/messages_list_view.h"
#include "app/controller/controller_fixture.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/kiv_button.h"
#include "support-app/event_loop.h"

namespace {

// Checks which header tags a message row builds from a turn, comparing a turn that has every
// optional part with one that has none. The attachment helpers supply the image references for the
// full turn, and GlassesTurn::make assembles both. Each row is constructed directly from its turn
// and a fixed time, and its child widgets are then looked up by object name. A tag for an absent
// part must not exist at all, rather than exist and be empty.
GlassesAttachmentRef messagesViewsAttachment(int index, const QString& kind, const QString& mime) {
    GlassesAttachmentRef attachment;
    // The id is "m_" followed by the index as 24 decimal digits with leading zeros, so photos 1
    // and 2 differ only in the last digit.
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

TEST_F(MessagesViewsTest, aRowsHeaderTagsOriginModelAndAttachmentsAndLeavesOutWhatIsAbsent) {
    // The row is told the time instead of reading a clock, which keeps its age at two hours on
    // every run.
    const QDateTime now(QDate(2025, 3, 18), QTime(12, 0), QTimeZone::utc());
    const double stamp = QDateTime(QDate(2025, 3, 18), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const GlassesTurn full = GlassesTurn::make(
        QStringLiteral("t1"), 4, stamp, QStringLiteral("What is on?"), QStringLiteral("A standup."), QStringLiteral("s1"),
        QStringLiteral("glasses"), {messagesViewsPhoto(1), messagesViewsPhoto(2)}, QStringLiteral("sonnet"),
        QStringLiteral("routine"), QStringLiteral("morning-brief"));
    const MessageRowView row(full, now);
    // Keeps a label that is absent (nullopt) apart from one that is there with empty text.
    const auto text = [&row](const char* name) {
        const SessionsText* label = row.findChild<SessionsText*>(QString::fromLatin1(name));
        return label ? std::optional<QString>(label->text()) : std::nullopt;
    };
    EXPECT_EQ(text("messageRowOrigin"), QStringLiteral("ROUTINE"));
    // The visible tag is only the word ROUTINE; the routine's name, the last argument to make,
    // shows up in the tooltip.
    EXPECT_EQ(row.findChild<SessionsText*>(QStringLiteral("messageRowOrigin"))->toolTip(),
              QStringLiteral("Produced by a scheduled routine on your computer (morning-brief)"));
    EXPECT_EQ(text("messageRowModel"), QStringLiteral("sonnet"));
    EXPECT_EQ(text("messageRowAttachmentCount"), QStringLiteral("2"));
    const QWidget* attachments = row.findChild<QWidget*>(QStringLiteral("messageRowAttachments"));
    // Fatal on purpose, as the next line reads the tooltip through this pointer.
    ASSERT_NE(attachments, nullptr);
    // Two attachments with an image type give the plural wording, while the count label beside it
    // carries the bare number.
    EXPECT_EQ(attachments->toolTip(), QStringLiteral("2 images"));
    EXPECT_NE(row.findChild<QWidget*>(QStringLiteral("messageRowAttachmentGlyph-photo")), nullptr);

    const GlassesTurn bare = GlassesTurn::make(QStringLiteral("t2"), 5, stamp, QStringLiteral("Hi"),
                                               QStringLiteral("Hello."), QStringLiteral("s1"), QStringLiteral("glasses"));
    const MessageRowView plain(bare, now);
    // The name is streamed into the failure, since the four lookups share one line and could not
    // be told apart otherwise.
    for (const char* name : {"messageRowOrigin", "messageRowModel", "messageRowAttachments", "messageRowAttachmentCount"})
        EXPECT_EQ(plain.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // Guards against the loop above passing merely because the row has no children.
    EXPECT_NE(plain.findChild<QWidget*>(QStringLiteral("messageRowTitle")), nullptr);
}

}  // namespace
