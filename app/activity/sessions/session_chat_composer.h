#pragma once
// The chat under the open session: the lines exchanged from here, the working and forking lines,
// the park hint, the refusal box with its ways out, the message field with Send (or Replace), the
// caution note and the queued follow-ups. The field keeps its widget across redraws so typing
// survives model changes; everything else is drawn again from the model.

#include <QPlainTextEdit>
#include <QWidget>

class ControllerModel;
class KivButton;
class QVBoxLayout;

// The message field: grows from one to six lines, then scrolls. Return sends, Ctrl+Return sends,
// Alt+Return breaks the line.
class SessionComposerField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SessionComposerField(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    int visibleLines() const;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitHeight();
};

class SessionChatComposer : public QWidget {
    Q_OBJECT
public:
    explicit SessionChatComposer(ControllerModel& model, QWidget* parent = nullptr);
    void render();

    SessionComposerField* field() const { return field_; }
    KivButton* sendButton() const { return send_; }
    // The buttons drawn now, by their titles.
    QList<KivButton*> buttons() const;

private:
    QWidget* buildAbove();
    QWidget* buildBelow();
    void draftEdited();

    ControllerModel& model_;
    QVBoxLayout* column_;
    QWidget* divider_;
    QWidget* gate_ = nullptr;
    QWidget* body_;
    QVBoxLayout* bodyColumn_;
    QWidget* above_ = nullptr;
    QWidget* inputRow_;
    SessionComposerField* field_;
    KivButton* send_;
    QWidget* below_ = nullptr;
    bool syncing_ = false;
};
