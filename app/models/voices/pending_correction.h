#pragma once
// A correction of who spoke in a meeting as the server previewed it: what it renames, merges or
// removes, what it would change, and whether the server refuses it. It remembers the meeting it
// was previewed on, so that applying it can never reach another meeting opened in the meantime.

#include <QList>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

enum class CorrectionScope { thisMeeting, everywhere };

namespace correction_scope {
inline constexpr CorrectionScope allCases[] = {CorrectionScope::thisMeeting, CorrectionScope::everywhere};
QString rawValue(CorrectionScope scope);
// Exactly the two raw values, case-sensitive.
std::optional<CorrectionScope> fromRawValue(const QString& text);
QString label(CorrectionScope scope);
QString detail(CorrectionScope scope);
}  // namespace correction_scope

// The server's counts of the places a correction changes.
struct CorrectionSurfaces {
    qint64 sidecar = 0;
    qint64 attendees = 0;
    qint64 transcript = 0;

    // All zero for anything but an object; each missing or mistyped count is 0.
    static CorrectionSurfaces decode(const JSONValue& value);
    friend bool operator==(const CorrectionSurfaces&, const CorrectionSurfaces&) = default;
};

struct PendingCorrection {
    QString from;
    // Absent for a removal.
    std::optional<QString> to;
    CorrectionScope scope = CorrectionScope::thisMeeting;
    QString message;
    CorrectionSurfaces surfaces;
    std::optional<double> similarity;
    bool refused = false;
    bool forceable = false;
    bool proseStale = false;
    bool isNameAssignment = false;
    bool createsProfile = false;
    qint64 wouldRetract = 0;
    qint64 untraceable = 0;
    // The meeting and record the preview ran on; the application runs for them alone.
    QString sessionId;
    QString recordId;

    bool isDeattribution() const { return !to.has_value(); }
    QString id() const;
    friend bool operator==(const PendingCorrection&, const PendingCorrection&) = default;
};
