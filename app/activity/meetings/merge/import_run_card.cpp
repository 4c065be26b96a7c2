// The import run card.
#include "activity/meetings/merge/import_run_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "activity/meetings/merge/import_pane_rules.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_chip_flow_layout.h"
#include "design/look/kiv_type.h"

namespace {

// Puts the items in when they differ from the shown ones, then selects the data; the user's
// pick never stays unless the model holds it.
void importRunSync(QComboBox* picker, const QList<std::pair<QString, QVariant>>& items, const QVariant& selected) {
    // Refilling and selecting would otherwise emit currentIndexChanged for a change the user did
    // not make. Signals come back when this goes out of scope.
    const QSignalBlocker quiet(picker);
    bool same = picker->count() == items.size();
    // The loop stops at the first difference and does not start when the counts differ. Title and
    // data both count, so a plan with a new label but the same id still refills the picker.
    for (int index = 0; same && index < items.size(); ++index)
        same = picker->itemText(index) == items.at(index).first && picker->itemData(index) == items.at(index).second;
    if (!same) {
        picker->clear();
        for (const auto& [title, data] : items) picker->addItem(title, data);
    }
    // findData() gives -1 when no item holds the data, and index -1 leaves the picker with nothing
    // selected instead of a wrong choice.
    picker->setCurrentIndex(picker->findData(selected));
}

}  // namespace

// Wires the controls along two paths: the window goes straight into the model, while the plan and
// the switch go out as settings requests. The handlers use activated and clicked, which Qt emits
// for user actions and not when render() sets a value, so a redraw cannot send a request.
ImportRunCard::ImportRunCard(ControllerModel& model, QWidget* parent) : MergeCard(9, parent), model_(model) {
    setObjectName(QStringLiteral("importRunCard"));
    QVBoxLayout* column = this->column();
    column->addWidget(mergeCaption(QStringLiteral("BRING THEM IN"), 9.5, 1.2, this));
    auto* controls = new QWidget(this);
    auto* flow = new ChipFlowLayout(controls, 8);
    window_ = new QComboBox(controls);
    window_->setAccessibleName(QStringLiteral("How far back"));
    window_->setMaximumWidth(160);
    plan_ = new QComboBox(controls);
    plan_->setAccessibleName(QStringLiteral("Plan"));
    plan_->setMaximumWidth(130);
    importNow_ = new KivButton(QStringLiteral("Import now"), KivQuietButtonStyle{}, controls);
    flow->addWidget(window_);
    flow->addWidget(plan_);
    flow->addWidget(importNow_);
    column->addWidget(controls);
    planLine_ = mergeText(QString(), KivType::body(10.5), sessionsTertiaryColor(), this);
    column->addWidget(planLine_);
    keepImporting_ = new QCheckBox(QStringLiteral("Keep bringing in new meetings"), this);
    keepImporting_->setFont(KivType::body(11.5));
    column->addWidget(keepImporting_);
    budgetLine_ = mergeText(QString(), KivType::body(10.5), sessionsTertiaryColor(), this);
    column->addWidget(budgetLine_);
    seeSuggestions_ = new KivButton(QStringLiteral("See suggested merges"), KivQuietButtonStyle{}, this);
    column->addWidget(seeSuggestions_, 0, Qt::AlignLeft);

    MeetingImportActions* imports = &model.meetingImport();
    connect(window_, &QComboBox::activated, this, [this, imports](int index) {
        // Each item carries its day count as data, so picking "Last 30 days" stores 30 and the
        // title is never parsed.
        imports->meetingImportWindow.set(window_->itemData(index).toLongLong());
    });
    connect(plan_, &QComboBox::activated, this, [this, imports](int index) {
        // Read before render(), which puts the model's plan back and may refill the picker, after
        // which the index could point to another item.
        const QString plan = plan_->itemData(index).toString();
        // The server's plan stays shown until the settings reply is stored.
        render();
        // Only the plan is given here. The empty first value stands for the switch, which this
        // request leaves out.
        imports->setMeetingImportSettings(std::nullopt, plan);
    });
    // Qt has already flipped the box when this runs. If the model says off and the user clicks,
    // checked is true, render() sets the box back to off, and true is sent.
    connect(keepImporting_, &QCheckBox::clicked, this, [this, imports](bool checked) {
        render();
        imports->setMeetingImportSettings(checked, std::nullopt);
    });
    connect(importNow_, &KivButton::clicked, this, [imports] { imports->runMeetingImport(); });
    connect(seeSuggestions_, &KivButton::clicked, this,
            [&model] { model.meetingSuggestions().openMeetingSuggestions(); });
    new ModelFollower(this, {imports}, [this] { render(); });
    render();
}

// Takes every shown value from the model, so a choice the model does not hold disappears at the
// next redraw.
void ImportRunCard::render() {
    const MeetingImportActions& imports = model_.meetingImport();
    const MeetingImportState& state = imports.meetingImport.get();
    QList<std::pair<QString, QVariant>> windows;
    // Title and data come from the same number: 30 gives "Last 30 days" with 30 behind it. The
    // data type matches the stored window, which findData() has to compare it with.
    for (const qint64 days : state.windowOptions) windows.append({importWindowTitle(days), QVariant(days)});
    importRunSync(window_, windows, QVariant(imports.meetingImportWindow.get()));
    QList<std::pair<QString, QVariant>> plans;
    for (const FirefliesPlanCap& plan : state.planCaps) plans.append({plan.label, QVariant(plan.id)});
    importRunSync(plan_, plans, QVariant(state.planCap));

    const bool keyConfigured = imports.firefliesKey->configured;
    // Two separate conditions block the button: an import running on the server, and a load or run
    // started from here.
    importNow_->setEnabled(importNowEnabled(keyConfigured, state.running, imports.meetingImportLoading.get()));
    planLine_->setText(state.planCapLine());
    {
        // Keeps the redraw from emitting toggled. The braces end the block as soon as the box is
        // set.
        const QSignalBlocker quiet(keepImporting_);
        keepImporting_->setChecked(state.keepImporting);
    }
    // The switch needs only a key, so unlike "Import now" it stays usable during an import.
    keepImporting_->setEnabled(keyConfigured);
    budgetLine_->setText(state.budgetLine());
    // Hidden at 0 imported meetings and shown from 1 on.
    seeSuggestions_->setVisible(state.imported > 0);
}
