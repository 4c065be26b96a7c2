#pragma once
// The application's picture of the Fireflies import: the outside recorders found on this machine,
// the state of the Fireflies key as the server reports it, and the import's status with every
// sentence the import pane shows for it, so that the views hold no wording of their own. Each is
// built from one reply and never changes; a missing or mistyped key gives its default.

#include <QList>
#include <QString>
#include <optional>

#include "models/json/json_value.h"
#include "models/meetings/merge_route_state.h"

struct MeetingRecorder {
    QString id;  // never empty
    QString name;
    QString bundleId;
    bool installed = false;

    // A recorder only for an object with a non-empty string "id"; a missing name is the id
    // capitalised word by word.
    static std::optional<MeetingRecorder> decode(const JSONValue& value);

    bool operator==(const MeetingRecorder&) const = default;
};

// Holds what the server says about its key, never the key itself.
struct FirefliesKeyState {
    bool configured = false;
    QString source = QStringLiteral("none");  // "env" when the key comes from the server's environment
    QString savedAt;
    QString validatedAt;
    QString lastCheck;  // the "state" of the server's "lastCheck"
    QString lastCheckAt;
    bool routeAbsent = false;

    FirefliesKeyState() = default;
    explicit FirefliesKeyState(const JSONObject& details);

    QString summary() const;
    // The stored key was refused by Fireflies: the user has to paste another.
    bool needsNewKey() const;

    bool operator==(const FirefliesKeyState&) const = default;
};

struct FirefliesPlanCap {
    QString id;  // "free", "pro", "business" or the server's own
    QString label;
    std::optional<qint64> calls;  // calls a day; none means no daily limit

    bool operator==(const FirefliesPlanCap&) const = default;
};

struct MeetingImportState {
    static inline const QList<qint64> fallbackWindowOptions{7, 30, 90};
    static inline const QList<FirefliesPlanCap> fallbackPlanCaps{
        {QStringLiteral("free"), QStringLiteral("Free"), 50},
        {QStringLiteral("pro"), QStringLiteral("Pro"), 500},
        {QStringLiteral("business"), QStringLiteral("Business"), std::nullopt},
    };

    bool routeAbsent = false;
    QString state = QStringLiteral("idle");  // always "idle" when the route is absent
    MeetingEngineMode mode = MeetingEngineMode::imports;
    bool running = false;
    bool keyConfigured = false;
    bool keepImporting = false;
    QString planCap = QStringLiteral("free");
    qint64 windowDays = 30;
    // Always holds windowDays, so a window picker always has a selection.
    QList<qint64> windowOptions = fallbackWindowOptions;
    // Always holds a plan with the id planCap, so a plan picker always has a selection.
    QList<FirefliesPlanCap> planCaps = fallbackPlanCaps;
    qint64 imported = 0;
    qint64 vendorSeen = 0;
    qint64 retryable = 0;
    qint64 budgetCalls = 0;
    std::optional<qint64> budgetCap;  // none: no daily limit
    std::optional<qint64> budgetRemaining;
    qint64 lastRunWritten = 0;
    QString lastRunFinishedAt;
    QString nextAttemptAt;

    MeetingImportState() = default;
    // From the details of a status or a settings reply.
    explicit MeetingImportState(const JSONObject& details);

    QString headline() const;
    QString guidance() const;
    QString budgetLine() const;
    QString planCapLine() const;
    // The server itself brings the Fireflies meetings in (the key and run cards show only then);
    // otherwise the user's own pipeline does.
    bool importsHere() const { return mode == MeetingEngineMode::imports; }

    bool operator==(const MeetingImportState&) const = default;
};
