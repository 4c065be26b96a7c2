// The doctor symbols and the launcher's chip marks.
#include "panel/widgets/settings_card_marks.h"

namespace {

// Picks the marks from the arguments alone, as plain values, with no widget or state kept between
// calls.
constexpr qint64 largestShownCount = 99;

}  // namespace

DoctorStateIcon doctorStateIcon(const QString& state) {
    if (state == QLatin1String("ok")) return {QStringLiteral("checkmark.circle.fill"), PanelTone::green};
    if (state == QLatin1String("error")) return {QStringLiteral("xmark.circle.fill"), PanelTone::red};
    // An empty state or one in another case, such as "OK", ends here too.
    return {QStringLiteral("exclamationmark.triangle.fill"), PanelTone::amber};
}

// A number that is present, even 0, gives a badge and leaves the dot off whatever `dot` says.
ActivityChipMark activityChipMark(std::optional<qint64> number, bool dot) {
    ActivityChipMark mark;
    if (number) {
        mark.badge = *number > largestShownCount ? QStringLiteral("99+") : QString::number(*number);
        mark.badgeAccessible = QString::number(*number) + QStringLiteral(" need you");
        return mark;
    }
    mark.dot = dot;
    return mark;
}
