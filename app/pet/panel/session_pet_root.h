#pragma once
// The view that fills the pet's panel: from top to bottom the lists and the message card the pet
// can open, the terminal hint and the notice, the sprite and the ledger under it. The presenter
// builds a fresh one whenever it re-fits the panel; between builds it follows the model's pet
// state itself (hover, dropped sessions, motion, focus) and shows or hides its pieces. The lists,
// the message card and the ledger are built by the factories it is given.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <tuple>

#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/layout/kiv_place.h"
#include "models/time/clock.h"
#include "models/time/timer_source.h"
#include "pet/views/rules/session_pet_root_rules.h"
#include "pet/views/sprite/session_pet_sprite.h"

class HoverSensor;
class SessionPetPresenter;
class SessionPetRoot;

// The pieces other views provide. An empty factory leaves its place empty.
struct PetRootSlots {
    std::function<QWidget*(SessionPetRoot& root)> sessionList;
    std::function<QWidget*(SessionPetRoot& root)> finishedList;
    std::function<QWidget*(SessionPetRoot& root, const ClaudeSession& target)> composerCard;
    // Always placed under the sprite; it reads root.showPills() for its pills.
    std::function<QWidget*(SessionPetRoot& root)> ledgerSlot;
    // Brings the session's own terminal, editor or application to the front; without it a click
    // on the sprite opens the session in the Activity window.
    std::function<void(const ClaudeSession& session)> openInPlatform;
};

// The revealed pieces on screen, kept across the roots the presenter builds one after another, so
// that a list already open does not fade in again with each new root.
struct PetRootShownItems {
    std::set<PetRootItem> items;
};

struct PetRootServices {
    const Clock& clock;
    TimerSource& timers;
    std::shared_ptr<PetRootShownItems> shown = nullptr;
};

class SessionPetRoot final : public QWidget {
public:
    SessionPetRoot(ControllerModel& model, SessionPetPresenter& presenter, double characterScale, QSizeF viewport,
                   PetRootServices services, PetRootSlots pieces, QWidget* parent = nullptr);
    ~SessionPetRoot() override;

    ControllerModel& model() const { return model_; }
    SessionPetPresenter& presenter() const { return presenter_; }
    const Clock& clock() const { return services_.clock; }
    TimerSource& timers() const { return services_.timers; }
    double characterScale() const { return characterScale_; }
    QSizeF viewportSize() const { return viewport_; }
    PetSize size() const { return model_.pet().petSize.get(); }
    // The system's setting or the user's "No motion".
    bool reduceMotion() const;
    PetRootFacts facts() const;
    bool showPills() const { return SessionPetRootRules::showPills(facts()); }

    // Whether the message card's field has the keyboard, kept by the card.
    bool composerFocused() const { return composerFocused_; }
    void setComposerFocused(bool focused) { composerFocused_ = focused; }

    // The pieces now placed, for tests: the widget of each item shown (null for an empty slot).
    QList<PetRootItem> shownItems() const { return shownItems_; }
    QWidget* itemWidget(PetRootItem item) const;
    SessionPetSprite* sprite() const { return sprite_; }
    QWidget* spriteSlot() const { return spriteSlot_; }

    // The sprite's controls.
    void handleSpriteClick();
    void toggleSessionMenu();
    QString spriteHelp() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    // Stacks the pieces, building those it lacks; a piece built again takes the place kept of the
    // one it replaces.
    void placeItems(const QList<PetRootItem>& items, const std::map<PetRootItem, KivPlace>& places = {});
    QWidget* buildItem(PetRootItem item);
    void rebuildSpriteIfChanged();
    void showSpriteMenu(const QPoint& at);
    // A stand-in keeps the place of a factory not yet given, so the layout and its tests hold.
    static QWidget* emptySlot();

    ControllerModel& model_;
    SessionPetPresenter& presenter_;
    double characterScale_;
    QSizeF viewport_;
    PetRootServices services_;
    PetRootSlots pieces_;
    bool composerFocused_ = false;

    QList<PetRootItem> shownItems_;
    std::map<PetRootItem, QPointer<QWidget>> itemWidgets_;
    // What the built pieces were made for; a change rebuilds that piece.
    KivShownKey<std::optional<QString>> shownComposerTarget_;
    KivShownKey<std::optional<QString>> shownHint_;
    KivShownKey<std::optional<QString>> shownNotice_;
    KivShownKey<int> shownFinishedCount_;
    HoverSensor* hoverSensor_ = nullptr;
    QWidget* spriteSlot_ = nullptr;
    SessionPetSprite* sprite_ = nullptr;
    KivShownKey<std::tuple<QString, bool, double, double, qsizetype>> shownSprite_;
};
