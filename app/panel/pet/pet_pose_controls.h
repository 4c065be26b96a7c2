#pragma once
// The "State sprites" group of the session pet card: a line naming the default character, then one
// row per pose (its art's first frame, title and detail, a frame count stepper while the pose has
// art of its own, and "Choose" for a new strip): the ten live poses, then the six others under a
// collapsed "More states". Every change goes through the model's art operations.

#include <QList>
#include <QWidget>

#include "pet_sprites/pet_sprite_store.h"

class ControllerModel;
class QVBoxLayout;

class PetSpriteStateControls : public QWidget {
    Q_OBJECT
public:
    static constexpr int thumbSide = 28;
    static constexpr int stepperWidth = 72;

    explicit PetSpriteStateControls(ControllerModel& model, QWidget* parent = nullptr);

    bool moreStatesExpanded() const { return moreExpanded_; }
    void setMoreStatesExpanded(bool expanded);
    // The poses whose rows are shown, in order.
    QList<PetSpritePose> shownPoses() const;

private:
    // The rows follow the art: each pose's first frame and the state map's frame counts.
    struct Inputs {
        QList<qint64> previews;
        PetStateMap stateMap;
        bool moreExpanded;
        bool operator==(const Inputs&) const = default;
    };
    Inputs currentInputs() const;
    void refresh();
    QWidget* poseRow(PetSpritePose pose);

    ControllerModel& model_;
    QVBoxLayout* column_;
    bool moreExpanded_ = false;
    std::optional<Inputs> drawn_;
};
