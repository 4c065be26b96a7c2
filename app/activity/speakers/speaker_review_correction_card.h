#pragma once
// The pending correction as an inline card under the review: its title, the lines that apply, and
// its buttons ("Save" and "Cancel", or "Apply anyway" and "OK", or "OK" alone) with a small
// progress bar while a correction runs. No key saves or cancels it.

class ControllerModel;
class QWidget;
struct PendingCorrection;

// The card's divider and body, calling the model's correction operations.
QWidget* speakerCorrectionCard(ControllerModel& model, const PendingCorrection& correction, QWidget* parent);
