/*
 * Reads one transcript line in a single pass and builds a much smaller JSON object from it, while
 * checking the rest of the line's JSON grammar without storing it. The scan walks the text with
 * one shared position, recursing from objects and arrays into their values, and a Keep rule passed
 * down at each step decides what is stored. A null output pointer means the value is checked and
 * dropped. The first refusal anywhere ends the scan with no outline, so a partly built result
 * never gets out. A text block holding " hi" comes out as "x", which keeps the answer to whether
 * it was blank but not the words.
 */
#include "sessions/discovery/claude_record_outline.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/record_file.h"

namespace {

using nlohmann::json;

// What of a value the outline keeps.
enum class Keep {
    // The rules are handed from container to member: message leads to content, content to block,
    // and block to exact or prose. A value whose shape does not fit its rule, such as a number
    // under content, shrinks to its kind.
    nothing,  // checked only
    kind,     // a stand-in of the same JSON kind (booleans as they are)
    exact,    // strings as they are; other values as `kind`
    prose,    // a string as "x" or "" by whether it is blank; unsure strings as they are
    message,  // an object's "content" as `content`
    content,  // a string as `prose`; an array's elements as `block`
    block,    // an object's "type" as `exact` and "text" as `prose`
};

// Applies to the members of the outermost object; deeper ones go through memberKeep. toolUseResult
// shrinks to its kind, so its presence survives even when its value is large or null.
Keep topLevelKeep(std::string_view key) {
    static constexpr std::array<std::string_view, 6> exactKeys{"type", "sessionId",  "customTitle",
                                                               "cwd",  "gitBranch", "isSidechain"};
    for (const auto exactKey : exactKeys) {
        if (key == exactKey) return Keep::exact;
    }
    if (key == "toolUseResult") return Keep::kind;
    if (key == "message") return Keep::message;
    return Keep::nothing;
}

// Containers under other rules have no members worth keeping, so the answer for them is nothing.
Keep memberKeep(Keep container, std::string_view key) {
    if (container == Keep::message) return key == "content" ? Keep::content : Keep::nothing;
    if (container == Keep::block) {
        if (key == "type") return Keep::exact;
        if (key == "text") return Keep::prose;
    }
    return Keep::nothing;
}

// Bytes a string's content passes over without a second look.
constexpr std::array<bool, 256> kStringStops = [] {
    std::array<bool, 256> stops{};
    // Bytes of 0x80 and above are not stops, so multi-byte characters stay inside a run. Lookups
    // must cast to unsigned char first, since a plain char may be negative and would index outside
    // the table.
    for (int byte = 0; byte < 0x20; ++byte) stops[byte] = true;
    stops['"'] = true;
    stops['\\'] = true;
    return stops;
}();

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class OutlineScan {
public:
    explicit OutlineScan(std::string_view text) : text_(text) {}

    std::optional<json> record() {
        skipSpace();
        if (peek() != '{') return std::nullopt;
        json outline = json::object();
        // The outermost object is marked by the last argument, not by a Keep rule, which is why
        // nothing is passed here and members are still kept.
        if (!object(0, Keep::nothing, &outline, true)) return std::nullopt;
        skipSpace();
        // Text left after the closing brace, as in "{} {}", refuses the line.
        if (at_ != text_.size()) return std::nullopt;
        return outline;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;

    // The end of the text reads as a zero byte, which matches no JSON token, so callers need no
    // separate end check before comparing.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    void skipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++at_;
        }
    }

    // Here depth is that of the container holding the value, and a nested object or array is
    // entered one deeper. The output is set to an empty container before descending, so one whose
    // contents are not kept still shows its kind.
    bool value(int depth, Keep keep, json* out) {
        skipSpace();
        switch (peek()) {
        case '{': {
            if (out != nullptr) *out = json::object();
            return object(depth + 1, keep, out, false);
        }
        case '[': {
            if (out != nullptr) *out = json::array();
            return array(depth + 1, keep, out);
        }
        case '"': return string(keep, out);
        case 't': return literal("true", out, json(true));
        case 'f': return literal("false", out, json(false));
        case 'n': return literal("null", out, json(nullptr));
        default: return number(out);
        }
    }

    // The braces of an object at `depth`; its members kept as `keep` says.
    bool object(int depth, Keep keep, json* out, bool topLevel) {
        // Bounds the recursion, so deeply nested input is refused before it can exhaust the stack.
        if (depth >= maximumJSONDepth) return false;
        const bool keepsMembers = out != nullptr && (topLevel || keep == Keep::message || keep == Keep::block);
        ++at_;
        skipSpace();
        if (peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') return false;
            std::string key;
            if (!stringContent(&key)) return false;
            skipSpace();
            if (peek() != ':') return false;
            ++at_;
            const Keep member = !keepsMembers ? Keep::nothing : topLevel ? topLevelKeep(key) : memberKeep(keep, key);
            if (member == Keep::nothing) {
                if (!value(depth, Keep::nothing, nullptr)) return false;
            } else {
                // The value is built apart and stored once it has been read whole. A repeated key
                // replaces the earlier value, so the last one wins.
                json kept;
                if (!value(depth, member, &kept)) return false;
                (*out)[key] = std::move(kept);
            }
            skipSpace();
            // After a comma the loop demands another quoted key, so a trailing comma is refused.
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() != '}') return false;
            ++at_;
            return true;
        }
    }

    bool array(int depth, Keep keep, json* out) {
        if (depth >= maximumJSONDepth) return false;
        // Under content each element leaves an entry, even one that is no object, so the outline's
        // array keeps the original length and order.
        const bool keepsElements = out != nullptr && keep == Keep::content;
        ++at_;
        skipSpace();
        if (peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            if (keepsElements) {
                json element;
                if (!value(depth, Keep::block, &element)) return false;
                out->push_back(std::move(element));
            } else if (!value(depth, Keep::nothing, nullptr)) {
                return false;
            }
            skipSpace();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() != ']') return false;
            ++at_;
            return true;
        }
    }

    bool string(Keep keep, json* out) {
        // Content starts after the opening quote, and the scan ends one past the closing quote.
        // With the opening quote of "a b" at 10, start is 11 and the scan ends at 15, giving a
        // length of 15 - 1 - 11 = 3.
        const std::size_t start = at_ + 1;
        const bool decodes = out != nullptr && keep == Keep::exact;
        std::string decoded;
        if (!stringContent(decodes ? &decoded : nullptr)) return false;
        if (out == nullptr) return true;
        switch (keep) {
        case Keep::exact: *out = std::move(decoded); return true;
        case Keep::prose:
        case Keep::content: return proseStandIn(text_.substr(start, at_ - 1 - start), out);
        // Reached for kind, message and block, where it matters that a string stood here but not
        // what it said.
        default: *out = ""; return true;
        }
    }

    // "x" or "" for a text that is certainly not blank or certainly blank (spaces and escaped
    // line breaks and tabs only); the decoded text when only the full white-space rule can tell.
    static bool proseStandIn(std::string_view raw, json* out) {
        for (std::size_t index = 0; index < raw.size(); ++index) {
            const char c = raw[index];
            if (c == ' ') continue;
            // A byte beyond ASCII may belong to Unicode white space such as a no-break space, so
            // the text is passed on decoded instead of being judged here.
            if (static_cast<unsigned char>(c) >= 0x80) return exactString(raw, out);
            if (c != '\\') {
                *out = "x";
                return true;
            }
            const char escaped = raw[++index];  // the scan proved a whole escape follows
            if (escaped == 'n' || escaped == 't' || escaped == 'r') continue;
            if (escaped == '"' || escaped == '\\' || escaped == '/') {
                *out = "x";
                return true;
            }
            return exactString(raw, out);
        }
        *out = "";
        return true;
    }

    // A second scan over the content alone starts at its own position zero, so the position of the
    // outer scan is not disturbed.
    static bool exactString(std::string_view raw, json* out) {
        OutlineScan inner(raw);
        std::string decoded;
        if (!inner.decodeAll(&decoded)) return false;
        *out = std::move(decoded);
        return true;
    }

    // From the opening quote to past the closing one; the content decoded into `decoded` when given.
    bool stringContent(std::string* decoded) {
        ++at_;
        for (;;) {
            const std::size_t runStart = at_;
            while (at_ < text_.size() && !kStringStops[static_cast<unsigned char>(text_[at_])]) ++at_;
            if (decoded != nullptr) decoded->append(text_.data() + runStart, at_ - runStart);
            // Running out of text here means the closing quote is missing. In decodeAll, where the
            // quotes are already cut off, the same condition is success.
            if (at_ >= text_.size()) return false;
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c != '\\') return false;  // a control character
            if (!escape(decoded)) return false;
        }
    }

    // The whole of `text_` as the content of a string without its quotes.
    bool decodeAll(std::string* decoded) {
        for (;;) {
            const std::size_t runStart = at_;
            while (at_ < text_.size() && !kStringStops[static_cast<unsigned char>(text_[at_])]) ++at_;
            decoded->append(text_.data() + runStart, at_ - runStart);
            if (at_ >= text_.size()) return true;
            if (text_[at_] != '\\' || !escape(decoded)) return false;
        }
    }

    // One escape sequence at the backslash; a \u escape must name a whole code point.
    bool escape(std::string* decoded) {
        ++at_;
        if (at_ >= text_.size()) return false;
        const char c = text_[at_++];
        char plain = 0;
        switch (c) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': return unicodeEscape(decoded);
        default: return false;
        }
        if (decoded != nullptr) decoded->push_back(plain);
        return true;
    }

    std::optional<char32_t> fourHexDigits() {
        // The position never passes the end of the text, so this subtraction cannot wrap round.
        if (text_.size() - at_ < 4) return std::nullopt;
        char32_t code = 0;
        for (int digit = 0; digit < 4; ++digit) {
            const int nibble = hexValue(text_[at_++]);
            if (nibble < 0) return std::nullopt;
            code = code * 16 + static_cast<char32_t>(nibble);
        }
        return code;
    }

    bool unicodeEscape(std::string* decoded) {
        auto code = fourHexDigits();
        if (!code || (*code >= 0xDC00 && *code <= 0xDFFF)) return false;
        if (*code >= 0xD800 && *code <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") return false;
            at_ += 2;
            const auto low = fourHexDigits();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
        }
        if (decoded != nullptr) appendUTF8(*decoded, *code);
        return true;
    }

    // Surrogates never arrive here, because unicodeEscape has joined or refused them. The ranges
    // take one to four bytes: 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
    static void appendUTF8(std::string& text, char32_t code) {
        if (code < 0x80) {
            text.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (code >> 6)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (code >> 12)));
            text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | (code >> 18)));
            text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    bool literal(std::string_view word, json* out, json kept) {
        // Near the end of the text the slice is shorter than the word and the comparison fails.
        // Letters running on, as in "truex", are caught by the container, which expects a comma or
        // a closing bracket next.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        if (out != nullptr) *out = std::move(kept);
        return true;
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start;
    }

    // JSON's number grammar; a fraction, an exponent or a long integer is read as the parser
    // reads it, which refuses a value too large for a double.
    bool number(json* out) {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        // A leading zero stands alone: in "012" the number ends after the 0, and the container
        // then refuses the 1.
        if (peek() == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        bool plainInteger = true;
        if (peek() == '.') {
            ++at_;
            if (!digits()) return false;
            plainInteger = false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!digits()) return false;
            plainInteger = false;
        }
        // Up to 18 characters, sign included, an integer fits in 64 bits and needs no conversion.
        // Longer tokens are tested as doubles, so a 19-digit integer passes while 1e400 becomes
        // infinite and is refused.
        constexpr std::size_t kSafeIntegerDigits = 18;
        if (!plainInteger || at_ - start > kSafeIntegerDigits) {
            // strtod needs a terminated string, which a view into the line does not provide.
            const std::string token(text_.substr(start, at_ - start));
            if (!std::isfinite(std::strtod(token.c_str(), nullptr))) return false;
        }
        if (out != nullptr) *out = 0;
        return true;
    }
};

}  // namespace

// The outline owns its strings, so it may outlive the line it was read from.
std::optional<nlohmann::json> claudeRecordOutline(std::string_view line) { return OutlineScan(line).record(); }
