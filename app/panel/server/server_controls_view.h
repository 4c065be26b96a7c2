#pragma once
// The server controls below the status card: the lifecycle button row (or, where no button brings
// the server back, the words that say what does), the note for a server the app does not manage
// yet with its buttons, the ownership warning, and the progress and result lines. Following the model, it redraws on every change and runs its buttons on the model; a
// disruptive one is handed to the panel as a confirmation request instead.

#include <QPointer>
#include <QWidget>

#include "panel/state/panel_confirmation.h"
#include "panel/server/server_controls.h"

class ControllerModel;
class KivButton;
class QVBoxLayout;

class ServerControlsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 9;
    static constexpr int legacyServiceSpacing = 8;

    // Follows the model, which must outlive the view.
    explicit ServerControlsView(ControllerModel& model, QWidget* parent = nullptr);
    // Draws only what it is given; its buttons only report actionTriggered.
    explicit ServerControlsView(QWidget* parent = nullptr);

    // Redraws when the controls differ from the ones shown.
    void setControls(const ServerControls& controls);
    const ServerControls& controls() const { return controls_; }

signals:
    void actionTriggered(ServerControlAction action);
    // The user asked for a disruptive action; the panel shows its dialog (following the model only).
    void confirmationRequested(PanelConfirmation confirmation);

private:
    void refreshFromModel();
    void runOnModel(ServerControlAction action);
    KivButton* buttonFor(const ServerControlButton& button);
    QWidget* buttonRow();
    QWidget* situationNote(const ServerSituationNote& note);

    QPointer<ControllerModel> model_;
    QVBoxLayout* column_;
    ServerControls controls_;
    bool drawn_ = false;
};
