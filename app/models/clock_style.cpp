// The clock style's raw values, labels and loading.
#include "models/clock_style.h"

#include <QStringList>
#include <algorithm>

namespace clock_style {

// Turns the clock choice into its stored text and its picker label, reads a stored text back, and
// rewrites a server time for display. Reading back compares against what rawValue writes, so the
// two directions cannot drift apart, and load puts twelve-hour in place of an absent or unknown
// text. The formatter checks the shape, then the digits, then the range, and hands the input back
// at the first check that fails.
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

QString format(ClockStyle style, const QString& time) {
    if (style != ClockStyle::twelveHour) return time;
    const QStringList pieces = time.split(QLatin1Char(':'));
    if (pieces.size() != 2 || pieces[1].size() != 2 || pieces[0].isEmpty() || pieces[0].size() > 2) return time;
    // Checked by hand because toInt also takes a sign: "+5" would otherwise pass as an hour.
    const auto isDigits = [](const QString& text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!isDigits(pieces[0]) || !isDigits(pieces[1])) return time;
    const int hour = pieces[0].toInt();
    const int minute = pieces[1].toInt();
    if (hour > 23 || minute > 59) return time;
    // Hours 0 and 12 both leave remainder 0 and show as 12, so "00:05" becomes "12:05 AM" and
    // "13:02" becomes "1:02 PM".
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

}  // namespace clock_style
