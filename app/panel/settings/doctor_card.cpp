// The doctor card's rows.
#include "panel/settings/doctor_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>

#include "controller/controller_model.h"
#include "panel/widgets/column_widgets.h"
#include "controller/core/model_follower.h"
#include "models/status/server_state_words.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/widgets/settings_card_marks.h"
#include "panel/settings/utilities_rows.h"

namespace {

constexpr double symbolSide = 13;

const QString detailSeparator = QStringLiteral(" \u00B7 ");
const QString runRepair = detailSeparator + QStringLiteral("run Repair");

const QString runtimeOwnership = QStringLiteral("Runtime ownership");

// The state word of "ownerConflict · The server's ports are held by …".
QString stateWord(const QString& detail) {
    const qsizetype cause = detail.indexOf(detailSeparator);
    return cause < 0 ? detail : detail.left(cause);
}

// "ownerConflict · The server's ports are held by …": the state in the status card's words, and
// the cause the Doctor names after it kept as it is.
QString runtimeOwnershipText(const QString& detail) {
    return server_state_words::runtimeStateLabel(stateWord(detail)) + detail.mid(stateWord(detail).size());
}

// Where the panel now shows the server in another state than the report found it in, the sentence
// that says the report is from before: a report left open would otherwise go on saying, under a
// notice of the state now, what no longer holds.
std::optional<QString> olderReportNotice(const QList<DoctorCheck>& checks, const ServerStatus& status) {
    if (status.runtimeState.isEmpty()) return std::nullopt;
    for (const DoctorCheck& check : checks) {
        if (check.name != runtimeOwnership) continue;
        const QString found = stateWord(check.detail);
        if (found.isEmpty() || found == status.runtimeState) return std::nullopt;
        return QStringLiteral("Checked while the server was \u201C%1\u201D; it is now \u201C%2\u201D. "
                              "Run Doctor again to check it as it is.")
            .arg(server_state_words::runtimeStateLabel(found), server_state_words::runtimeStateLabel(status.runtimeState));
    }
    return std::nullopt;
}

// The doctor names the runtime state as the helper does; the card says it as the status card does.
// Its advice to run Repair stands only while "Repair Managed Runtime" can run: before anything is
// installed the recovery controller is "Not installed", as the status card's Recovery row says.
QString detailText(const DoctorCheck& check, const ServerStatus& status) {
    if (check.name == runtimeOwnership) return runtimeOwnershipText(check.detail);
    if (check.name == QLatin1String("Recovery controller") && check.detail.endsWith(runRepair) &&
        !utilities_rows::maintenanceRows(status).repairManagedEnabled)
        return server_state_words::nothingInstalled(status) ? server_state_words::recoveryLabel(status)
                                                           : check.detail.chopped(runRepair.size());
    return check.detail;
}

QWidget* checkRow(const DoctorCheck& check, const ServerStatus& status) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DoctorCard::spacing);
    const DoctorStateIcon icon = doctorStateIcon(check.state);
    layout->addWidget(panelSymbol(icon.symbol, icon.tone, symbolSide), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QFont nameFont = panel_type::caption();
    nameFont.setWeight(QFont::DemiBold);
    texts->addWidget(new PanelLabel(check.name, nameFont, PanelTone::primary));
    auto* detail = new PanelLabel(detailText(check, status), panel_type::caption2(), PanelTone::secondary);
    detail->setSelectable(true);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    return row;
}

}  // namespace

DoctorCard::DoctorCard(ControllerModel& model, QWidget* parent) : KivCard(spacing, parent), model_(model) {
    new ModelFollower(this, {&model.core()}, [this] { refresh(); });
    refresh();
}

void DoctorCard::refresh() {
    const QList<DoctorCheck>& checks = model_.core().doctorChecks.get();
    const ServerStatus& status = model_.core().status.get();
    QList<ColumnWidget> widgets{{cardHeading(QStringLiteral("DOCTOR"))}};
    if (const auto notice = olderReportNotice(checks, status)) {
        const DoctorStateIcon icon = doctorStateIcon(QStringLiteral("warning"));
        widgets.append({symbolCaption(icon.symbol, *notice, panel_type::caption2(), icon.tone)});
    }
    for (const DoctorCheck& check : checks) widgets.append({checkRow(check, status)});
    replaceColumnWidgets(column(), widgets);
}
