/*
 * Turns the time forms found in session data into clock times and back, and measures the seconds
 * between two of them. Text is trimmed and must pass a strict shape check before the timestamps
 * parser gets it, while numbers and numeric texts take a separate millisecond path with a lower
 * bound. peerTimeISO returns a text untouched and sends everything else down that millisecond
 * path. Input refused here yields an empty optional or "", so callers must handle a missing time.
 */
#include "sessions/rows/session_time_texts.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using unicode_text::isASCIIDigit;

// 1901-01-01T00:00:00Z: far enough back to count as never, near enough that an age in
// nanoseconds cannot overflow.
constexpr double kDistantPastUnixSeconds = -2177452800.0;
// 10^12 milliseconds is 2001-09-09T01:46:40Z; a present-day count in seconds, about 1.8 * 10^9,
// falls far below it.
constexpr double kSmallestEpochMillis = 1e12;

// The strict internet date-time shape: upper-case "T" and "Z", a colon in the offset.
bool hasInternetDateTimeShape(std::string_view text) {
    // The shortest form is 19 characters plus "Z", so the fixed indexes below stay in range.
    if (text.size() < 20) return false;
    // Only digits are checked, not ranges: a month of 13 passes here and is left to the parser.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u}) {
        if (!isASCIIDigit(text[i])) return false;
    }
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return false;
    size_t position = 19;
    if (text[position] == '.') {
        ++position;
        const size_t digitsStart = position;
        while (position < text.size() && isASCIIDigit(text[position])) ++position;
        if (position == digitsStart) return false;
    }
    const std::string_view zone = text.substr(position);
    if (zone == "Z") return true;
    // "+02:00" passes; "+0200" has five characters and does not.
    return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && isASCIIDigit(zone[1]) && isASCIIDigit(zone[2]) &&
           zone[3] == ':' && isASCIIDigit(zone[4]) && isASCIIDigit(zone[5]);
}

}  // namespace

SessionTime distantPast() { return timestamps::timePointFromUnixSeconds(kDistantPastUnixSeconds); }

std::optional<SessionTime> parseISODate(std::string_view text) {
    const std::string trimmed = trimWhitespaceAndNewlines(std::string(text));
    if (!hasInternetDateTimeShape(trimmed)) return std::nullopt;
    return timestamps::parseISO8601(trimmed);
}

std::string isoString(SessionTime time) { return timestamps::iso8601UTC(time); }

std::optional<SessionTime> dateFromEpochMillis(const nlohmann::json* value) {
    if (value == nullptr || value->is_null()) return std::nullopt;
    double millis = 0;
    if (value->is_number()) {
        millis = value->get<double>();
    } else if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // strtod skips leading whitespace by itself, so it has to be refused beforehand.
        if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
        char* end = nullptr;
        // strtod leaves errno alone on success, so an old ERANGE would otherwise reject a good
        // number.
        errno = 0;
        millis = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // strtod also accepts "inf" and "nan", which are dropped here; the bound itself is excluded.
    if (!std::isfinite(millis) || !(millis > kSmallestEpochMillis)) return std::nullopt;
    return timestamps::timePointFromUnixSeconds(millis / 1000.0);
}

std::string peerTimeISO(const nlohmann::json* value) {
    if (value != nullptr && value->is_string()) return value->get<std::string>();
    if (const auto date = dateFromEpochMillis(value)) return isoString(*date);
    return "";
}

double secondsBetween(SessionTime earlier, SessionTime later) {
    // Times at the far edges of the clock's range (a file dated past 2262) are more than the
    // clock's count apart: their difference is taken in floating point instead of overflowing.
    SessionTime::rep difference = 0;
    if (__builtin_sub_overflow(later.time_since_epoch().count(), earlier.time_since_epoch().count(), &difference)) {
        return timestamps::unixSeconds(later) - timestamps::unixSeconds(earlier);
    }
    return std::chrono::duration<double>(SessionTime::duration(difference)).count();
}
