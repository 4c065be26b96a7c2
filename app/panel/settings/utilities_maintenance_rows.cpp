// The utilities card's maintenance, folder, tool and diagnostics rows, launch at login and the
// "Advanced" group.
#include "panel/settings/utilities_maintenance_rows.h"

#include <QComboBox>

#include "controller/controller_model.h"
#include "design/buttons/kiv_fold_header.h"
#include "panel/widgets/panel_card.h"
#include "panel/widgets/panel_wheel_turns.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/settings/utilities_card_parts.h"

namespace {

// Builds the lower rows of the card from a snapshot of the model. The card calls currentInputs,
// compares the result with what it last drew, and on a difference hands it to rows and
// advancedGroup, which make all their widgets anew. Clicks go straight to the model's command
// objects, and what they change comes back through a later snapshot. The one state kept here is
// whether "Advanced" is open, so flipping it has to be followed by the redraw callback.
const QString meetingsLibraryHelp = QStringLiteral(
    "Choose your existing meetings folder. Kiv also recognizes a parent containing several custom-named meeting "
    "folders.");
const QString kivDataHelp = QStringLiteral(
    "Choose a folder of markdown notes (memory/ or threads/), or a Kiv workspace with the Python bridge. This does "
    "not change the Work Folder or Meetings Library.");
const QString clockNote = QStringLiteral("How meeting times read in Meetings and Speakers.");
constexpr int advancedTopPadding = 6;
const QString copiedLabel = QStringLiteral("Copied");

// A copy confirmed on the button itself, at the width it had, so that nothing under the pointer
// moves and a second click lands on the same button again.
void confirmCopy(KivButton& button, const std::optional<QString>& note) {
    // Without a note the button keeps its own title, symbol and free width.
    if (!note) return;
    // Measured before the text changes: taken afterwards, the hint would be that of "Copied" and
    // the button would change width under the pointer.
    button.setFixedWidth(button.sizeHint().width());
    button.setText(copiedLabel);
    button.setSymbol(QStringLiteral("checkmark"));
    button.setToolTip(*note);
}

// The notice, where it is the confirmation of that copy.
std::optional<QString> copyNote(const std::optional<CoreNotice>& notice, const QString& confirmation) {
    // An empty optional never equals a plain value, so the text is read only when there is a
    // notice. Any other notice gives no note, and the next drawing shows the ordinary button
    // again.
    return notice == confirmation ? std::optional(notice->text) : std::nullopt;
}

}  // namespace

// Only stores what it is given: the card passes itself while it is still being constructed, so
// neither the card nor the redraw may be used here.
UtilitiesMaintenanceRows::UtilitiesMaintenanceRows(ControllerModel& model, QWidget& card, std::function<void()> redraw)
    : model_(model), card_(card), redraw_(std::move(redraw)) {}

// The fold's state is part of the snapshot because the card skips drawing when the snapshot equals
// the last one. Whatever else the rows come to depend on must be added here too, or its changes
// will not show.
UtilitiesMaintenanceRows::Inputs UtilitiesMaintenanceRows::currentInputs() const {
    const std::optional<CoreNotice> notice = model_.core().notice.get();
    return {utilities_rows::maintenanceRows(model_.core().status.get()),
            copyNote(notice, OperationRunner::tokenCopiedNotice),
            copyNote(notice, OperationRunner::reportCopiedNotice),
            model_.systemIntegration().launchAtLogin.get(),
            model_.desktopActions().cursorMissing(),
            model_.appearance().clockStyle.get(),
            advancedOpen_};
}

// The handlers capture the model's long-lived objects and nothing from the inputs, which belong to
// the caller and may be gone by the time of a click.
QList<QWidget*> UtilitiesMaintenanceRows::rows(const Inputs& inputs) {
    using utilities_card::labelledButton;
    const utilities_rows::MaintenanceRows& rules = inputs.maintenance;
    OperationRunner& operations = model_.operations();
    ServerSettingsCommands& settings = model_.serverSettings();
    DesktopActions& desktop = model_.desktopActions();
    // Only the pointer to the command is captured, so it must be a string literal or something
    // else that outlives the button.
    auto performs = [this, &operations](KivButton* button, const char* command) {
        QObject::connect(button, &QAbstractButton::clicked, &card_,
                [&operations, command] { operations.perform(QString::fromLatin1(command)); });
        return button;
    };
    // The card is the connection's context, since this class is not a QObject; the connection ends
    // with the button or the card, whichever goes first.
    auto calls = [this](KivButton* button, std::function<void()> action) {
        QObject::connect(button, &QAbstractButton::clicked, &card_, std::move(action));
        return button;
    };

    KivButton* repair = performs(labelledButton(QStringLiteral("Repair Managed Runtime"),
                                                QStringLiteral("wrench.and.screwdriver")), "repair");
    repair->setEnabled(rules.repairManagedEnabled);
    QList<QWidget*> repairItems{repair};
    if (rules.repairWhisperShown)
        repairItems.append(performs(labelledButton(QStringLiteral("Repair Whisper"),
                                                   QStringLiteral("waveform.badge.exclamationmark")), "restart-whisper"));

    KivButton* workFolder = calls(labelledButton(QStringLiteral("Work Folder"), QStringLiteral("folder")),
                                  [&settings] { settings.selectWorkFolder(); });
    workFolder->setToolTip(rules.workFolderHelp);
    KivButton* library = calls(labelledButton(QStringLiteral("Meetings Library"), QStringLiteral("calendar")),
                               [&settings] { settings.selectOperationsFolder(); });
    library->setToolTip(meetingsLibraryHelp);
    KivButton* kivData = calls(labelledButton(QStringLiteral("Kiv Data"), QStringLiteral("externaldrive.badge.icloud")),
                               [&settings] { settings.selectContextFolder(); });
    kivData->setToolTip(kivDataHelp);
    // One rule switches all three folder buttons, and Create Folders below follows it as well once
    // it is shown.
    for (KivButton* folderButton : {workFolder, library, kivData}) folderButton->setEnabled(rules.foldersEnabled);
    QList<QWidget*> notesItems{kivData};
    if (rules.createFoldersShown) {
        KivButton* create = performs(labelledButton(QStringLiteral("Create Folders"), QStringLiteral("folder.badge.plus")),
                                     "create-context-folders");
        create->setEnabled(rules.foldersEnabled);
        create->setToolTip(rules.createFoldersHelp);
        notesItems.append(create);
    }
    // The location is held to one line and shortened in the middle, so that a long one keeps both
    // its beginning and its end in view.
    if (rules.locationLine) {
        auto* location = new PanelLabel(*rules.locationLine, panel_type::caption2(), PanelTone::secondary);
        location->setMaxLines(1);
        location->setElidesInMiddle(true);
        location->setSelectable(true);
        notesItems.append(location);
    }

    KivButton* token = performs(labelledButton(QStringLiteral("Copy Pairing Token"), QStringLiteral("key")), "token");
    token->setEnabled(rules.copyTokenEnabled);
    // Comes after the button has its full title and symbol, from which the kept width is measured.
    // The click stays connected, so pressing "Copied" performs the command again.
    confirmCopy(*token, inputs.tokenNote);
    KivButton* cursor = calls(labelledButton(QStringLiteral("Open Cursor"), QStringLiteral("chevron.left.forwardslash.chevron.right")),
                              [&desktop] { desktop.openCursor(); });
    // Off rather than refused where the editor is not on this computer; the tip says why.
    cursor->setEnabled(!inputs.cursorMissing);
    // The value is itself the reason shown in the tip; its absence means the button is enabled.
    if (inputs.cursorMissing) cursor->setToolTip(*inputs.cursorMissing);
    QWidget* toolRow = utilities_card::row({cursor, token});
    KivButton* report = performs(labelledButton(QStringLiteral("Copy Report"), QStringLiteral("doc.on.doc")), "report");
    confirmCopy(*report, inputs.reportNote);
    QWidget* diagnostics = utilities_card::row(
        {report,
         calls(labelledButton(QStringLiteral("Open Logs"), QStringLiteral("doc.text.magnifyingglass")),
               [&desktop] { desktop.openLogs(); }),
         calls(labelledButton(QStringLiteral("Health"), QStringLiteral("heart.text.square")),
               [&desktop] { desktop.openHealth(); })});

    QCheckBox* login = panelToggle(QStringLiteral("Launch Kiv Control at login"), panel_type::caption(),
                                   inputs.launchAtLogin);
    // Connected after the switch has its initial state. The toggled signal also fires for changes
    // made in code, so connecting earlier could turn a mere drawing into a write of the login
    // setting.
    QObject::connect(login, &QCheckBox::toggled, &card_,
                     [this](bool on) { model_.systemIntegration().setLaunchAtLogin(on); });

    QList<QWidget*> rows{utilities_card::row(repairItems), utilities_card::row({workFolder, library}),
                         utilities_card::row(notesItems), toolRow, diagnostics};
    rows << new PanelDivider << login;
    return rows;
}

// The header is built in both states, but the clock picker and the recovery buttons exist only
// while the group is open.
QWidget* UtilitiesMaintenanceRows::advancedGroup(const Inputs& inputs) {
    KivButton* disclosure = kivFoldHeader(QStringLiteral("Advanced"), KivTextButtonStyle{});
    disclosure->setFont(panel_type::caption());
    kivShowFoldOpen(*disclosure, inputs.advancedOpen);
    QObject::connect(disclosure, &QAbstractButton::clicked, &card_, [this] {
        // Flipped before the redraw, which takes a new snapshot: the other way round the card
        // would find nothing changed and draw nothing. The redraw also replaces this header, so it
        // stays the last step.
        advancedOpen_ = !advancedOpen_;
        redraw_();
    });
    // Open or shut, the header stands at one place in the group, so that the keyboard on it stays
    // on the header drawn in its stead.
    if (!inputs.advancedOpen) return utilities_card::stacked({utilities_card::row({disclosure})}, 0);

    auto* clock = new QComboBox;
    clock->setFont(panel_type::caption());
    letWheelTurnsScrollPast(*clock);
    // The label is what the user reads, and the raw value travels as item data, so a choice is
    // recognised without depending on the wording.
    for (const ClockStyle style : clock_style::allCases)
        clock->addItem(clock_style::label(style), clock_style::rawValue(style));
    {
        const QSignalBlocker quiet(clock);
        // Showing the current style is not a choice: the handler below listens to activated, which
        // only the user sets off. A style missing from the list would give -1 and leave the picker
        // blank.
        clock->setCurrentIndex(clock->findData(clock_style::rawValue(inputs.clockStyle)));
    }
    QObject::connect(clock, &QComboBox::activated, &card_, [this, clock](int index) {
        // Item data that names no known style is ignored, leaving the setting as it was.
        if (const auto style = clock_style::fromRawValue(clock->itemData(index).toString()))
            model_.appearance().setClockStyle(*style);
    });
    QWidget* clockRow = utilities_card::row({new PanelLabel(QStringLiteral("Clock"), panel_type::caption(),
                                                            PanelTone::primary), clock});
    // The group is stacked with no spacing, so the gaps come from the rows themselves: 6 above the
    // clock row, none between it and its note, 6 above the recovery buttons.
    clockRow->setContentsMargins(0, advancedTopPadding, 0, 0);

    OperationRunner& operations = model_.operations();
    KivButton* rollback = utilities_card::plainButton(QStringLiteral("Rollback Server"));
    QObject::connect(rollback, &QAbstractButton::clicked, &card_,
                     [&operations] { operations.perform(QStringLiteral("rollback")); });
    KivButton* reconcile = utilities_card::plainButton(QStringLiteral("Reconcile Change"));
    QObject::connect(reconcile, &QAbstractButton::clicked, &card_,
                     [&operations] { operations.perform(QStringLiteral("reconcile")); });
    KivButton* guide = utilities_card::plainButton(QStringLiteral("Setup Guide"));
    QObject::connect(guide, &QAbstractButton::clicked, &card_, [this] { model_.desktopActions().openSetupGuide(); });
    QWidget* recovery = utilities_card::row({rollback, reconcile, guide});
    recovery->setContentsMargins(0, advancedTopPadding, 0, 0);

    // The header is wrapped in its own row and comes first, exactly as in the closed group, which
    // gives it the same path from the holder down in both states.
    return utilities_card::stacked(
        {utilities_card::row({disclosure}), clockRow, utilities_card::explanation(clockNote), recovery}, 0);
}
