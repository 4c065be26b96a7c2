/*
 * Picks named members out of a JSON line in one forward pass, and falls back to the full parser
 * whenever that pass gives up. The entry function first drops lines that cannot open an object,
 * then runs the scan, and parses the whole line only if the scan fails. Inside the scan a null
 * output pointer is handed down from container to value and means "check this, but build nothing".
 * The readers share one position that moves only forward and is not put back on failure, so a scan
 * object serves for a single line.
 */
#include "json/object_line_members.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "records/record_file.h"
#include "frame/byte_words.h"

namespace {

// One pass over the text that either builds the answer or gives up: giving up is never an answer,
// it hands the line to the general parser (escapes of code points, a byte order mark, control
// characters, numbers beyond 64 bits or a double, syntax errors).
class JSONObjectScan {
public:
    // Only views are kept, so the line and the names must outlive the scan.
    JSONObjectScan(std::string_view text, std::span<const std::string_view> names) : text_(text), names_(names) {}

    // True with `members` filled when the scan is sure of the line.
    bool scan(nlohmann::json& members) {
        skipSpace();
        if (!object(0, &members, true)) return false;
        skipSpace();
        // Anything but white space after the closing brace, such as a second object, makes the
        // scan give up.
        return position_ == text_.size();
    }

private:
    bool atEnd() const { return position_ >= text_.size(); }
    // Has no bounds check of its own; callers test atEnd() first.
    char peek() const { return text_[position_]; }

    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++position_;
    }

    bool consume(char expected) {
        if (atEnd() || peek() != expected) return false;
        ++position_;
        return true;
    }

    // Chooses the reader by the first character, which stays unconsumed so that the chosen reader
    // sees it again. Whatever opens no other kind of value goes to number(), which refuses it
    // unless it starts with a minus or a digit.
    bool value(int depth, nlohmann::json* out) {
        if (atEnd()) return false;
        switch (peek()) {
            case '{': return object(depth, out, false);
            case '[': return array(depth, out);
            case '"': {
                std::string text;
                if (!string(out != nullptr ? &text : nullptr)) return false;
                if (out != nullptr) *out = std::move(text);
                return true;
            }
            case 't': return literal("true", out, nlohmann::json(true));
            case 'f': return literal("false", out, nlohmann::json(false));
            case 'n': return literal("null", out, nlohmann::json(nullptr));
            default: return number(out);
        }
    }

    // The names filter only the outermost object; an object inside a wanted member is built whole.
    // The outer object has depth 0, so with a limit of 3 the depths 0, 1 and 2 pass and a fourth
    // nested container is refused.
    bool object(int depth, nlohmann::json* out, bool topLevel) {
        if (depth >= maximumJSONDepth || !consume('{')) return false;
        // Assigning a fresh object also clears what an earlier member of the same name left:
        // {"a":{"x":1},"a":{}} ends with an empty "a".
        if (out != nullptr) *out = nlohmann::json::object();
        skipSpace();
        if (consume('}')) return true;
        std::string key;
        while (true) {
            if (atEnd() || peek() != '"' || !string(&key)) return false;
            skipSpace();
            if (!consume(':')) return false;
            skipSpace();
            // The key is compared after its escapes are decoded, so a key written as "a\/b"
            // matches the name a/b.
            const bool wanted = out != nullptr && (!topLevel || std::find(names_.begin(), names_.end(), key) != names_.end());
            // A repeated member replaces the earlier one, as the general parser does.
            if (!value(depth + 1, wanted ? &(*out)[key] : nullptr)) return false;
            skipSpace();
            if (consume('}')) return true;
            if (!consume(',')) return false;
            skipSpace();
        }
    }

    bool array(int depth, nlohmann::json* out) {
        if (depth >= maximumJSONDepth || !consume('[')) return false;
        if (out != nullptr) *out = nlohmann::json::array();
        skipSpace();
        if (consume(']')) return true;
        while (true) {
            nlohmann::json element;
            if (!value(depth + 1, out != nullptr ? &element : nullptr)) return false;
            if (out != nullptr) out->push_back(std::move(element));
            skipSpace();
            if (consume(']')) return true;
            if (!consume(',')) return false;
            skipSpace();
        }
    }

    // Reads a quoted text, used for keys and values alike. Plain runs are copied in one piece and
    // simple escapes one by one; bytes of 0x80 and above pass unchecked, which is why the line
    // must already be valid UTF-8.
    bool string(std::string* out) {
        if (!consume('"')) return false;
        if (out != nullptr) out->clear();
        while (!atEnd()) {
            const std::size_t runStart = position_;
            // Steps over eight plain bytes at a time and leaves the exact stopping place to the
            // byte loop below. With 20 plain characters before the closing quote, two words are
            // skipped and the last four characters are passed singly.
            while (text_.size() - position_ >= 8) {
                const std::uint64_t word = byte_words::load(text_.data() + position_);
                if (byte_words::holdsByte(word, '"') || byte_words::holdsByte(word, '\\') ||
                    byte_words::holdsByteBelow(word, 0x20)) {
                    break;
                }
                position_ += 8;
            }
            while (!atEnd() && peek() != '"' && peek() != '\\' && static_cast<unsigned char>(peek()) >= 0x20) ++position_;
            if (out != nullptr) out->append(text_.substr(runStart, position_ - runStart));
            // A raw control character or the end of the line inside a text is refused here, so the
            // next character is either the quote or a backslash.
            if (atEnd() || static_cast<unsigned char>(peek()) < 0x20) return false;
            if (consume('"')) return true;
            ++position_;  // the backslash
            if (atEnd()) return false;
            char unescaped = 0;
            switch (peek()) {
                case '"': unescaped = '"'; break;
                case '\\': unescaped = '\\'; break;
                case '/': unescaped = '/'; break;
                case 'b': unescaped = '\b'; break;
                case 'f': unescaped = '\f'; break;
                case 'n': unescaped = '\n'; break;
                case 'r': unescaped = '\r'; break;
                case 't': unescaped = '\t'; break;
                default: return false;  // \u and anything invalid
            }
            ++position_;
            if (out != nullptr) out->push_back(unescaped);
        }
        // Reached when the line ends right after an escape, before any closing quote.
        return false;
    }

    // Near the end of the line substr gives a shorter piece, so a cut-off "tru" simply compares
    // unequal. What follows the word is left to the caller: "truex" fails there, because the x is
    // neither a comma nor a closing bracket.
    bool literal(std::string_view word, nlohmann::json* out, nlohmann::json literalValue) {
        if (text_.substr(position_, word.size()) != word) return false;
        position_ += word.size();
        if (out != nullptr) *out = std::move(literalValue);
        return true;
    }

    bool digits() {
        const std::size_t start = position_;
        while (!atEnd() && peek() >= '0' && peek() <= '9') ++position_;
        return position_ > start;
    }

    // Checks the JSON grammar by hand first and converts afterwards, since from_chars reports
    // success even when it stops before the end of its input. The form decides the stored type: 5
    // is kept as unsigned, -5 as signed, and 5.0 or 5e0 as a double.
    bool number(nlohmann::json* out) {
        const std::size_t start = position_;
        const bool negative = consume('-');
        if (consume('0')) {
            // JSON allows no leading zeros: 0 and 0.5 pass, 01 does not.
            if (!atEnd() && peek() >= '0' && peek() <= '9') return false;
        } else if (!digits()) {
            return false;
        }
        bool integral = true;
        if (consume('.')) {
            integral = false;
            if (!digits()) return false;
        }
        if (consume('e') || consume('E')) {
            integral = false;
            // The exponent's sign is optional, so the result of looking for a minus is ignored;
            // the digits after it are required.
            if (!consume('+')) consume('-');
            if (!digits()) return false;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + position_;
        // Even a number that is not kept must fit its type: the general parser refuses one that
        // overflows a double, and this scan leaves every doubtful case to it.
        if (integral && negative) {
            std::int64_t parsed = 0;
            if (std::from_chars(first, last, parsed).ec != std::errc()) return false;
            if (out != nullptr) *out = parsed;
        } else if (integral) {
            std::uint64_t parsed = 0;
            // 18446744073709551615 still fits; one more is out of range and ends the scan.
            if (std::from_chars(first, last, parsed).ec != std::errc()) return false;
            if (out != nullptr) *out = parsed;
        } else {
            double parsed = 0;
            if (std::from_chars(first, last, parsed).ec != std::errc()) return false;
            if (out != nullptr) *out = parsed;
        }
        return true;
    }

    std::string_view text_;
    std::span<const std::string_view> names_;
    std::size_t position_ = 0;
};

// The first character that is not white space: a line that does not open an object there (and is
// not led by a byte order mark, which the general parser skips) is no object at all.
bool mayBeObject(std::string_view line) {
    // Only the first byte of a byte order mark is tested. Such a line always fails the scan, which
    // wants a brace, and so reaches the general parser.
    const std::size_t start = line.find_first_not_of(" \t\n\r");
    return start != std::string_view::npos && (line[start] == '{' || static_cast<unsigned char>(line[start]) == 0xEF);
}

}  // namespace

std::optional<nlohmann::json> boundedJSONObjectMembers(std::string_view line, std::span<const std::string_view> names) {
    if (!mayBeObject(line)) return std::nullopt;
    nlohmann::json members;
    if (JSONObjectScan(line, names).scan(members)) return members;
    const auto parsed = parseBoundedJSON(line);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    // A failed scan may have filled some members before it gave up, so the answer starts again
    // from an empty object.
    members = nlohmann::json::object();
    for (const std::string_view name : names) {
        // A name the line does not hold is left out of the answer, not set to null.
        const auto found = parsed->find(name);
        if (found != parsed->end()) members[std::string(name)] = *found;
    }
    return members;
}
