#pragma once
// The user's choice between a 12-hour and a 24-hour clock for meeting times, as stored in the
// preferences under "kiv.clockStyle" by its raw value.

#include <QLocale>
#include <QString>
#include <array>
#include <optional>

enum class ClockStyle { twelveHour, twentyFourHour };

namespace clock_style {

inline const QString defaultsKey = QStringLiteral("kiv.clockStyle");
inline constexpr std::array<ClockStyle, 2> allCases{ClockStyle::twelveHour, ClockStyle::twentyFourHour};

QString rawValue(ClockStyle style);
// What the settings picker shows: "12-hour (1:02 PM)" or "24-hour (13:02)".
QString label(ClockStyle style);
// The case of exactly that raw value, else none.
std::optional<ClockStyle> fromRawValue(const QString& raw);
// The clock the locale writes its times with: twelve-hour where its short time carries an AM/PM
// marker ("h:mm AP" in en_US), else twenty-four-hour ("HH:mm" in de_DE).
ClockStyle localeDefault(const QLocale& locale);
// The stored choice; the locale's own clock when nothing usable is stored, so that meeting times
// read as the other times of the app do until the user chooses.
ClockStyle load(const std::optional<QString>& stored, const QLocale& locale = QLocale());
// A server clock text ("13:02", 24-hour) as the style shows it: "1:02 PM" on the 12-hour clock,
// the same in every locale. A text that is not an hour and two-digit minute in range, and every
// text on the 24-hour clock, comes back unchanged.
QString format(ClockStyle style, const QString& clock);

}  // namespace clock_style
