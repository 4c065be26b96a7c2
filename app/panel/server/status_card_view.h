#pragma once
// The status card of the control panel: draws the card's elements in one column on the card
// surface. Following the model, it redraws whenever the model publishes a change and runs its
// buttons' operations on the model; a disruptive one is handed to the panel as a confirmation
// request instead.

#include <QList>
#include <QPointer>
#include <QWidget>

#include "panel/state/panel_confirmation.h"
#include "panel/widgets/status_card_elements.h"

class ControllerModel;
class QVBoxLayout;

class StatusCardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 9;
    static constexpr int inset = 13;
    static constexpr double cornerRadius = 12;

    // Follows the model, which must outlive the view.
    explicit StatusCardView(ControllerModel& model, QWidget* parent = nullptr);
    // Draws only what it is given; its buttons only report actionTriggered.
    explicit StatusCardView(QWidget* parent = nullptr);

    // Redraws when the elements differ from the ones shown.
    void setElements(const QList<StatusCardElement>& elements);
    const QList<StatusCardElement>& elements() const { return elements_; }

signals:
    // A button of the card was pressed.
    void actionTriggered(const StatusCardAction& action);
    // The user asked for a disruptive action; the panel shows its dialog (following the model only).
    void confirmationRequested(PanelConfirmation confirmation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshFromModel();
    void runOnModel(const StatusCardAction& action);
    QWidget* widgetFor(const StatusCardElement& element);
    QWidget* buttonFor(const StatusCardButton& button);

    QPointer<ControllerModel> model_;
    QVBoxLayout* column_;
    QList<StatusCardElement> elements_;
    bool drawn_ = false;
};
