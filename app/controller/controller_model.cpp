// Building the model from its feature state objects, starting its loops and tearing them down.
#include "controller/controller_model.h"

#include "controller/media/media_handoff_export.h"

// Builds the model by handing each state object the services and the other objects it works with,
// then joins some of them by signals and callbacks. Members are built in the order the header
// declares them, whatever the order of this list, so a reference to a later member, such as the
// domains given to the tasks, may be stored during construction but not used. Background work
// starts last, when every member exists, and the destructor stops both loops before any member
// goes. The remaining methods lend the model's helper and desktop services to code outside it.
ControllerModel::ControllerModel(ControllerServices services, bool startBackgroundWork, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      systemIntegration_(services_, core_),
      appUpdates_(services_, core_),
      captureHealth_(services_, core_),
      activitySignals_(services_, core_),
      statusRefresh_(services_, core_, captureHealth_, activitySignals_),
      operations_(services_, core_, statusRefresh_),
      serverSettings_(operations_, services_.desktop.folderDialog, core_),
      desktopActions_(services_, core_),
      captureActions_(services_, core_, captureHealth_, statusRefresh_, operations_),
      fences_(services_),
      reviewInbox_(services_),
      voices_(services_, core_,
              ReviewSessionReader{[this] { return speakerReview_.lastReviewSession.get(); },
                                  [this] {
                                      // The review is asked at the time of the call because
                                      // speakerReview_ is built after voices_; reading it while
                                      // voices_ is being built would touch an object that does not
                                      // exist yet. No open review gives no session.
                                      const std::optional<SpeakerReview>& review = speakerReview_.openReview.get();
                                      return review ? std::optional<QString>(review->sessionId) : std::nullopt;
                                  }}),
      speakerReview_(services_, core_, reviewInbox_, voices_),
      heldVoices_(services_, voices_),
      meetingLibrary_(services_),
      tasks_(services_, domains_),
      domains_(services_, meetingLibrary_.libraryMeetings, tasks_.tasks),
      appearance_(services_),
      morningBrief_(services_, core_, statusRefresh_),
      localModels_(services_),
      sessionChat_(services_, core_, statusRefresh_, sessionList_, sessionDetail_),
      sessionHooks_(services_),
      sessionList_(services_, sessionHooks_, sessionChat_),
      sessionStream_(services_, sessionList_),
      sessionDetail_(services_, core_, sessionList_, sessionStream_, sessionChat_),
      sessionSearch_(services_, sessionList_),
      librarySearch_(services_, meetingLibrary_, sessionSearch_.searchRecency),
      libraryMeetingDetail_(services_, core_),
      meetingEngine_(services_),
      mergeActions_(services_, meetingEngine_, meetingLibrary_, libraryMeetingDetail_),
      meetingImport_(services_, meetingPanes_, libraryMeetingDetail_, meetingEngine_),
      meetingSuggestions_(services_, meetingPanes_, libraryMeetingDetail_, meetingEngine_, mergeActions_),
      contextRecords_(services_, core_, sessionSearch_.searchRecency),
      knowledgeGraph_(services_),
      graphEntity_(services_, core_),
      graphIndexBuild_(services_, knowledgeGraph_),
      learningFeed_(services_, core_, graphEntity_.graphEntity),
      media_(services_, core_),
      recentTurns_(services_, core_),
      archive_(services_, core_),
      pet_(services_, core_, sessionList_, sessionChat_, petMessageCard_),
      backgroundWorkEnabled_(startBackgroundWork) {
    // The receiver, media_, is declared before recentTurns_ and so is destroyed after it, which
    // keeps it valid for as long as the sender can signal.
    connect(&recentTurns_, &RecentMessagesState::refreshStarting, &media_, &MediaState::cancelAllThumbnailLoads);
    connect(&recentTurns_, &RecentMessagesState::turnsLoaded, &media_, &MediaState::reconcilePreviewCache);
    operations_.addSuccessFollowUp(QStringLiteral("reset-message-era"), [this](std::function<void()> done) {
        // The refresh takes over done instead of it being called here, so the follow-up does not
        // report its end before the reload has been handed the work.
        recentTurns_.refreshRecentMessages(true, std::move(done));
    });
    // The "this->" is needed: the constructor's bool parameter has the same name and hides the
    // method.
    if (backgroundWorkEnabled_) this->startBackgroundWork();
}

// The body runs before any member is destroyed, so both loops stop while the objects they work
// with still exist. The members then go in reverse order of declaration.
ControllerModel::~ControllerModel() {
    statusRefresh_.stopLoop();
    appUpdates_.stopLoop();
}

// Holds the start-up work that a model built without background work skips. It runs inside the
// constructor, before any view can have connected to the model, so a view must read the present
// values when it opens and not wait for a change.
void ControllerModel::startBackgroundWork() {
    // Image hand-offs older than a day go first; a failure here only leaves them for the next try.
    MediaHandoffExport::pruneMediaHandoffs(services_.installation.homeFolder, services_.clock.now());
    statusRefresh_.startLoop();
    appUpdates_.startLoop();
    pet_.loadStoredCollections();
    // The Activity window can then show the cached session list as soon as it opens.
    sessionList_.hydrateClaudeSessionsFromCache();
    captureHealth_.requestNotificationAuthorization();
}

// The model keeps no record of the run: the HelperCall goes back to the caller, unlike the loads
// that a state object adds to its own calls.
HelperCall ControllerModel::runHelper(const QStringList& arguments, double timeoutSeconds,
                                      std::optional<QByteArray> standardInput, QObject* context,
                                      HelperCompletionHandler completion) {
    // An absent input stays distinct from an empty one, since the optional is passed on as it
    // came.
    HelperRequest request(arguments, timeoutSeconds, std::move(standardInput));
    return services_.helper.run(request, context, std::move(completion));
}

// The functions handed out capture this model, so they must not be called once it is gone.
MemoriesBridgeFacilities ControllerModel::memoriesBridgeFacilities(std::function<void(ActivitySection)> openSection) {
    // The values are matched by position, so their order must follow that of
    // MemoriesBridgeFacilities.
    return MemoriesBridgeFacilities{
        [this](const QStringList& arguments, double timeoutSeconds, std::optional<QByteArray> standardInput,
               QObject* context, HelperCompletionHandler completion) {
            return runHelper(arguments, timeoutSeconds, std::move(standardInput), context, std::move(completion));
        },
        services_.desktop.clipboard,
        [this](const QString& note) { core_.copyNote.set(note); },
        services_.desktop.fileRevealer,
        services_.desktop.folderDialog,
        std::move(openSection),
    };
}
