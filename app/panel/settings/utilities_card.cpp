// The utilities card's frame, its upper half (tools and the server feature rows), and drawing.
#include "panel/settings/utilities_card.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/access/kiv_reading_order.h"
#include "design/buttons/kiv_choice_group.h"
#include "panel/widgets/column_widgets.h"
#include "panel/state/control_panel_state.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_card.h"
#include "panel/widgets/panel_wheel_turns.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/pet/pet_settings_card.h"
#include "panel/settings/hot_key_recorder_row.h"
#include "panel/settings/utilities_card_parts.h"

namespace {

const QString transcriptionExplanation = QStringLiteral(
    "Balanced is recommended. Max keeps Large-v3 resident for live commit and may use substantially more memory.");
const QString transcriptionUpdateNote =
    QStringLiteral("Update Server to 6.21.0 or newer to enable transcription tier controls.");

}  // namespace

UtilitiesCard::UtilitiesCard(ControllerModel& model, ControlPanelState& panelState, QWidget* parent)
    : QWidget(parent),
      model_(model),
      panelState_(panelState),
      column_(new QVBoxLayout),
      advanced_(new QVBoxLayout),
      maintenance_(model, *this, [this] { refresh(); }) {
    // The hot-key row and the session pet's card, between the maintenance rows and "Advanced", are
    // built once, so that the redrawing of the rows around them keeps a recording in progress, the
    // pet card's typed text and its open groups.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(spacing);
    // Each part that is drawn again has a holder of its own, so that the place of the keyboard in
    // it (the path of the focused widget from the holder down) leads to the control standing in
    // the focused one's stead: beside other parts, a part drawn again would move among them.
    const auto holderOf = [](QVBoxLayout* part) {
        auto* holder = new QWidget;
        holder->setLayout(part);
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(spacing);
        return holder;
    };
    outer->addWidget(holderOf(column_));
    outer->addWidget(new HotKeyRecorderRow(model));
    outer->addWidget(new PetSettingsCard(model, panelState));
    outer->addWidget(holderOf(advanced_));
    new ModelFollower(this,
                      {&model.core(), &model.localModels(), &model.systemIntegration(), &model.appearance(), &panelState},
                      [this] { refresh(); });
    refresh();
}

UtilitiesCard::Inputs UtilitiesCard::currentInputs() const {
    const ServerStatus& status = model_.core().status.get();
    const SettingsDrafts& drafts = panelState_.drafts.get();
    return {model_.core().busy(),
            utilities_rows::transcriptionBlock(status),
            utilities_rows::featureRows(status, drafts, model_.localModels().ollamaTags.get(),
                                        model_.localModels().ollamaTagsState.get()),
            drafts,
            maintenance_.currentInputs()};
}

void UtilitiesCard::refresh() {
    const Inputs inputs = currentInputs();
    if (drawn_ == inputs) return;
    drawn_ = inputs;
    // Every control, pickers and switches included, waits while an operation runs. Disabling the
    // control that holds the keyboard drops the focus: the card keeps where it was when the
    // operation began, and hands it back when the operation ends, unless the user has taken the
    // keyboard elsewhere meanwhile.
    if (inputs.busy && isEnabled() && isAncestorOf(QApplication::focusWidget())) {
        const QWidget* focused = QApplication::focusWidget();
        focusBeforeOperation_ = {KivPlace::take(this), QRect(focused->mapTo(this, QPoint()), focused->size())};
    }
    QList<ColumnWidget> widgets;
    for (QWidget* row : featureRows(inputs)) widgets.append({row});
    for (QWidget* row : maintenance_.rows(inputs.maintenance)) widgets.append({row});
    replaceColumnWidgets(column_, widgets);
    replaceColumnWidgets(advanced_, {{maintenance_.advancedGroup(inputs.maintenance)}});
    setEnabled(!inputs.busy);
    if (inputs.busy || !focusBeforeOperation_) return;
    if (!window()->focusWidget()) focusBeforeOperation_->place.restore(this);
    // The control may be gone by now (its row no longer offered, its Apply disabled by the work the
    // server runs): the keyboard goes on to the card's control after its place, which stays put in
    // the card when the status above the card grows.
    if (!window()->focusWidget())
        if (QWidget* next = kivStopAtOrAfter(this, focusBeforeOperation_->where)) next->setFocus(Qt::OtherFocusReason);
    focusBeforeOperation_.reset();
}

void UtilitiesCard::editDrafts(const std::function<void(SettingsDrafts&)>& change) {
    SettingsDrafts drafts = panelState_.drafts.get();
    change(drafts);
    if (drafts != panelState_.drafts.get()) panelState_.drafts.set(drafts);
}

QList<QWidget*> UtilitiesCard::featureRows(const Inputs& inputs) {
    OperationRunner& operations = model_.operations();
    KivButton* doctor = utilities_card::labelledButton(QStringLiteral("Run Doctor"), QStringLiteral("stethoscope"));
    connect(doctor, &QAbstractButton::clicked, this, [&operations] { operations.perform(QStringLiteral("doctor")); });
    KivButton* setup = utilities_card::labelledButton(QStringLiteral("Guided Setup"), QStringLiteral("terminal"));
    connect(setup, &QAbstractButton::clicked, this, [this] { panelState_.showGuidedSetupTier.set(true); });

    QList<QWidget*> rows{cardHeading(QStringLiteral("TOOLS")), utilities_card::row({doctor, setup})};
    if (QWidget* transcription = transcriptionRow(inputs)) rows.append(transcription);
    auto appendSwitches = [&](const QList<utilities_rows::SwitchRow>& switches) {
        for (const utilities_rows::SwitchRow& row : switches) {
            const bool isVideo = row.draft == &SettingsDrafts::selectedVideoUploadV2;
            rows.append(switchRow(row, isVideo && inputs.features.clearStrandedShown));
            rows.append(utilities_card::explanation(row.explanation));
        }
    };
    appendSwitches(inputs.features.switchesBeforeLocalModel);
    if (inputs.features.localModel) {
        rows.append(localModelRow(*inputs.features.localModel));
        rows.append(utilities_card::explanation(inputs.features.localModel->explanation));
    }
    appendSwitches(inputs.features.switchesAfterLocalModel);
    return rows;
}

QWidget* UtilitiesCard::transcriptionRow(const Inputs& inputs) {
    switch (inputs.transcription) {
    case utilities_rows::TranscriptionBlock::none:
        return nullptr;
    case utilities_rows::TranscriptionBlock::updateNote:
        return symbolCaption(QStringLiteral("arrow.down.circle"), transcriptionUpdateNote, panel_type::caption2(),
                             PanelTone::amber);
    case utilities_rows::TranscriptionBlock::picker:
        break;
    }
    QList<QWidget*> items{new PanelLabel(QStringLiteral("Transcription"), panel_type::caption(), PanelTone::primary)};
    const QStringList tiers{QStringLiteral("balanced"), QStringLiteral("max")};
    auto* tier = new KivChoiceGroup(QStringLiteral("Transcription"), utilities_card::rowSpacing);
    for (const QString& title : {QStringLiteral("Balanced"), QStringLiteral("Max")})
        tier->addChoice(panelButton(title, StatusControlSize::small));
    tier->setChosen(int(tiers.indexOf(inputs.drafts.selectedTranscriptionTier)));
    connect(tier, &KivChoiceGroup::picked, this, [this, tiers](int index) {
        editDrafts([&](SettingsDrafts& drafts) { drafts.selectedTranscriptionTier = tiers.at(index); });
    });
    items.append(tier);
    KivButton* apply = utilities_card::applyButton(QStringLiteral("Transcription"), inputs.features.transcriptionApplyEnabled);
    connect(apply, &QAbstractButton::clicked, this, [this] {
        model_.serverSettings().setTranscriptionTier(panelState_.drafts->selectedTranscriptionTier);
    });
    items.append(apply);
    QWidget* row = utilities_card::row(items);
    return utilities_card::stacked({row, utilities_card::explanation(transcriptionExplanation)});
}

QWidget* UtilitiesCard::switchRow(const utilities_rows::SwitchRow& row, bool withClearStranded) {
    QCheckBox* toggle = panelToggle(row.title, panel_type::caption(), panelState_.drafts.get().*row.draft);
    const auto draft = row.draft;
    connect(toggle, &QCheckBox::toggled, this,
            [this, draft](bool on) { editDrafts([draft, on](SettingsDrafts& drafts) { drafts.*draft = on; }); });
    KivButton* apply = utilities_card::applyButton(row.title, row.applyEnabled);
    const auto command = row.apply;
    connect(apply, &QAbstractButton::clicked, this,
            [this, draft, command] { (model_.serverSettings().*command)(panelState_.drafts.get().*draft); });
    QList<QWidget*> items{toggle, apply};
    if (withClearStranded) {
        KivButton* clear = panelButton(QStringLiteral("Clear stranded"), StatusControlSize::small);
        connect(clear, &QAbstractButton::clicked, this,
                [this] { panelState_.ask(PanelConfirmation::clearStrandedVideoUploads); });
        items.append(clear);
    }
    return utilities_card::row(items);
}

QWidget* UtilitiesCard::localModelRow(const utilities_rows::LocalModelRow& row) {
    auto* picker = new QComboBox;
    picker->setFont(panel_type::caption());
    letWheelTurnsScrollPast(*picker);
    for (const utilities_rows::LocalModelEntry& entry : row.entries) picker->addItem(entry.label, entry.value);
    {
        // Shown without writing: only the user's choice changes the draft.
        const QSignalBlocker quiet(picker);
        picker->setCurrentIndex(std::max(0, picker->findData(panelState_.drafts->selectedOllamaModel)));
    }
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        const QString value = picker->itemData(index).toString();
        editDrafts([&value](SettingsDrafts& drafts) { drafts.selectedOllamaModel = value; });
    });
    KivButton* apply = utilities_card::applyButton(QStringLiteral("Local model"), row.applyEnabled);
    connect(apply, &QAbstractButton::clicked, this, [this] {
        const QString tag = panelState_.drafts->selectedOllamaModel;
        model_.serverSettings().setOllamaModel(tag.isEmpty() ? std::nullopt : std::optional<QString>(tag));
    });
    return utilities_card::row(
        {new PanelLabel(QStringLiteral("Local model"), panel_type::caption(), PanelTone::primary), picker, apply});
}
