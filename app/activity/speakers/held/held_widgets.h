#pragma once
// The small pieces the held-voice card and the held-naming sheets share: plain-text lines in the
// design's colours, a painted rounded surface, buttons in the design's styles and the busy
// indicator, and the view context that reaches the window, the model and the card's redraw.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "activity/sessions/sessions_widgets.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"

class QVBoxLayout;

class ActivityWindowHost;
class QScrollArea;
class ControllerModel;
class HeldVoiceState;
class KivConfirm;
class VoiceState;

// What every piece of the card reads and how it asks the card to draw again (on the next turn of
// the event loop, so a button is never destroyed inside its own click).
struct HeldViewContext {
    ActivityWindowHost& host;
    std::function<void()> redraw;
    // The card the pieces stand in: work that ends after it has gone touches nothing.
    QPointer<QObject> card;

    ControllerModel& model() const;
    HeldVoiceState& held() const;
    VoiceState& voices() const;
};

SessionsTextColor heldMutedColor();
SessionsTextColor heldAccentColor();
// A wrapping plain-text line; `maxLines` 0 means as many as it needs.
SessionsText* heldText(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent,
                       int maxLines = 0);
// One line that is cut at its end rather than wrapped.
SessionsText* heldLine(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent);
KivButton* heldButton(const QString& title, KivButtonStyle style, QWidget* parent, std::function<void()> action);
QWidget* heldSpinner(QWidget* parent);
// Opens the sheet's one undo confirmation for `handle`, reusing `current` when there is one. The
// handle is the one shown when the dialog opened, whatever the state holds when it is confirmed;
// `shown` (the sheet's own) holds it while the dialog is up, and `changed` runs each time the
// dialog opens or closes, followed once however often it is opened again.
KivConfirm* presentHeldUndo(QWidget* sheet, KivConfirm* current, ControllerModel& model, const QString& handle,
                            std::optional<QString>& shown, std::function<void()> changed);
// A borderless vertical scroller whose viewport lets the sheet or card behind it show through,
// also while its scroll bar is shown.
QScrollArea* heldScroll(QWidget* content, QWidget* parent);

// The frame of the held-naming overlay's sheets: a column 24 points inside the sheet, holding one
// block of content that is built again whole whenever what it draws changes.
class HeldSheetFrame {
public:
    explicit HeldSheetFrame(QWidget* sheet, int spacing);
    QVBoxLayout* column() const { return column_; }
    // Puts a new, empty block in the old one's place (the user's place carried over) and returns its
    // column, `spacing` between its rows.
    QVBoxLayout* replaceContent(int spacing);
    QWidget* content() const { return content_; }

private:
    QWidget* sheet_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
};

// A rounded rectangle filled with one of the palette's colours, with an optional hairline outline.
class HeldSurface : public QWidget {
    Q_OBJECT
public:
    HeldSurface(double radius, KivColor fill, bool outlined, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    KivColor fill_;
    bool outlined_;
};
