#pragma once
// The Activity window's navigation as pure functions over its state and a snapshot of the model's
// route flags: what the content area shows, whether there is a detail to go back from, and what
// each move (Back, Home, a section, a launch request, a link between sections) changes in the
// window and asks of the model. The window applies the calls in order; tests read them.

#include <QList>
#include <QString>
#include <iterator>
#include <optional>

#include "activity/activity_operation.h"
#include "activity/activity_window_state.h"

// What the features report about the model at this moment; an unregistered feature leaves its
// flags false.
struct ActivityRouteFlags {
    bool mediaPreviewOpen = false;
    // `selectedTurnID` names a turn among the recent messages.
    bool selectedTurnFound = false;
    // `selectedVoiceName` names a voice of the directory.
    bool selectedVoiceFound = false;
    bool reviewRouteActive = false;
    bool learningRouteActive = false;
    bool graphRouteActive = false;
    bool contextRouteActive = false;
    bool libraryRouteActive = false;
    bool meetingImportRouteActive = false;
    bool meetingSuggestionsRouteActive = false;
    bool claudeSessionRouteActive = false;
};

// The details first, then the home and a section's list.
enum class ActivityContentKind {
    mediaDetail,
    messageDetail,
    archiveChatDetail,
    archiveDayDetail,
    voiceDetail,
    speakerReview,
    learningDetail,
    graphEntity,
    contextDetail,
    libraryDetail,
    meetingImport,
    meetingSuggestions,
    claudeSession,
    home,
    sectionList,
};

// Every detail a section opens as a page of its own (each kind above but the home and a section's
// list): a page that takes the keyboard as it opens.
inline constexpr ActivityContentKind allActivityDetailKinds[] = {
    ActivityContentKind::mediaDetail,     ActivityContentKind::messageDetail,   ActivityContentKind::archiveChatDetail,
    ActivityContentKind::archiveDayDetail, ActivityContentKind::voiceDetail,    ActivityContentKind::speakerReview,
    ActivityContentKind::learningDetail,  ActivityContentKind::graphEntity,     ActivityContentKind::contextDetail,
    ActivityContentKind::libraryDetail,   ActivityContentKind::meetingImport,   ActivityContentKind::meetingSuggestions,
    ActivityContentKind::claudeSession,
};
static_assert(std::size(allActivityDetailKinds) == std::size_t(ActivityContentKind::home),
              "every kind before the home is a detail");

struct ActivityContent {
    ActivityContentKind kind;
    // Set while the detail is selected but the model has not started on it: the caption of the
    // centred progress shown in its place.
    std::optional<QString> placeholder;
    bool operator==(const ActivityContent&) const = default;
};

// The first row of the fixed precedence whose condition holds.
ActivityContent activityContent(const ActivityWindowState& state, const ActivityRouteFlags& flags);
// The open section has an open detail; tests the selections, not whether they still resolve.
bool activityHasDetail(const ActivityWindowState& state, const ActivityRouteFlags& flags);
// Everywhere except on the home.
bool activityCanGoBack(const ActivityWindowState& state, const ActivityRouteFlags& flags);

// A move's effect beyond the state it changed: the model calls in order, whether the page change
// animates (unless reduce motion is on), and the loads to run one after another, not awaited.
struct ActivityTransition {
    QList<ActivityCall> calls;
    bool animated = false;
    QList<ActivityLoadStep> loads;
};

// One step back: closes the detail on screen, else goes home (animated).
ActivityTransition activityGoBack(ActivityWindowState& state, const ActivityRouteFlags& flags);
// Closes every detail of the window (not the import and suggestion panes, which only Back closes).
QList<ActivityCall> activityClearDetail(ActivityWindowState& state);
ActivityTransition activityGoHome(ActivityWindowState& state);
// Clears the details, shows the section (animated), marks it opened and loads it; choosing the
// section already shown does all of it again.
ActivityTransition activitySelect(ActivityWindowState& state, ActivitySection section);
// What choosing the section loads, in order, with the guards tested when each step is reached.
QList<ActivityLoadStep> activitySectionLoad(ActivitySection section, const ActivityWindowState& state);
QList<ActivityLoadStep> activitySpeakerSubviewLoad(SpeakerSubview tab);
QList<ActivityLoadStep> activityMemoriesSubviewLoad(MemoriesSubview tab);

// Opening an archive day closes its open chat; the day's chats load beside the move.
ActivityTransition activityOpenArchiveDay(ActivityWindowState& state, const QString& date);
ActivityTransition activityOpenArchiveChat(ActivityWindowState& state, const QString& date, int index);

// What the open archive chat's head shows while its messages load, fail or are missing.
struct ActivityArchiveChatFacts {
    bool loading = false;
    std::optional<QString> notice;
    bool empty = true;
};
struct ActivityArchiveChatHead {
    enum class Kind { progress, emptyState, chat };
    Kind kind;
    // The progress caption or the empty state's text.
    QString text;
    bool operator==(const ActivityArchiveChatHead&) const = default;
};
ActivityArchiveChatHead activityArchiveChatHead(const ActivityArchiveChatFacts& facts, int index);

// A request another part of the application made through the model.
struct ActivityLaunchRequest {
    std::optional<ActivitySection> section;
    std::optional<QString> sessionID;
    bool isEmpty() const { return !section && !sessionID; }
};
// `foundSessionID` is the id of the session the request's id found, if any.
ActivityTransition activityApplyLaunch(ActivityWindowState& state, const ActivityLaunchRequest& request,
                                       const std::optional<QString>& foundSessionID);

// Links between sections that the detail panes offer.
struct LearningSourceEvent {
    QString store;
    QString lessonID;
    QString title;
};
struct LibrarySourceRef {
    QString kind;
    QString sourceId;
    QString recordId;
};
struct LibraryMeetingRef {
    QString id;
    QString recordId;
};
ActivityTransition activityOpenNextUnnamedReview(ActivityWindowState& state,
                                                 const std::optional<QString>& nextSessionID);
ActivityTransition activityOpenLearningSource(ActivityWindowState& state, const LearningSourceEvent& event);
ActivityTransition activityExploreInGraph(ActivityWindowState& state, const QString& term);
ActivityTransition activityOpenMemoryFromGraph(ActivityWindowState& state, const QString& recordID,
                                               const QString& title);
ActivityTransition activityOpenVoiceReviewFromLibrary(ActivityWindowState& state, const QString& sessionID);
ActivityTransition activityOpenLibrarySource(ActivityWindowState& state, const LibrarySourceRef& source,
                                             const QList<LibraryMeetingRef>& loadedMonth);

// What the detail title reads from the model; filled by the features.
struct ActivityDetailFacts {
    struct Titled {
        QString id;
        QString title;
    };
    // Set while a media preview is open.
    std::optional<QString> mediaPreviewLabel;
    // Set when the selected turn is found: its number, when it has one.
    std::optional<std::optional<qint64>> selectedTurnNumber;
    std::optional<Titled> openReview;
    bool reviewLoading = false;
    std::optional<Titled> openLibraryRow;
    bool libraryDetailLoading = false;
    std::optional<QString> claudeSessionDetailTitle;
    std::optional<Titled> openClaudeRow;
    bool claudeSessionDetailLoading = false;
    std::optional<Titled> learningDetail;
    bool learningDetailLoading = false;
    std::optional<QString> graphEntityID;
    bool graphEntityLoading = false;
    std::optional<Titled> contextDetail;
    bool contextDetailLoading = false;
};
// The innermost open detail's name for the breadcrumb; absent when no step yields one.
std::optional<QString> activityDetailTitle(const ActivityWindowState& state, const ActivityDetailFacts& facts);

// The held-naming overlay shows while a review is due or either sheet flag is set.
bool activityHeldNamingOverlayOpen(const ActivityWindowState& state, bool heldNamingShowReview);
