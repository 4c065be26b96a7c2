#pragma once
// The user's choice between a 12-hour and a 24-hour clock for meeting times, as stored in the
// preferences under "kiv.clockStyle" by its raw value.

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
// The stored choice; twelve-hour when nothing usable is stored.
ClockStyle load(const std::optional<QString>& stored);
// A server clock text ("13:02", 24-hour) as the style shows it: "1:02 PM" on the 12-hour clock,
// the same in every locale. A text that is not an hour and two-digit minute in range, and every
// text on the 24-hour clock, comes back unchanged.
QString format(ClockStyle style, const QString& clock);

}  // namespace clock_style
