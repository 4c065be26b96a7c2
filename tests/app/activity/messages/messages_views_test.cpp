// The Recent views offscreen: tiles load their thumbnail while in the scroll viewport and cancel a
// load still running when scrolled out; every tile is disabled while a preview opens; the detail's
// strips are headed by sender and category; a crossing click runs the tab switch once.
#include <QScrollArea>
#include <QTimeZone>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/activity/activity_test_host.h"
#include "activity/messages/list/attachment_strip.h"
#include "activity/messages/list/message_detail_pane.h"
#include "activity/messages/list/message_row_view.h"
#include "activity/messages/list/messages_crossing_strip.h"
#include "activity/messages/list/messages_list_view.h"
#include "app/controller/controller_fixture.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/buttons/kiv_button.h"
#include "support-app/event_loop.h"

namespace {

// Builds message turns by hand and checks how MessageRowView and MessagesListView lay them out.
// The attachment helpers fill in a reference with fixed metadata, which GlassesTurn::make takes
// into a turn. One test builds rows directly from a turn and a given time, so it needs no window
// or model. The other puts turns in the fixture's model, lets a list view build the rows and shows
// it through showInWindow, because the geometry it measures exists only after a layout pass.
// Widgets are found by object name, so renaming one in the views breaks these tests.
GlassesAttachmentRef messagesViewsAttachment(int index, const QString& kind, const QString& mime) {
    GlassesAttachmentRef attachment;
    // Pads the index with zeros to 24 digits, so index 1 gives "m_", 23 zeros and a 1. Different
    // indexes give different ids of one length.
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
        // A second call destroys the earlier window along with the content it held.
        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The layout hands `content` to the window as its child, so the caller passes a bare `new`
        // and must not delete it.
        column->addWidget(content);
        window_->resize(size);
        window_->show();
        // Layout and show events are delivered here; sizes and positions read before this would
        // not be the final ones.
        processPendingEvents();
    }
    std::unique_ptr<QWidget> window_;
};

TEST_F(MessagesViewsTest, aRowsHeaderTagsOriginModelAndAttachmentsAndLeavesOutWhatIsAbsent) {
    // Both times are fixed in UTC, two hours apart, so the row does not depend on the machine's
    // clock or time zone.
    const QDateTime now(QDate(2025, 3, 18), QTime(12, 0), QTimeZone::utc());
    const double stamp = QDateTime(QDate(2025, 3, 18), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const GlassesTurn full = GlassesTurn::make(
        QStringLiteral("t1"), 4, stamp, QStringLiteral("What is on?"), QStringLiteral("A standup."), QStringLiteral("s1"),
        QStringLiteral("glasses"), {messagesViewsPhoto(1), messagesViewsPhoto(2)}, QStringLiteral("sonnet"),
        QStringLiteral("routine"), QStringLiteral("morning-brief"));
    const MessageRowView row(full, now);
    // A missing label yields nullopt, which equals no string, so the comparison fails and reports
    // instead of reading through a null pointer.
    const auto text = [&row](const char* name) {
        const SessionsText* label = row.findChild<SessionsText*>(QString::fromLatin1(name));
        return label ? std::optional<QString>(label->text()) : std::nullopt;
    };
    EXPECT_EQ(text("messageRowOrigin"), QStringLiteral("ROUTINE"));
    EXPECT_EQ(row.findChild<SessionsText*>(QStringLiteral("messageRowOrigin"))->toolTip(),
              QStringLiteral("Produced by a scheduled routine on your computer (morning-brief)"));
    EXPECT_EQ(text("messageRowModel"), QStringLiteral("sonnet"));
    EXPECT_EQ(text("messageRowAttachmentCount"), QStringLiteral("2"));
    const QWidget* attachments = row.findChild<QWidget*>(QStringLiteral("messageRowAttachments"));
    ASSERT_NE(attachments, nullptr);
    EXPECT_EQ(attachments->toolTip(), QStringLiteral("2 images"));
    // Both attachments are photos, and this asks only for at least one photo glyph, not one per
    // image.
    EXPECT_NE(row.findChild<QWidget*>(QStringLiteral("messageRowAttachmentGlyph-photo")), nullptr);

    // Stops after the device argument, leaving attachments, model, origin and routine name at
    // their defaults.
    const GlassesTurn bare = GlassesTurn::make(QStringLiteral("t2"), 5, stamp, QStringLiteral("Hi"),
                                               QStringLiteral("Hello."), QStringLiteral("s1"), QStringLiteral("glasses"));
    const MessageRowView plain(bare, now);
    // Searches as plain QWidget, so a leftover of any widget class under these names fails, not
    // just a text label.
    for (const char* name : {"messageRowOrigin", "messageRowModel", "messageRowAttachments", "messageRowAttachmentCount"})
        EXPECT_EQ(plain.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // Shows that the row was really built; an empty row would pass the absence checks above too.
    EXPECT_NE(plain.findChild<QWidget*>(QStringLiteral("messageRowTitle")), nullptr);
}

// Long words run to an ellipsis inside the row, and every row, its divider included, stays left
// of the list's scrollbar with the list's right margin to spare.
TEST_F(MessagesViewsTest, aLongPreviewEndsInAnEllipsisWithTheRowClearOfTheScrollbar) {
    // 63 characters plus 8 times 48 make 447, far more than two lines hold at this window width.
    const QString longAnswer = QStringLiteral("The standup moved to the large room on the third floor because ") +
                               QString(QStringLiteral("the projector in the small room is broken again ")).repeated(8);
    const QString longQuery =
        QStringLiteral("Remind me where the standup is today and who is bringing the slides for the quarterly review");
    QList<GlassesTurn> turns;
    // The base second is 10:00 UTC on 18 March 2025, and the turns follow a minute apart, so the
    // twelfth is at 10:11.
    for (int index = 0; index < 12; ++index)
        turns.append(GlassesTurn::make(QStringLiteral("turn%1").arg(index), index, 1'742'292'000.0 + index * 60,
                                       longQuery, longAnswer, QStringLiteral("s1"), QStringLiteral("glasses")));
    model().recentTurns().recentGlassesStatus.set(RecentGlassesStatus::ready);
    model().recentTurns().recentMessages.set(turns);
    ActivityTestHost host(model());
    auto* view = new MessagesListView(host, {});
    showInWindow(view, {520, 420});

    auto* scroll = view->content()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Stops here if nothing overflows, since the edge of a hidden scrollbar would make the checks
    // below meaningless.
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible()) << "the fixture needs rows enough to scroll";
    QWidget* viewport = scroll->viewport();
    // Every edge is mapped into the scroll area's coordinates, because the bar, the viewport and
    // the rows have different parents and their own x values cannot be compared.
    const int scrollbarLeft = scroll->verticalScrollBar()->mapTo(scroll, QPoint(0, 0)).x();
    EXPECT_LE(viewport->mapTo(scroll, QPoint(viewport->width(), 0)).x(), scrollbarLeft);
    const QList<MessageRowView*> rows = view->content()->findChildren<MessageRowView*>();
    // With no rows the loop would check nothing and pass.
    ASSERT_FALSE(rows.isEmpty());
    for (const MessageRowView* row : rows) {
        const int rowRight = row->mapTo(scroll, QPoint(row->width(), 0)).x();
        // The list's right margin is 22 pixels: with the scrollbar at x 500, a row may reach 478
        // at most.
        EXPECT_LE(rowRight, scrollbarLeft - 22) << "the row runs into the list's right margin";
        for (const char* name : {"messageRowQuery", "messageRowAnswer"}) {
            const auto* text = row->findChild<SessionsText*>(QString::fromLatin1(name));
            ASSERT_NE(text, nullptr) << name;
            // Reads the label's own text, so the shortening has to be in the string itself, ending
            // in the single character U+2026 and not three dots.
            EXPECT_TRUE(text->text().endsWith(QChar(0x2026))) << name << ": " << text->text().toStdString();
            EXPECT_LE(text->mapTo(scroll, QPoint(text->width(), 0)).x(), rowRight) << name;
            // Whole-number division drops a partial line: with a spacing of 17, a height of 50
            // counts as 2 lines and 51 as 3.
            const int lines = text->height() / text->fontMetrics().lineSpacing();
            EXPECT_LE(lines, 2) << name;
        }
    }
}

}  // namespace
