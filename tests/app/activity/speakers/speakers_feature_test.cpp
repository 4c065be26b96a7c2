// The Speakers section in the Activity window (offscreen): switching subviews clears the
// selections and loads the new one, the directory table lists voices with spoken labels and opens
// a voice's detail, whose meeting history opens that meeting's review; failed and empty
// directories offer their way on.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_section_list.h"
#include "activity/activity_window.h"
#include "activity/sessions/sessions_widgets.h"
#include "activity/speakers/meetings_to_review_list.h"
#include "activity/speakers/speakers_feature.h"
#include "activity/speakers/speakers_section_body.h"
#include "activity/speakers/voice_detail_pane.h"
#include "activity/speakers/voice_directory_list.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "support-app/event_loop.h"

namespace {

// Runs the Speakers section in a real window against a scripted helper, so a test plays both the
// user and the server. Each test calls window() first, which selects the section and starts the
// meetings load, then answers a named subcommand and lets pending events run before it looks at
// widgets. Actions are checked in two places: the window state they change and the arguments of
// the latest helper call. Widgets are looked up again after a reload or a subview change, because
// the content may have been replaced.
class SpeakersFeatureTest : public ControllerFixture {
protected:
    // Each call builds a new window, which the fixture owns, so a returned reference lasts only
    // until the next call. Size and visibility are set before the section is chosen, giving the
    // lists a real layout. Events run at the end so that the first meetings request is already out
    // when the test answers it.
    ActivityWindow& window() {
        ActivityFeatures features;
        // The feature must be in the set before the set is moved into the window.
        features.add(std::make_unique<SpeakersFeature>(model()));
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        window_->resize(1000, 700);
        window_->show();
        window_->select(ActivitySection::speakers);
        processPendingEvents();
        return *window_;
    }
    // Searches the current content each time instead of keeping a pointer; window() must have run
    // before.
    SpeakersSectionBody* body() { return window_->contentView()->findChild<SpeakersSectionBody*>(); }
    // The header belongs to the frame around the body, so it is reached through the parent. It is
    // null when the parent is another kind of widget, which is why tests assert it before use.
    ActivitySectionHeader* header() {
        auto* frame = qobject_cast<ActivitySectionListFrame*>(body()->parentWidget());
        return frame ? frame->header() : nullptr;
    }
    // Reads only the latest call of the subcommand. If there was none the index is negative and an
    // empty list comes back, so the comparison fails instead of reading outside the requests.
    QStringList argumentsOf(const QString& subcommand) const {
        const qsizetype index = latestCall(subcommand);
        return index < 0 ? QStringList() : helper.request(index).arguments;
    }
    // Every appearance shares the date, 4 segments and 90,000 ms of speech, so tests tell them
    // apart by session id and title.
    static JSONObject speakersAppearance(const char* sessionId, const char* title) {
        return JSONObject{{"sessionId", sessionId}, {"title", title},       {"date", "2026-05-02"},
                          {"segments", JSONValue(4)}, {"speakingMs", JSONValue(90'000)}, {"needsReview", JSONValue(true)}};
    }
    // Ada comes first in the reply but only Bo has a meeting to review. The table therefore shows
    // Bo at row 0 and Ada at row 1, and tests that pick a row by index rely on this.
    static HelperResult directoryReply() {
        const JSONObject ada{{"name", "Ada"},
                             {"embeddings", JSONValue(5)},
                             {"meetingCount", JSONValue(2)},
                             {"appearances", JSONArray{speakersAppearance("s-1", "Planning"), speakersAppearance("s-2", "Retro")}}};
        const JSONObject bo{{"name", "Bo"}, {"embeddings", JSONValue(1)}, {"reviewMeetingCount", JSONValue(1)}};
        return ScriptedHelperRunner::success({{"profiles", JSONArray{ada, bo}}});
    }
    // Events run twice on purpose: first so that the subview sends its request, then so that the
    // answer is drawn.
    void showVoices() {
        body()->chooseSubview(SpeakerSubview::voices);
        processPendingEvents();
        answer(QStringLiteral("voice-directory"), directoryReply());
        processPendingEvents();
    }

    // As a member of the derived class it is destroyed before the ControllerFixture base, whose
    // model() it was built with.
    std::unique_ptr<ActivityWindow> window_;
};

TEST_F(SpeakersFeatureTest, TheMeetingListKeepsItsScrollAcrossTheReloadOfASectionSwitch) {
    ActivityWindow& shown = window();
    JSONArray meetings;
    // Sixty rows make the list much taller than the 700 pixel window, leaving room to scroll to
    // 600.
    for (int index = 0; index < 60; ++index)
        meetings.append(JSONValue(JSONObject{{"sessionId", JSONValue(QStringLiteral("m-%1").arg(index))},
                                             {"title", JSONValue(QStringLiteral("Meeting %1").arg(index))}}));
    const HelperResult reply = ScriptedHelperRunner::success({{"meetings", JSONValue(meetings)}});
    answer(QStringLiteral("meetings"), reply);
    processPendingEvents();
    // A lookup rather than a pointer, since the loading text takes the place of the rows during
    // the reload.
    const auto list = [this] { return body()->content()->findChild<QScrollArea*>(QStringLiteral("speakerMeetingsList")); };
    ASSERT_NE(list(), nullptr);
    QScrollBar* scroll = list()->verticalScrollBar();
    // A scroll bar clamps its value to the maximum, so with a shorter range the position below
    // would never be 600 and the test would fail for the wrong reason.
    ASSERT_GT(scroll->maximum(), 600);
    scroll->setValue(600);

    // Away and back: choosing Speakers again reloads the meetings, "Loading meetings…" standing
    // in for the rows until the answer comes.
    shown.select(ActivitySection::tasks);
    processPendingEvents();
    shown.select(ActivitySection::speakers);
    processPendingEvents();
    // Shows that returning really started a second load; without one the scroll position would be
    // kept trivially.
    ASSERT_EQ(callsOf(QStringLiteral("meetings")), 2);
    // The same reply is given again, so the list has the same height and the old position is still
    // reachable.
    answer(QStringLiteral("meetings"), reply);
    processPendingEvents();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->verticalScrollBar()->value(), 600) << "the list is where the user left it";
}

TEST_F(SpeakersFeatureTest, SwitchingSubviewsClearsTheSelectionsAndLoadsOnlyTheNewSubview) {
    ActivityWindow& shown = window();
    EXPECT_EQ(callsOf(QStringLiteral("meetings")), 1);
    ASSERT_NE(body(), nullptr);
    EXPECT_NE(body()->content()->findChild<QWidget*>(), nullptr);
    // The name need not exist in a directory; it only has to be gone after the switch.
    shown.windowState().selectedVoiceName = QStringLiteral("Nobody");
    // Clicks the real button, so its connection is tested too; other tests call chooseSubview
    // directly.
    body()->subviewButton(SpeakerSubview::voices)->click();
    processPendingEvents();
    EXPECT_EQ(shown.windowState().speakerSubview, SpeakerSubview::voices);
    EXPECT_FALSE(shown.windowState().selectedVoiceName);
    // An ordinary load sends the subcommand alone, in contrast to the header button below.
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-directory")), QStringList{QStringLiteral("voice-directory")});
    // While the empty directory loads, only the progress caption shows; the header names the tab.
    ASSERT_NE(header(), nullptr);
    // Refresh is locked while the directory loads and is expected to be enabled again once the
    // answer has arrived.
    EXPECT_FALSE(header()->refreshButton()->isEnabled());
    EXPECT_TRUE(body()->searchField()->isVisibleTo(body()));
    // The search field belongs to the voices and the reviewed filter to the meetings, so their
    // visibility is checked against the body. The end of the test expects the filter back.
    EXPECT_FALSE(body()->hideReviewedBox()->isVisibleTo(body()));

    answer(QStringLiteral("voice-directory"), directoryReply());
    processPendingEvents();
    ASSERT_NE(header(), nullptr);
    ASSERT_TRUE(header()->refreshButton()->isEnabled());
    header()->refreshButton()->click();
    // A refresh asked for by the user adds "--refresh" to the same subcommand.
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-directory")),
              (QStringList{QStringLiteral("voice-directory"), QStringLiteral("--refresh")}));

    // The first load of the meetings ends; coming back to them loads them again.
    answer(QStringLiteral("meetings"),
           ScriptedHelperRunner::success({{"meetings", JSONArray{JSONObject{{"sessionId", "r1"}, {"title", "Retro"}}}}}));
    body()->chooseSubview(SpeakerSubview::meetings);
    processPendingEvents();
    // One load came from opening the window and one from coming back, so the stay in the voices
    // subview added none.
    EXPECT_EQ(callsOf(QStringLiteral("meetings")), 2);
    EXPECT_NE(body()->content()->findChild<QWidget*>(), nullptr);
    EXPECT_TRUE(body()->hideReviewedBox()->isVisibleTo(body()));
}

TEST_F(SpeakersFeatureTest, AMeetingRowOpensItsReviewAndTheHeaderCountsTheList) {
    ActivityWindow& shown = window();
    // Left over on purpose: a review opened from the meeting list has no parent voice, so the
    // click must clear this name.
    shown.windowState().voiceParentName = QStringLiteral("Ada");
    const JSONArray rows{JSONObject{{"sessionId", "m-1"}, {"date", "2026-03-02"}, {"title", "Standup"}}};
    answer(QStringLiteral("meetings"), ScriptedHelperRunner::success({{"meetings", rows}}));
    processPendingEvents();
    ASSERT_NE(header(), nullptr);
    QStringList headerTexts;
    for (QLabel* label : header()->findChildren<QLabel*>()) headerTexts << label->text();
    // The pattern is anchored at the start only, so whatever follows the count is free to change.
    // Exactly one label may match.
    EXPECT_TRUE(headerTexts.filter(QRegularExpression(QStringLiteral("^1 recent saved meetings"))).size() == 1)
        << headerTexts.join(QLatin1Char('|')).toStdString();
    auto* list = qobject_cast<MeetingsToReviewList*>(body()->content());
    ASSERT_NE(list, nullptr);
    const QList<SpeakerMeetingRow*> shownRows = list->findChildren<SpeakerMeetingRow*>();
    // Must hold before first() is used below, as that call needs a list that is not empty.
    ASSERT_EQ(shownRows.size(), 1);
    shownRows.first()->click();
    processPendingEvents();
    EXPECT_FALSE(shown.windowState().voiceParentName);
    EXPECT_EQ(shown.windowState().selectedSpeakerSessionID, QStringLiteral("m-1"));
    // Opening the row asks the helper for the speakers of that session, so the id has to travel
    // from the row into the request.
    EXPECT_EQ(argumentsOf(QStringLiteral("meeting-speakers")),
              (QStringList{QStringLiteral("meeting-speakers"), QStringLiteral("--session"), QStringLiteral("m-1")}));
}

TEST_F(SpeakersFeatureTest, TheDirectoryTableListsVoicesWithSpokenLabelsAndFixedColumns) {
    window();
    showVoices();
    VoiceDirectoryList* list = body()->directoryList();
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* rows = list->listView()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    // Needs attention first: Bo has a meeting to review.
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Bo"));
    // The spoken label reports 0 segments although Ada's two appearances have 4 each: the reply
    // gives no total for the voice, and the row does not add them up.
    EXPECT_EQ(rows->index(1, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Ada, 5 training samples, not matched in a meeting yet, 0 attributed segments in 2 meetings"));
    EXPECT_EQ(rows->index(1, 0).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Open voice history"));
    QStringList labels;
    QList<int> widths;
    for (QLabel* label : list->columnHeader()->findChildren<QLabel*>()) {
        labels << label->text();
        // The VOICE column is left out of the width check; the other six labels have fixed minimum
        // widths, down to 12 for the unnamed last column.
        if (label->text() != QLatin1String("VOICE")) widths << label->minimumWidth();
    }
    EXPECT_EQ(labels, (QStringList{"VOICE", "SAMPLES", "CONFIDENCE", "MEETINGS", "SEGMENTS", "LAST SEEN", ""}));
    EXPECT_EQ(widths, (QList<int>{64, 86, 70, 70, 88, 12}));

    // The spaces are part of the check: the message below must quote the text exactly as typed,
    // not trimmed.
    body()->searchField()->setText(QStringLiteral("  zed "));
    processPendingEvents();
    ASSERT_NE(list->noMatch(), nullptr);
    EXPECT_NE(list->noMatch()->findChild<SessionsText*>()->fullText().indexOf(QStringLiteral("“  zed ”")), -1);
    // The button has to do both things: empty the search field and bring back the two rows.
    list->clearSearchButton()->click();
    processPendingEvents();
    EXPECT_EQ(list->noMatch(), nullptr);
    EXPECT_EQ(body()->searchField()->text(), QString());
    EXPECT_EQ(list->listView()->model()->rowCount(), 2);
}

TEST_F(SpeakersFeatureTest, AVoiceOpensItsDetailWhoseHistoryOpensTheMeetingsReview) {
    ActivityWindow& shown = window();
    showVoices();
    QListView* view = body()->directoryList()->listView();
    // Row 1 is Ada, because Bo's open review puts him first.
    const QModelIndex ada = view->model()->index(1, 0);
    // Item views take mouse events on their viewport, and visualRect uses the viewport's
    // coordinates, so the click goes there and not to the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(ada).center());
    processPendingEvents();
    EXPECT_EQ(shown.windowState().selectedVoiceName, QStringLiteral("Ada"));
    ASSERT_EQ(shown.content().kind, ActivityContentKind::voiceDetail);
    auto* pane = shown.contentView()->findChild<VoiceDetailPane*>();
    ASSERT_NE(pane, nullptr);
    QStringList texts;
    for (SessionsText* text : pane->findChildren<SessionsText*>()) texts << text->fullText();
    EXPECT_TRUE(texts.contains(QStringLiteral("MEETING HISTORY")));
    // The 90,000 ms of the appearance are 1.5 minutes and are shown as 2m.
    EXPECT_TRUE(texts.contains(QStringLiteral("2026-05-02 · 4 segments · 2m")));
    ASSERT_EQ(pane->historyRows().size(), 2);
    EXPECT_EQ(pane->historyRows()[1]->accessibleDescription(), QStringLiteral("Open this meeting's speaker review"));

    // The second history row is the "Retro" meeting, s-2. Opening it moves Ada from the selected
    // voice to the parent voice, and goBack() below relies on that to return to her.
    pane->historyRows()[1]->click();
    processPendingEvents();
    EXPECT_EQ(shown.windowState().voiceParentName, QStringLiteral("Ada"));
    EXPECT_FALSE(shown.windowState().selectedVoiceName);
    EXPECT_EQ(shown.windowState().selectedSpeakerSessionID, QStringLiteral("s-2"));
    EXPECT_EQ(argumentsOf(QStringLiteral("meeting-speakers")),
              (QStringList{QStringLiteral("meeting-speakers"), QStringLiteral("--session"), QStringLiteral("s-2")}));
    // Back from that review returns to the voice.
    shown.goBack();
    processPendingEvents();
    EXPECT_EQ(shown.windowState().selectedVoiceName, QStringLiteral("Ada"));
    // Checks the content as well as the name, since the state alone would not prove that the pane
    // is shown again.
    EXPECT_EQ(shown.content().kind, ActivityContentKind::voiceDetail);
}

TEST_F(SpeakersFeatureTest, AReloadShowsTheOpenVoicesFreshRecord) {
    ActivityWindow& shown = window();
    showVoices();
    shown.windowState().selectedVoiceName = QStringLiteral("Ada");
    // The state was written directly, without a click, so the window has to be told before its
    // content follows.
    shown.windowStateChanged();
    ASSERT_EQ(shown.content().kind, ActivityContentKind::voiceDetail);
    model().voices().loadVoiceDirectory(true);
    // Same voice name but a single new appearance in place of the two old ones, so a pane still
    // holding the earlier record would show the wrong number of rows.
    const JSONObject fresh{{"name", "Ada"}, {"appearances", JSONArray{speakersAppearance("s-9", "Kickoff")}}};
    answer(QStringLiteral("voice-directory"), ScriptedHelperRunner::success({{"profiles", JSONArray{fresh}}}));
    processPendingEvents();
    auto* pane = shown.contentView()->findChild<VoiceDetailPane*>();
    ASSERT_NE(pane, nullptr);
    // Stops the test here if the history is empty, before its first row is read.
    ASSERT_EQ(pane->historyRows().size(), 1);
    EXPECT_EQ(pane->historyRows()[0]->sessionId(), QStringLiteral("s-9"));
}

TEST_F(SpeakersFeatureTest, AFailedEmptyDirectoryRetriesWithARefresh) {
    window();
    body()->chooseSubview(SpeakerSubview::voices);
    processPendingEvents();
    // The load fails while no voices are known, so there is no earlier list to fall back on and
    // the placeholder must appear.
    answer(QStringLiteral("voice-directory"), refusal(QStringLiteral("The server did not answer in time.")));
    processPendingEvents();
    QWidget* empty = body()->content();
    ASSERT_EQ(empty->objectName(), QStringLiteral("voiceDirectoryEmpty"));
    QStringList texts;
    for (SessionsText* text : empty->findChildren<SessionsText*>()) texts << text->fullText();
    EXPECT_TRUE(texts.contains(QStringLiteral("The voice directory could not be loaded.")));
    // The same object name is used for the action of an empty but successful directory, so the
    // button's text is what tells the two cases apart.
    auto* retry = empty->findChild<KivButton*>(QStringLiteral("voiceDirectoryEmptyAction"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    retry->click();
    // Retry must ask with "--refresh"; a repeat of the plain load would not satisfy this.
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-directory")),
              (QStringList{QStringLiteral("voice-directory"), QStringLiteral("--refresh")}));
}

TEST_F(SpeakersFeatureTest, AnEmptyDirectoryOpensSamplesToReviewWhichLoadsTheDirectoryOnlyWhenEmpty) {
    ActivityWindow& shown = window();
    body()->chooseSubview(SpeakerSubview::voices);
    processPendingEvents();
    // A successful reply with no profiles, unlike the failure in the test before, so the way on is
    // the samples subview and not a retry.
    answer(QStringLiteral("voice-directory"), ScriptedHelperRunner::success({{"profiles", JSONArray{}}}));
    processPendingEvents();
    auto* open = body()->content()->findChild<KivButton*>(QStringLiteral("voiceDirectoryEmptyAction"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open Samples to review"));
    open->click();
    processPendingEvents();
    // The button changes the subview in the window state, not just the content on screen.
    EXPECT_EQ(shown.windowState().speakerSubview, SpeakerSubview::samples);
    // The held audio loads first; the directory is still empty, so the samples subview then asks
    // for it again, without a refresh.
    answer(QStringLiteral("voice-ext-audio"), ScriptedHelperRunner::success({{"state", "ready"}}));
    processPendingEvents();
    answer(QStringLiteral("voice-held-groups"), ScriptedHelperRunner::success({{"state", "route_absent"}}));
    processPendingEvents();
    // The first request came from the voices subview and the second from the samples subview,
    // after its audio and group answers were in.
    EXPECT_EQ(callsOf(QStringLiteral("voice-directory")), 2);
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-directory")), QStringList{QStringLiteral("voice-directory")});
    ASSERT_NE(header(), nullptr);
}

}  // namespace

// The fixture class lives in the unnamed namespace closed above but stays visible in the rest of
// the source file.
TEST_F(SpeakersFeatureTest, AReloadThatChangesOnlyAMeetingsDateLineRedrawsItsRow) {
    window();
    // The window's first load is answered first; a reload then starts its own.
    const auto reload = [this](const QString& time) {
        answer(QStringLiteral("meetings"),
               ScriptedHelperRunner::success({{"meetings", JSONArray{JSONObject{{"sessionId", "m-1"},
                                                                                {"date", "2026-03-02"},
                                                                                {"time", time},
                                                                                {"duration", "30m"},
                                                                                {"title", "Standup"}}}}}));
        processPendingEvents();
    };
    // Joins the full texts of all labels in the content into one string, so a change in any of
    // them shows up in a single comparison.
    const auto shownTexts = [this] {
        QStringList texts;
        for (const SessionsText* text : body()->content()->findChildren<SessionsText*>()) texts << text->fullText();
        return texts.join(QLatin1Char('|'));
    };
    reload(QStringLiteral("09:00"));
    // Makes sure the row with its duration is really drawn, as otherwise two unrelated texts could
    // differ and pass.
    ASSERT_TRUE(shownTexts().contains(QStringLiteral("30m"))) << shownTexts().toStdString();
    const QString before = shownTexts();
    // The new request has to be started before the lambda answers it; the first answer used the
    // load that window() had begun.
    model().reviewInbox().loadReviewableMeetings();
    reload(QStringLiteral("10:30"));
    // Asks only that the text has changed, so the exact format of the date line is left open.
    EXPECT_NE(shownTexts(), before) << shownTexts().toStdString();
}
