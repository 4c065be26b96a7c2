// The clock style's raw values, labels and loading.
#include "models/time/clock_style.h"

#include <QStringList>

#include "models/json/lenient_fields.h"

namespace clock_style {

QString rawValue(ClockStyle style) {
    // These texts are what fromRawValue matches, so changing one makes choices stored earlier fall
    // back to the locale's clock.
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

ClockStyle localeDefault(const QLocale& locale) {
    // Qt writes the marker as AP or ap, so case is ignored.
    return locale.timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive)
               ? ClockStyle::twelveHour
               : ClockStyle::twentyFourHour;
}

ClockStyle load(const std::optional<QString>& stored, const QLocale& locale) {
    const std::optional<ClockStyle> chosen = stored ? fromRawValue(*stored) : std::nullopt;
    // A missing choice and an unknown raw value both arrive here as nullopt.
    return chosen.value_or(localeDefault(locale));
}

QString format(ClockStyle style, const QString& clock) {
    if (style == ClockStyle::twentyFourHour) return clock;
    const QStringList pieces = clock.split(QLatin1Char(':'));
    if (pieces.size() != 2) return clock;
    const QString& hourText = pieces.at(0);
    const QString& minuteText = pieces.at(1);
    // The hour may have one or two digits, the minute exactly two: "9:05" goes on, "9:5" comes
    // back as it is.
    if (minuteText.size() != 2 || hourText.isEmpty() || hourText.size() > 2) return clock;
    const std::optional<qint64> hour = lenient_fields::decimalInteger(hourText);
    const std::optional<qint64> minute = lenient_fields::decimalInteger(minuteText);
    // Length alone would let "24:00" or "12:75" through.
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return clock;
    // Hours 0 and 12 both leave remainder 0 and show as 12: "00:05" becomes "12:05 AM", while 13 %
    // 12 turns "13:02" into "1:02 PM".
    const qint64 shownHour = *hour % 12 == 0 ? 12 : *hour % 12;
    const QLatin1String marker = *hour >= 12 ? QLatin1String("PM") : QLatin1String("AM");
    // The minute is a number by now, so it is padded again to keep the zero of "02".
    return QStringLiteral("%1:%2 %3").arg(shownHour).arg(*minute, 2, 10, QLatin1Char('0')).arg(marker);
}

}  // namespace clock_style
