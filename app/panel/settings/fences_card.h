#pragma once
// The fences card: the threads the server stopped writing to because a turn's delivery is unknown,
// each a row the user clicks to release it after a confirmation (the panel shows the dialog). When
// the last load failed, its failure is shown instead of rows that may no longer be current.
// It keeps no state of its own; it redraws whenever the fence state changes.

#include "panel/widgets/panel_card.h"

class ControllerModel;

class FencesCard : public KivCard {
    Q_OBJECT
public:
    static constexpr int spacing = 8;

    explicit FencesCard(ControllerModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    ControllerModel& model_;
};
