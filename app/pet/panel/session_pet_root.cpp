/*
 * Fills the pet's panel with a column of pieces and keeps it in step with the model. A change in
 * the pet state or the message card leads to refresh(), which drops the pieces whose subject
 * changed, renews the sprite if need be and passes the wanted items to placeItems(), which calls
 * buildItem() for those it lacks. Clicks, menu choices and drops go the other way and act on the
 * model or the presenter. itemWidgets_ holds this root's pieces, while services_.shown, when
 * given, tells the next root what was on screen.
 */
#include "pet/panel/session_pet_root.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "design/buttons/kiv_menu.h"
#include "design/look/kiv_motion.h"
#include "pet/panel/session_pet_presenter.h"
#include "models/pet/pet_panel_placement.h"
#include "pet/views/pointer/hover_sensor.h"
#include "pet/views/pointer/pet_click_separator.h"
#include "pet/views/rows/pet_close_all_button.h"
#include "pet/views/text/pet_floating_text.h"
#include "pet/views/motion/pet_reveal.h"
#include "pet/views/sprite/pet_sprite_interactions.h"

namespace {

// Takes the pet state, the presenter and the jump as arguments instead of a root, so that the
// delayed single click can call it after its root is gone. Without a focus session it does
// nothing.
void petRootJumpToFocus(PetState& pet, SessionPetPresenter& presenter,
                        const std::function<void(const ClaudeSession&)>& openInPlatform) {
    const std::optional<ClaudeSession> focus = pet.petFocusSession();
    if (!focus) return;
    if (openInPlatform) return openInPlatform(*focus);
    presenter.openInControl(*focus);
}

}  // namespace

SessionPetRoot::SessionPetRoot(ControllerModel& model, SessionPetPresenter& presenter, double characterScale,
                               QSizeF viewport, PetRootServices services, PetRootSlots pieces, QWidget* parent)
    : QWidget(parent),
      model_(model),
      presenter_(presenter),
      characterScale_(characterScale),
      viewport_(viewport),
      services_(services),
      pieces_(std::move(pieces)) {
    // size() reads the model through model_, which the initialiser list has already bound.
    const PetSize petSize = size();
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    // Rounded up so that a fractional width does not cut the content: 240.2 gives 241.
    setFixedWidth(int(std::ceil(PetPanelPlacement::width(petSize, viewport_))));
    auto* stack = new QVBoxLayout(this);
    const int padding = int(petSize.length(10));
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(int(petSize.length(8)));

    spriteSlot_ = new QWidget(this);
    spriteSlot_->setFixedSize(viewport_.toSize());
    spriteSlot_->setContextMenuPolicy(Qt::CustomContextMenu);
    spriteSlot_->setAccessibleName(QStringLiteral("Pet"));
    connect(spriteSlot_, &QWidget::customContextMenuRequested, this, &SessionPetRoot::showSpriteMenu);
    // The presenter may build a new root while a click waits out the double-click interval; the
    // click still jumps, on the model's pet state.
    new PetClickSeparator(
        spriteSlot_, services_.timers,
        [&pet = model_.pet(), &presenter = presenter_, jump = pieces_.openInPlatform] {
            // Works only on the pet state, the presenter and a copy of the jump. Capturing this
            // here would leave a dangling pointer when the root is replaced during the wait.
            petRootJumpToFocus(pet, presenter, jump);
        },
        [this] { toggleSessionMenu(); }, -1, &model_.pet());
    // Registered before the first refresh, so placeItems finds the slot like any built piece and
    // does not ask buildItem for it.
    itemWidgets_[PetRootItem::sprite] = spriteSlot_;

    hoverSensor_ = new HoverSensor(this, [this](bool inside) {
        // The presenter swaps roots under a resting pointer: the old one's leave is not the
        // pointer's, and would hide the pills until the pointer moved out and in again.
        if (!inside && rect().contains(mapFromGlobal(QCursor::pos()))) return;
        model_.pet().notices.setPetHover(inside);
    });
    connect(&model_.pet(), &ModelState::changed, this, &SessionPetRoot::refresh);
    connect(&model_.petMessageCard(), &ModelState::changed, this, &SessionPetRoot::refresh);
    // The signals report only later changes, so the first stack is built by hand. The slot must
    // exist by now, because refresh sets its tool tip and puts the sprite in it.
    refresh();
}

SessionPetRoot::~SessionPetRoot() {
    // A root going away reports nothing: the pointer has not moved.
    delete hoverSensor_;
}

bool SessionPetRoot::reduceMotion() const {
    return PetMotions::reducesMotion(KivMotion::reduceMotion(), model_.pet().petMotion());
}

// Reads the model afresh on each call, so the pills, the tool tip and the list toggle go by its
// present state and not by that of the last refresh.
PetRootFacts SessionPetRoot::facts() const {
    const PetState& pet = model_.pet();
    PetRootFacts facts;
    facts.sessionsOpen = pet.petExpanded.get();
    facts.finishedOpen = pet.petCompletionsExpanded.get();
    facts.hoverRevealed = pet.petHoverRevealed.get();
    facts.sessionCount = int(pet.petSessions->size());
    facts.dismissedCount = int(pet.petDismissals->stamps().size());
    facts.finishedCount = int(pet.petCompletions->size());
    facts.composing = model_.petMessageCard().petComposeTarget->has_value();
    facts.terminalHint = pet.petTerminalHint.get();
    facts.notice = pet.petNotice.get();
    return facts;
}

// Null means either that the item has no entry or that its widget was destroyed elsewhere, which
// the QPointer notices. In both cases placeItems builds the piece again.
QWidget* SessionPetRoot::itemWidget(PetRootItem item) const {
    const auto found = itemWidgets_.find(item);
    return found == itemWidgets_.end() ? nullptr : found->second.data();
}

QWidget* SessionPetRoot::emptySlot() {
    auto* stand = new QWidget();
    stand->setFixedHeight(0);
    return stand;
}

void SessionPetRoot::refresh() {
    const PetRootFacts now = facts();
    const PetState& pet = model_.pet();
    const std::optional<ClaudeSession>& target = model_.petMessageCard().petComposeTarget.get();
    // Only the id is compared, so new data for the same session leaves the open card, and what is
    // typed in it, alone.
    const std::optional<QString> targetID = target ? std::optional<QString>(target->id) : std::nullopt;
    // A piece whose subject changed is built again, so its reveal and its content start afresh;
    // the user's place in it (the keyboard focus) goes over to the new one.
    std::map<PetRootItem, KivPlace> dropped;
    const auto drop = [this, &dropped](PetRootItem item) {
        QWidget* widget = itemWidget(item);
        // Forgetting the item here makes its replacement count as new, so its reveal plays again.
        if (services_.shown) services_.shown->items.erase(item);
        if (itemWidgets_.erase(item) == 0) return;
        // The place is taken before the widget is hidden, since Qt moves the keyboard focus away
        // from a widget being hidden. An entry is made even when the widget is already gone, which
        // forces the restack below.
        dropped[item] = widget ? KivPlace::take(widget) : KivPlace();
        if (widget) {
            widget->hide();
            // Deletion waits for the event loop because this may run inside a signal of the piece
            // itself: a click on the close-all button changes the finished count, which drops that
            // same button.
            widget->deleteLater();
        }
    };
    if (shownComposerTarget_.changed(targetID)) drop(PetRootItem::composerCard);
    if (shownHint_.changed(pet.petTerminalHint.get())) drop(PetRootItem::terminalHint);
    if (shownNotice_.changed(pet.petNotice.get())) drop(PetRootItem::notice);
    // The button is built with its number, so going from 3 finished sessions to 2 needs a new one.
    if (shownFinishedCount_.changed(now.finishedCount)) drop(PetRootItem::closeAll);

    rebuildSpriteIfChanged();
    spriteSlot_->setToolTip(spriteHelp());
    // Most changes (a keystroke in the card, a hover) leave the stack as it stands.
    const QList<PetRootItem> items = SessionPetRootRules::items(now);
    // The list alone is not enough: when one notice text replaces another the items are equal, yet
    // the old widget has been dropped and a new one must be built.
    if (!dropped.empty() || items != shownItems_) placeItems(items, dropped);
}

void SessionPetRoot::placeItems(const QList<PetRootItem>& items, const std::map<PetRootItem, KivPlace>& places) {
    // Pieces no longer wanted go first. The sprite slot is exempt because spriteSlot_ and the
    // sprite inside it must last as long as the root.
    for (auto it = itemWidgets_.begin(); it != itemWidgets_.end();) {
        if (!items.contains(it->first) && it->first != PetRootItem::sprite) {
            if (it->second) it->second->deleteLater();
            it = itemWidgets_.erase(it);
        } else {
            ++it;
        }
    }
    // The constructor installed a QVBoxLayout, so the cast holds. Emptying the layout deletes only
    // its items, not the widgets, which are then added again in the order of the list.
    auto* stack = static_cast<QVBoxLayout*>(layout());
    while (stack->count() > 0) delete stack->takeAt(0);
    for (PetRootItem item : items) {
        QWidget* widget = itemWidget(item);
        if (!widget) {
            widget = buildItem(item);
            // Read before the set is replaced at the end of this method, so it still tells what
            // the previous root, or this one before the change, had on screen.
            const bool onScreen = services_.shown && services_.shown->items.contains(item);
            // The wrapper takes the piece's entry in the map, so itemWidget() returns the
            // PetReveal for such an item and not the view inside it.
            if (SessionPetRootRules::revealed(item)) widget = new PetReveal(widget, reduceMotion(), nullptr, onScreen);
            itemWidgets_[item] = widget;
        }
        // Re-parenting hides a widget, which would play a list's reveal again on every change.
        if (widget->parentWidget() != this) widget->setParent(this);
        // The sprite and the close-all button keep their own width in the middle; with no
        // alignment the other pieces fill the width of the column.
        const Qt::Alignment alignment =
            item == PetRootItem::sprite || item == PetRootItem::closeAll ? Qt::AlignHCenter : Qt::Alignment();
        stack->addWidget(widget, 0, alignment);
        // isHidden() looks at the widget's own state, not at whether the panel is visible, so a
        // piece that stays is not shown a second time. New and re-parented pieces need the call.
        if (widget->isHidden()) widget->show();
        // Comes last, once the new piece is in the stack and shown, so the keyboard focus has
        // somewhere to go.
        if (const auto place = places.find(item); place != places.end()) place->second.restore(widget);
    }
    shownItems_ = items;
    if (services_.shown) services_.shown->items = std::set<PetRootItem>(items.begin(), items.end());
}

QWidget* SessionPetRoot::buildItem(PetRootItem item) {
    const PetState& pet = model_.pet();
    const auto built = [](QWidget* widget) { return widget ? widget : emptySlot(); };
    switch (item) {
    case PetRootItem::sessionList:
        return built(pieces_.sessionList ? pieces_.sessionList(*this) : nullptr);
    case PetRootItem::finishedList:
        return built(pieces_.finishedList ? pieces_.finishedList(*this) : nullptr);
    case PetRootItem::closeAll: {
        auto* button = new PetCloseAllButton(int(pet.petCompletions->size()), size());
        // Both the connection's context and the capture are the pet state, so the handler does not
        // touch the root or the button, which may be replaced as a result of the clearing.
        connect(button, &QAbstractButton::clicked, &model_.pet(), [&pet = model_.pet()] {
            pet.completions.clearAllPetCompletions();
        });
        return button;
    }
    case PetRootItem::composerCard: {
        const std::optional<ClaudeSession>& target = model_.petMessageCard().petComposeTarget.get();
        // The target is checked again because the factory takes a session by reference; without
        // one the place stays empty.
        return built(pieces_.composerCard && target ? pieces_.composerCard(*this, *target) : nullptr);
    }
    case PetRootItem::terminalHint:
        return new PetFloatingText(pet.petTerminalHint->value_or(QString()), PetFloatingText::Style::secondary,
                                   PetFloatingTextRules::hintLines, size());
    case PetRootItem::notice:
        return new PetFloatingText(pet.petNotice->value_or(QString()), PetFloatingText::Style::primary,
                                   PetFloatingTextRules::noticeLines, size());
    case PetRootItem::ledger:
        return built(pieces_.ledgerSlot ? pieces_.ledgerSlot(*this) : nullptr);
    case PetRootItem::sprite:
        break;
    }
    return spriteSlot_;
}

// Makes a new sprite when pose, motion, speed, scale or number of frames differs from what the
// present one was made for. It is placed against the viewport: a sprite of 120 by 150 in a box of
// 200 by 180 goes to x 40, y 30.
void SessionPetRoot::rebuildSpriteIfChanged() {
    const PetState& pet = model_.pet();
    const PetSpritePose pose = pet.petSpritePose();
    PetSpriteInputs inputs;
    inputs.working = PetSpritePoses::animates(pose);
    inputs.reduceMotion = reduceMotion();
    inputs.customImage = pet.petCustomSprite.get();
    inputs.frames = pet.petSpriteKit->frames(pose);
    inputs.pose = pose;
    inputs.frameInterval = pet.appearance.petFrameInterval(pose);
    inputs.size = size().pixels();
    // The panel's scale and the pose's own scale multiply: 1.5 and 0.8 give 1.2. The product is
    // part of the key, so a change in either makes a new sprite.
    inputs.characterScale = characterScale_ * pet.appearance.petRenderScale(pose);
    inputs.animationSpeed = pet.petAnimationSpeedFactor();
    inputs.restClips = pet.appearance.petRestClips(pose);
    // Art changes come with a new root from the presenter; pose and motion may change between.
    const auto key = std::tuple(PetSpritePoses::rawValue(pose), inputs.reduceMotion, inputs.animationSpeed,
                                inputs.characterScale, inputs.frames.size());
    // The key is checked first even when there is no sprite yet; the second test makes sure the
    // first call builds one.
    if (!shownSprite_.changed(key) && sprite_) return;
    delete sprite_;
    // The inputs are moved away here, so the key, which counts their frames, has to be made
    // earlier.
    sprite_ = new SessionPetSprite(std::move(inputs), services_.clock, services_.timers, spriteSlot_);
    // Transparent to the mouse: the slot, the sprite's whole box, takes the clicks.
    sprite_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Bottom centre of the box the presenter measured, whatever size the sprite draws itself.
    sprite_->move(int(std::lround((viewport_.width() - sprite_->width()) / 2)),
                  int(std::lround(viewport_.height() - sprite_->height())));
    // Qt keeps a child added to an already visible parent hidden until it is shown.
    sprite_->show();
}

QString SessionPetRoot::spriteHelp() const {
    const PetRootFacts now = facts();
    // Dismissed sessions count as a list too, as in toggleSessionMenu, so the help text and the
    // toggle agree on when there is something to open.
    const bool hasList = now.sessionCount > 0 || now.finishedCount > 0 || now.dismissedCount > 0;
    return PetSpriteInteractions::spriteHelp(model_.pet().petSpritePose(), model_.pet().petFocusSession(), hasList);
}

// Makes the same jump as a single click on the slot, but at once, without waiting out the
// double-click interval.
void SessionPetRoot::handleSpriteClick() { petRootJumpToFocus(model_.pet(), presenter_, pieces_.openInPlatform); }

// Takes the flags and counts as copies, lets the rules work out the next state and writes only the
// flags that differ. A refresh set off by the first write therefore cannot disturb the later
// comparisons.
void SessionPetRoot::toggleSessionMenu() {
    PetState& pet = model_.pet();
    const PetRootFacts now = facts();
    const PetListFlags current{now.sessionsOpen, now.finishedOpen, pet.petLastOpenList.get()};
    const PetListFlags next = PetSpriteInteractions::toggledLists(
        current, now.sessionCount > 0 || now.dismissedCount > 0, now.finishedCount > 0);
    if (next.lastOpen != current.lastOpen) pet.petLastOpenList.set(next.lastOpen);
    if (next.sessionsOpen != current.sessionsOpen) pet.petExpanded.set(next.sessionsOpen);
    if (next.finishedOpen != current.finishedOpen) pet.petCompletionsExpanded.set(next.finishedOpen);
}

void SessionPetRoot::showSpriteMenu(const QPoint& at) {
    auto* menu = new KivMenu(this);
    // popup() does not wait for the menu to close, so the menu lives on the heap; without this
    // attribute one would pile up under the root with each right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    PetState& pet = model_.pet();
    PetSpriteInteractions::fillSpriteMenu(
        *menu, pet.petMotion(), [&pet](PetMotion motion) { pet.appearance.setPetMotion(motion); },
        [&pet] { pet.setPetEnabled(false); });
    // Qt gives the position in the slot's own coordinates, while a popup is placed in screen
    // coordinates.
    menu->popup(spriteSlot_->mapToGlobal(at));
}

void SessionPetRoot::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers the move and drop events only after the enter event was accepted, so other
    // content is turned away here.
    if (PetSpriteInteractions::droppedFile(event->mimeData())) event->acceptProposedAction();
}

void SessionPetRoot::dropEvent(QDropEvent* event) {
    // The path is copied out now, because the event's data is valid only while the event is being
    // handled.
    const std::optional<QString> file = PetSpriteInteractions::droppedFile(event->mimeData());
    if (!file) return event->ignore();
    event->acceptProposedAction();
    // The drop is answered before the art is read; the root may be rebuilt by then.
    QTimer::singleShot(0, &model_.pet(), [&pet = model_.pet(), path = *file] { pet.art.installPetSprite(path); });
}
