#pragma once
// What one helper run is asked to do.

#include <QByteArray>
#include <QStringList>
#include <optional>

struct HelperRequest {
    // The subcommand first, then each option name and its value as separate elements; passed
    // unchanged, nothing is quoted or added.
    QStringList arguments;
    // Seconds for the whole run; absent means no limit. Every caller states it.
    std::optional<double> timeoutSeconds;
    // Ask for the stable copy of the helper first (used while the app bundle is being replaced).
    bool preferStable = false;
    // Bulk text and secrets travel here, never in the arguments. Absent: the helper's standard
    // input is the null device.
    std::optional<QByteArray> standardInput;

    QString subcommand() const { return arguments.value(0); }
};
