// The window's routing, Back, section switching, launch requests, links and detail titles.
#include <gtest/gtest.h>

#include "activity/activity_navigation.h"
#include "activity_recording.h"

namespace {

using Kind = ActivityContentKind;

// Exercises the window's routing as functions over plain values, with no real window. Some only
// read the state and the flags or facts beside it, and answer which content, title or Back is due.
// Others change the state in place and return an ActivityTransition: calls to make, load steps to
// run and whether to animate. Calls and steps are compared as text. Where the order of loading
// matters, runActivityLoadSteps plays the steps against a recording object, which either finishes
// them at once or holds them until finish() names them.
struct RoutingExample {
    const char* name;
    std::function<void(ActivityWindowState&, ActivityRouteFlags&)> arrange;
    ActivityContent expected;
    bool hasDetail;
};

// No caption means the content can be shown as it is; a caption marks the same kind as still
// loading.
ActivityContent plain(Kind kind) { return ActivityContent{kind, std::nullopt}; }
// The captions end in a non-ASCII ellipsis, so they are decoded as UTF-8.
ActivityContent loading(Kind kind, const char* caption) { return ActivityContent{kind, QString::fromUtf8(caption)}; }

// Every detail of the messages section set at once, as deep as it goes.
void openEveryMessagesDetail(ActivityWindowState& state, ActivityRouteFlags& flags) {
    state.section = ActivitySection::messages;
    flags.mediaPreviewOpen = true;
    state.selectedTurnID = QStringLiteral("t1");
    flags.selectedTurnFound = true;
    state.selectedArchiveDate = QStringLiteral("2025-03-14");
    // Chat 0 is a real choice, the first chat of the day. Code that tested the number instead of
    // whether one is set would take it for no chat.
    state.selectedArchiveChat = 0;
}

}  // namespace

TEST(ActivityNavigationTest, ContentPrecedenceAndHasDetail) {
    // Rows that set several details at once prove which one wins; rows that set a selection
    // without its flag prove what shows while the data is absent. In messages the order is
    // preview, found turn, chat of a day, day, then the list.
    const std::vector<RoutingExample> examples{
        {"home", [](auto&, auto&) {}, plain(Kind::home), false},
        {"home ignores selections",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             s.selectedTurnID = QStringLiteral("t");
             s.selectedSessionID = QStringLiteral("x");
             f.mediaPreviewOpen = true;
         },
         plain(Kind::home), false},
        {"preview over turn", openEveryMessagesDetail, plain(Kind::mediaDetail), true},
        {"turn over chat",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             openEveryMessagesDetail(s, f);
             f.mediaPreviewOpen = false;
         },
         plain(Kind::messageDetail), true},
        {"turn not found falls to chat",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             openEveryMessagesDetail(s, f);
             f.mediaPreviewOpen = false;
             // The turn's ID stays set and only the found flag drops, so a stale selection must
             // not hide the chat beneath it.
             f.selectedTurnFound = false;
         },
         plain(Kind::archiveChatDetail), true},
        {"day without chat",
         [](ActivityWindowState& s, ActivityRouteFlags&) {
             s.section = ActivitySection::messages;
             s.selectedArchiveDate = QStringLiteral("d");
         },
         plain(Kind::archiveDayDetail), true},
        {"chat without day shows the list yet has a detail",
         [](ActivityWindowState& s, ActivityRouteFlags&) {
             s.section = ActivitySection::messages;
             // The two answers differ here on purpose: the content needs a day as well as a chat,
             // while activityHasDetail is satisfied by the chat alone.
             s.selectedArchiveChat = 2;
         },
         plain(Kind::sectionList), true},
        {"found voice over review",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             s.section = ActivitySection::speakers;
             s.selectedVoiceName = QStringLiteral("Ada");
             f.selectedVoiceFound = true;
             s.selectedSpeakerSessionID = QStringLiteral("m1");
             // The review is ready too, so the voice wins by rank and not because the review is
             // missing.
             f.reviewRouteActive = true;
         },
         plain(Kind::voiceDetail), true},
        {"voice not found lets the review load",
         [](ActivityWindowState& s, ActivityRouteFlags&) {
             s.section = ActivitySection::speakers;
             s.selectedVoiceName = QStringLiteral("Ada");
             // Ada is selected but no flag says she was found, so she is passed over. The review
             // is selected but its route is not active, so it shows its caption.
             s.selectedSpeakerSessionID = QStringLiteral("m1");
         },
         loading(Kind::speakerReview, "Loading meeting…"), true},
        {"learning over entity over record",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             s.section = ActivitySection::memories;
             s.selectedLearningID = QStringLiteral("l");
             s.selectedGraphEntityID = QStringLiteral("g");
             s.selectedContextID = QStringLiteral("c");
             // Only the learning route is active. If the entity or the record won instead, the row
             // would get a loading caption and fail.
             f.learningRouteActive = true;
         },
         plain(Kind::learningDetail), true},
        {"entity loading",
         [](ActivityWindowState& s, ActivityRouteFlags&) {
             s.section = ActivitySection::memories;
             s.selectedGraphEntityID = QStringLiteral("g");
             s.selectedContextID = QStringLiteral("c");
         },
         loading(Kind::graphEntity, "Loading entity…"), true},
        {"threads ignore memories selections",
         [](ActivityWindowState& s, ActivityRouteFlags&) {
             s.section = ActivitySection::threads;
             // The same selections that win in memories count for nothing in threads, where only
             // the record's ID is looked at.
             s.selectedLearningID = QStringLiteral("l");
             s.selectedGraphEntityID = QStringLiteral("g");
             s.selectedContextID = QStringLiteral("c");
         },
         loading(Kind::contextDetail, "Loading record…"), true},
        {"threads without record",
         [](ActivityWindowState& s, ActivityRouteFlags&) {
             s.section = ActivitySection::threads;
             s.selectedLearningID = QStringLiteral("l");
         },
         plain(Kind::sectionList), false},
        {"library over import over suggestions",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             s.section = ActivitySection::meetings;
             s.selectedLibraryRecordID = QStringLiteral("r");
             // Import and suggestions are both ready, yet the selected meeting outranks them even
             // while it is still loading.
             f.meetingImportRouteActive = true;
             f.meetingSuggestionsRouteActive = true;
         },
         loading(Kind::libraryDetail, "Loading meeting…"), true},
        {"import over suggestions, never a placeholder",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             s.section = ActivitySection::meetings;
             // The import pane is opened by its flag and has no selected ID, so there is no state
             // in which it is chosen but not loaded.
             f.meetingImportRouteActive = true;
             f.meetingSuggestionsRouteActive = true;
         },
         plain(Kind::meetingImport), true},
        {"session loaded",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             s.section = ActivitySection::sessions;
             s.selectedSessionID = QStringLiteral("x");
             f.claudeSessionRouteActive = true;
         },
         plain(Kind::claudeSession), true},
        {"session loading",
         [](ActivityWindowState& s, ActivityRouteFlags&) {
             s.section = ActivitySection::sessions;
             s.selectedSessionID = QStringLiteral("x");
         },
         loading(Kind::claudeSession, "Loading session…"), true},
        {"tasks always list",
         [](ActivityWindowState& s, ActivityRouteFlags& f) {
             s.section = ActivitySection::tasks;
             s.selectedSessionID = QStringLiteral("x");
             s.selectedContextID = QStringLiteral("c");
             // Tasks have no detail at all: neither leftover IDs from other sections nor an open
             // preview may replace the list.
             f.mediaPreviewOpen = true;
         },
         plain(Kind::sectionList), false},
    };
    for (const RoutingExample& example : examples) {
        ActivityWindowState state;
        ActivityRouteFlags flags;
        example.arrange(state, flags);
        EXPECT_EQ(activityContent(state, flags), example.expected) << example.name;
        EXPECT_EQ(activityHasDetail(state, flags), example.hasDetail) << example.name;
        // Back depends on the section alone, not on a detail: a bare list can still go back,
        // namely to home.
        EXPECT_EQ(activityCanGoBack(state, flags), state.section.has_value()) << example.name;
    }
}

// Presses Back until home, each press's calls joined into one line, the model's flags following
// the calls that clear them.
QStringList backPresses(ActivityWindowState& state, ActivityRouteFlags& flags) {
    QStringList presses;
    // The limit of ten ends the loop if a press fails to unwind anything; the returned lines then
    // show which step repeated.
    for (int press = 0; press < 10 && state.section; ++press) {
        const ActivityTransition back = activityGoBack(state, flags);
        QStringList line = describeCalls(back.calls);
        // Load steps follow the calls on the same line, so a press that needs neither yields an
        // empty string.
        line << describeLoadSteps(back.loads);
        if (back.animated) line << QStringLiteral("animated home");
        // These three panes are open by flag and not by a selected ID, so the loop plays the
        // model's part and drops the flag once its close call appears. A flag left standing would
        // keep that pane open for the next press.
        for (const ActivityCall& call : back.calls) {
            if (call.operation == ActivityOperation::closeMediaPreview) flags.mediaPreviewOpen = false;
            if (call.operation == ActivityOperation::closeMeetingImport) flags.meetingImportRouteActive = false;
            if (call.operation == ActivityOperation::closeMeetingSuggestions) flags.meetingSuggestionsRouteActive = false;
        }
        presses << line.join(QStringLiteral(", "));
    }
    return presses;
}

TEST(ActivityNavigationTest, BackUnwindsOneDetailPerPress) {
    ActivityWindowState messages;
    ActivityRouteFlags messageFlags;
    openEveryMessagesDetail(messages, messageFlags);
    // With the turn removed the presses are easy to follow: the preview flag closes first, then
    // chat 0, then the day, and the fourth press leaves the section. selectedTurnFound is still
    // true, which must not cost a press without an ID.
    messages.selectedTurnID.reset();
    EXPECT_EQ(backPresses(messages, messageFlags),
              (QStringList{"closeMediaPreview", "closeArchiveChat", "closeArchiveDay", "animated home"}));

    ActivityWindowState speakers;
    ActivityRouteFlags speakerFlags;
    speakers.section = ActivitySection::speakers;
    speakers.selectedSpeakerSessionID = QStringLiteral("m1");
    // The review came from Ada's voice, so three presses are needed. The first closes the review
    // and peeks at the meetings again, the second leaves the voice with nothing to call or load,
    // hence the empty string, and the third goes home.
    speakers.voiceParentName = QStringLiteral("Ada");
    EXPECT_EQ(backPresses(speakers, speakerFlags),
              (QStringList{"closeSpeakerReview, peekReviewableMeetings", "", "animated home"}));

    ActivityWindowState meetings;
    ActivityRouteFlags meetingFlags;
    meetings.section = ActivitySection::meetings;
    // Three layers are open together and close in the order in which routing ranks them: library
    // meeting, import, suggestions.
    meetings.selectedLibraryRecordID = QStringLiteral("r");
    meetingFlags.meetingImportRouteActive = true;
    meetingFlags.meetingSuggestionsRouteActive = true;
    EXPECT_EQ(backPresses(meetings, meetingFlags),
              (QStringList{"closeLibraryDetail", "closeMeetingImport", "closeMeetingSuggestions", "animated home"}));

    ActivityWindowState memories;
    ActivityRouteFlags memoryFlags;
    memories.section = ActivitySection::memories;
    // Closing the lesson uncovers the record, which was selected underneath all along and takes a
    // press of its own.
    memories.selectedLearningID = QStringLiteral("l");
    memories.selectedContextID = QStringLiteral("c");
    EXPECT_EQ(backPresses(memories, memoryFlags),
              (QStringList{"closeLearningDetail", "closeContextDetail", "animated home"}));
}

TEST(ActivityNavigationTest, BackFromAReviewOpenedFromAVoiceReturnsToTheVoice) {
    ActivityWindowState state;
    ActivityRouteFlags flags;
    state.section = ActivitySection::speakers;
    state.selectedSpeakerSessionID = QStringLiteral("m1");
    state.voiceParentName = QStringLiteral("Ada");
    // The returned calls are ignored here because the state has already been changed when the
    // function returns.
    activityGoBack(state, flags);
    EXPECT_EQ(state.selectedVoiceName, QStringLiteral("Ada"));
    // The parent name is used up by the return. The second Back then closes the voice and stays in
    // speakers, as no detail had been left to go to.
    EXPECT_FALSE(state.voiceParentName);
    EXPECT_FALSE(state.selectedSpeakerSessionID);
    activityGoBack(state, flags);
    EXPECT_FALSE(state.selectedVoiceName);
    EXPECT_EQ(state.section, ActivitySection::speakers);
}

TEST(ActivityNavigationTest, BackAtHomeChangesNothing) {
    ActivityWindowState state;
    ActivityRouteFlags flags;
    // With no section there is nothing to unwind, so the transition comes back empty and a caller
    // can apply it without checking first.
    const ActivityTransition back = activityGoBack(state, flags);
    EXPECT_TRUE(back.calls.isEmpty());
    EXPECT_FALSE(back.animated);
    EXPECT_FALSE(state.section);
}

TEST(ActivityNavigationTest, SelectClearsMarksAndLoadsInOrderOnARecordingFeature) {
    QStringList log;
    ActivityFeatures features;
    // The feature and the loop below write to the same log, which keeps the order across both. The
    // feature's own entries are bare, and those it declined carry the word shell.
    features.add(std::make_unique<RecordingActivityFeature>(ActivitySection::sessions, log));
    RecordingActivityOperations shell;
    // Each load step completes as soon as it starts, so the sequence runs to its end without any
    // finish() call.
    shell.finishAtOnce = true;

    ActivityWindowState state;
    // The section chosen below is the one already open. Choosing it again is no shortcut: the
    // detail closes, and the marking and loading still happen.
    state.section = ActivitySection::sessions;
    state.selectedSessionID = QStringLiteral("x");
    state.speakerSubview = SpeakerSubview::voices;
    const ActivityTransition chosen = activitySelect(state, ActivitySection::sessions);
    // perform() returns false for a call no feature takes, and such a call is left to the shell.
    // Here that is the marking of the section as opened.
    for (const ActivityCall& call : chosen.calls)
        if (!features.perform(call, {})) log << QStringLiteral("shell ") + call.describe();
    runActivityLoadSteps(shell, chosen.loads, nullptr);

    // Nine closes are issued although only a session was selected, so clearing does not depend on
    // what is open. The mark follows the closes, and loads run after the calls.
    EXPECT_EQ(log, (QStringList{"closeMediaPreview", "closeArchiveDay", "closeArchiveChat", "closeSpeakerReview",
                                "closeContextDetail", "closeLearningDetail", "closeGraphEntity", "closeLibraryDetail",
                                "closeClaudeSession", "shell markActivityOpened sessions"}));
    EXPECT_EQ(shell.calls, QStringList{"loadClaudeSessions"});
    EXPECT_TRUE(chosen.animated);
    EXPECT_EQ(state.section, ActivitySection::sessions);
    EXPECT_FALSE(state.selectedSessionID);
    // Tabs survive section switches.
    EXPECT_EQ(state.speakerSubview, SpeakerSubview::voices);
}

TEST(ActivityNavigationTest, SelectLeavesTheImportPaneAndClearDetailLeavesTabsAndSheets) {
    ActivityWindowState state;
    state.heldNaming.heldNamingHistoryOpen = true;
    state.memoriesSubview = MemoriesSubview::knowledge;
    // Clearing covers details reached by selection. The import and suggestions panes get no close
    // call, and the naming history and the memories tab keep their values, so moving between
    // sections does not lose them.
    const QStringList calls = describeCalls(activityClearDetail(state));
    EXPECT_FALSE(calls.contains(QStringLiteral("closeMeetingImport")));
    EXPECT_FALSE(calls.contains(QStringLiteral("closeMeetingSuggestions")));
    EXPECT_TRUE(state.heldNaming.heldNamingHistoryOpen);
    EXPECT_EQ(state.memoriesSubview, MemoriesSubview::knowledge);
}

TEST(ActivityNavigationTest, SectionLoads) {
    ActivityWindowState state;
    struct LoadExample {
        ActivitySection section;
        QStringList steps;
    };
    // The state is untouched, so these are the plans for the default tabs. The word "if" in a step
    // is a condition carried along in the plan; it is judged when the step runs, not when the plan
    // is made.
    const std::vector<LoadExample> examples{
        {ActivitySection::messages, {"refreshRecentMessages"}},
        {ActivitySection::speakers, {"loadReviewableMeetings"}},
        {ActivitySection::meetings, {"loadLibraryMeetings", "loadReviewableMeetings if reviewableMeetings empty"}},
        {ActivitySection::memories, {"loadMemoryRecords if memoryAvailable"}},
        {ActivitySection::threads, {"loadThreadRecords if threadsAvailable"}},
        {ActivitySection::sessions, {"loadClaudeSessions"}},
        {ActivitySection::tasks, {"loadDomains", "reconcileTaskDomain", "loadTasks"}},
    };
    for (const LoadExample& example : examples)
        EXPECT_EQ(describeLoadSteps(activitySectionLoad(example.section, state)), example.steps)
            << sectionRawValue(example.section).toStdString();
    // The open tab changes the plan. Samples need the audio sessions and, if it is empty, the
    // voice directory; recent learning loads its events with no memoryAvailable condition.
    state.speakerSubview = SpeakerSubview::samples;
    state.memoriesSubview = MemoriesSubview::recentLearning;
    EXPECT_EQ(describeLoadSteps(activitySectionLoad(ActivitySection::speakers, state)),
              (QStringList{"loadExtAudio", "loadVoiceDirectory if voiceDirectory empty"}));
    EXPECT_EQ(describeLoadSteps(activitySectionLoad(ActivitySection::memories, state)), QStringList{"loadLearningEvents"});
}

TEST(ActivityNavigationTest, ThreadsLoadOnlyWhenTheStatusSaysAvailable) {
    ActivityWindowState state;
    RecordingActivityOperations operations;
    operations.finishAtOnce = true;
    // threadsAvailable starts out false, so the step is skipped and nothing is recorded. The same
    // plan runs again once the flag is set, which shows that the flag is read at run time.
    runActivityLoadSteps(operations, activitySectionLoad(ActivitySection::threads, state), nullptr);
    EXPECT_TRUE(operations.calls.isEmpty());
    operations.threadsAvailable = true;
    runActivityLoadSteps(operations, activitySectionLoad(ActivitySection::threads, state), nullptr);
    EXPECT_EQ(operations.calls, QStringList{"loadThreadRecords"});
}

TEST(ActivityNavigationTest, TasksLoadDomainsBeforeTasksAndMeetingsInboxOnlyWhenEmpty) {
    ActivityWindowState state;
    RecordingActivityOperations operations;
    // Steps are held here, so only loadDomains has started. Finishing it lets reconcileTaskDomain
    // start, and finishing that one releases loadTasks; the tasks thus load after the domain has
    // been settled.
    runActivityLoadSteps(operations, activitySectionLoad(ActivitySection::tasks, state), nullptr);
    EXPECT_EQ(operations.calls, QStringList{"loadDomains"});
    ASSERT_TRUE(operations.finish(QStringLiteral("loadDomains")));
    ASSERT_TRUE(operations.finish(QStringLiteral("reconcileTaskDomain")));
    EXPECT_EQ(operations.calls, (QStringList{"loadDomains", "reconcileTaskDomain", "loadTasks"}));

    RecordingActivityOperations meetings;
    meetings.finishAtOnce = true;
    // The list counts as filled, so the conditional second step of the meetings plan drops out and
    // one call remains.
    meetings.filledLists << ActivityList::reviewableMeetings;
    runActivityLoadSteps(meetings, activitySectionLoad(ActivitySection::meetings, state), nullptr);
    EXPECT_EQ(meetings.calls, QStringList{"loadLibraryMeetings"});
}

TEST(ActivityNavigationTest, LaunchRequests) {
    ActivityWindowState state;
    state.section = ActivitySection::tasks;
    // The last argument is the session that the request was matched to, apart from the ID it asked
    // for. Both are s1 here, so the session is selected as well as its section.
    const ActivityTransition both = activityApplyLaunch(
        state, {ActivitySection::sessions, QStringLiteral("s1")}, QStringLiteral("s1"));
    EXPECT_EQ(state.section, ActivitySection::sessions);
    EXPECT_EQ(state.selectedSessionID, QStringLiteral("s1"));
    const QStringList calls = describeCalls(both.calls);
    EXPECT_EQ(calls.last(), QStringLiteral("openClaudeSession s1"));
    // Opening has to come after the closes. In the other order closeClaudeSession would shut the
    // session that had just been opened.
    EXPECT_LT(calls.indexOf(QStringLiteral("closeClaudeSession")), calls.indexOf(QStringLiteral("openClaudeSession s1")));
    EXPECT_EQ(describeLoadSteps(both.loads), QStringList{"loadClaudeSessions"});

    ActivityWindowState unknown;
    // The request names a session but nothing matched it. The section still opens and shows its
    // list, with no selection left pointing at a missing session.
    const ActivityTransition unmatched =
        activityApplyLaunch(unknown, {ActivitySection::sessions, QStringLiteral("gone")}, std::nullopt);
    EXPECT_EQ(unknown.section, ActivitySection::sessions);
    EXPECT_FALSE(unknown.selectedSessionID);
    EXPECT_FALSE(describeCalls(unmatched.calls).join(' ').contains(QStringLiteral("openClaudeSession")));

    ActivityWindowState untouched;
    // A request with neither section nor session is an ordinary launch and leaves the window at
    // home.
    EXPECT_TRUE(activityApplyLaunch(untouched, {}, std::nullopt).calls.isEmpty());
    EXPECT_FALSE(untouched.section);
}

TEST(ActivityNavigationTest, LearningSourceOpensOnlyBotMemoryLessons) {
    // One event has another kind of source, the other has the right kind but an empty ID. Either
    // must leave the open lesson alone, because there is no record to go to.
    for (const LearningSourceEvent& ignored : {LearningSourceEvent{"notes", "L1", "T"}, LearningSourceEvent{"bot_memory", "", "T"}}) {
        ActivityWindowState state;
        state.section = ActivitySection::memories;
        state.selectedLearningID = QStringLiteral("e");
        EXPECT_TRUE(activityOpenLearningSource(state, ignored).calls.isEmpty());
        EXPECT_EQ(state.selectedLearningID, QStringLiteral("e"));
    }
    ActivityWindowState state;
    state.section = ActivitySection::memories;
    state.selectedLearningID = QStringLiteral("e");
    state.memoriesSubview = MemoriesSubview::recentLearning;
    // The link closes just the lesson it leaves, not the full set that select closes. It moves to
    // the tab where records are listed and selects L1 at once; the title travels with the call,
    // and the record list loads if memory is available.
    const ActivityTransition link = activityOpenLearningSource(state, {"bot_memory", "L1", "Lesson title"});
    EXPECT_EQ(describeCalls(link.calls), (QStringList{"closeLearningDetail", "openMemoryRecord L1 Lesson title"}));
    EXPECT_EQ(describeLoadSteps(link.loads), QStringList{"loadMemoryRecords if memoryAvailable"});
    EXPECT_EQ(state.memoriesSubview, MemoriesSubview::allMemories);
    EXPECT_EQ(state.selectedContextID, QStringLiteral("L1"));
    EXPECT_FALSE(state.selectedLearningID);
}

TEST(ActivityNavigationTest, ExploreAndMemoryFromGraph) {
    ActivityWindowState state;
    state.section = ActivitySection::memories;
    state.selectedLearningID = QStringLiteral("e");
    // The search term goes into the call while the tab changes to knowledge, and the lesson is
    // closed first so that it does not cover the graph.
    const ActivityTransition explore = activityExploreInGraph(state, QStringLiteral("solar"));
    EXPECT_EQ(describeCalls(explore.calls), (QStringList{"closeLearningDetail", "searchGraph solar"}));
    EXPECT_EQ(describeLoadSteps(explore.loads), QStringList{"loadGraphStatus"});
    EXPECT_EQ(state.memoriesSubview, MemoriesSubview::knowledge);

    // Set by hand to stand for an entity opened from the search. Going to the memory must then
    // close it, as an entity outranks a record in routing and would hide m9.
    state.selectedGraphEntityID = QStringLiteral("g");
    const ActivityTransition memory = activityOpenMemoryFromGraph(state, QStringLiteral("m9"), QStringLiteral("Panels"));
    EXPECT_EQ(describeCalls(memory.calls), (QStringList{"closeGraphEntity", "openMemoryRecord m9 Panels"}));
    EXPECT_EQ(state.memoriesSubview, MemoriesSubview::allMemories);
    EXPECT_EQ(state.selectedContextID, QStringLiteral("m9"));
}

TEST(ActivityNavigationTest, LibrarySourcesReplaceTheMeetingOrFallBackToAGlassesReview) {
    // Each row pairs the ID the window selects by with the record ID a source refers to. The
    // source's rec-b matches the second row, so id-b is what gets opened and selected.
    const QList<LibraryMeetingRef> month{{"id-a", "rec-a"}, {"id-b", "rec-b"}};
    ActivityWindowState found;
    found.section = ActivitySection::meetings;
    found.selectedLibraryRecordID = QStringLiteral("id-a");
    // One meeting replaces the other directly: no close call is issued for id-a, and the section
    // stays the same.
    const ActivityTransition replace = activityOpenLibrarySource(found, {"fireflies", "src", "rec-b"}, month);
    EXPECT_EQ(describeCalls(replace.calls), QStringList{"openLibraryMeeting id-b"});
    EXPECT_EQ(found.selectedLibraryRecordID, QStringLiteral("id-b"));
    EXPECT_EQ(found.section, ActivitySection::meetings);

    ActivityWindowState glasses;
    glasses.section = ActivitySection::meetings;
    glasses.selectedLibraryRecordID = QStringLiteral("id-a");
    glasses.speakerSubview = SpeakerSubview::voices;
    // No row holds rec-x, so the source's kind decides, and a "g2" source opens its session-7 as a
    // review. The speakers tab moves from voices to meetings, where reviews belong.
    const ActivityTransition review = activityOpenLibrarySource(glasses, {"g2", "session-7", "rec-x"}, month);
    EXPECT_EQ(describeCalls(review.calls), QStringList{"openSpeakerReview session-7"});
    EXPECT_TRUE(review.animated);
    EXPECT_EQ(glasses.section, ActivitySection::speakers);
    EXPECT_EQ(glasses.speakerSubview, SpeakerSubview::meetings);
    EXPECT_EQ(glasses.selectedSpeakerSessionID, QStringLiteral("session-7"));
    // Not through select: the meeting stays selected underneath and nothing loads.
    EXPECT_EQ(glasses.selectedLibraryRecordID, QStringLiteral("id-a"));
    EXPECT_TRUE(review.loads.isEmpty());

    // The first source has an unmatched record and a kind without a fallback. The second has the
    // fallback kind but an empty record ID, which is enough to ignore it even though a session is
    // given.
    for (const LibrarySourceRef& ignored : {LibrarySourceRef{"fireflies", "s", "rec-x"}, LibrarySourceRef{"g2", "s", ""}}) {
        ActivityWindowState state;
        state.section = ActivitySection::meetings;
        EXPECT_TRUE(activityOpenLibrarySource(state, ignored, month).calls.isEmpty());
        EXPECT_EQ(state.section, ActivitySection::meetings);
    }
}

TEST(ActivityNavigationTest, NextUnnamedReview) {
    ActivityWindowState none;
    none.section = ActivitySection::speakers;
    // Being in speakers is not enough: without an open review there is nothing to move on from, so
    // the request is dropped.
    EXPECT_TRUE(activityOpenNextUnnamedReview(none, QStringLiteral("m2")).calls.isEmpty());
    EXPECT_FALSE(none.selectedSpeakerSessionID);

    ActivityWindowState state;
    state.section = ActivitySection::speakers;
    state.selectedSpeakerSessionID = QStringLiteral("m1");
    state.voiceParentName = QStringLiteral("Ada");
    // m1 is closed before m2 opens. The parent name is cleared because m2 was not reached from
    // Ada's voice, so a later Back should not return there.
    const ActivityTransition next = activityOpenNextUnnamedReview(state, QStringLiteral("m2"));
    EXPECT_EQ(describeCalls(next.calls), (QStringList{"closeSpeakerReview", "openSpeakerReview m2"}));
    EXPECT_EQ(state.selectedSpeakerSessionID, QStringLiteral("m2"));
    EXPECT_FALSE(state.voiceParentName);
}

TEST(ActivityNavigationTest, DetailTitles) {
    // The facts hold what is loaded, each with its own ID where it has one, and the state holds
    // what is selected. A loaded title is used when the two IDs agree. No title at all is a valid
    // answer.
    struct TitleExample {
        const char* name;
        std::function<void(ActivityWindowState&, ActivityDetailFacts&)> arrange;
        std::optional<QString> title;
    };
    using Titled = ActivityDetailFacts::Titled;
    const std::vector<TitleExample> examples{
        {"home", [](auto&, auto&) {}, std::nullopt},
        {"media", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::messages;
             f.mediaPreviewLabel = QStringLiteral("photo.jpg");
             s.selectedTurnID = QStringLiteral("t");
             f.selectedTurnNumber = std::optional<qint64>(7);
         }, QStringLiteral("photo.jpg")},
        {"numbered turn", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::messages;
             s.selectedTurnID = QStringLiteral("t");
             f.selectedTurnNumber = std::optional<qint64>(7);
         }, QStringLiteral("Message #7")},
        {"turn without number", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::messages;
             s.selectedTurnID = QStringLiteral("t");
             // A number that is assigned but empty still says that the turn exists, giving plain
             // "Message". Where no number is assigned, as in the next row, the turn is passed
             // over.
             f.selectedTurnNumber = std::optional<qint64>();
         }, QStringLiteral("Message")},
        {"archive chat", [](ActivityWindowState& s, ActivityDetailFacts&) {
             s.section = ActivitySection::messages;
             s.selectedTurnID = QStringLiteral("gone");
             s.selectedArchiveDate = QStringLiteral("2025-03-14");
             // Chats are counted from 0 in the state and from 1 in titles, so chat 0 reads "chat
             // 1".
             s.selectedArchiveChat = 0;
         }, QStringLiteral("2025-03-14 · chat 1")},
        {"voice by name alone", [](ActivityWindowState& s, ActivityDetailFacts&) {
             s.section = ActivitySection::speakers;
             s.selectedVoiceName = QStringLiteral("Ada");
         }, QStringLiteral("Ada")},
        {"review loading", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::speakers;
             s.selectedSpeakerSessionID = QStringLiteral("m1");
             // m0 is still loaded while m1 is selected, so "Old" would be the wrong title. During
             // loading a neutral text stands in; once loading has ended without a match, as in the
             // next row, there is no title.
             f.openReview = Titled{"m0", "Old"};
             f.reviewLoading = true;
         }, QStringLiteral("Loading meeting")},
        {"review ended without match", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::speakers;
             s.selectedSpeakerSessionID = QStringLiteral("m1");
             f.openReview = Titled{"m0", "Old"};
         }, std::nullopt},
        {"library row", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::meetings;
             s.selectedLibraryRecordID = QStringLiteral("r");
             f.openLibraryRow = Titled{"r", "Standup"};
         }, QStringLiteral("Standup")},
        {"a session is named by its row before its transcript", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::sessions;
             s.selectedSessionID = QStringLiteral("a");
             // The row's ID equals the selected one, so its name wins over the title from the
             // transcript. In the next row the IDs are b and a, and the transcript's title is used
             // instead.
             f.claudeSessionDetailTitle = QStringLiteral("Claude session");
             f.openClaudeRow = Titled{"a", "Row"};
         }, QStringLiteral("Row")},
        {"session detail of another session", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::sessions;
             s.selectedSessionID = QStringLiteral("a");
             f.claudeSessionDetailTitle = QStringLiteral("Other");
             f.openClaudeRow = Titled{"b", "Row"};
         }, QStringLiteral("Other")},
        {"session row", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::sessions;
             s.selectedSessionID = QStringLiteral("a");
             f.openClaudeRow = Titled{"a", "Row"};
         }, QStringLiteral("Row")},
        {"entity", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::memories;
             s.memoriesSubview = MemoriesSubview::knowledge;
             s.selectedGraphEntityID = QStringLiteral("solar");
             // The entity's name is added when the loaded entity is the selected one. Without it
             // the title falls back to the tab's name, as the next row shows.
             f.graphEntityID = QStringLiteral("solar");
         }, QStringLiteral("Knowledge · solar")},
        {"entity failed falls back to Knowledge", [](ActivityWindowState& s, ActivityDetailFacts&) {
             s.section = ActivitySection::memories;
             s.memoriesSubview = MemoriesSubview::knowledge;
             s.selectedGraphEntityID = QStringLiteral("solar");
         }, QStringLiteral("Knowledge")},
        {"record loading", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::threads;
             s.selectedContextID = QStringLiteral("c");
             f.contextDetailLoading = true;
         }, QStringLiteral("Loading record")},
        {"record", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::memories;
             s.selectedContextID = QStringLiteral("c");
             f.contextDetail = Titled{"c", "Roof"};
             // The matching record is already there, so its title beats the loading text even
             // though the flag is set.
             f.contextDetailLoading = true;
         }, QStringLiteral("Roof")},
        {"tasks never", [](ActivityWindowState& s, ActivityDetailFacts& f) {
             s.section = ActivitySection::tasks;
             s.selectedContextID = QStringLiteral("c");
             f.contextDetail = Titled{"c", "Roof"};
         }, std::nullopt},
    };
    for (const TitleExample& example : examples) {
        ActivityWindowState state;
        ActivityDetailFacts facts;
        example.arrange(state, facts);
        EXPECT_EQ(activityDetailTitle(state, facts), example.title) << example.name;
    }
}

TEST(ActivityNavigationTest, OverviewOrderWithLoadersFinishingOutOfOrder) {
    // "child" starts the session list without holding up the steps behind it, and "join" waits for
    // it further down. Unlike in the tasks section, the tasks load before the domains here.
    EXPECT_EQ(describeLoadSteps(activityOverviewPlan()),
              (QStringList{"refreshStatusQuietly", "loadClaudeSessions child",
                           "refreshRecentMessagesQuietly if recentMessages empty",
                           "loadReviewableMeetings if reviewableMeetings empty",
                           "loadLibraryMeetings if libraryMeetings empty",
                           "loadVoiceDirectory if voiceDirectory empty", "loadExtAudio if extAudioSessions empty",
                           "loadMemoryRecords if memoryAvailable if memoryRecords empty",
                           "loadThreadRecords if threadsAvailable if threadRecords empty", "loadClaudeSessions join",
                           "loadTasks if tasks empty", "loadDomains", "reconcileTaskDomain"}));

    RecordingActivityOperations operations;
    // Both stores are available and no list is marked as filled, so no step of the plan is
    // skipped.
    operations.memoryAvailable = true;
    operations.threadsAvailable = true;
    bool finished = false;
    runActivityLoadSteps(operations, activityOverviewPlan(), nullptr, [&finished] { finished = true; });
    ASSERT_EQ(operations.calls, QStringList{"refreshStatusQuietly"});
    operations.finish(QStringLiteral("refreshStatusQuietly"));
    // One finish leads to two new calls: the session list runs on its own while the sequence moves
    // on to the messages.
    EXPECT_EQ(operations.calls, (QStringList{"refreshStatusQuietly", "loadClaudeSessions", "refreshRecentMessagesQuietly"}));
    // These finish in plan order while the session list stays pending, so the run arrives at the
    // join with that one load outstanding.
    for (const char* step : {"refreshRecentMessagesQuietly", "loadReviewableMeetings", "loadLibraryMeetings", "loadVoiceDirectory",
                             "loadExtAudio", "loadMemoryRecords", "loadThreadRecords"})
        ASSERT_TRUE(operations.finish(QString::fromLatin1(step))) << step;
    // The lists are done before the session list: the tasks wait for it.
    EXPECT_EQ(operations.calls.last(), QStringLiteral("loadThreadRecords"));
    EXPECT_FALSE(finished);
    // The session list was the last thing the join waited for, so its end releases the tasks at
    // once.
    operations.finish(QStringLiteral("loadClaudeSessions"));
    EXPECT_EQ(operations.calls.last(), QStringLiteral("loadTasks"));
    operations.finish(QStringLiteral("loadTasks"));
    operations.finish(QStringLiteral("loadDomains"));
    operations.finish(QStringLiteral("reconcileTaskDomain"));
    // The callback fires after the last step of the plan, not when the lists are done or when the
    // last load has merely started.
    EXPECT_TRUE(finished);
}

TEST(ActivityNavigationTest, OverviewSkipsFilledListsAndUnavailableStores) {
    RecordingActivityOperations operations;
    operations.finishAtOnce = true;
    // Memory and thread records are not in this set. Their steps drop out because both stores are
    // unavailable by default, while status, sessions and domains carry no condition and still run.
    operations.filledLists = {ActivityList::recentMessages, ActivityList::reviewableMeetings, ActivityList::libraryMeetings,
                              ActivityList::voiceDirectory, ActivityList::extAudioSessions, ActivityList::tasks};
    runActivityLoadSteps(operations, activityOverviewPlan(), nullptr);
    EXPECT_EQ(operations.calls,
              (QStringList{"refreshStatusQuietly", "loadClaudeSessions", "loadDomains", "reconcileTaskDomain"}));
}

TEST(ActivityNavigationTest, ALoadSequenceStopsWhenItsWindowGoesAway) {
    RecordingActivityOperations operations;
    auto window = std::make_unique<QObject>();
    // The object passed here ties the sequence to a lifetime. It is destroyed while the first step
    // is pending, and the late finish must then start nothing, since the steps would act for a
    // window that no longer exists.
    runActivityLoadSteps(operations, activityOverviewPlan(), window.get());
    window.reset();
    operations.finish(QStringLiteral("refreshStatusQuietly"));
    EXPECT_EQ(operations.calls, QStringList{"refreshStatusQuietly"});
}

TEST(ActivityNavigationTest, HeldNamingOverlayOpensForAnyOfItsThreeSources) {
    ActivityWindowState state;
    // The overlay is worked out and not stored: the flag passed in opens it alone, and so does the
    // history flag in the state.
    EXPECT_FALSE(activityHeldNamingOverlayOpen(state, false));
    EXPECT_TRUE(activityHeldNamingOverlayOpen(state, true));
    state.heldNaming.heldNamingHistoryOpen = true;
    EXPECT_TRUE(activityHeldNamingOverlayOpen(state, false));
}

TEST(ActivityNavigationTest, ArchiveOpenersAndTheChatHead) {
    ActivityWindowState state;
    state.section = ActivitySection::messages;
    state.selectedArchiveChat = 3;
    state.selectedTurnID = QStringLiteral("t");
    // A chat number has a meaning only within its day, so chat 3 is closed before the new day's
    // chats load. The selected turn is left as it was.
    const ActivityTransition day = activityOpenArchiveDay(state, QStringLiteral("2025-03-14"));
    EXPECT_EQ(describeCalls(day.calls), (QStringList{"closeArchiveChat", "loadArchiveChats 2025-03-14"}));
    EXPECT_FALSE(state.selectedArchiveChat);
    EXPECT_EQ(state.selectedTurnID, QStringLiteral("t"));
    // The day is open and has no chat yet, so opening one closes nothing; the load names both the
    // day and the number.
    const ActivityTransition chat = activityOpenArchiveChat(state, QStringLiteral("2025-03-14"), 0);
    EXPECT_EQ(describeCalls(chat.calls), QStringList{"loadArchiveMessages 2025-03-14 0"});
    EXPECT_EQ(state.selectedArchiveChat, 0);

    using Kind = ActivityArchiveChatHead::Kind;
    // Loading outranks the other two facts: an old message and an empty list are both set, yet
    // progress shows. Next comes the message, then the text for an empty chat, and the chat itself
    // appears when none of them applies. Number 0 again reads as chat 1.
    EXPECT_EQ(activityArchiveChatHead({true, QStringLiteral("gone"), true}, 0),
              (ActivityArchiveChatHead{Kind::progress, QStringLiteral("Reading chat 1…")}));
    EXPECT_EQ(activityArchiveChatHead({false, QStringLiteral("That chat is gone."), false}, 0),
              (ActivityArchiveChatHead{Kind::emptyState, QStringLiteral("That chat is gone.")}));
    EXPECT_EQ(activityArchiveChatHead({false, std::nullopt, true}, 2),
              (ActivityArchiveChatHead{Kind::emptyState, QStringLiteral("That chat holds no messages.")}));
    EXPECT_EQ(activityArchiveChatHead({false, std::nullopt, false}, 2).kind, Kind::chat);
}
