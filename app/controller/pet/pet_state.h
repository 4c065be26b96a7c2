#pragma once
// The session pet's state on the model: its stored settings, the sessions it shows, the finished
// entries and today's job runs, the sessions the user dropped, focus, notice and the completion
// animation; the poll that feeds it and the actions on entries and dropped sessions. The pet's
// message card lives in SessionChatState beside the chat, which shares its bindings. Main thread
// only.

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/model/controller_services.h"
#include "controller/model/core_state.h"
#include "controller/model/model_state.h"
#include "controller/media/media_fetch_gate.h"
#include "helper_client/helper_call.h"
#include "jump/jump_services.h"
#include "models/claude_session.h"
#include "models/queued_session_turn.h"
#include "models/session_chat.h"
#include "models/pet/pet_appearance.h"
#include "models/pet/pet_completion.h"
#include "models/pet/pet_dismissals.h"
#include "models/pet/pet_ledger.h"
#include "models/pet/pet_list_tab.h"
#include "pet_sprites/pet_sprite_clip.h"
#include "models/pet/scheduled_job_run.h"
#include "pet_sprites/open_pets_catalog_row.h"
#include "pet_sprites/pet_sprite_kit.h"
#include "pet_sprites/pet_sprite_pose.h"
#include "pet_sprites/pet_sprite_store.h"

class SessionChatState;
class SessionListState;

class PetState final : public ModelState {
public:
    static inline const QString petEnabledKey = QStringLiteral("kiv.sessionPetEnabled");
    // What the jump to a session needs of this desktop, as the pet says it when the jump stops.
    static inline const QString petJumpAccessibilityNotice =
        QStringLiteral("Jumping to a session needs this desktop's accessibility support (AT-SPI, package "
                       "at-spi2-core) turned on. Turn it on in the desktop's accessibility settings, then try again.");
    static inline const QString petSizeKey = QStringLiteral("kiv.sessionPetSize");
    static inline const QString petSizePixelsKey = QStringLiteral("kiv.sessionPetSizePixels");
    static inline const QString petCharacterPercentKey = QStringLiteral("kiv.sessionPetCharacterPercent");
    static inline const QString petAnimationSpeedPercentKey = QStringLiteral("kiv.sessionPetAnimationSpeedPercent");
    static inline const QString petCalmMotionKey = QStringLiteral("kiv.sessionPetCalmMotion");
    static inline const QString petNoMotionKey = QStringLiteral("kiv.sessionPetNoMotion");
    static inline const QString petCharacterScaleGenerationKey =
        QStringLiteral("kiv.sessionPetCharacterScaleGeneration");
    static inline const QString petDefaultSeededKey = QStringLiteral("kiv.sessionPetDefaultSeeded");
    static inline const QString petDismissedKey = QStringLiteral("kiv.sessionPetDismissed");
    static inline const QString petDefaultArtGenerationKey = QStringLiteral("kiv.sessionPetDefaultArtGeneration");
    static inline const QString scheduledJobRunsKey = QStringLiteral("kiv.scheduledJobRuns");
    static inline const QString petCompletionsKey = QStringLiteral("kiv.sessionPetCompletions");

    static constexpr int petCharacterScaleGeneration = 2;
    static constexpr int petDefaultArtGeneration = 19;
    static constexpr double petLiveHelperTimeout = 19;
    static constexpr double completionAnimationSeconds = 2.0;
    static constexpr double petComposeProbeTimeout = 20;
    static constexpr double petHoverExpandDelay = 0.12;
    static constexpr double petHoverCollapseDelay = 0.4;
    static constexpr double petNoticeLifetime = 12;
    static constexpr double petTerminalHintLifetime = 6;
    static constexpr double petSendHelperTimeout = 35;
    static constexpr double petQueueTickerSeconds = 15;
    static constexpr double openPetsHelperTimeout = 12;
    static inline const QString openPetsUnavailableNotice = QStringLiteral("Pet gallery unavailable right now.");
    // The helper's cache of gallery thumbnails in the support folder; a thumbnail path is trusted
    // only inside it.
    static inline const QString openPetsThumbsFolderName = QStringLiteral("openpets-thumbs");

    // Reads the stored settings once; the stored collections wait for loadStoredCollections().
    PetState(const ControllerServices& services, CoreState& core, SessionListState& list, SessionChatState& chat,
             QObject* parent = nullptr);
    ~PetState() override;

    static int loadPetCharacterPercent(PreferencesStore& defaults);
    static int loadPetAnimationSpeedPercent(const PreferencesStore& defaults);

    // Settings.
    Published<bool> petEnabled;
    Published<int> petCharacterPercent;
    Published<int> petAnimationSpeedPercent;
    Published<bool> petCalmMotion;
    Published<bool> petNoMotion;
    Published<PetSize> petSize;
    // The character's art, decoded at its first read.
    Published<std::optional<QImage>, PublishedBuild::whenRead> petCustomSprite{*this, std::nullopt};
    Published<PetSpriteKit, PublishedBuild::whenRead> petSpriteKit{*this, PetSpriteKit()};
    Published<PetPoseDoubles> petFrameIntervals{*this, {}};
    PetStateMap petStateMap;
    Published<PetPoseDoubles> petRenderScales{*this, {}};
    // Where the built-in characters are read from and the files the art goes through; tests point
    // them at a bundle of their own and at a file manager that fails a chosen copy. The real files
    // name in the application's log any folder a clean-up leaves in place.
    PetResourceBundle petArtBundle = PetResourceBundle::main();
    PetFileManager petArtFileSystem;
    PetFileManager* petArtFiles = &petArtFileSystem;
    // What the pet shows.
    Published<bool> petCompleting{*this, false};
    Published<QList<ClaudeSession>> petSessions{*this, {}};
    Published<PetDismissals> petDismissals{*this, PetDismissals()};
    Published<QList<PetCompletion>> petCompletions{*this, {}};
    Published<QList<ScheduledJobRun>> scheduledJobRuns{*this, {}};
    Published<bool> petCompletionsExpanded{*this, false};
    Published<PetListTab> petLastOpenList{*this, PetListTab::running};
    Published<bool> petExpanded{*this, false};
    Published<bool> petHoverRevealed{*this, false};
    Published<std::optional<QString>> petFocusID{*this, std::nullopt};
    // Written through setPetNotice, which keeps its expiry.
    Published<std::optional<QString>> petNotice{*this, std::nullopt};
    Published<std::optional<QString>> petTerminalHint{*this, std::nullopt};
    Published<bool> petJumpTrusted;

    const QList<ClaudeSession>& petSessionsRaw() const { return petSessionsRaw_; }
    const std::optional<QList<ClaudeSession>>& lastAuthoritativeRaw() const { return lastAuthoritativeRaw_; }
    bool petPollInFlight() const { return petPollInFlight_; }

    PetMotion petMotion() const { return PetMotions::resolve(petCalmMotion.get(), petNoMotion.get()); }
    PetLedger petLedger() const { return PetLedger::resolve(petSessions.get(), petCompletions.get()); }
    std::optional<ClaudeSession> petFocusSession() const;
    PetSpritePose petSpritePose() const;
    // A shown session, else a Sessions list row, else one rebuilt from its finished entry.
    std::optional<ClaudeSession> petSession(const QString& id) const;
    void openPetSessionInControl(const ClaudeSession& session);

    // Appearance. Each setter limits its input, publishes and stores in one step; the clock style
    // is AppearancePreferences'.
    void setPetSizePreset(PetSizePreset preset);
    void setPetCustomPixels(qint64 pixels);
    void setPetCharacterPercent(qint64 percent);
    void setPetAnimationSpeedPercent(qint64 percent);
    void setPetMotion(PetMotion motion);
    double petCharacterFactor() const { return PetCharacterScale::factor(petCharacterPercent.get()); }
    double petAnimationSpeedFactor() const { return PetAnimationSpeed::factor(petAnimationSpeedPercent.get()); }
    // Per pose, as the sprite view draws it: the stored interval, else the one its frame count
    // gives; the stored scale, else 1.0; the rest clips patrol mixes in (none for other poses).
    double petFrameInterval(PetSpritePose pose) const;
    double petRenderScale(PetSpritePose pose) const;
    QList<PetSpriteClip> petRestClips(PetSpritePose pose) const;

    // Construction with background work, after the loops start: dropped sessions, finished
    // entries, job runs, then the character's art.
    void loadStoredCollections();

    // The poll. `ended`, when given, runs once the load is over: at once when no helper call is
    // needed, else after its answer (or failure) has been applied.
    void loadPetSessions(std::function<void()> ended = {});
    void setPetEnabled(bool on);
    // Asks for the trust the jump needs when it is missing, and opens the settings if it stays so.
    void requestPetJumpAccessibility();
    // Reads the permission again, as the application comes to the front.
    void refreshPetJumpTrust();
    // Where the user clicked a session to open it, which is where the jump's answer shows.
    enum class JumpOrigin {
        // The pet: the answer is the pet notice (a failure also the error text).
        pet,
        // The Activity window: the answer is the error text, which the window the user acted in
        // shows in its own alert; the pet says nothing.
        activityWindow,
    };
    // Before a jump works through another application's controls: true when trusted; otherwise
    // the jump's answer (where its click was) says how to grant it, the settings open and the
    // jump stops.
    bool ensureAccessibilityTrust(JumpOrigin origin = JumpOrigin::pet);
    void openAccessibilitySettings();
    // The application that shows a coding agent's process, and its full activation; none and false
    // where the desktop gives no way to read or raise applications.
    std::optional<HostApp> resolveHostApp(ProcessID pid) const;
    bool activateProcess(ProcessID pid);
    // The Codex route: the thread's deep link, else the Codex program with a notice over the pet.
    void revealCodexThread(const std::optional<QString>& deepLink, const std::optional<QString>& appProgram);
    // A click on a session: the pet's focus moves there and its completion is seen at once, then
    // the helper says where the session lives and one route brings that place forward. The
    // outcome shows only as the answer `origin` names, the terminal hint or the error text.
    void openSessionInPlatform(const ClaudeSession& session, JumpOrigin origin = JumpOrigin::pet);
    static constexpr double sessionRevealTimeout = 8;

    // Finished entries and job runs.
    void loadPetCompletions();
    void savePetCompletions();
    void loadScheduledJobRuns();
    void saveScheduledJobRuns();
    void markPetCompletionSeen(const QString& id);
    void clearPetCompletion(const PetCompletion& completion);
    void clearAllPetCompletions();

    // The message card's life (its members live in SessionChatState). A send in flight keeps the
    // card from opening on another session; answers apply only while their session is the target.
    bool canMessagePetSession(const ClaudeSession& session) const;
    void openPetComposer(const ClaudeSession& session);
    void escapePetComposer();
    void closePetComposer();
    // A click outside closes the card only when it hides no draft and no send.
    bool petComposerYieldsToOutsideClick() const;

    // The card's send: an attach (a cached binding first) and a post, or a park behind the running
    // turn; one re-attach when the binding is gone; a park when the post finds the session busy.
    // All helper calls of one send carry the same client turn id, so the server knows a repeat.
    struct PetAttachResult {
        bool attached = false;
        SessionChatBinding binding;  // attached
        QString reason;              // failed: the server's reason code, possibly empty
        QString copy;                // failed: the text to show
    };
    struct PetTurnOutcome {
        enum class Kind { settled, park, reattach };
        Kind kind = Kind::settled;
        PetSendPhase phase = PetSendPhase::idle();  // settled
        bool mayHaveLanded = false;                 // settled as failed, though it may have gone
        QString copy;                               // park: the refusal text to fall back on
    };
    static PetTurnOutcome postPetTurnOutcome(const JSONObject& details);
    void sendPetMessage();

    // The target's queue of waiting messages: loaded on opening, after a settled send and when a
    // poll counts differently, refreshed every 15 s while it holds any; cancel and edit one.
    void loadPetQueue();
    void clearPetQueue();
    void cancelPetQueuedTurn(const QueuedSessionTurn& turn);
    void togglePetExpandedTurn(const QueuedSessionTurn& turn);
    void beginEditingPetTurn(const QueuedSessionTurn& turn);
    // Leaves the edit with the draft from before it; the waiting message stays as it was.
    void cancelEditingPetTurn();

    // Hover, notice and hint. A pointer crossing the pet in under 0.12 s reveals nothing, and one
    // back within 0.4 s keeps the reveal without a flicker.
    void setPetHover(bool hovering);
    // Shows the notice for 12 seconds from this latest assignment; an empty one stays until replaced.
    void setPetNotice(std::optional<QString> notice);
    void postPetTerminalHint(const QString& hint);

    // The character's art in the support folder. A still image and a built-in character are made
    // whole in a private temporary folder and swapped in as one character, like a pack, so that a
    // failed copy keeps the previous art; a pose strip joins the installed character in place.
    QString petSupportFolder() const;
    void loadPetSprite();
    void useBundledCharacter(const BundledPetCharacter& character);
    std::optional<QImage> bundledCharacterThumb(const BundledPetCharacter& character);
    int petSpriteFrameCount(PetSpritePose pose) const;
    // Each asks for the art in a modal dialog; a cancelled dialog changes nothing.
    void choosePetSprite();
    void choosePetSprite(PetSpritePose pose);
    void choosePetSpritePack();
    void installPetSprite(const QString& location, std::optional<PetSpritePose> pose = std::nullopt);
    void installPetSpritePack(const QString& location);
    void setPetSpriteFrames(PetSpritePose pose, int frames);
    void resetPetSprite();

    // The outside character gallery, through the helper: the catalog, loaded until it has rows
    // once per run; thumbnails by preview address, at most two fetched at a time in the order
    // asked; a chosen character installed as the still image.
    Published<QList<OpenPetsCatalogRow>> openPetsRows{*this, {}};
    Published<bool> openPetsLoading{*this, false};
    Published<bool> openPetsUnavailable{*this, false};
    Published<bool> openPetsStale{*this, false};
    Published<QHash<QString, QImage>> openPetsThumbs{*this, {}};
    void loadOpenPetsCatalog();
    void prefetchOpenPetsThumb(const QString& id, const QString& preview);
    void installOpenPetsThumb(const QString& id, const QString& preview);
    void cancelOpenPetsThumbs();
    bool isFetchingOpenPetsThumb(const QString& preview) const { return openPetsThumbTasks_.contains(preview); }

    // Dropped sessions.
    void loadPetDismissals();
    void savePetDismissals();
    bool canDismissPetSession(const ClaudeSession& session) const;
    void dismissPetSession(const ClaudeSession& session);
    void restorePetDismissals();

private:
    void revealPetSession(const ClaudeSession& session, JumpOrigin origin);
    void jumpFromReveal(const HelperResponse& reply, const ClaudeSession& session, JumpOrigin origin);
    JumpServices jumpServices(JumpOrigin origin);
    // How a jump begun at `origin` tells its answer; none clears the pet's notice, or nothing.
    std::function<void(std::optional<QString>)> jumpAnswer(JumpOrigin origin);
    void applyPetSessions(const QList<ClaudeSession>& sessions, bool authoritative = false,
                          const QSet<QString>& suppressedIDs = {});
    void applyAuthoritativeChanges(const QList<ClaudeSession>& sessions, const QSet<QString>& suppressedIDs);
    void mergeCompletions(const QList<PetCompletion>& fresh, const QList<ClaudeSession>& previous,
                          const QList<ClaudeSession>& current);
    void reconcilePersistedChips(const QList<ClaudeSession>& sessions);
    void beginPetCompletion();
    void stopPetCompletion();
    void finishPoll(const HelperResult& result);
    void persistPetSize(const PetSize& size);
    void setPetCalmMotion(bool calm);
    void probePetComposeTarget(const ClaudeSession& session);
    void applyPetComposeProbe(const ClaudeSession& session, const JSONObject& details);
    bool isPetComposeTarget(const ClaudeSession& session) const;
    // Every phase change goes through here, so the may-have-landed flag never outlives its phase.
    void setPetSendPhase(const PetSendPhase& phase, bool mayHaveLanded = false);
    HelperCall runPetHelper(const QStringList& arguments, std::optional<QByteArray> input,
                            HelperCompletionHandler completion);
    void performPetSend(const ClaudeSession& session, const QString& prompt);
    void postPetSendWithBinding(const ClaudeSession& session, const QString& clientTurnId, const QString& prompt);
    void postPetSendTurn(const ClaudeSession& session, const SessionChatPendingTurn& turn, bool reattached);
    void attachPetBinding(const ClaudeSession& session, std::function<void(const PetAttachResult&)> done);
    void postPetTurn(const SessionChatPendingTurn& turn, std::function<void(const PetTurnOutcome&)> done);
    void settlePetSend(const ClaudeSession& session, const PetSendPhase& phase, bool mayHaveLanded = false);
    void parkAfterRefusal(const ClaudeSession& session, const QString& clientTurnId, const QString& prompt,
                          const QString& copy);
    void performPetReplace(const ClaudeSession& session, const QueuedSessionTurn& turn, const QString& prompt);
    void returnPetPrompt(const ClaudeSession& session, const QString& prompt);
    void armPetComposeClose(const ClaudeSession& session);
    void armPetQueueTicker();
    void upgradeBundledPetArt(const QString& folder);
    // The still image, decoded now, and the poses' frames and the cinematic strip the state map names,
    // each decoded when something first shows it.
    PetSpriteKit decodePetArt(const QString& folder) const;
    // The frames of the strip at `path`, cut into `framesOf` its size; nothing when it is no image.
    std::optional<PetSpriteFrames> petArtStrip(const QString& path, const std::function<int(QSize)>& framesOf) const;
    void reportPetArtFailure(const QString& description);

    const ControllerServices& services_;
    CoreState& core_;
    SessionListState& list_;
    SessionChatState& chat_;

    QList<ClaudeSession> petSessionsRaw_;
    std::optional<QList<ClaudeSession>> lastAuthoritativeRaw_;
    bool petPollInFlight_ = false;
    HelperCall pollCall_;
    // Moves on when the pet is switched off, so that a poll still out then is dropped.
    quint64 petPollGeneration_ = 0;
    TimerHandle petCompletionTask_;
    TimerHandle petPollKick_;
    TimerHandle petHoverTask_;
    HelperCall petComposeProbeCall_;
    TimerHandle petComposeCloseTask_;
    // The current helper step of the one send in flight (attach, post, park or cancel).
    HelperCall petSendCall_;
    HelperCall petQueueTask_;
    TimerHandle petQueueTicker_;
    TimerHandle petNoticeTask_;
    TimerHandle petTerminalHintTask_;
    QHash<QString, QImage> bundledCharacterThumbCache_;
    // A replacement that failed after its card closed: its text, by session id, for the card's next
    // opening on that session.
    QHash<QString, QString> petReturnedDrafts_;
    struct OpenPetsThumbTask {
        bool cancelled = false;
        HelperCall call;
    };
    void runOpenPetsThumbTask(const QString& id, const QString& preview,
                              const std::shared_ptr<OpenPetsThumbTask>& task);
    void finishOpenPetsThumbTask(const QString& preview, const std::shared_ptr<OpenPetsThumbTask>& task,
                                 const HelperResult& result);
    QStringList openPetsThumbArguments(const QString& id, const QString& preview) const;
    // The thumbnail file when the path names a regular file, no symbolic link, inside the
    // helper's thumbnail cache; the helper's reply is not trusted further than that.
    std::optional<QString> trustedOpenPetsThumb(const QString& path) const;
    HelperCall openPetsCatalogCall_;
    MediaFetchGate openPetsThumbGate_;
    QHash<QString, std::shared_ptr<OpenPetsThumbTask>> openPetsThumbTasks_;
};
