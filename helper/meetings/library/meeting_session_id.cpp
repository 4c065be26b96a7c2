/*
 * Decides whether a session id may be used and escapes it for a route path. The two steps are
 * independent: the escapings do not check length or characters, so a caller that needs a
 * well-formed id calls validSessionID first.
 */
#include "meetings/library/meeting_session_id.h"

#include "text/percent_encoding.h"
#include "text/unicode_text.h"

namespace {

bool isSessionIDScalar(std::string_view scalar) {
    if (scalar.size() == 1) {
        const char c = scalar[0];
        if (c == ':' || c == '_' || c == '-') return true;
    }
    return unicode_text::isAlphanumeric(scalar);
}

}  // namespace

bool validSessionID(std::string_view id) {
    // Must come first: the loop below steps by the length each lead byte announces, which holds
    // only for well-formed UTF-8.
    if (!unicode_text::isValidUTF8(id)) return false;
    const std::size_t characters = unicode_text::graphemeCount(id);
    if (characters < 3 || characters > 96) return false;
    // Length was counted in user-perceived characters, but each code point is tested alone, so a
    // combining mark is judged apart from its letter.
    for (std::size_t at = 0; at < id.size();) {
        const std::size_t length = unicode_text::utf8SequenceLength(static_cast<unsigned char>(id[at]));
        if (!isSessionIDScalar(id.substr(at, length))) return false;
        at += length;
    }
    return true;
}

std::string escapedSessionID(std::string_view id) { return percentEncoded(id, {.punctuation = "-_"}); }

std::string escapedSessionIDKeepingColons(std::string_view id) { return percentEncoded(id, {.punctuation = "-_:"}); }
