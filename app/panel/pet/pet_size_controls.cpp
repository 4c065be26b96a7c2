/*
 * Builds the block of size, speed and motion controls and keeps it in step with the model. A
 * user's change goes straight to a setter on the model's appearance object, and the new value
 * comes back through refresh(), which rewrites the controls from the model. The sliders count
 * whole steps rather than percents, so values are multiplied by the step on the way out and
 * divided on the way in. The pixel field is the exception to the plain refresh: sizeShown_
 * remembers the size last put there, so that an unfinished draft survives changes to other
 * settings.
 */
#include "panel/pet/pet_size_controls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/access/kiv_accessible_values.h"
#include "design/buttons/kiv_choice_group.h"
#include "design/look/kiv_type.h"
#include "panel/pet/pet_card_parts.h"
#include "panel/pet/pet_settings_rules.h"
#include "panel/widgets/panel_wheel_turns.h"
#include "panel/widgets/panel_widgets.h"

namespace {

constexpr int petSizeRowSpacing = 6;
constexpr int petSizeItemSpacing = 8;
constexpr int petValueLabelWidth = 44;
// Percent per slider position. The same constant must serve the range, the setter call and
// refresh(), or the slider and the model would disagree.
constexpr int petCharacterStep = 10;
constexpr int petSpeedStep = 5;
const QString petMotionExplanation =
    QStringLiteral("Full plays every state. Calm rests the character on its idle loop ") +
    QStringLiteral("instead of the multi-session fights. None holds one still frame. ") +
    QStringLiteral("Session counts always show on the bar, and alerts still change ") +
    QStringLiteral("the pose. Also on the pet's right-click menu.");

PanelLabel* petSizeHeader(const QString& text) {
    return new PanelLabel(text, panel_type::caption(), PanelTone::secondary);
}

PanelLabel* petSizeExplanation(const QString& text) {
    auto* label = new PanelLabel(text, panel_type::caption2(), PanelTone::secondary);
    label->setMaxLines(0);
    return label;
}

QWidget* petSizeDivider() {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(new PanelDivider);
    return holder;
}

// A text that changes with the model: a plain label, secondary or in the default colour.
QLabel* petSizeChangingLabel(const QFont& font, bool secondary) {
    auto* label = new QLabel;
    label->setFont(font);
    label->setWordWrap(true);
    if (secondary) label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Figures of one width, so the label keeps still while a slider moves.
QFont petMonospacedDigits() {
    return KivType::mono(11);
}

QLabel* petPercentLabel() {
    QLabel* label = petSizeChangingLabel(petMonospacedDigits(), false);
    // The shared label maker turns wrapping on; in a column this narrow a value could otherwise
    // break over two lines.
    label->setWordWrap(false);
    label->setFixedWidth(petValueLabelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A slider over whole steps of a percent, with its value label at the trailing edge.
QWidget* petPercentRow(QSlider* slider, QLabel* value, int minimum, int maximum, int step) {
    // Positions are percents divided by the step: at a step of 10, position 30 stands for 300%.
    // The division drops any remainder, so limits that are not multiples of the step would shift.
    slider->setRange(minimum / step, maximum / step);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    kivReadSliderAsShown(slider, step, QStringLiteral("%"));
    letWheelTurnsScrollPast(*slider);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(petSizeItemSpacing);
    layout->addWidget(slider, 1);
    layout->addWidget(value);
    return row;
}

// Titles follow the order of allCases(), because the picker reports an index that is looked up in
// that same list. Filtering or sorting here would make a pick set the wrong preset.
QStringList petPresetTitles() {
    QStringList titles;
    for (PetSizePreset preset : PetSizePresets::allCases()) titles << PetSizePresets::title(preset);
    return titles;
}

// Bound to the order of PetMotions::allCases() in the same way as the preset titles.
QStringList petMotionTitles() {
    QStringList titles;
    for (PetMotion motion : PetMotions::allCases()) titles << PetMotions::shortTitle(motion);
    return titles;
}

}  // namespace

// The widgets are created without a parent; adding them to the layouts below hands them to this
// widget or to one of its rows, which then deletes them.
PetSizeControls::PetSizeControls(ControllerModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      presets_(petSegments(QStringLiteral("Pet size"), petPresetTitles())),
      customRow_(new QWidget),
      pixelField_(new QLineEdit),
      stepper_(new PetStepper(PetSize::minPixels, PetSize::maxPixels, false)),
      caption_(petSizeChangingLabel(panel_type::caption2(), true)),
      characterSlider_(new QSlider(Qt::Horizontal)),
      characterLabel_(petPercentLabel()),
      speedSlider_(new QSlider(Qt::Horizontal)),
      speedLabel_(petPercentLabel()),
      motion_(petSegments(QStringLiteral("Motion"), petMotionTitles())) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(petSizeRowSpacing);
    PetState& pet = model.pet();

    column->addWidget(petSizeHeader(QStringLiteral("Pet size")));
    connect(presets_, &KivChoiceGroup::picked, this,
            [&pet](int index) { pet.appearance.setPetSizePreset(PetSizePresets::allCases().at(index)); });
    column->addWidget(presets_);

    pixelField_->setFixedWidth(56);
    pixelField_->setPlaceholderText(QStringLiteral("64"));
    // Typing alone changes nothing in the model; the draft is read only on Return.
    connect(pixelField_, &QLineEdit::returnPressed, this, &PetSizeControls::commitPixels);
    connect(stepper_, &PetStepper::stepped, this, [&pet](int pixels) { pet.appearance.setPetCustomPixels(pixels); });
    // The field, its unit and the stepper share one row widget, so refresh() can show or hide them
    // together.
    auto* customLayout = new QHBoxLayout(customRow_);
    customLayout->setContentsMargins(0, 0, 0, 0);
    customLayout->setSpacing(petSizeItemSpacing);
    customLayout->addWidget(pixelField_);
    customLayout->addWidget(new PanelLabel(QStringLiteral("px"), panel_type::caption(), PanelTone::secondary));
    customLayout->addWidget(stepper_);
    customLayout->addStretch(1);
    column->addWidget(customRow_);
    column->addWidget(caption_);

    column->addWidget(petSizeDivider());
    column->addWidget(petSizeHeader(QStringLiteral("Character size")));
    characterSlider_->setAccessibleName(QStringLiteral("Character size"));
    column->addWidget(petPercentRow(characterSlider_, characterLabel_, PetCharacterScale::minPercent,
                                    PetCharacterScale::maxPercent, petCharacterStep));
    // Connected before the first refresh(), which is why that method has to silence the slider
    // while it sets the position. Position 12 sends 120%.
    connect(characterSlider_, &QSlider::valueChanged, this,
            [&pet](int steps) { pet.appearance.setPetCharacterPercent(qint64(steps) * petCharacterStep); });
    column->addWidget(
        petSizeExplanation(QStringLiteral("Scales the figure only. Buttons, text, and the card keep their size.")));

    column->addWidget(petSizeDivider());
    column->addWidget(petSizeHeader(QStringLiteral("Character speed")));
    speedSlider_->setAccessibleName(QStringLiteral("Character speed"));
    column->addWidget(petPercentRow(speedSlider_, speedLabel_, PetAnimationSpeed::minPercent,
                                    PetAnimationSpeed::maxPercent, petSpeedStep));
    connect(speedSlider_, &QSlider::valueChanged, this,
            [&pet](int steps) { pet.appearance.setPetAnimationSpeedPercent(qint64(steps) * petSpeedStep); });
    column->addWidget(petSizeExplanation(
        QStringLiteral("Controls animation playback only. 25% is slow motion; 100% matches the pack.")));

    column->addWidget(petSizeDivider());
    auto* motionRow = new QWidget;
    auto* motionLayout = new QHBoxLayout(motionRow);
    motionLayout->setContentsMargins(0, 0, 0, 0);
    motionLayout->setSpacing(petSizeItemSpacing);
    motionLayout->addWidget(new PanelLabel(QStringLiteral("Motion"), panel_type::caption(), PanelTone::primary));
    motionLayout->addWidget(motion_, 1);
    connect(motion_, &KivChoiceGroup::picked, this,
            [&pet](int index) { pet.appearance.setPetMotion(PetMotions::allCases().at(index)); });
    column->addWidget(motionRow);
    column->addWidget(petSizeExplanation(petMotionExplanation));

    new ModelFollower(this, {&pet}, [this] { refresh(); });
    // Fills the controls once at construction, without waiting for a first change in the model.
    refresh();
}

// refresh() alone would not drop an abandoned draft: it leaves the field untouched while the size
// equals sizeShown_. Coming back on screen therefore rewrites the text directly.
void PetSizeControls::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown anew: the field shows the size in force, whatever was typed before.
    pixelField_->setText(QString::number(model_.pet().petSize->pixels()));
}

void PetSizeControls::commitPixels() {
    if (const std::optional<qint64> pixels = pet_settings::commitPixels(pixelField_->text()))
        model_.pet().appearance.setPetCustomPixels(*pixels);
    // Read back from the model rather than from the draft, so rejected text is replaced and a
    // limited value shows as applied. This cannot be left to refresh(): if the size is already at
    // its maximum and a larger number is typed, the size stays the same and refresh() would keep
    // the draft.
    pixelField_->setText(QString::number(model_.pet().petSize->pixels()));
    // Marks this size as shown, so the next refresh() with the same size leaves newly typed text
    // alone.
    sizeShown_ = model_.pet().petSize->pixels();
}

void PetSizeControls::refresh() {
    const PetState& pet = model_.pet();
    const PetSize size = pet.petSize.get();
    presets_->setChosen(int(PetSizePresets::allCases().indexOf(size.preset)));
    const bool custom = size.preset == PetSizePreset::custom;
    customRow_->setVisible(custom);
    caption_->setText(pet_settings::sizeCaption(size));
    // Set for presets too, while the row is hidden, so that a switch to custom finds the stepper
    // at the size in force.
    stepper_->setValue(size.pixels());
    // The field follows the size in force only when that changes; typed text waits otherwise.
    if (sizeShown_ != size.pixels()) {
        // sizeShown_ starts empty, and an empty optional differs from any number, so the first
        // refresh fills the field.
        pixelField_->setText(QString::number(size.pixels()));
        sizeShown_ = size.pixels();
    }
    {
        // Without the blocker, setValue() would emit valueChanged and write the rounded position
        // back. A character size of 125% sits at position 12 (125 / 10), and the handler would
        // turn it into 120%. The braces end the block right after the call, so the user's next
        // move is heard.
        const QSignalBlocker quiet(characterSlider_);
        characterSlider_->setValue(pet.petCharacterPercent.get() / petCharacterStep);
    }
    // Takes the exact percent from the model, so 125% reads as such although the slider rests at
    // the 120% position.
    characterLabel_->setText(QString::number(pet.petCharacterPercent.get()) + QStringLiteral("%"));
    {
        // Silenced for the same reason: 63% would sit at position 12 (63 / 5) and be written back
        // as 60%.
        const QSignalBlocker quiet(speedSlider_);
        speedSlider_->setValue(pet.petAnimationSpeedPercent.get() / petSpeedStep);
    }
    speedLabel_->setText(QString::number(pet.petAnimationSpeedPercent.get()) + QStringLiteral("%"));
    motion_->setChosen(int(PetMotions::allCases().indexOf(pet.petMotion())));
}
