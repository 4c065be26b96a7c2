#pragma once
// The one row of the pet's two lists that the pointer is over. One lives beside the presenter and
// is handed to both lists of every root it builds, so the hovered row outlives the rebuilding;
// rows write it from their enter and leave events and follow it to show their buttons.

#include <QObject>
#include <QString>
#include <optional>

#include "controller/core/model_state.h"

class PetState;

class PetRowHover final : public QObject {
    Q_OBJECT
public:
    // With the pet's state, the hovered row is forgotten once the pointer has left the pet: a row
    // rebuilt under the pointer hears no leave when the pointer jumps straight out of the panel.
    explicit PetRowHover(PetState* pet = nullptr, QObject* parent = nullptr);

    const std::optional<QString>& hoveredRowID() const { return hoveredRowID_; }
    bool isHovered(const QString& id) const { return hoveredRowID_ == id; }
    void entered(const QString& id);
    void left(const QString& id);

signals:
    void changed();

private:
    void set(std::optional<QString> id);

    std::optional<QString> hoveredRowID_;
    PublishedSubscription panelHover_;
};
