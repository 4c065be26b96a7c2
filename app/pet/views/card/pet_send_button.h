#pragma once
// The round control at the end of the message card's input row: a paper plane while a message can
// be written (gold and clickable once the draft is sendable), a spinning ring while it is on its
// way, a checkmark once the session has it. Every change of the phase swaps the face with a
// springy transition (none under reduced motion).

#include <QAbstractButton>
#include <QTimer>
#include <QVariantAnimation>
#include <optional>

#include "models/sessions/session_chat.h"
#include "models/pet/pet_appearance.h"
#include "pet/views/rules/pet_message_card_rules.h"

class PetSendButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double springSeconds = 0.32;

    explicit PetSendButton(const PetSize& size, QWidget* parent = nullptr);

    // The phase and draft the face is drawn from; clicks reach `clicked` only on a sendable plane.
    void setPhase(const SessionSendPhase& phase, const QString& draft, bool reduceMotion);
    const PetSendButtonLook& look() const { return look_; }
    bool isAnimating() const { return transition_.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override { return {edge_, edge_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Only the circle takes clicks.
    bool hitButton(const QPoint& position) const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintFace(QPainter& painter, PetSendFace face, bool sendable, double presence);
    void syncSpinner();

    PetSize size_;
    int edge_;
    PetSendButtonLook look_;
    std::optional<SessionSendPhase> phase_;
    std::optional<PetSendButtonLook> leaving_;
    QVariantAnimation transition_;
    QTimer spinner_;
    int spinnerAngle_ = 0;
};
