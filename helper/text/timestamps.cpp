// Calendar arithmetic in UTC through std::chrono's civil calendar, so no result depends on TZ.
#include "text/timestamps.h"

#include <cmath>
#include <cstdio>

namespace timestamps {

namespace {

using namespace std::chrono;

// Past this many seconds from 1970 a nanosecond clock overflows (the year 2262); clamping
// there keeps every conversion defined.
constexpr double kClockLimitSeconds = 9.2e9;

// A forward-only reader over the text being parsed.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // Takes exactly `count` digits or nothing: the position moves only after the whole run has
    // passed, so a failed read consumes no input. The counts used here are 2 and 4, so the value
    // stays far inside an int.
    std::optional<int> digits(size_t count) {
        // Subtracting is sound because the position never passes the end of the text; the loop
        // below may then index without further checks.
        if (text_.size() - position_ < count) return std::nullopt;
        int value = 0;
        for (size_t i = 0; i < count; ++i) {
            const char c = text_[position_ + i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        position_ += count;
        return value;
    }

    bool take(char expected) {
        // The end is tested first, so the index is never read past the view.
        if (atEnd() || text_[position_] != expected) return false;
        ++position_;
        return true;
    }

    bool takeEither(char first, char second) { return take(first) || take(second); }

    // The fraction after the decimal point as nanoseconds; digits past the ninth are read and dropped.
    std::optional<nanoseconds> fraction() {
        std::int64_t value = 0;
        int counted = 0;
        while (!atEnd() && text_[position_] >= '0' && text_[position_] <= '9') {
            if (counted < 9) {
                value = value * 10 + (text_[position_] - '0');
                ++counted;
            }
            ++position_;
        }
        // A decimal point needs at least one digit after it, so "09:30:00.Z" is refused.
        if (counted == 0) return std::nullopt;
        // Scales a short fraction up to nine places: ".5" reads as 5 with one digit counted, and
        // eight multiplications make it 500000000 ns.
        for (int i = counted; i < 9; ++i) value *= 10;
        return nanoseconds(value);
    }

    bool atEnd() const { return position_ == text_.size(); }

private:
    // Only a view: the characters belong to the caller and must outlive the cursor.
    std::string_view text_;
    size_t position_ = 0;
};

// "Z" is zero; "+hh:mm" and "-hh:mm" are the zone's distance ahead of UTC.
std::optional<minutes> utcOffset(Cursor& cursor) {
    if (cursor.takeEither('Z', 'z')) return minutes(0);
    // Zero stands for "neither sign", which the next line turns into a refusal, so a time without
    // a zone is not accepted.
    const int sign = cursor.take('+') ? 1 : cursor.take('-') ? -1 : 0;
    if (sign == 0) return std::nullopt;
    const auto hour = cursor.digits(2);
    if (!hour || !cursor.take(':')) return std::nullopt;
    const auto minute = cursor.digits(2);
    if (!minute || *hour > 23 || *minute > 59) return std::nullopt;
    // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330 minutes.
    return minutes(sign * (*hour * 60 + *minute));
}

TimePoint clampedFromUnixSeconds(double seconds) {
    // NaN needs its own test: every ordered comparison with it is false, so it would otherwise
    // slip past both limits and reach the cast to an integer count, which is undefined for it.
    if (std::isnan(seconds) || seconds <= -kClockLimitSeconds) return TimePoint::min();
    if (seconds >= kClockLimitSeconds) return TimePoint::max();
    return TimePoint(duration_cast<TimePoint::duration>(duration<double>(seconds)));
}

}  // namespace

std::string iso8601UTC(TimePoint time) {
    // Rounding down, not toward zero, keeps instants before 1970 right: half a second before the
    // epoch becomes second -1, then day -1 with 86399 seconds left, printed as
    // 1969-12-31T23:59:59Z.
    const auto wholeSeconds = floor<seconds>(time);
    const auto day = floor<days>(wholeSeconds);
    const year_month_day date{day};
    const hh_mm_ss clock{wholeSeconds - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

// Fields are read strictly left to right with fixed widths, and the first mismatch ends the parse.
// Ranges are checked only once the whole text has been read.
std::optional<TimePoint> parseISO8601(std::string_view text) {
    Cursor cursor(text);
    const auto yearNumber = cursor.digits(4);
    if (!yearNumber || !cursor.take('-')) return std::nullopt;
    const auto monthNumber = cursor.digits(2);
    if (!monthNumber || !cursor.take('-')) return std::nullopt;
    const auto dayNumber = cursor.digits(2);
    if (!dayNumber || !cursor.takeEither('T', 't')) return std::nullopt;
    const auto hour = cursor.digits(2);
    if (!hour || !cursor.take(':')) return std::nullopt;
    const auto minute = cursor.digits(2);
    if (!minute || !cursor.take(':')) return std::nullopt;
    const auto second = cursor.digits(2);
    if (!second) return std::nullopt;
    nanoseconds fraction{0};
    if (cursor.take('.')) {
        const auto read = cursor.fraction();
        if (!read) return std::nullopt;
        fraction = *read;
    }
    // The offset is later subtracted, because local time runs ahead of UTC by that much:
    // "09:30:00+02:00" is 07:30:00Z. Text left over after the zone makes the whole input invalid.
    const auto offset = utcOffset(cursor);
    if (!offset || !cursor.atEnd()) return std::nullopt;

    const year_month_day date{year{*yearNumber}, month{static_cast<unsigned>(*monthNumber)},
                              day{static_cast<unsigned>(*dayNumber)}};
    // The date must pass before it is converted to a day count, since that conversion does not
    // itself refuse a day such as 30 February.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    // Counted in seconds first: a year the clock cannot hold (it counts nanoseconds, about 1678 to
    // 2262) is refused instead of overflowing it.
    const sys_seconds whole = sys_days{date} + hours{*hour} + minutes{*minute} + seconds{*second} - *offset;
    // Both bounds are exclusive: a second strictly below the clock's last whole one still has room
    // for a fraction of up to 999999999 ns, so the sum below cannot overflow.
    if (whole <= floor<seconds>(TimePoint::min()) || whole >= floor<seconds>(TimePoint::max())) return std::nullopt;
    return time_point_cast<TimePoint::duration>(whole) + duration_cast<TimePoint::duration>(fraction);
}

// A double near today's 1.7e9 seconds resolves only about 0.24 microseconds, so a trip through it
// and back may not return the same instant.
double unixSeconds(TimePoint time) { return duration<double>(time.time_since_epoch()).count(); }

TimePoint timePointFromUnixSeconds(double seconds) { return clampedFromUnixSeconds(seconds); }

double secondsSince2001(TimePoint time) { return unixSeconds(time) - kSecondsFrom1970To2001; }

TimePoint timePointFromSecondsSince2001(double seconds) {
    // Shifted before clamping, so the limits apply to seconds from 1970; an input of 0 becomes
    // 978307200, and NaN stays NaN through the addition.
    return clampedFromUnixSeconds(seconds + kSecondsFrom1970To2001);
}

}  // namespace timestamps
