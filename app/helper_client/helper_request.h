#pragma once
// What one helper run is asked to do.

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <utility>

struct HelperRequest {
    // Every request is made here, so that a field added to it has one place to be given.
    HelperRequest(QStringList arguments, std::optional<double> timeoutSeconds,
                  std::optional<QByteArray> standardInput = std::nullopt)
        : arguments(std::move(arguments)), timeoutSeconds(timeoutSeconds), standardInput(std::move(standardInput)) {}

    // The subcommand first, then each option name and its value as separate elements; passed
    // unchanged, nothing is quoted or added.
    QStringList arguments;
    // Seconds for the whole run; absent means no limit. Every caller states it.
    std::optional<double> timeoutSeconds;
    // Bulk text and secrets travel here, never in the arguments. Absent: the helper's standard
    // input is the null device.
    std::optional<QByteArray> standardInput;
    // Ask for the stable copy of the helper first (used while the app bundle is being replaced).
    bool preferStable = false;

    QString subcommand() const { return arguments.value(0); }
};
