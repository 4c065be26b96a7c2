#pragma once
// The session pet's state on the model: its stored settings, the sessions it shows, the finished
// entries and today's job runs, the sessions the user dropped, focus, notice and the completion
// animation, which the views read; and the classes of one concern each that it composes and that
// act on them: the poll, the appearance, the art, the gallery, the finished entries, the dropped
// sessions, the notices, the jumps, and the message card's queue, send and composer, over the card's
// own members (PetMessageCardState, which the model composes beside this state) and the chat's
// bindings and queue. Main thread only.

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "controller/pet/pet_appearance_actions.h"
#include "controller/pet/pet_art.h"
#include "controller/pet/pet_completions.h"
#include "controller/pet/pet_composer.h"
#include "controller/pet/pet_dismissal_actions.h"
#include "controller/pet/pet_gallery.h"
#include "controller/pet/pet_jumps.h"
#include "controller/pet/pet_notices.h"
#include "controller/pet/pet_poll.h"
#include "controller/pet/pet_queue.h"
#include "controller/pet/pet_send.h"
#include "helper_client/helper_call.h"
#include "jump/jump_services.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/queued_session_turn.h"
#include "models/sessions/session_chat.h"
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

class PetMessageCardState;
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
             PetMessageCardState& card, QObject* parent = nullptr);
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
    // Written through notices.setPetNotice, which keeps its expiry.
    Published<std::optional<QString>> petNotice{*this, std::nullopt};
    Published<std::optional<QString>> petTerminalHint{*this, std::nullopt};
    Published<bool> petJumpTrusted;

    // What acts on them, each concern a class of its own; the lower never call the higher, and
    // the two that answer upward (a poll to the card's queue, a send to the card) signal, which
    // the state connects.
    PetNotices notices;
    PetCompletions completions;
    PetAppearanceActions appearance;
    PetPoll poll;
    PetDismissalActions dismissals;
    PetArt art;
    PetGallery gallery;
    PetJumps jumps;
    PetQueue queue;
    PetSend send;
    PetComposer composer;

    PetMotion petMotion() const { return PetMotions::resolve(petCalmMotion.get(), petNoMotion.get()); }
    PetLedger petLedger() const { return PetLedger::resolve(petSessions.get(), petCompletions.get()); }
    double petCharacterFactor() const { return PetCharacterScale::factor(petCharacterPercent.get()); }
    double petAnimationSpeedFactor() const { return PetAnimationSpeed::factor(petAnimationSpeedPercent.get()); }
    std::optional<ClaudeSession> petFocusSession() const;
    PetSpritePose petSpritePose() const;
    // A shown session, else a Sessions list row, else one rebuilt from its finished entry.
    std::optional<ClaudeSession> petSession(const QString& id) const;
    void openPetSessionInControl(const ClaudeSession& session);

    // Construction with background work, after the loops start: dropped sessions, finished
    // entries, job runs, then the character's art.
    void loadStoredCollections();
    // Switched on, the pet asks for the jump's trust and polls once the switch has returned;
    // switched off, it drops what it shows and every answer still out.
    void setPetEnabled(bool on);

private:
    const ControllerServices& services_;
    CoreState& core_;
    SessionListState& list_;
    TimerHandle petPollKick_;
};
