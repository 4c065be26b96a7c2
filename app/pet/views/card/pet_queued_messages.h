#pragma once
// The messages still queued for the message card's session, under its status lines: a header with
// the waiting count, at most three rows (read one whole, edit it in the field, cancel it) and a
// link to the session view for the waiting ones left out. Drawn from the model; keeps no state.

#include <QWidget>
#include <functional>
#include <optional>

#include "models/sessions/claude_session.h"
#include "pet/views/rules/pet_message_card_rules.h"

class ControllerModel;
class QVBoxLayout;

using PetOpenInControl = std::function<void(const ClaudeSession&)>;

class PetQueuedMessages : public QWidget {
    Q_OBJECT
public:
    PetQueuedMessages(ControllerModel& model, PetOpenInControl openInControl, QWidget* parent = nullptr);

    // Draws the rows again when the queue, the unfolded row, the edited row or the size changed.
    void render();
    const PetQueueLook& look() const { return look_; }

private:
    void rebuild();

    ControllerModel& model_;
    PetOpenInControl openInControl_;
    QVBoxLayout* column_;
    PetQueueLook look_;
    struct Inputs {
        QList<QueuedSessionTurn> turns;
        std::optional<QString> expanded;
        std::optional<QString> editing;
        int pixels = 0;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    std::optional<Inputs> drawn_;
};
