/*
 * Reads one decoded JSON value leniently, as a double or as a 64-bit integer. Both readers answer
 * 0 for whatever they cannot read, so a caller cannot tell a real zero from a missing value.
 */
#include "json/meeting_score.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "json/reply_members.h"
#include "text/decimal_integer.h"

namespace {

// A JSON reply can carry no NaN or infinity; a score of one would break the reply line.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

}  // namespace

double meetingScore(const nlohmann::json* value) {
    if (value == nullptr) return 0;
    if (value->is_number()) return finiteOrZero(value->get<double>());
    if (!value->is_string()) return 0;
    const std::string& text = value->get_ref<const std::string&>();
    // strtod skips leading white space by itself, so " 5" would otherwise pass the check for a
    // whole-text match below.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return 0;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use: "7 minutes" leaves `end` after the 7,
    // short of the text's end.
    if (end != text.c_str() + text.size() || errno == ERANGE) return 0;
    return finiteOrZero(parsed);
}

std::int64_t meetingCount(const nlohmann::json* value) {
    if (value == nullptr) return 0;
    if (value->is_number()) return jsonInt(value).value_or(0);
    if (!value->is_string()) return 0;
    return signedDecimalInteger(value->get_ref<const std::string&>()).value_or(0);
}
