#pragma once
// The size, character size, speed and motion block of the session pet card. Each control writes
// through one appearance action of the model, which limits, publishes and stores the value; the
// view keeps only the text of the custom size field, which Return commits and which follows the
// size in force whenever that changes.

#include <QWidget>
#include <optional>

class ControllerModel;
class QLabel;
class QLineEdit;
class QSlider;
class KivChoiceGroup;
class PetStepper;

class PetSizeControls : public QWidget {
    Q_OBJECT
public:
    explicit PetSizeControls(ControllerModel& model, QWidget* parent = nullptr);

    QLineEdit* pixelField() const { return pixelField_; }
    PetStepper* pixelStepper() const { return stepper_; }
    KivChoiceGroup* presetPicker() const { return presets_; }
    KivChoiceGroup* motionPicker() const { return motion_; }
    QSlider* characterSlider() const { return characterSlider_; }
    QSlider* speedSlider() const { return speedSlider_; }
    QLabel* characterValue() const { return characterLabel_; }
    QLabel* speedValue() const { return speedLabel_; }
    QLabel* sizeCaption() const { return caption_; }
    QWidget* customRow() const { return customRow_; }

    // Return in the field: a whole number is applied (the model limits it), then the field shows
    // the size in force.
    void commitPixels();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ControllerModel& model_;
    KivChoiceGroup* presets_;
    QWidget* customRow_;
    QLineEdit* pixelField_;
    PetStepper* stepper_;
    QLabel* caption_;
    QSlider* characterSlider_;
    QLabel* characterLabel_;
    QSlider* speedSlider_;
    QLabel* speedLabel_;
    KivChoiceGroup* motion_;
    std::optional<int> sizeShown_;
};
