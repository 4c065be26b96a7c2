// The Meetings section in the Activity window (offscreen): choosing it loads the month, a row
// opens its meeting in the detail pane, whose Ctrl+C copies the grounded context when nothing is
// selected, and the header's refresh reloads the month.
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_section_list.h"
#include "activity/activity_window.h"
#include "activity/meetings/library/meeting_library_body.h"
#include "activity/meetings/meetings_feature.h"
#include "app/controller/controller_fixture.h"
#include "design/cards/kiv_row_card.h"
#include "support-app/event_loop.h"

namespace {

class MeetingsFeatureTest : public ControllerFixture {
protected:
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
    EXPECT_EQ(shown.windowState().selectedLibraryRecordID, QStringLiteral("work:2025-03:plan.md"));
    EXPECT_EQ(callsOf(QStringLiteral("meeting-library-detail")), 1);
    EXPECT_EQ(shown.content().kind, ActivityContentKind::libraryDetail);

    auto* copy = shown.contentView()->findChild<QShortcut*>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->key(), QKeySequence(QKeySequence::Copy));
    emit copy->activated();
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    EXPECT_EQ(desktop.clipboard.copies.first(),
              LibraryDetailState::groundedContext(*model().libraryMeetingDetail().openLibraryRow.get(), std::nullopt));
}

TEST_F(MeetingsFeatureTest, theHeaderRefreshReloadsTheMonth) {
    ActivityWindow& shown = window();
    answer(QStringLiteral("meetings-library"), monthReply());
    processPendingEvents();
    auto* body = shown.contentView()->findChild<MeetingLibraryBody*>();
    ASSERT_NE(body, nullptr);
    auto* frame = qobject_cast<ActivitySectionListFrame*>(body->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->header(), nullptr);
    frame->header()->refreshButton()->click();
    EXPECT_EQ(callsOf(QStringLiteral("meetings-library")), 2);
}

// In a window of 680 points the month's meetings get a list of several rows beside the calendar,
// not a slot of one row under it.
TEST_F(MeetingsFeatureTest, aShortWindowShowsSeveralMeetingsOfTheMonth) {
    ActivityWindow& shown = window();
    JSONArray rows;
    for (int day = 1; day <= 24; ++day)
        rows.append(JSONObject{{"filename", QStringLiteral("m%1.md").arg(day)},
                               {"month", "2025-03"},
                               {"date", QStringLiteral("2025-03-%1").arg(day, 2, 10, QLatin1Char('0'))},
                               {"domain", "work"},
                               {"title", QStringLiteral("Meeting %1").arg(day)}});
    answer(QStringLiteral("meetings-library"),
           ScriptedHelperRunner::success(JSONObject{{"meetings", JSONValue(rows)}}));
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
        const QRect inView(card->mapTo(list->viewport(), QPoint(0, 0)), card->size());
        if (list->viewport()->rect().contains(inView)) ++whole;
    }
    EXPECT_GE(whole, 4) << "rows wholly in view of a list " << list->viewport()->height() << " high";
}

// A switch away and back asks for the orphaned captures and the engine again only once the last
// ask is old: the status loop keeps the orphans current meanwhile.
TEST_F(MeetingsFeatureTest, aSwitchBackAsksForOrphansAndTheEngineOnlyWhenTheLastAskIsOld) {
    ActivityWindow& shown = window();
    ASSERT_EQ(callsOf(QStringLiteral("meeting-orphans")), 1);
    ASSERT_EQ(callsOf(QStringLiteral("meeting-engine-status")), 1);
    const auto switchAwayAndBack = [&] {
        shown.select(ActivitySection::messages);
        processPendingEvents();
        shown.select(ActivitySection::meetings);
        processPendingEvents();
    };
    for (int trip = 0; trip < 5; ++trip) switchAwayAndBack();
    EXPECT_EQ(callsOf(QStringLiteral("meeting-orphans")), 1);
    EXPECT_EQ(callsOf(QStringLiteral("meeting-engine-status")), 1);

    clock.advance(MeetingLibraryBody::recheckAfterSeconds);
    switchAwayAndBack();
    EXPECT_EQ(callsOf(QStringLiteral("meeting-orphans")), 2);
    EXPECT_EQ(callsOf(QStringLiteral("meeting-engine-status")), 2);
}

// The kept list of a section the user left draws nothing while hidden, however often the model
// changes, and is drawn once, up to date, when the user comes back.
TEST_F(MeetingsFeatureTest, aHiddenKeptListRedrawsOnlyWhenShownAgain) {
    ActivityWindow& shown = window();
    answer(QStringLiteral("meetings-library"), monthReply());
    processPendingEvents();
    auto* body = shown.contentView()->findChild<MeetingLibraryBody*>();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->contentState(), MeetingLibraryContent::list);
    shown.select(ActivitySection::messages);
    processPendingEvents();
    // Each drawing replaces the content and deletes the one before.
    const QPointer<QWidget> drawnBeforeLeaving = body->content();
    const QList<LibraryMeeting> month = model().meetingLibrary().libraryMeetings.get();
    ASSERT_FALSE(month.isEmpty());
    for (int change = 0; change < 6; ++change) {
        model().meetingLibrary().libraryMeetings.set({});
        processPendingEvents();
        model().meetingLibrary().libraryMeetings.set(month);
        processPendingEvents();
    }
    model().meetingLibrary().libraryMeetings.set({});
    processPendingEvents();
    EXPECT_TRUE(drawnBeforeLeaving);
    EXPECT_EQ(body->content(), drawnBeforeLeaving);
    EXPECT_EQ(body->contentState(), MeetingLibraryContent::list);

    shown.select(ActivitySection::meetings);
    processPendingEvents();
    EXPECT_NE(body->content(), drawnBeforeLeaving.data());
    EXPECT_NE(body->contentState(), MeetingLibraryContent::list);
}
