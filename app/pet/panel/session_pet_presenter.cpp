// Binding the presenter to the model's pet members, the poll loop, the overlays' outside-click
// watch, the message card's keyboard focus and opening a session in the Activity window; fitting
// the character to its screen, sizing the panel to its root view at its resting corner, and keeping
// that corner when the panel is moved or resized by anyone but the presenter.
#include "pet/panel/session_pet_presenter.h"

#include <QLocale>
#include <functional>

#include "controller/pet/pet_message_card_state.h"
#include "models/pet/pet_panel_frame.h"
#include "models/pet/pet_panel_placement.h"
#include "platform/windows/outside_click_monitor.h"

SessionPetPresenter::SessionPetPresenter(SessionPetPresenterServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

SessionPetPresenter::~SessionPetPresenter() {
    // A watch left installed would report clicks to nobody.
    if (services_.outsideClicks.isInstalled()) services_.outsideClicks.remove();
}

void SessionPetPresenter::queue(std::function<void()> reaction) {
    // Never inside the change notification: the reaction reads the model's stored state later.
    QMetaObject::invokeMethod(this, std::move(reaction), Qt::QueuedConnection);
}

template <typename T, PublishedBuild Build>
void SessionPetPresenter::followEvery(Published<T, Build>& member, void (SessionPetPresenter::*reaction)()) {
    // Watched, not read: the pet's art switched off stays undecoded.
    observers_.push_back(member.watch([this, reaction] { queue([this, reaction] { (this->*reaction)(); }); }));
}

template <typename T, typename Key>
void SessionPetPresenter::followChanges(Published<T>& member, std::function<Key(const T&)> key,
                                        std::function<void(const Key&)> reaction) {
    // Each subscription compares with the last value that passed its own filter; the first passes.
    auto previous = std::make_shared<std::optional<Key>>();
    observers_.push_back(member.follow([this, previous, key = std::move(key), reaction](const T& value) {
        Key current = key(value);
        if (*previous && **previous == current) return;
        *previous = current;
        queue([reaction, current] { reaction(current); });
    }));
}

void SessionPetPresenter::bindIfNeeded(ControllerModel& model,
                                       std::function<void(std::optional<ActivitySection>)> showActivity) {
    if (bound_) return;
    bound_ = true;
    model_ = &model;
    showActivity_ = std::move(showActivity);
    // A model that goes away in the middle of a load never answers it; the loop goes on without.
    connect(&model, &QObject::destroyed, this, [this] {
        if (pollLoading_) pollEnded();
    });

    PetState& pet = model.pet();
    PetMessageCardState& card = model.petMessageCard();
    const auto sync = &SessionPetPresenter::syncPanel;
    const auto lists = &SessionPetPresenter::syncLists;
    followEvery(pet.petSessions, sync);
    followEvery(pet.petEnabled, sync);
    followEvery(pet.petCustomSprite, sync);
    followEvery(pet.petSpriteKit, sync);
    followEvery(pet.petRenderScales, sync);
    followEvery(pet.petCompleting, sync);
    followEvery(pet.petSize, sync);
    followEvery(pet.petCharacterPercent, sync);
    followEvery(pet.petAnimationSpeedPercent, sync);
    followEvery(pet.petExpanded, lists);
    followEvery(pet.petCompletions, sync);
    followEvery(pet.petCompletionsExpanded, lists);
    followEvery(pet.petNotice, sync);
    followEvery(pet.petTerminalHint, sync);
    followChanges<std::optional<ClaudeSession>, std::optional<QString>>(
        card.petComposeTarget,
        [](const std::optional<ClaudeSession>& target) {
            return target ? std::optional<QString>(target->id) : std::nullopt;
        },
        [this](const std::optional<QString>& id) { composerTargetChanged(id.has_value()); });
    const auto syncOnEach = [this](const auto&) { syncPanel(); };
    followChanges<SessionSendPhase, SessionSendPhase>(card.petSendPhase, std::identity(), syncOnEach);
    followChanges<std::optional<QString>, std::optional<QString>>(card.petSentText, std::identity(), syncOnEach);
    followChanges<std::optional<QString>, std::optional<QString>>(card.petComposeHint, std::identity(), syncOnEach);
    followChanges<QList<QueuedSessionTurn>, QList<QueuedSessionTurn>>(card.petQueuedTurns, std::identity(), syncOnEach);
    followChanges<std::optional<QString>, std::optional<QString>>(card.petQueueNote, std::identity(), syncOnEach);
    followChanges<std::optional<QString>, std::optional<QString>>(card.petExpandedTurnID, std::identity(), syncOnEach);
    followChanges<std::optional<QueuedSessionTurn>, std::optional<QString>>(
        card.petEditingTurn,
        [](const std::optional<QueuedSessionTurn>& turn) {
            return turn ? std::optional<QString>(turn->clientTurnId) : std::nullopt;
        },
        syncOnEach);
    followChanges<QString, QString>(card.petComposeDraft, std::identity(), syncOnEach);

    queue([this] { pollOnce(); });
    syncPanel();
}

void SessionPetPresenter::pollOnce() {
    if (!model_) return pollEnded();
    pollLoading_ = true;
    model_->pet().poll.loadPetSessions([self = QPointer(this)] {
        if (self && self->pollLoading_) self->pollEnded();
    });
}

void SessionPetPresenter::pollEnded() {
    pollLoading_ = false;
    // The next load starts 20 seconds after this one ended, never while it runs.
    pollTimer_ = services_.timers.schedule(pollInterval, this, [this] { pollOnce(); });
}

void SessionPetPresenter::syncLists() {
    bool open = false;
    if (model_) {
        const PetState& pet = model_->pet();
        open = pet.petExpanded.get() || pet.petCompletionsExpanded.get() ||
               model_->petMessageCard().petComposeTarget->has_value();
    }
    syncOutsideClickMonitor(open);
    syncPanel();
}

void SessionPetPresenter::composerTargetChanged(bool open) {
    syncLists();
    if (!panel_) return;
    if (open) {
        panel_->makeKeyAndOrderFront();
    } else if (panel_->isKey()) {
        // The pet stays on screen but gives the keyboard back.
        panel_->orderOut();
        panel_->orderFrontRegardless();
    }
}

void SessionPetPresenter::syncOutsideClickMonitor(bool open) {
    OutsideClickMonitor& monitor = services_.outsideClicks;
    if (monitor.isInstalled()) monitor.remove();
    if (open)
        monitor.install([self = QPointer(this)] {
            if (self) self->queue([presenter = self.data()] { presenter->outsideClick(); });
        });
}

void SessionPetPresenter::outsideClick() {
    if (!model_) return;
    PetState& pet = model_->pet();
    pet.petExpanded.set(false);
    pet.petCompletionsExpanded.set(false);
    if (pet.composer.petComposerYieldsToOutsideClick()) pet.composer.closePetComposer();
}

void SessionPetPresenter::openInControl(const ClaudeSession& session) {
    if (model_) model_->pet().openPetSessionInControl(session);
    if (showActivity_) showActivity_(ActivitySection::sessions);
}

PetPanelWindow& SessionPetPresenter::existingPanel() {
    if (panel_) return *panel_;
    // Moves and resizes reported while the panel is made find no panel yet and change nothing.
    std::unique_ptr<PetPanelWindow> created = services_.makePanel(*this);
    const QRectF placed = PetPanelPlacement::firstPlacement(created->frame(), services_.screens.mainVisibleFrame());
    const QRectF frame = PetPanelFrame::clamped(placed, services_.screens.visibleFrames());
    created->setFrame(frame);
    restingAnchor_ = frame.topLeft();
    panel_ = std::move(created);
    return *panel_;
}

double SessionPetPresenter::fittedCharacterScale(const PetPanelWindow& panel) const {
    const PetState& pet = model_->pet();
    const QList<QRectF> screens = services_.screens.visibleFrames();
    std::optional<QRectF> area;
    for (const QRectF& screen : screens)
        if (screen.intersects(panel.frame())) {
            area = screen;
            break;
        }
    if (!area) area = services_.screens.mainVisibleFrame();
    if (!area && !screens.isEmpty()) area = screens.first();
    const QRectF available = area.value_or(PetPanelPlacement::fallbackScreen);
    const PetSize size = pet.petSize.get();
    return pet.petSpriteKit->fittedViewportScale(pet.petCharacterFactor(), size.pixels(), available.size(),
                                                 PetPanelPlacement::reservedChrome(size), pet.petRenderScales.get());
}

void SessionPetPresenter::syncPanel() {
    if (!model_) return;
    PetState& pet = model_->pet();
    if (!pet.petEnabled.get()) {
        if (panel_) panel_->orderOut();
        if (pet.petExpanded.get()) pet.petExpanded.set(false);
        return;
    }
    PetPanelWindow& panel = existingPanel();
    const PetSize size = pet.petSize.get();
    const double scale = fittedCharacterScale(panel);
    const QSizeF viewport =
        pet.petSpriteKit->viewportSize(pet.petSpritePose(), size.pixels(), scale, pet.petRenderScales.get());
    panel.setRoot(scale, viewport);
    const double width = PetPanelPlacement::width(size, viewport);
    const QPointF anchor = PetPanelPlacement::restingCorner(restingAnchor_, panel.frame());
    restingAnchor_ = anchor;
    const double height =
        PetPanelPlacement::height(size, panel.fittingHeight(width, PetPanelPlacement::proposedHeight));
    applyFrame(PetPanelFrame::positioned(QSizeF(width, height), anchor, services_.screens.visibleFrames()));
    panel.orderFrontRegardless();
}

void SessionPetPresenter::applyFrame(const QRectF& frame) {
    applyingFrame_ = true;
    panel_->setFrame(frame);
    applyingFrame_ = false;
}

void SessionPetPresenter::windowDidMove() {
    // A user's drag parks the pet somewhere new; the presenter's own moves change nothing.
    if (!applyingFrame_ && panel_) restingAnchor_ = panel_->frame().topLeft();
}

void SessionPetPresenter::windowDidResize() {
    if (applyingFrame_ || !panel_ || !restingAnchor_) return;
    const QRectF frame = panel_->frame();
    const QRectF target = PetPanelFrame::positioned(frame.size(), *restingAnchor_, services_.screens.visibleFrames());
    if (frame != target) applyFrame(target);
}
