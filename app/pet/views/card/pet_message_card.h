#pragma once
// The pet panel's message card: one message to one coding session without the Activity window.
// Top to bottom: the header (TO, the provider's glyph, the session's title, close), the bubble of
// the text just sent, the field with the send button, the status or hint line, the queue note, the
// queued messages and, after a failed send, the link to the session view. Everything it shows is
// the model's card members; the field writes the draft on every keystroke. The field, the send
// button and the queue keep their widgets across model changes, so typing survives them.

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/sessions/claude_session.h"
#include "models/time/timer_source.h"
#include "models/pet/pet_appearance.h"
#include "pet/views/rules/pet_message_card_rules.h"
#include "pet/views/card/pet_queued_messages.h"
#include "controller/core/model_follower.h"

class ControllerModel;
class PetLinkButton;
class PetSendButton;
class PetText;
class QHBoxLayout;
class QPropertyAnimation;
class QVariantAnimation;
class QVBoxLayout;

// The card's field: grows from one to six lines, then scrolls. Return submits, Alt+Return (the
// desktop's Option) breaks the line, Escape asks to leave.
class PetComposerField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int maxVisibleLines = 6;

    explicit PetComposerField(QWidget* parent = nullptr);
    std::function<void()> onSubmit;
    std::function<void()> onEscape;
    std::function<void()> onFocusChange;

    int visibleLines() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A narrower field wraps onto more lines.
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
};

class PetMessageCard : public QWidget {
    Q_OBJECT
public:
    // After the card shows, the field asks for the keyboard this much later, so typing starts at once.
    static constexpr double focusDelaySeconds = 0.08;
    // How long the sent bubble takes to arrive or leave.
    static constexpr double bubbleSeconds = 0.28;
    // How long the border takes to turn gold once the session has the message, and back.
    static constexpr double borderSeconds = 0.3;

    // `openInControl` opens the Activity window on a session (the presenter's openInControl).
    PetMessageCard(ControllerModel& model, PetOpenInControl openInControl, QWidget* parent = nullptr);
    ~PetMessageCard() override;

    // Draws the model's card members again; called on every change of the pet's or the chat's state.
    void render();
    // Told whenever the field takes or loses the keyboard (the root keeps it as its composer focus).
    void setFocusReport(std::function<void(bool focused)> report) { focusReport_ = std::move(report); }

    const PetComposerLook& look() const { return look_; }
    PetComposerField* field() const { return field_; }
    PetSendButton* sendButton() const { return send_; }
    PetQueuedMessages* queue() const { return queue_; }
    // The visible status or hint line's text and the queue note's; empty when hidden. The bubble's
    // text while the model has one.
    QString statusText() const;
    QString queueNoteText() const;
    QString bubbleText() const;
    bool failureLinkShown() const;
    bool reduceMotion() const;
    double acceptedBlend() const { return acceptedBlend_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void renderHeader(const ClaudeSession& target);
    void draftEdited();

    ControllerModel& model_;
    PetOpenInControl openInControl_;
    PetSize size_;
    PetComposerLook look_;
    QVBoxLayout* column_;
    QHBoxLayout* header_;
    QWidget* glyph_ = nullptr;
    PetText* title_;
    QWidget* bubbleRow_;
    PetText* bubbleText_;
    QWidget* bubble_;
    QPropertyAnimation* bubbleFade_;
    QVariantAnimation* bubbleSlide_;
    QVariantAnimation* borderBlend_;
    // 0 for the hairline border, 1 for the gold one of an accepted send.
    double acceptedBlend_ = 0;
    QWidget* fieldBox_;
    PetComposerField* field_;
    PetSendButton* send_;
    PetText* status_;
    PetText* note_;
    PetQueuedMessages* queue_;
    PetLinkButton* failureLink_;
    KivShownKey<QString> shownHeader_;
    bool syncing_ = false;
    // Focus moves while the card draws (a field being disabled) do not draw it again inside.
    bool rendering_ = false;
    bool refocus_ = false;
    TimerHandle focusTask_;
    std::function<void(bool)> focusReport_;
};
