#include "sessions/discovery/claude_record_facts.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "json/reply_members.h"
#include "records/record_file.h"
#include "sessions/discovery/message_text.h"
#include "frame/byte_words.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

// Bytes a string's content passes over without a second look.
constexpr std::array<bool, 256> kStringStops = [] {
    std::array<bool, 256> stops{};
    for (int byte = 0; byte < 0x20; ++byte) stops[byte] = true;
    stops['"'] = true;
    stops['\\'] = true;
    return stops;
}();

// Where the bytes from `at` that need no second look end: eight at a time while none of them is a
// quote, a backslash or a control character, then one by one. `beyondASCII` is set when a byte of
// the run is above 0x7F, so that only such runs are checked as UTF-8.
std::size_t plainRunEnd(std::string_view text, std::size_t at, bool& beyondASCII) {
    std::uint64_t seen = 0;
    while (text.size() - at >= sizeof(std::uint64_t)) {
        const std::uint64_t word = byte_words::load(text.data() + at);
        if (byte_words::holdsByte(word, '"') || byte_words::holdsByte(word, '\\') ||
            byte_words::holdsByteBelow(word, 0x20)) {
            break;
        }
        seen |= word;
        at += sizeof word;
    }
    while (at < text.size() && !kStringStops[static_cast<unsigned char>(text[at])]) {
        seen |= static_cast<unsigned char>(text[at]);
        ++at;
    }
    beyondASCII = (seen & byte_words::kHighBits) != 0;
    return at;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Which of a block's types carry prose: texts when not blank, pictures always.
enum class BlockKind { other, text, picture };

BlockKind blockKind(std::string_view type) {
    if (type == "text" || type == "input_text") return BlockKind::text;
    if (type == "image" || type == "image_url") return BlockKind::picture;
    return BlockKind::other;
}

class FactScan {
public:
    FactScan(std::string_view text, ClaudeRecordFacts& facts) : text_(text), facts_(facts) {}

    bool record() {
        facts_.type.clear();
        facts_.sessionId.clear();
        facts_.customTitle.clear();
        facts_.cwd.clear();
        facts_.gitBranch.clear();
        facts_.sidechain = facts_.toolUseResult = facts_.prose = false;
        skipSpace();
        if (peek() != '{') return false;
        if (!members(0, [this](std::string_view key, int depth) { return topMember(key, depth); })) return false;
        skipSpace();
        return at_ == text_.size();
    }

    // The whole of `text` as the content of a string without its quotes, decoded; nothing when
    // it holds an escape the parser refuses.
    static std::optional<std::string> decodedContent(std::string_view text) {
        ClaudeRecordFacts unused;
        FactScan scan(text, unused);
        std::string decoded;
        bool beyondASCII = false;
        for (;;) {
            const std::size_t runStart = scan.at_;
            scan.at_ = plainRunEnd(text, scan.at_, beyondASCII);
            decoded.append(text.data() + runStart, scan.at_ - runStart);
            if (scan.at_ >= text.size()) return decoded;
            if (text[scan.at_] != '\\' || !scan.escape(&decoded)) return std::nullopt;
        }
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    ClaudeRecordFacts& facts_;

    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    void skipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++at_;
        }
    }

    // The members of the object at the opening brace, nested `depth` deep; `member` reads each
    // value (at the colon's far side) and answers whether it was JSON.
    template <class Member>
    bool members(int depth, Member&& member) {
        if (depth >= maximumJSONDepth) return false;
        ++at_;
        skipSpace();
        if (peek() == '}') {
            ++at_;
            return true;
        }
        std::string key;
        for (;;) {
            skipSpace();
            if (peek() != '"') return false;
            key.clear();
            if (!stringContent(&key)) return false;
            skipSpace();
            if (peek() != ':') return false;
            ++at_;
            skipSpace();
            if (!member(std::string_view(key), depth)) return false;
            skipSpace();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() != '}') return false;
            ++at_;
            return true;
        }
    }

    template <class Element>
    bool elements(int depth, Element&& element) {
        if (depth >= maximumJSONDepth) return false;
        ++at_;
        skipSpace();
        if (peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!element(depth)) return false;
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

    // Any value, checked and passed over; `depth` is that of the container holding it.
    bool skipValue(int depth) {
        switch (peek()) {
        case '{': return members(depth + 1, [this](std::string_view, int inner) { return skipValue(inner); });
        case '[': return elements(depth + 1, [this](int inner) { return skipValue(inner); });
        case '"': return stringContent(nullptr);
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        default: return number();
        }
    }

    // A string member into `into`; any other value leaves it empty.
    bool stringValue(std::string& into, int depth) {
        into.clear();
        if (peek() != '"') return skipValue(depth);
        return stringContent(&into);
    }

    bool topMember(std::string_view key, int depth) {
        if (key == "type") return stringValue(facts_.type, depth);
        if (key == "sessionId") return stringValue(facts_.sessionId, depth);
        if (key == "customTitle") return stringValue(facts_.customTitle, depth);
        if (key == "cwd") return stringValue(facts_.cwd, depth);
        if (key == "gitBranch") return stringValue(facts_.gitBranch, depth);
        if (key == "isSidechain") {
            facts_.sidechain = text_.substr(at_, 4) == "true";
            return skipValue(depth);
        }
        if (key == "toolUseResult") {
            facts_.toolUseResult = true;
            return skipValue(depth);
        }
        if (key == "message") {
            facts_.prose = false;
            if (peek() != '{') return skipValue(depth);
            return members(depth + 1, [this](std::string_view inner, int innerDepth) {
                if (inner != "content") return skipValue(innerDepth);
                return contentProse(innerDepth, facts_.prose);
            });
        }
        return skipValue(depth);
    }

    // A message's content: a string not blank, or an array of objects only, one of them a text
    // block not blank or a picture.
    bool contentProse(int depth, bool& prose) {
        prose = false;
        if (peek() == '"') return stringNotBlank(prose);
        if (peek() != '[') return skipValue(depth);
        bool onlyObjects = true;
        bool anyProse = false;
        const bool read = elements(depth + 1, [&](int inner) {
            if (peek() != '{') {
                onlyObjects = false;
                return skipValue(inner);
            }
            bool blockProse = false;
            if (!blockCarriesProse(inner, blockProse)) return false;
            anyProse = anyProse || blockProse;
            return true;
        });
        prose = onlyObjects && anyProse;
        return read;
    }

    bool blockCarriesProse(int depth, bool& prose) {
        std::string type;
        bool textNotBlank = false;
        const bool read = members(depth + 1, [&](std::string_view key, int inner) {
            if (key == "type") return stringValue(type, inner);
            if (key == "text") {
                textNotBlank = false;
                if (peek() != '"') return skipValue(inner);
                return stringNotBlank(textNotBlank);
            }
            return skipValue(inner);
        });
        const BlockKind kind = blockKind(type);
        prose = kind == BlockKind::picture || (kind == BlockKind::text && textNotBlank);
        return read;
    }

    // Whether the string at the quote is not blank. Spaces and escaped line breaks and tabs are
    // blank and any other ASCII is not; anything else is decoded and trimmed as the rules trim it.
    bool stringNotBlank(bool& notBlank) {
        const std::size_t start = at_ + 1;
        if (!stringContent(nullptr)) return false;
        const std::string_view raw = text_.substr(start, at_ - 1 - start);
        for (std::size_t index = 0; index < raw.size(); ++index) {
            const char c = raw[index];
            if (c == ' ') continue;
            if (static_cast<unsigned char>(c) >= 0x80) return trimmedNotBlank(raw, notBlank);
            if (c != '\\') {
                notBlank = true;
                return true;
            }
            const char escaped = raw[++index];  // the scan proved a whole escape follows
            if (escaped == 'n' || escaped == 't' || escaped == 'r') continue;
            if (escaped == '"' || escaped == '\\' || escaped == '/') {
                notBlank = true;
                return true;
            }
            return trimmedNotBlank(raw, notBlank);
        }
        notBlank = false;
        return true;
    }

    static bool trimmedNotBlank(std::string_view raw, bool& notBlank) {
        auto decoded = decodedContent(raw);
        if (!decoded) return false;
        notBlank = !trimWhitespaceAndNewlines(std::move(*decoded)).empty();
        return true;
    }

    // From the opening quote to past the closing one; the content decoded into `decoded` when given.
    // Bytes outside strings are ASCII or refused, and every run ends at an ASCII byte, so runs that
    // are each UTF-8 make a line that is UTF-8, as the parser requires.
    bool stringContent(std::string* decoded) {
        ++at_;
        for (;;) {
            const std::size_t runStart = at_;
            bool beyondASCII = false;
            at_ = plainRunEnd(text_, at_, beyondASCII);
            const std::string_view run = text_.substr(runStart, at_ - runStart);
            if (beyondASCII && !unicode_text::isValidUTF8(run)) return false;
            if (decoded != nullptr) decoded->append(run);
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

    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start;
    }

    // JSON's number grammar; a fraction, an exponent or a long integer is read as the parser
    // reads it, which refuses a value too large for a double.
    bool number() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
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
        constexpr std::size_t kSafeIntegerDigits = 18;
        if (!plainInteger || at_ - start > kSafeIntegerDigits) {
            const std::string token(text_.substr(start, at_ - start));
            if (!std::isfinite(std::strtod(token.c_str(), nullptr))) return false;
        }
        return true;
    }
};

}  // namespace

ClaudeRecordFacts claudeRecordFacts(const nlohmann::json& record) {
    const json* message = objectMember(&record, "message");
    return {
        .type = stringMember(&record, "type").value_or(""),
        .sessionId = stringMember(&record, "sessionId").value_or(""),
        .customTitle = stringMember(&record, "customTitle").value_or(""),
        .cwd = stringMember(&record, "cwd").value_or(""),
        .gitBranch = stringMember(&record, "gitBranch").value_or(""),
        .sidechain = boolMember(&record, "isSidechain") == true,
        .toolUseResult = record.contains("toolUseResult"),
        .prose = message != nullptr && claudeMessageText(*message).has_value(),
    };
}

bool scanClaudeRecordFacts(std::string_view line, ClaudeRecordFacts& facts) { return FactScan(line, facts).record(); }
