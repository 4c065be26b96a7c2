// The Meetings section in the Activity window (offscreen): choosing it loads the month, a row
// opens its meeting in the detail pane, whose Ctrl+C copies the grounded context when nothing is
// selected, and the header's refresh reloads the month.
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_section_list.h"
#include "activity/activity_window.h"
#include "activity/meetings/meeting_library_body.h"
#include "activity/meetings/meetings_feature.h"
#include "app/controller/controller_fixture.h"
#include "design/kiv_row_card.h"
#include "support-app/event_loop.h"

namespace {

// Opens a real activity window with only the meetings feature in it and follows a month's rows
// from the helper's reply to the cards on screen. The window helper stops once the section is
// chosen, with the library request sent but unanswered, so a test has to answer it and run the
// pending events before any rows exist. From there the tests click, refresh or measure, and read
// the results from the window's state, the recorded calls and the fake clipboard.
class MeetingsFeatureTest : public ControllerFixture {
protected:
    // Builds a new window at each call and destroys the previous one, so a reference from an
    // earlier call is no longer valid. The section is selected after the window is shown, and that
    // is what sends the month's request.
    ActivityWindow& window() {
        ActivityFeatures features;
        features.add(std::make_unique<MeetingsFeature>(model()));
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        window_->resize(920, 680);
        window_->show();
        window_->select(ActivitySection::meetings);
        processPendingEvents();
        return *window_;
    }
    static HelperResult monthReply() {
        const JSONObject row{{"filename", "plan.md"}, {"month", "2025-03"}, {"date", "2025-03-14"},
                             {"domain", "work"},     {"title", "Planning"}};
        return ScriptedHelperRunner::success(JSONObject{{"meetings", JSONValue(JSONArray{row})}});
    }

    std::unique_ptr<ActivityWindow> window_;
};

}  // namespace

TEST_F(MeetingsFeatureTest, aRowOpensItsMeetingAndCtrlCCopiesItAsGroundedContext) {
    ActivityWindow& shown = window();
    ASSERT_EQ(callsOf(QStringLiteral("meetings-library")), 1);
    answer(QStringLiteral("meetings-library"), monthReply());
    processPendingEvents();
    auto* body = shown.contentView()->findChild<MeetingLibraryBody*>();
    ASSERT_NE(body, nullptr);
    const QList<KivRowCard*> rows = body->content()->findChildren<KivRowCard*>();
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(rows.first(), Qt::LeftButton, {}, rows.first()->rect().center());
    processPendingEvents();
    // The record's id is put together from the row as domain, month and filename: "work",
    // "2025-03" and "plan.md" give work:2025-03:plan.md.
    EXPECT_EQ(shown.windowState().selectedLibraryRecordID, QStringLiteral("work:2025-03:plan.md"));
    EXPECT_EQ(callsOf(QStringLiteral("meeting-library-detail")), 1);
    EXPECT_EQ(shown.content().kind, ActivityContentKind::libraryDetail);

    auto* copy = shown.contentView()->findChild<QShortcut*>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->key(), QKeySequence(QKeySequence::Copy));
    // The signal is emitted directly, so the check does not depend on which widget has the
    // keyboard focus.
    emit copy->activated();
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    // The detail request was never answered, so the expected text is built from the open row
    // alone, with no detail.
    EXPECT_EQ(desktop.clipboard.copies.first(),
              LibraryDetailState::groundedContext(*model().libraryMeetingDetail().openLibraryRow.get(), std::nullopt));
}

TEST_F(MeetingsFeatureTest, theHeaderRefreshReloadsTheMonth) {
    ActivityWindow& shown = window();
    answer(QStringLiteral("meetings-library"), monthReply());
    processPendingEvents();
    auto* body = shown.contentView()->findChild<MeetingLibraryBody*>();
    ASSERT_NE(body, nullptr);
    // The header belongs to the frame around the body, so it is reached through the parent; the
    // cast gives null if that parent is of another type.
    auto* frame = qobject_cast<ActivitySectionListFrame*>(body->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->header(), nullptr);
    frame->header()->refreshButton()->click();
    // One call from selecting the section and one from the button.
    EXPECT_EQ(callsOf(QStringLiteral("meetings-library")), 2);
}

// In a window of 680 points the month's meetings get a list of several rows beside the calendar,
// not a slot of one row under it.
TEST_F(MeetingsFeatureTest, aShortWindowShowsSeveralMeetingsOfTheMonth) {
    ActivityWindow& shown = window();
    JSONArray rows;
    // The date needs two digits and the filename does not: day 3 gives 2025-03-03 and m3.md.
    for (int day = 1; day <= 24; ++day)
        rows.append(JSONObject{{"filename", QStringLiteral("m%1.md").arg(day)},
                               {"month", "2025-03"},
                               {"date", QStringLiteral("2025-03-%1").arg(day, 2, 10, QLatin1Char('0'))},
                               {"domain", "work"},
                               {"title", QStringLiteral("Meeting %1").arg(day)}});
    answer(QStringLiteral("meetings-library"),
           ScriptedHelperRunner::success(JSONObject{{"meetings", JSONValue(rows)}}));
    // With no day selected the list covers the whole month; a selected day could narrow it to that
    // day's single meeting.
    model().meetingLibrary().selectLibraryDay(std::nullopt);
    processPendingEvents();
    auto* body = shown.contentView()->findChild<MeetingLibraryBody*>();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->contentState(), MeetingLibraryContent::list);
    auto* list = qobject_cast<QAbstractScrollArea*>(body->content());
    ASSERT_NE(list, nullptr);
    const QList<KivRowCard*> cards = list->findChildren<KivRowCard*>();
    ASSERT_FALSE(cards.isEmpty());
    int whole = 0;
    for (const KivRowCard* card : cards) {
        // Maps the card's corner into the viewport's coordinates, where a card scrolled out of
        // sight lies outside the viewport's rectangle.
        const QRect inView(card->mapTo(list->viewport(), QPoint(0, 0)), card->size());
        // The whole rectangle has to fit, so a card cut by the edge is not counted.
        if (list->viewport()->rect().contains(inView)) ++whole;
    }
    EXPECT_GE(whole, 4) << "rows wholly in view of a list " << list->viewport()->height() << " high";
}
