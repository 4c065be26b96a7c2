// The window's routing and moves, row by row as the tables fix them.
#include "activity/activity_navigation.h"

namespace {

using Op = ActivityOperation;

// Works out what the window shows from its state and route flags, and turns each move of the user
// into a changed state plus a transition. The state is changed in place at once; the calls and
// loads are only listed in the transition, for the caller to run. Content, Back and the title test
// the details in matching orders, so a detail added to one needs its place in the others. Choosing
// a section or going home clears the selected details first, while the links between panes change
// only the fields they name.
bool isSection(const ActivityWindowState& state, ActivitySection section) { return state.section == section; }

ActivityContent shown(ActivityContentKind kind) { return ActivityContent{kind, std::nullopt}; }

// A detail shown by its feature's pane once the model has started on it, else a placeholder.
ActivityContent routed(ActivityContentKind kind, bool routeActive, const char* caption) {
    if (routeActive) return shown(kind);
    return ActivityContent{kind, QString::fromUtf8(caption)};
}

// With whenEmpty set the step is passed over once that list holds something; without it the load
// runs again each time, as far as the guard allows.
ActivityLoadStep awaitStep(Op operation, std::optional<ActivityList> whenEmpty = std::nullopt,
                           ActivityStatusGuard guard = ActivityStatusGuard::none) {
    return ActivityLoadStep{operation, ActivityLoadStep::Kind::await, guard, whenEmpty};
}

}  // namespace

// The first match wins, so the order of the tests is the order of precedence. A selection that
// fails its test falls through to the next one and in the end to the section's list, so a stale id
// does not leave a blank pane.
ActivityContent activityContent(const ActivityWindowState& state, const ActivityRouteFlags& flags) {
    using Kind = ActivityContentKind;
    if (isSection(state, ActivitySection::messages)) {
        if (flags.mediaPreviewOpen) return shown(Kind::mediaDetail);
        // A selected turn that is not found gives way to an open archive chat or day, then to the
        // message list.
        if (state.selectedTurnID && flags.selectedTurnFound) return shown(Kind::messageDetail);
        // The chat is tested before the day because the day stays selected beneath it; the other
        // way round, no chat would ever show.
        if (state.selectedArchiveDate && state.selectedArchiveChat) return shown(Kind::archiveChatDetail);
        if (state.selectedArchiveDate) return shown(Kind::archiveDayDetail);
    }
    if (isSection(state, ActivitySection::speakers)) {
        if (state.selectedVoiceName && flags.selectedVoiceFound) return shown(Kind::voiceDetail);
        if (state.selectedSpeakerSessionID)
            return routed(Kind::speakerReview, flags.reviewRouteActive, "Loading meeting…");
    }
    if (isSection(state, ActivitySection::memories)) {
        if (state.selectedLearningID) return routed(Kind::learningDetail, flags.learningRouteActive, "Loading lesson…");
        if (state.selectedGraphEntityID) return routed(Kind::graphEntity, flags.graphRouteActive, "Loading entity…");
    }
    // Memories and Threads share this selection. In Memories a lesson or a graph entity covers the
    // record, as both have been tested above.
    if ((isSection(state, ActivitySection::memories) || isSection(state, ActivitySection::threads)) &&
        state.selectedContextID)
        return routed(Kind::contextDetail, flags.contextRouteActive, "Loading record…");
    if (isSection(state, ActivitySection::meetings)) {
        if (state.selectedLibraryRecordID)
            return routed(Kind::libraryDetail, flags.libraryRouteActive, "Loading meeting…");
        // Import and suggestions have no field in the state and rest on the flags alone; an open
        // library record covers them.
        if (flags.meetingImportRouteActive) return shown(Kind::meetingImport);
        if (flags.meetingSuggestionsRouteActive) return shown(Kind::meetingSuggestions);
    }
    if (isSection(state, ActivitySection::sessions) && state.selectedSessionID)
        return routed(Kind::claudeSession, flags.claudeSessionRouteActive, "Loading session…");
    if (!state.section) return shown(Kind::home);
    return shown(Kind::sectionList);
}

// Asks only whether something is selected, not whether it was found or its route has started. A
// turn that has since disappeared therefore still counts here, though activityContent shows
// another pane for it.
bool activityHasDetail(const ActivityWindowState& state, const ActivityRouteFlags& flags) {
    if (!state.section) return false;
    switch (*state.section) {
    case ActivitySection::messages:
        return flags.mediaPreviewOpen || state.selectedTurnID || state.selectedArchiveDate || state.selectedArchiveChat;
    case ActivitySection::speakers: return state.selectedVoiceName || state.selectedSpeakerSessionID;
    case ActivitySection::meetings:
        return state.selectedLibraryRecordID || flags.meetingImportRouteActive || flags.meetingSuggestionsRouteActive;
    case ActivitySection::memories:
        return state.selectedContextID || state.selectedLearningID || state.selectedGraphEntityID;
    case ActivitySection::threads: return state.selectedContextID.has_value();
    case ActivitySection::sessions: return state.selectedSessionID.has_value();
    case ActivitySection::tasks: return false;
    }
    return false;
}

// False only at home: an open section is itself one step to go back from, even with no detail in
// it.
bool activityCanGoBack(const ActivityWindowState& state, const ActivityRouteFlags& flags) {
    return state.section.has_value() || activityHasDetail(state, flags);
}

// Undoes one layer per call, topmost first, in the order activityContent shows them. With a day
// and one of its chats open in Messages, the first Back clears the chat and shows the day, the
// second clears the day and shows the list, and the third leaves the section for home.
ActivityTransition activityGoBack(ActivityWindowState& state, const ActivityRouteFlags& flags) {
    ActivityTransition back;
    auto call = [&back](Op operation) { back.calls << activityCall(operation); };
    const bool messages = isSection(state, ActivitySection::messages);
    const bool speakers = isSection(state, ActivitySection::speakers);
    const bool memories = isSection(state, ActivitySection::memories);
    const bool meetings = isSection(state, ActivitySection::meetings);
    if (messages && flags.mediaPreviewOpen) {
        // The preview is known only from the flags, so there is nothing to reset; the call closes
        // it, and a message selected beneath stays selected.
        call(Op::closeMediaPreview);
    } else if (messages && state.selectedTurnID) {
        state.selectedTurnID.reset();
    } else if (messages && state.selectedArchiveChat) {
        // Only the chat goes. The day stays selected, which brings its list of chats back.
        state.selectedArchiveChat.reset();
        call(Op::closeArchiveChat);
    } else if (messages && state.selectedArchiveDate) {
        state.selectedArchiveDate.reset();
        call(Op::closeArchiveDay);
    } else if (speakers && state.selectedVoiceName) {
        // Clearing the name is enough here; no call goes with it.
        state.selectedVoiceName.reset();
    } else if (speakers && state.selectedSpeakerSessionID) {
        state.selectedSpeakerSessionID.reset();
        call(Op::closeSpeakerReview);
        // A review opened from a voice's detail returns to that voice.
        if (state.voiceParentName) {
            // The parent is used up by the return, so a later Back from this voice leads to the
            // list and not round again.
            state.selectedVoiceName = state.voiceParentName;
            state.voiceParentName.reset();
        }
        // The inbox learns of new meetings while the user returns to it.
        back.loads << awaitStep(Op::peekReviewableMeetings);
    } else if (memories && state.selectedLearningID) {
        // Lesson, entity, record: the same order as in activityContent, so that Back closes the
        // one on screen and not one hidden beneath it.
        state.selectedLearningID.reset();
        call(Op::closeLearningDetail);
    } else if (memories && state.selectedGraphEntityID) {
        state.selectedGraphEntityID.reset();
        call(Op::closeGraphEntity);
    } else if ((memories || isSection(state, ActivitySection::threads)) && state.selectedContextID) {
        state.selectedContextID.reset();
        call(Op::closeContextDetail);
    } else if (meetings && state.selectedLibraryRecordID) {
        state.selectedLibraryRecordID.reset();
        call(Op::closeLibraryDetail);
    } else if (meetings && flags.meetingImportRouteActive) {
        // As with the preview, the flag is not ours to clear; the call has to end the route.
        call(Op::closeMeetingImport);
    } else if (meetings && flags.meetingSuggestionsRouteActive) {
        call(Op::closeMeetingSuggestions);
    } else if (isSection(state, ActivitySection::sessions) && state.selectedSessionID) {
        state.selectedSessionID.reset();
        call(Op::closeClaudeSession);
    } else {
        // At home this changes nothing, and nothing animates.
        back.animated = state.section.has_value();
        state.section.reset();
    }
    return back;
}

// The close calls go out whether or not their detail is open, so closing something already closed
// has to stay harmless for whoever performs them. The chosen tabs of Speakers and Memories are
// kept, which is why a section comes back on the tab it was left on.
QList<ActivityCall> activityClearDetail(ActivityWindowState& state) {
    QList<ActivityCall> calls{activityCall(Op::closeMediaPreview)};
    state.selectedTurnID.reset();
    state.selectedArchiveDate.reset();
    state.selectedArchiveChat.reset();
    calls << activityCall(Op::closeArchiveDay) << activityCall(Op::closeArchiveChat);
    state.selectedVoiceName.reset();
    // Cleared along with the voice; left behind, it would make Back from some later review jump to
    // a voice the user did not come from.
    state.voiceParentName.reset();
    state.selectedSpeakerSessionID.reset();
    state.selectedContextID.reset();
    state.selectedLearningID.reset();
    state.selectedGraphEntityID.reset();
    state.selectedLibraryRecordID.reset();
    state.selectedSessionID.reset();
    calls << activityCall(Op::closeSpeakerReview) << activityCall(Op::closeContextDetail)
          << activityCall(Op::closeLearningDetail) << activityCall(Op::closeGraphEntity)
          << activityCall(Op::closeLibraryDetail) << activityCall(Op::closeClaudeSession);
    return calls;
}

ActivityTransition activityGoHome(ActivityWindowState& state) {
    ActivityTransition home;
    home.calls = activityClearDetail(state);
    // Read before the section is reset. Going home from home still sends the close calls but does
    // not animate.
    home.animated = state.section.has_value();
    state.section.reset();
    return home;
}

// Choosing the section that is already open also works as a reset: its detail closes, it is marked
// opened again and its lists reload.
ActivityTransition activitySelect(ActivityWindowState& state, ActivitySection section) {
    ActivityTransition chosen;
    // Has to come first: run after a new detail was set, it would wipe that detail and close it.
    chosen.calls = activityClearDetail(state);
    chosen.animated = true;
    state.section = section;
    chosen.calls << markOpenedCall(section);
    // Worked out from the state after the change; clearing leaves the tabs alone, so Speakers and
    // Memories load the tab about to show.
    chosen.loads = activitySectionLoad(section, state);
    return chosen;
}

QList<ActivityLoadStep> activitySpeakerSubviewLoad(SpeakerSubview tab) {
    switch (tab) {
    // No whenEmpty here, so opening the tab reloads the list even when it already holds meetings.
    case SpeakerSubview::meetings: return {awaitStep(Op::loadReviewableMeetings)};
    // Naming a held voice offers the enrolled names, so an empty directory loads after the held audio.
    case SpeakerSubview::samples:
        return {awaitStep(Op::loadExtAudio), awaitStep(Op::loadVoiceDirectory, ActivityList::voiceDirectory)};
    case SpeakerSubview::voices: return {awaitStep(Op::loadVoiceDirectory)};
    }
    return {};
}

// Only the full list of memories depends on the status; the other tabs load whatever it says about
// memory.
QList<ActivityLoadStep> activityMemoriesSubviewLoad(MemoriesSubview tab) {
    switch (tab) {
    case MemoriesSubview::recentLearning: return {awaitStep(Op::loadLearningEvents)};
    case MemoriesSubview::toReview: return {awaitStep(Op::loadToReviewEvents)};
    case MemoriesSubview::knowledge: return {awaitStep(Op::loadGraphStatus)};
    case MemoriesSubview::allMemories:
        return {awaitStep(Op::loadMemoryRecords, std::nullopt, ActivityStatusGuard::memoryAvailable)};
    }
    return {};
}

// Unlike the opening plan, which fills lists that are still empty, this mostly reloads what the
// section is about to show.
QList<ActivityLoadStep> activitySectionLoad(ActivitySection section, const ActivityWindowState& state) {
    switch (section) {
    case ActivitySection::messages: return {awaitStep(Op::refreshRecentMessages)};
    case ActivitySection::speakers: return activitySpeakerSubviewLoad(state.speakerSubview);
    case ActivitySection::meetings:
        // The library is the list on screen and reloads each time; the reviewable meetings load
        // only while that list is empty.
        return {awaitStep(Op::loadLibraryMeetings), awaitStep(Op::loadReviewableMeetings, ActivityList::reviewableMeetings)};
    case ActivitySection::memories: return activityMemoriesSubviewLoad(state.memoriesSubview);
    case ActivitySection::threads:
        return {awaitStep(Op::loadThreadRecords, std::nullopt, ActivityStatusGuard::threadsAvailable)};
    case ActivitySection::sessions: return {awaitStep(Op::loadClaudeSessions)};
    case ActivitySection::tasks:
        // The steps are awaited in this order, so the tasks load last, after the domains and the
        // task domain are settled. The opening plan loads the tasks ahead of both.
        return {awaitStep(Op::loadDomains), awaitStep(Op::reconcileTaskDomain), awaitStep(Op::loadTasks)};
    }
    return {};
}

ActivityTransition activityOpenArchiveDay(ActivityWindowState& state, const QString& date) {
    ActivityTransition open;
    // The chat is an index within a day. Kept, chat 2 of the old day would show as chat 2 of the
    // new one.
    state.selectedArchiveChat.reset();
    open.calls << activityCall(Op::closeArchiveChat);
    open.animated = true;
    state.selectedArchiveDate = date;
    open.calls << activityCall(Op::loadArchiveChats, date);
    return open;
}

ActivityTransition activityOpenArchiveChat(ActivityWindowState& state, const QString& date, int index) {
    // The date goes to the loader only; the open day stays the one already open.
    ActivityTransition open;
    open.animated = true;
    // The index counts from 0 and goes to the loader unchanged; only the texts shown to the user
    // add 1.
    state.selectedArchiveChat = index;
    open.calls << activityCall(Op::loadArchiveMessages, date, QString::number(index));
    return open;
}

// Loading comes before a notice and a notice before emptiness, so a failure or an empty list left
// from earlier does not show while a chat is being read.
ActivityArchiveChatHead activityArchiveChatHead(const ActivityArchiveChatFacts& facts, int index) {
    using Kind = ActivityArchiveChatHead::Kind;
    // Index 0 reads as chat 1. Widening before the addition keeps the largest int from
    // overflowing.
    if (facts.loading) return {Kind::progress, QStringLiteral("Reading chat %1…").arg(qint64(index) + 1)};
    if (facts.notice) return {Kind::emptyState, *facts.notice};
    if (facts.empty) return {Kind::emptyState, QStringLiteral("That chat holds no messages.")};
    return {Kind::chat, QString()};
}

ActivityTransition activityApplyLaunch(ActivityWindowState& state, const ActivityLaunchRequest& request,
                                       const std::optional<QString>& foundSessionID) {
    ActivityTransition launch;
    // Nothing asked for means no change: the section, its detail and the state stay as they are.
    if (request.isEmpty()) return launch;
    // Assigned rather than merged, so it must stay ahead of any call added to the transition.
    if (request.section) launch = activitySelect(state, *request.section);
    // After the section, so that the clearing done by choosing it does not close the session.
    if (request.sessionID && foundSessionID) {
        // Taken only when the request names a session and one was found. A request for a session
        // alone opens it without changing the section.
        state.selectedSessionID = foundSessionID;
        launch.calls << activityCall(Op::openClaudeSession, *foundSessionID);
    }
    return launch;
}

ActivityTransition activityOpenNextUnnamedReview(ActivityWindowState& state,
                                                 const std::optional<QString>& nextSessionID) {
    ActivityTransition next;
    // Without an open review to leave, or a next one to go to, the state is untouched and the
    // transition is empty, so the last review stays open.
    if (!state.selectedSpeakerSessionID || !nextSessionID) return next;
    // The next review was not reached from that voice, so Back from it goes to the list instead.
    state.voiceParentName.reset();
    state.selectedSpeakerSessionID.reset();
    next.calls << activityCall(Op::closeSpeakerReview);
    state.selectedSpeakerSessionID = nextSessionID;
    // Listed after the close call; in the other order the close would end the review just opened.
    next.calls << activityCall(Op::openSpeakerReview, *nextSessionID);
    return next;
}

ActivityTransition activityOpenLearningSource(ActivityWindowState& state, const LearningSourceEvent& event) {
    ActivityTransition link;
    // Only an event from this store that carries a lesson id leads to a record. Any other leaves
    // the lesson open and returns an empty transition.
    if (event.store != QLatin1String("bot_memory") || event.lessonID.isEmpty()) return link;
    // Needed for the record to show at all, as activityContent tests the lesson before the record.
    state.selectedLearningID.reset();
    link.calls << activityCall(Op::closeLearningDetail);
    state.memoriesSubview = MemoriesSubview::allMemories;
    state.selectedContextID = event.lessonID;
    link.calls << activityCall(Op::openMemoryRecord, event.lessonID, event.title);
    // Loads the list beneath the record, which Back shows once the record is closed.
    link.loads = activityMemoriesSubviewLoad(MemoriesSubview::allMemories);
    return link;
}

// Selects no entity: it closes the lesson, switches to the Knowledge tab and hands the term to the
// graph search.
ActivityTransition activityExploreInGraph(ActivityWindowState& state, const QString& term) {
    ActivityTransition link;
    state.selectedLearningID.reset();
    link.calls << activityCall(Op::closeLearningDetail);
    state.memoriesSubview = MemoriesSubview::knowledge;
    link.calls << activityCall(Op::searchGraph, term);
    link.loads = activityMemoriesSubviewLoad(MemoriesSubview::knowledge);
    return link;
}

// The way back from the graph to a record, built like activityOpenLearningSource but starting from
// an entity.
ActivityTransition activityOpenMemoryFromGraph(ActivityWindowState& state, const QString& recordID,
                                               const QString& title) {
    ActivityTransition link;
    // An entity left selected would cover the record, since activityContent tests it first.
    state.selectedGraphEntityID.reset();
    link.calls << activityCall(Op::closeGraphEntity);
    state.memoriesSubview = MemoriesSubview::allMemories;
    state.selectedContextID = recordID;
    link.calls << activityCall(Op::openMemoryRecord, recordID, title);
    link.loads = activityMemoriesSubviewLoad(MemoriesSubview::allMemories);
    return link;
}

ActivityTransition activityOpenVoiceReviewFromLibrary(ActivityWindowState& state, const QString& sessionID) {
    // Not through select: the meeting stays open underneath, Speakers is neither marked nor loaded.
    ActivityTransition link;
    // Sets the tab that Back falls to when the review closes and no parent voice is held.
    state.speakerSubview = SpeakerSubview::meetings;
    state.selectedSpeakerSessionID = sessionID;
    link.animated = true;
    state.section = ActivitySection::speakers;
    link.calls << activityCall(Op::openSpeakerReview, sessionID);
    return link;
}

// Tries the meetings already loaded first and opens the matching row. A record that is not among
// them can still be reached as a voice review if its source is of the right kind; otherwise
// nothing changes.
ActivityTransition activityOpenLibrarySource(ActivityWindowState& state, const LibrarySourceRef& source,
                                             const QList<LibraryMeetingRef>& loadedMonth) {
    if (source.recordId.isEmpty()) return {};
    for (const LibraryMeetingRef& meeting : loadedMonth) {
        if (meeting.recordId != source.recordId) continue;
        ActivityTransition link;
        // The match is made on recordId, but the selection and the call both use the row's own id;
        // the two are not interchangeable.
        state.selectedLibraryRecordID = meeting.id;
        link.calls << activityCall(Op::openLibraryMeeting, meeting.id);
        return link;
    }
    // The review is opened by sourceId, since no library row is at hand to give an id.
    if (source.kind == QLatin1String("g2")) return activityOpenVoiceReviewFromLibrary(state, source.sourceId);
    return {};
}

// Returns nothing when no open detail has a title to give. Within a detail the loaded title comes
// first, then a loading text; if neither applies, the later tests still run.
std::optional<QString> activityDetailTitle(const ActivityWindowState& state, const ActivityDetailFacts& facts) {
    using Titled = ActivityDetailFacts::Titled;
    // Comparing ids keeps the title of the detail opened before from standing over the new one
    // while that is still loading.
    auto matching = [](const std::optional<Titled>& shown, const std::optional<QString>& selected) {
        return shown && selected && shown->id == *selected;
    };
    const bool messages = isSection(state, ActivitySection::messages);
    const bool memories = isSection(state, ActivitySection::memories);
    const bool records = memories || isSection(state, ActivitySection::threads);
    if (messages && facts.mediaPreviewLabel) return facts.mediaPreviewLabel;
    // The number is an optional within an optional: the outer one is empty when there is no turn
    // to title, the inner one when the turn has no number. A turn numbered 12 gives "Message #12",
    // one without a number plain "Message".
    if (messages && state.selectedTurnID && facts.selectedTurnNumber) {
        if (const std::optional<qint64> number = *facts.selectedTurnNumber)
            return QStringLiteral("Message #%1").arg(*number);
        return QStringLiteral("Message");
    }
    if (messages && state.selectedArchiveDate) {
        if (!state.selectedArchiveChat) return state.selectedArchiveDate;
        // The stored index counts from 0, so index 1 is titled chat 2, the same number
        // activityArchiveChatHead gives.
        return QStringLiteral("%1 · chat %2").arg(*state.selectedArchiveDate).arg(qint64(*state.selectedArchiveChat) + 1);
    }
    if (isSection(state, ActivitySection::speakers) && state.selectedVoiceName) return state.selectedVoiceName;
    if (isSection(state, ActivitySection::speakers) && state.selectedSpeakerSessionID) {
        if (matching(facts.openReview, state.selectedSpeakerSessionID)) return facts.openReview->title;
        if (facts.reviewLoading) return QStringLiteral("Loading meeting");
    }
    if (isSection(state, ActivitySection::meetings) && state.selectedLibraryRecordID) {
        if (matching(facts.openLibraryRow, state.selectedLibraryRecordID)) return facts.openLibraryRow->title;
        if (facts.libraryDetailLoading) return QStringLiteral("Loading meeting");
    }
    if (isSection(state, ActivitySection::sessions) && state.selectedSessionID) {
        // The session's one title, as its row, its pane and the pet name it.
        if (matching(facts.openClaudeRow, state.selectedSessionID)) return facts.openClaudeRow->title;
        // Used when the open row does not match the selected session; it carries no id, so it is
        // taken as it comes.
        if (facts.claudeSessionDetailTitle) return facts.claudeSessionDetailTitle;
        if (facts.claudeSessionDetailLoading) return QStringLiteral("Loading session");
    }
    if (memories && state.selectedLearningID) {
        if (matching(facts.learningDetail, state.selectedLearningID)) return facts.learningDetail->title;
        if (facts.learningDetailLoading) return QStringLiteral("Loading lesson");
    }
    if (memories && state.selectedGraphEntityID) {
        if (facts.graphEntityID && *facts.graphEntityID == *state.selectedGraphEntityID)
            return QStringLiteral("Knowledge · %1").arg(*facts.graphEntityID);
        if (facts.graphEntityLoading) return QStringLiteral("Knowledge · loading entity");
    }
    // Tested after the entity, so a selected entity that is neither loaded nor loading still gets
    // the tab's title. A selected record is left for the test below.
    if (memories && state.memoriesSubview == MemoriesSubview::knowledge && !state.selectedContextID &&
        !state.selectedLearningID)
        return QStringLiteral("Knowledge");
    if (records && state.selectedContextID) {
        if (matching(facts.contextDetail, state.selectedContextID)) return facts.contextDetail->title;
        if (facts.contextDetailLoading) return QStringLiteral("Loading record");
    }
    return std::nullopt;
}

// The review is passed in by the caller, while the result and the history are read from the state;
// one of the three is enough.
bool activityHeldNamingOverlayOpen(const ActivityWindowState& state, bool heldNamingShowReview) {
    return heldNamingShowReview || state.heldNaming.heldNamingResultOpen || state.heldNaming.heldNamingHistoryOpen;
}
