// The doctor card's rows.
#include "panel/settings/doctor_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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

// "ownerConflict · The server's ports are held by …": the state in the status card's words, and
// the cause the Doctor names after it kept as it is.
QString runtimeOwnershipText(const QString& detail) {
    const qsizetype cause = detail.indexOf(detailSeparator);
    if (cause < 0) return server_state_words::runtimeStateLabel(detail);
    return server_state_words::runtimeStateLabel(detail.left(cause)) + detail.mid(cause);
}

// The doctor names the runtime state as the helper does; the card says it as the status card does.
// Its advice to run Repair stands only while "Repair Managed Runtime" can run: before anything is
// installed the recovery controller is "Not installed", as the status card's Recovery row says.
QString detailText(const DoctorCheck& check, const ServerStatus& status) {
    if (check.name == QLatin1String("Runtime ownership")) return runtimeOwnershipText(check.detail);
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
    QList<ColumnWidget> widgets{{cardHeading(QStringLiteral("DOCTOR"))}};
    for (const DoctorCheck& check : model_.core().doctorChecks.get())
        widgets.append({checkRow(check, model_.core().status.get())});
    replaceColumnWidgets(column(), widgets);
}
