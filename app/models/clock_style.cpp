// The clock style's raw values, labels and loading.
#include "models/clock_style.h"

namespace clock_style {

QString rawValue(ClockStyle style) {
    return style == ClockStyle::twelveHour ? QStringLiteral("twelveHour") : QStringLiteral("twentyFourHour");
}

QString label(ClockStyle style) {
    return style == ClockStyle::twelveHour ? QStringLiteral("12-hour (1:02 PM)") : QStringLiteral("24-hour (13:02)");
}

std::optional<ClockStyle> fromRawValue(const QString& raw) {
    for (const ClockStyle style : allCases)
        if (rawValue(style) == raw) return style;
    return std::nullopt;
}

ClockStyle load(const std::optional<QString>& stored) {
    if (!stored) return ClockStyle::twelveHour;
    return fromRawValue(*stored).value_or(ClockStyle::twelveHour);
}

}  // namespace clock_style
