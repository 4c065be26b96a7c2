#pragma once
// The doctor card: the checks of the last doctor run, one row each with its state symbol, name
// and detail. It has no actions; it redraws whenever the model's doctor rows change.

#include "panel/widgets/panel_card.h"

class ControllerModel;

class DoctorCard : public KivCard {
    Q_OBJECT
public:
    static constexpr int spacing = 8;

    explicit DoctorCard(ControllerModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    ControllerModel& model_;
};
