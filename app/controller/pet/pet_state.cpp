// The pet's stored settings read at construction, the concerns it composes and the two signals
// that answer upward between them, the values derived from what it shows, the switch, and the
// hand-over of a session to the Activity window.
#include "controller/pet/pet_state.h"

#include "controller/sessions/session_list_state.h"
#include "models/pet/pet_session_rows.h"
#include "models/pet/pet_session_order.h"

PetState::PetState(const ControllerServices& services, CoreState& core, SessionListState& list,
                   SessionChatState& chat, PetMessageCardState& card, QObject* parent)
    : ModelState(parent),
      petEnabled(*this, services.preferences.storedBool(petEnabledKey).value_or(true)),
      petCharacterPercent(*this, loadPetCharacterPercent(services.preferences)),
      petAnimationSpeedPercent(*this, loadPetAnimationSpeedPercent(services.preferences)),
      petCalmMotion(*this, services.preferences.boolValue(petCalmMotionKey)),
      petNoMotion(*this, services.preferences.boolValue(petNoMotionKey)),
      petSize(*this, PetSize::load(services.preferences.stringValue(petSizeKey),
                                   services.preferences.storedInteger(petSizePixelsKey))),
      petArtFileSystem(services.desktop.log),
      petJumpTrusted(*this, services.desktop.accessibility && services.desktop.accessibility->isTrusted()),
      notices(*this, services),
      completions(*this, services),
      appearance(*this, services),
      poll(*this, services, list),
      dismissals(*this, services),
      art(*this, services, core),
      gallery(*this, services),
      jumps(*this, services, core),
      queue(*this, services, chat, card),
      send(*this, services, chat, card),
      composer(*this, services, chat, card),
      services_(services),
      core_(core),
      list_(list) {
    connect(&poll, &PetPoll::sessionsApplied, this,
            [this](const QList<ClaudeSession>& sessions) { queue.followPoll(sessions); });
    connect(&send, &PetSend::acceptedSendShown, this, [this] { composer.closePetComposer(); });
}

PetState::~PetState() { petPollKick_.cancel(); }

int PetState::loadPetCharacterPercent(PreferencesStore& defaults) {
    return PetCharacterScale::loadPersistedPercent(defaults, petCharacterPercentKey, petCharacterScaleGenerationKey,
                                                   petCharacterScaleGeneration);
}

int PetState::loadPetAnimationSpeedPercent(const PreferencesStore& defaults) {
    return PetAnimationSpeed::loadPersistedPercent(defaults, petAnimationSpeedPercentKey);
}

void PetState::loadStoredCollections() {
    dismissals.loadPetDismissals();
    completions.loadPetCompletions();
    completions.loadScheduledJobRuns();
    art.loadPetSprite();
}

std::optional<ClaudeSession> PetState::petFocusSession() const {
    return pet_session_order::preferredFocus(petSessions.get(), petFocusID.get());
}

PetSpritePose PetState::petSpritePose() const {
    const QList<ClaudeSession>& sessions = petSessions.get();
    const auto working = std::count_if(sessions.begin(), sessions.end(),
                                       [](const ClaudeSession& row) { return row.isPetWorking(); });
    const auto waiting = std::count_if(sessions.begin(), sessions.end(), ClaudeSession::needsAPerson);
    const std::optional<ClaudeSession> focus = petFocusSession();
    const std::optional<QString> focusState = focus ? std::optional<QString>(focus->state) : std::nullopt;
    const bool attention = petNotice.get() && !petNotice.get()->isEmpty();
    return PetSpritePoses::resolve(int(sessions.size()), int(working), int(waiting), focusState, petCompleting.get(),
                                   attention, focusState == QStringLiteral("error"), petCalmMotion.get());
}

std::optional<ClaudeSession> PetState::petSession(const QString& id) const {
    for (const ClaudeSession& row : petSessions.get())
        if (row.id == id) return row;
    for (const ClaudeSession& row : list_.claudeSessions.get())
        if (row.id == id) return row;
    for (const PetCompletion& completion : petCompletions.get())
        if (completion.id == id) return pet_session_rows::fromCompletion(completion);
    return std::nullopt;
}

void PetState::openPetSessionInControl(const ClaudeSession& session) {
    petFocusID.set(session.id);
    completions.markPetCompletionSeen(session.id);
    core_.activityOpenSessionID.set(session.id);
    core_.activityOpenSection.set(ActivitySection::sessions);
}

void PetState::setPetEnabled(bool on) {
    petEnabled.set(on);
    services_.preferences.setBool(petEnabledKey, on);
    if (on) {
        jumps.requestPetJumpAccessibility();
        // The poll runs once the switch has returned, like the presenter's own passes.
        petPollKick_ = services_.timers.schedule(0, this, [this] { poll.loadPetSessions(); });
        return;
    }
    poll.stopPolling();
    petSessions.set({});
    petExpanded.set(false);
    petCompletionsExpanded.set(false);
    notices.endPetHover();
    petFocusID.set(std::nullopt);
    notices.setPetNotice(std::nullopt);
    completions.stopPetCompletion();
    gallery.cancelOpenPetsThumbs();
}
