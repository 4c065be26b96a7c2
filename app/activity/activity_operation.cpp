// Names of the window's model calls, for tests and logs.
#include "activity/activity_operation.h"

#include <QStringList>

// Turns model calls and load steps into short texts of words joined by spaces, and builds the
// calls themselves. Both kinds of text start with the operation's name from the switch below; a
// call then adds its arguments and section, a load step its child role and its guards. The list
// versions keep the order of their input, so a sequence can be compared as strings. Nothing here
// runs an operation or tests a guard, and the functions share no state.
QString activityOperationName(ActivityOperation operation) {
    // There is no default case, so a compiler that checks switches over enums can warn when a new
    // operation lacks a name.
    switch (operation) {
    case ActivityOperation::closeMediaPreview: return QStringLiteral("closeMediaPreview");
    case ActivityOperation::closeSpeakerReview: return QStringLiteral("closeSpeakerReview");
    case ActivityOperation::stopGraphBuildPoll: return QStringLiteral("stopGraphBuildPoll");
    case ActivityOperation::closeContextDetail: return QStringLiteral("closeContextDetail");
    case ActivityOperation::closeLibraryDetail: return QStringLiteral("closeLibraryDetail");
    case ActivityOperation::closeClaudeSession: return QStringLiteral("closeClaudeSession");
    case ActivityOperation::closeArchiveDay: return QStringLiteral("closeArchiveDay");
    case ActivityOperation::closeArchiveChat: return QStringLiteral("closeArchiveChat");
    case ActivityOperation::closeLearningDetail: return QStringLiteral("closeLearningDetail");
    case ActivityOperation::closeGraphEntity: return QStringLiteral("closeGraphEntity");
    case ActivityOperation::closeMeetingImport: return QStringLiteral("closeMeetingImport");
    case ActivityOperation::closeMeetingSuggestions: return QStringLiteral("closeMeetingSuggestions");
    case ActivityOperation::openClaudeSession: return QStringLiteral("openClaudeSession");
    case ActivityOperation::openSpeakerReview: return QStringLiteral("openSpeakerReview");
    case ActivityOperation::openLibraryMeeting: return QStringLiteral("openLibraryMeeting");
    case ActivityOperation::openMemoryRecord: return QStringLiteral("openMemoryRecord");
    case ActivityOperation::searchGraph: return QStringLiteral("searchGraph");
    case ActivityOperation::cancelHeldNamingPreview: return QStringLiteral("cancelHeldNamingPreview");
    case ActivityOperation::undoHeldNaming: return QStringLiteral("undoHeldNaming");
    case ActivityOperation::loadArchiveChats: return QStringLiteral("loadArchiveChats");
    case ActivityOperation::loadArchiveMessages: return QStringLiteral("loadArchiveMessages");
    case ActivityOperation::peekReviewableMeetings: return QStringLiteral("peekReviewableMeetings");
    case ActivityOperation::refreshRecentMessages: return QStringLiteral("refreshRecentMessages");
    case ActivityOperation::refreshRecentMessagesQuietly: return QStringLiteral("refreshRecentMessagesQuietly");
    case ActivityOperation::loadReviewableMeetings: return QStringLiteral("loadReviewableMeetings");
    case ActivityOperation::loadExtAudio: return QStringLiteral("loadExtAudio");
    case ActivityOperation::loadVoiceDirectory: return QStringLiteral("loadVoiceDirectory");
    case ActivityOperation::loadLibraryMeetings: return QStringLiteral("loadLibraryMeetings");
    case ActivityOperation::loadLearningEvents: return QStringLiteral("loadLearningEvents");
    case ActivityOperation::loadToReviewEvents: return QStringLiteral("loadToReviewEvents");
    case ActivityOperation::loadGraphStatus: return QStringLiteral("loadGraphStatus");
    case ActivityOperation::loadMemoryRecords: return QStringLiteral("loadMemoryRecords");
    case ActivityOperation::loadThreadRecords: return QStringLiteral("loadThreadRecords");
    case ActivityOperation::loadClaudeSessions: return QStringLiteral("loadClaudeSessions");
    case ActivityOperation::loadTasks: return QStringLiteral("loadTasks");
    case ActivityOperation::reconcileTaskDomain: return QStringLiteral("reconcileTaskDomain");
    case ActivityOperation::refreshStatusQuietly: return QStringLiteral("refreshStatusQuietly");
    case ActivityOperation::loadDomains: return QStringLiteral("loadDomains");
    case ActivityOperation::markActivityOpened: return QStringLiteral("markActivityOpened");
    }
    // Reached only by a value that no case matches.
    return QStringLiteral("unknown");
}

// True for just these three operations. A newly added one counts as not belonging to the shell
// until it is listed here.
bool isShellOperation(ActivityOperation operation) {
    return operation == ActivityOperation::refreshStatusQuietly || operation == ActivityOperation::loadDomains ||
           operation == ActivityOperation::markActivityOpened;
}

// Joins the name with whatever is set, so openLibraryMeeting with "a" and "b" reads
// "openLibraryMeeting a b". Empty arguments are skipped without a mark: a lone second argument
// reads the same as a lone first one. Arguments are not quoted, so one with spaces looks like
// several words.
QString ActivityCall::describe() const {
    QStringList parts{activityOperationName(operation)};
    if (!argument.isEmpty()) parts << argument;
    if (!secondArgument.isEmpty()) parts << secondArgument;
    if (section) parts << sectionRawValue(*section);
    return parts.join(QLatin1Char(' '));
}

// Takes both strings by value and moves them into the call, so a caller passing temporaries pays
// for no copy. The section stays unset; markOpenedCall is the builder that fills it.
ActivityCall activityCall(ActivityOperation operation, QString argument, QString secondArgument) {
    return ActivityCall{operation, std::move(argument), std::move(secondArgument), std::nullopt};
}

// The section travels in its typed field and both strings stay empty, so describe prints the
// operation's name followed by the section's raw value.
ActivityCall markOpenedCall(ActivitySection section) {
    return ActivityCall{ActivityOperation::markActivityOpened, {}, {}, section};
}

// Gives one text per call, in the order of the calls; an empty list gives an empty result.
QStringList describeCalls(const QList<ActivityCall>& calls) {
    QStringList described;
    for (const ActivityCall& call : calls) described << call.describe();
    return described;
}

namespace {

QString listName(ActivityList list) {
    switch (list) {
    case ActivityList::recentMessages: return QStringLiteral("recentMessages");
    case ActivityList::reviewableMeetings: return QStringLiteral("reviewableMeetings");
    case ActivityList::libraryMeetings: return QStringLiteral("libraryMeetings");
    case ActivityList::voiceDirectory: return QStringLiteral("voiceDirectory");
    case ActivityList::extAudioSessions: return QStringLiteral("extAudioSessions");
    case ActivityList::memoryRecords: return QStringLiteral("memoryRecords");
    case ActivityList::threadRecords: return QStringLiteral("threadRecords");
    case ActivityList::tasks: return QStringLiteral("tasks");
    }
    // Reached only by a value outside the cases above; the guard text would then have a gap where
    // the list's name belongs.
    return {};
}

}  // namespace

// Builds the text in a fixed order: name, child role, status guard, list guard. A startChild step
// for loadVoiceDirectory that depends on the voiceDirectory list reads "loadVoiceDirectory child
// if voiceDirectory empty".
QString describeLoadStep(const ActivityLoadStep& step) {
    QStringList parts{activityOperationName(step.operation)};
    // Only the two child kinds add a word; a step of another kind shows its name and guards alone.
    if (step.kind == ActivityLoadStep::Kind::startChild) parts << QStringLiteral("child");
    if (step.kind == ActivityLoadStep::Kind::joinChild) parts << QStringLiteral("join");
    if (step.statusGuard == ActivityStatusGuard::memoryAvailable) parts << QStringLiteral("if memoryAvailable");
    if (step.statusGuard == ActivityStatusGuard::threadsAvailable) parts << QStringLiteral("if threadsAvailable");
    // Tests whether the step names a list at all, not whether that list is empty now. It is
    // independent of the status guard, so a step with both shows both conditions, this one last.
    if (step.whenEmpty) parts << QStringLiteral("if %1 empty").arg(listName(*step.whenEmpty));
    return parts.join(QLatin1Char(' '));
}

// Keeps the order of the steps, which matters because a step that joins a child only makes sense
// after the one that starts it.
QStringList describeLoadSteps(const QList<ActivityLoadStep>& steps) {
    QStringList described;
    for (const ActivityLoadStep& step : steps) described << describeLoadStep(step);
    return described;
}
