// The update row's choice of form and its version row's texts.
#include "panel/updates/update_row_content.h"

bool updateRowShowsBanner(const AppUpdateInfo& update) {
    return update.shouldSurface();
}

VersionRowContent versionRowContent(const QString& currentVersion, bool updateCheckInFlight, bool busy) {
    return {QStringLiteral("Kiv Control ") + currentVersion, updateCheckInFlight, !busy};
}
