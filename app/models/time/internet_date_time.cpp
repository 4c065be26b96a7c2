// A hand-written reader of the internet date-time form: cheaper than QDateTime's parser (the
// session list sorts by it) and exact about what it accepts.
#include "models/time/internet_date_time.h"

#include <QTimeZone>

namespace {

// The value of `count` ASCII digits at `position`; -1 when one of them is not a digit.
int digitsAt(QStringView text, qsizetype position, int count) {
    if (position + count > text.size()) return -1;
    int value = 0;
    for (int index = 0; index < count; ++index) {
        const char16_t character = text[position + index].unicode();
        if (character < u'0' || character > u'9') return -1;
        value = value * 10 + (character - u'0');
    }
    return value;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
qint64 daysFromCivil(qint64 year, unsigned month, unsigned day) {
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<qint64>(dayOfEra) - 719468;
}

}  // namespace

namespace internet_date_time {

std::optional<qint64> parseMilliseconds(QStringView text) {
    // yyyy-mm-ddThh:mm:ss is 19 characters; the shortest zone is "Z".
    if (text.size() < 20) return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    if (day > daysInMonth(year, month)) return std::nullopt;

    qsizetype position = 19;
    int milliseconds = 0;
    if (text[position] == u'.') {
        ++position;
        const qsizetype firstDigit = position;
        int scale = 100;
        while (position < text.size() && text[position] >= u'0' && text[position] <= u'9') {
            milliseconds += scale * (text[position].unicode() - u'0');
            scale /= 10;
            ++position;
        }
        if (position == firstDigit) return std::nullopt;
    }
    if (position >= text.size()) return std::nullopt;

    int offsetMinutes = 0;
    const char16_t designator = text[position].unicode();
    if (designator == u'Z') {
        ++position;
    } else if (designator == u'+' || designator == u'-') {
        const int offsetHours = digitsAt(text, position + 1, 2);
        const int offsetMinutePart = digitsAt(text, position + 4, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutePart < 0 || offsetMinutePart > 59 ||
            text[position + 3] != u':')
            return std::nullopt;
        offsetMinutes = (offsetHours * 60 + offsetMinutePart) * (designator == u'-' ? -1 : 1);
        position += 6;
    } else {
        return std::nullopt;
    }
    if (position != text.size()) return std::nullopt;

    const qint64 days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const qint64 seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    const qint64 instant = seconds * 1000 + milliseconds;
    // An offset can move the instant out of the years the form has: "9999-12-31T23:59:10-12:00" is
    // in year 10000 in UTC, which no text of the form names, so nothing could write it back.
    static const qint64 firstInstant = daysFromCivil(0, 1, 1) * 86400 * 1000;
    static const qint64 endOfYear9999 = daysFromCivil(10000, 1, 1) * 86400 * 1000;
    if (instant < firstInstant || instant >= endOfYear9999) return std::nullopt;
    return instant;
}

std::optional<QDateTime> parse(QStringView text) {
    const std::optional<qint64> milliseconds = parseMilliseconds(text);
    if (!milliseconds) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, QTimeZone::utc());
}

}  // namespace internet_date_time
