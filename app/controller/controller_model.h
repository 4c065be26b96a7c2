#pragma once
// The application's single model: the state that the control panel, the Activity window and the
// pet show, and the operations they start. It is composed of one state object per feature, built
// in the order in which they read stored settings, and owns the two background loops (the status
// refresh and the update check). Main thread only.

#include <QObject>
#include <QStringList>

#include "controller/status/activity_signals_state.h"
#include "controller/updates/app_update_state.h"
#include "controller/settings/appearance_preferences.h"
#include "controller/messages/archive_state.h"
#include "controller/meetings/capture_actions.h"
#include "controller/status/capture_health_state.h"
#include "controller/memories/context_records_state.h"
#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/settings/desktop_actions.h"
#include "controller/tasks/domain_options_state.h"
#include "controller/settings/fence_state.h"
#include "controller/voices/held_voice_state.h"
#include "controller/memories/graph_entity_state.h"
#include "controller/memories/graph_index_build_state.h"
#include "controller/memories/knowledge_graph_state.h"
#include "controller/memories/learning_feed_state.h"
#include "controller/media/media_state.h"
#include "controller/meetings/library_detail_state.h"
#include "controller/meetings/library_search_state.h"
#include "controller/settings/local_model_state.h"
#include "controller/meetings/meeting_engine_state.h"
#include "controller/meetings/meeting_import_actions.h"
#include "controller/meetings/meeting_library_state.h"
#include "controller/meetings/meeting_pane_switch.h"
#include "controller/meetings/meeting_suggestions_state.h"
#include "controller/memories/memories_bridge.h"
#include "controller/meetings/merge_actions_state.h"
#include "controller/settings/morning_brief_state.h"
#include "controller/status/operation_runner.h"
#include "controller/messages/recent_messages_state.h"
#include "controller/pet/pet_message_card_state.h"
#include "controller/pet/pet_state.h"
#include "controller/voices/review_inbox_state.h"
#include "controller/settings/server_settings_commands.h"
#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_detail_state.h"
#include "controller/sessions/session_hooks_state.h"
#include "controller/sessions/session_list_state.h"
#include "controller/sessions/session_search_state.h"
#include "controller/sessions/session_stream_state.h"
#include "controller/voices/speaker_review_state.h"
#include "controller/status/status_refresh.h"
#include "controller/settings/system_integration_state.h"
#include "controller/tasks/tasks_state.h"
#include "controller/voices/voice_state.h"

class ControllerModel final : public QObject {
public:
    // Reads the stored settings in order: launch at login, the hot key, the dismissed notices, the
    // clock style, the pet's settings.
    // With background work it then starts the status loop and the update loop, whose first passes
    // run after construction has returned, then loads the pet's stored collections and the cached
    // session list; without it the model runs no helper on its own.
    explicit ControllerModel(ControllerServices services, bool startBackgroundWork = true, QObject* parent = nullptr);
    // Stops both loops and the helpers they wait on.
    ~ControllerModel() override;

    bool backgroundWorkEnabled() const { return backgroundWorkEnabled_; }
    QString currentVersion() const { return services_.installation.identity.currentVersion(); }
    qint64 currentBuild() const { return services_.installation.identity.currentBuild(); }
    // The app's one clock, for views that show times relative to now.
    const Clock& clock() const { return services_.clock; }
    // The app's one timer source, for views that tick while shown.
    TimerSource& timers() const { return services_.timers; }
    // The app's clipboard, for views that copy a selection exactly as it stands.
    Clipboard& clipboard() const { return services_.desktop.clipboard; }

    CoreState& core() { return core_; }
    SystemIntegrationState& systemIntegration() { return systemIntegration_; }
    AppUpdateState& appUpdates() { return appUpdates_; }
    CaptureHealthState& captureHealth() { return captureHealth_; }
    ActivitySignalsState& activitySignals() { return activitySignals_; }
    StatusRefresh& statusRefresh() { return statusRefresh_; }
    OperationRunner& operations() { return operations_; }
    ServerSettingsCommands& serverSettings() { return serverSettings_; }
    DesktopActions& desktopActions() { return desktopActions_; }
    CaptureActions& captureActions() { return captureActions_; }
    FenceState& fences() { return fences_; }
    ReviewInboxState& reviewInbox() { return reviewInbox_; }
    VoiceState& voices() { return voices_; }
    SpeakerReviewState& speakerReview() { return speakerReview_; }
    HeldVoiceState& heldVoices() { return heldVoices_; }
    MeetingLibraryState& meetingLibrary() { return meetingLibrary_; }
    LibrarySearchState& librarySearch() { return librarySearch_; }
    LibraryDetailState& libraryMeetingDetail() { return libraryMeetingDetail_; }
    MeetingPaneSwitch& meetingPanes() { return meetingPanes_; }
    MeetingEngineState& meetingEngine() { return meetingEngine_; }
    MergeActionsState& mergeActions() { return mergeActions_; }
    MeetingImportActions& meetingImport() { return meetingImport_; }
    MeetingSuggestionsState& meetingSuggestions() { return meetingSuggestions_; }
    DomainOptionsState& domains() { return domains_; }
    TasksState& tasks() { return tasks_; }
    AppearancePreferences& appearance() { return appearance_; }
    MorningBriefState& morningBrief() { return morningBrief_; }
    LocalModelState& localModels() { return localModels_; }
    SessionHooksState& sessionHooks() { return sessionHooks_; }
    SessionListState& sessionList() { return sessionList_; }
    SessionStreamState& sessionStream() { return sessionStream_; }
    SessionDetailState& sessionDetail() { return sessionDetail_; }
    SessionSearchState& sessionSearch() { return sessionSearch_; }
    SessionChatState& sessionChat() { return sessionChat_; }
    ContextRecordsState& contextRecords() { return contextRecords_; }
    KnowledgeGraphState& knowledgeGraph() { return knowledgeGraph_; }
    GraphEntityState& graphEntity() { return graphEntity_; }
    GraphIndexBuildState& graphIndexBuild() { return graphIndexBuild_; }
    LearningFeedState& learningFeed() { return learningFeed_; }
    MediaState& media() { return media_; }
    RecentMessagesState& recentTurns() { return recentTurns_; }
    ArchiveState& archive() { return archive_; }
    PetMessageCardState& petMessageCard() { return petMessageCard_; }
    PetState& pet() { return pet_; }

    // Runs one helper command for code outside the model, with the caller's time limit and input
    // and no progress; the result is the client's, unchanged, and no feedback state is touched.
    HelperCall runHelper(const QStringList& arguments, double timeoutSeconds, std::optional<QByteArray> standardInput,
                         QObject* context, HelperCompletionHandler completion);

    // What the Memories page's bridge works with: this model's helper runs, the clipboard, the
    // shared copy note, the file manager and the folder dialog; the Activity window supplies the
    // section switch.
    MemoriesBridgeFacilities memoriesBridgeFacilities(std::function<void(ActivitySection)> openSection);

private:
    void startBackgroundWork();

    const ControllerServices services_;
    CoreState core_;
    SystemIntegrationState systemIntegration_;
    AppUpdateState appUpdates_;
    CaptureHealthState captureHealth_;
    ActivitySignalsState activitySignals_;
    StatusRefresh statusRefresh_;
    OperationRunner operations_;
    ServerSettingsCommands serverSettings_;
    DesktopActions desktopActions_;
    CaptureActions captureActions_;
    FenceState fences_;
    ReviewInboxState reviewInbox_;
    // The voice state reads the open review's session only when it runs; the review is built on it.
    VoiceState voices_;
    SpeakerReviewState speakerReview_;
    // Held voices play through the voice state's player and reload its directory after a naming.
    HeldVoiceState heldVoices_;
    // The meeting library's month and the tasks come before the domains, which read their rows;
    // the tasks save the domain list only once a save answers.
    MeetingLibraryState meetingLibrary_;
    TasksState tasks_;
    DomainOptionsState domains_;
    AppearancePreferences appearance_;
    MorningBriefState morningBrief_;
    LocalModelState localModels_;
    // The coding sessions. The chat is built first, since the list and the detail pane hold it;
    // it uses them only once it runs.
    SessionChatState sessionChat_;
    SessionHooksState sessionHooks_;
    SessionListState sessionList_;
    SessionStreamState sessionStream_;
    SessionDetailState sessionDetail_;
    SessionSearchState sessionSearch_;
    // The library search orders its hits by the session search's shared order.
    LibrarySearchState librarySearch_;
    LibraryDetailState libraryMeetingDetail_;
    // Meeting import and merge: the engine comes first, since the import load, the undo and the
    // suggestions all reload its status; the suggestions reload the merge actions after an answer.
    MeetingPaneSwitch meetingPanes_;
    MeetingEngineState meetingEngine_;
    MergeActionsState mergeActions_;
    MeetingImportActions meetingImport_;
    MeetingSuggestionsState meetingSuggestions_;
    // The Memories and Threads sections order their hits by the sessions' shared recency choice.
    ContextRecordsState contextRecords_;
    // The knowledge graph before the learning feed, whose copy adds the open entity.
    KnowledgeGraphState knowledgeGraph_;
    GraphEntityState graphEntity_;
    GraphIndexBuildState graphIndexBuild_;
    LearningFeedState learningFeed_;
    // The attachments' thumbnails, previews and hand-offs come before today's turns, whose every
    // refresh stops the thumbnail loads and keeps only the loaded thumbnails still listed.
    MediaState media_;
    // Today's glasses turns and the messages archive; a reset of the message era reloads the turns.
    RecentMessagesState recentTurns_;
    ArchiveState archive_;
    // The session pet reads the Sessions list for its first rows and the Activity routing; its
    // message card's members come first, since the pet's composer, send and queue write them.
    PetMessageCardState petMessageCard_;
    PetState pet_;
    const bool backgroundWorkEnabled_;
};
