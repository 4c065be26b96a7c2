// Choosing the footer's server half.
#include "panel/panel_footer_label.h"

QString footerLabel(const QString& controllerVersion, const ServerStatus& status) {
    const QString controller = QStringLiteral("Kiv Control ") + controllerVersion;
    const QString separator = QStringLiteral("  \u2022  ");
    // Only an absent running version falls back; an empty one is taken as it is (and then says
    // nothing useful, so the other two lines apply).
    const std::optional<QString> server = status.version ? status.version : status.installedVersion;
    if (server && !server->isEmpty())
        return controller + separator + QStringLiteral("Server ") + *server + QStringLiteral(" (npm latest)");
    if (status.runtimeState == QLatin1String("managedInPlace"))
        return controller + separator + QStringLiteral("Server self-managed");
    return controller + separator + QStringLiteral("Server not installed");
}
