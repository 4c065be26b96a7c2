// The pet's stored settings read at construction, the values derived from what it shows, and the
// hand-over of a session to the Activity window.
#include "controller/pet/pet_state.h"

#include "controller/sessions/session_list_state.h"
#include "models/pet/pet_session_rows.h"

PetState::PetState(const ControllerServices& services, CoreState& core, SessionListState& list,
                   SessionChatState& chat, QObject* parent)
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
      services_(services),
      core_(core),
      list_(list),
      chat_(chat) {}

PetState::~PetState() {
    pollCall_.cancel();
    petCompletionTask_.cancel();
    petPollKick_.cancel();
    petHoverTask_.cancel();
    petNoticeTask_.cancel();
    petTerminalHintTask_.cancel();
    petComposeProbeCall_.cancel();
    petComposeCloseTask_.cancel();
    petSendCall_.cancel();
    petQueueTask_.cancel();
    petQueueTicker_.cancel();
}

int PetState::loadPetCharacterPercent(PreferencesStore& defaults) {
    return PetCharacterScale::loadPersistedPercent(defaults, petCharacterPercentKey, petCharacterScaleGenerationKey,
                                                   petCharacterScaleGeneration);
}

int PetState::loadPetAnimationSpeedPercent(const PreferencesStore& defaults) {
    return PetAnimationSpeed::loadPersistedPercent(defaults, petAnimationSpeedPercentKey);
}

void PetState::loadStoredCollections() {
    loadPetDismissals();
    loadPetCompletions();
    loadScheduledJobRuns();
    loadPetSprite();
}

std::optional<ClaudeSession> PetState::petFocusSession() const {
    return ClaudeSession::petPreferredFocus(petSessions.get(), petFocusID.get());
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
    markPetCompletionSeen(session.id);
    core_.activityOpenSessionID.set(session.id);
    core_.activityOpenSection.set(ActivitySection::sessions);
}

void PetState::refreshPetJumpTrust() {
    AccessibilityTrust* trust = services_.desktop.accessibility;
    petJumpTrusted.set(trust && trust->isTrusted());
}

void PetState::requestPetJumpAccessibility() {
    refreshPetJumpTrust();
    if (petJumpTrusted.get()) return;
    if (AccessibilityTrust* trust = services_.desktop.accessibility) trust->promptForTrust();
    refreshPetJumpTrust();
    if (!petJumpTrusted.get()) openAccessibilitySettings();
}

void PetState::openAccessibilitySettings() {
    if (AccessibilityTrust* trust = services_.desktop.accessibility) trust->openSettings();
}

bool PetState::ensureAccessibilityTrust(JumpOrigin origin) {
    AccessibilityTrust* trust = services_.desktop.accessibility;
    bool trusted = trust && trust->isTrusted();
    if (!trusted && trust) {
        // The prompt's own answer is never believed: the state is read again after it.
        trust->promptForTrust();
        trusted = trust->isTrusted();
    }
    petJumpTrusted.set(trusted);
    if (!trusted) {
        jumpAnswer(origin)(petJumpAccessibilityNotice);
        openAccessibilitySettings();
    }
    return trusted;
}
