#pragma once
// What the update row at the top of the control panel shows: the update banner when an update
// waits, else the running version with a button that checks the feed now (or "Checking…" while
// that check runs).

#include <QString>

#include "controller/updates/app_update_info.h"

struct VersionRowContent {
    static inline const QString checkingText = QStringLiteral("Checking…");
    static inline const QString checkTitle = QStringLiteral("Check for updates");

    // "Kiv Control " and the running version.
    QString versionText;
    // A check started from the row runs: "Checking…" stands in place of the button.
    bool checking = false;
    // The check button can be pressed (no foreground operation runs).
    bool checkEnabled = true;

    bool operator==(const VersionRowContent&) const = default;
};

// The row shows the update banner rather than the version row.
bool updateRowShowsBanner(const AppUpdateInfo& update);

VersionRowContent versionRowContent(const QString& currentVersion, bool updateCheckInFlight, bool busy);
