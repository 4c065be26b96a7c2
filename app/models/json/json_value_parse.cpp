// JSON text read straight into the typed tree. Every helper reply goes through here, so it skips
// the QJsonDocument in between (a second copy of every member and key) and shares the texts that
// repeat from row to row (keys, short values such as "confident") instead of allocating each anew.
// It keeps QJsonDocument's rules to the byte, lenient corners included, so a reply reads exactly as
// it did when it went through QJsonDocument::fromJson and JSONValue::fromJson.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

#include "kiv_shared/utf8_sequence.h"
#include "models/json/json_value_parse.h"

namespace {

// QJsonDocument refuses a document nested deeper than this.
constexpr int parseMaximumNesting = 1024;
// Texts up to this many bytes, plain ASCII without escapes, are looked up among those already read.
constexpr qsizetype parseSharedTextBytes = 32;
constexpr std::size_t parseSharedTextSlots = 512;

bool parseIsSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

bool parseIsDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

int parseHexDigit(char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

// Recently read short texts by a hash of their bytes; a collision simply replaces the slot.
class ParseSharedTexts {
public:
    QString text(const char* bytes, qsizetype length) {
        std::uint32_t hash = 2166136261u;
        for (qsizetype index = 0; index < length; ++index)
            hash = (hash ^ static_cast<unsigned char>(bytes[index])) * 16777619u;
        QString& slot = slots_[hash % parseSharedTextSlots];
        const QLatin1StringView wanted(bytes, length);
        if (slot.size() != length || slot != wanted || (length == 0 && slot.isNull())) slot = QString(wanted);
        return slot;
    }

private:
    std::array<QString, parseSharedTextSlots> slots_;
};

class JsonTextReader {
public:
    JsonTextReader(const char* begin, const char* end) : begin_(begin), at_(begin), end_(end) {}

    std::optional<JSONValue> document() {
        static constexpr char byteOrderMark[] = "\xEF\xBB\xBF";
        if (end_ - at_ >= 3 && std::equal(byteOrderMark, byteOrderMark + 3, at_)) at_ += 3;
        skipSpace();
        JSONValue root;
        if (at_ < end_ && *at_ == '{') {
            ++at_;
            if (!object(root)) return std::nullopt;
        } else if (at_ < end_ && *at_ == '[') {
            ++at_;
            if (!array(root)) return std::nullopt;
        } else {
            refuse(QJsonParseError::IllegalValue);
            return std::nullopt;
        }
        skipSpace();
        if (at_ != end_) {
            refuse(QJsonParseError::GarbageAtEnd);
            return std::nullopt;
        }
        return root;
    }

    QJsonParseError error() const { return error_; }

private:
    bool refuse(QJsonParseError::ParseError reason) {
        error_.error = reason;
        error_.offset = int(at_ - begin_);
        return false;
    }

    void skipSpace() {
        while (at_ < end_ && parseIsSpace(*at_)) ++at_;
    }

    // After the opening brace.
    bool object(JSONValue& out) {
        if (++depth_ > parseMaximumNesting) return refuse(QJsonParseError::DeepNesting);
        std::map<QString, JSONValue> members;
        skipSpace();
        if (at_ < end_ && *at_ == '}') {
            ++at_;
        } else {
            for (;;) {
                if (at_ >= end_ || *at_ != '"') return refuse(QJsonParseError::UnterminatedObject);
                ++at_;
                QString key;
                if (!string(key)) return false;
                skipSpace();
                if (at_ >= end_ || *at_ != ':') return refuse(QJsonParseError::MissingNameSeparator);
                ++at_;
                JSONValue member;
                if (!value(member, QJsonParseError::UnterminatedObject)) return false;
                // Keys written in order go in at the end without a search; a repeated key keeps its
                // last value.
                members.insert_or_assign(members.end(), std::move(key), std::move(member));
                skipSpace();
                if (at_ < end_ && *at_ == ',') {
                    ++at_;
                    skipSpace();
                    if (at_ < end_ && *at_ == '}') return refuse(QJsonParseError::MissingObject);
                    continue;
                }
                if (at_ < end_ && *at_ == '}') {
                    ++at_;
                    break;
                }
                return refuse(QJsonParseError::UnterminatedObject);
            }
        }
        --depth_;
        out = JSONValue(JSONObject(std::move(members)));
        return true;
    }

    // After the opening bracket.
    bool array(JSONValue& out) {
        if (++depth_ > parseMaximumNesting) return refuse(QJsonParseError::DeepNesting);
        JSONArray elements;
        skipSpace();
        if (at_ < end_ && *at_ == ']') {
            ++at_;
        } else {
            for (;;) {
                JSONValue element;
                if (!value(element, QJsonParseError::UnterminatedArray)) return false;
                elements.append(std::move(element));
                skipSpace();
                if (at_ < end_ && *at_ == ',') {
                    ++at_;
                    continue;
                }
                if (at_ < end_ && *at_ == ']') {
                    ++at_;
                    break;
                }
                // QJsonDocument takes the stray byte as a token first: when only space follows it,
                // the array is unterminated rather than missing a separator.
                if (at_ < end_) {
                    ++at_;
                    skipSpace();
                }
                return refuse(at_ >= end_ ? QJsonParseError::UnterminatedArray : QJsonParseError::MissingValueSeparator);
            }
        }
        --depth_;
        out = JSONValue(std::move(elements));
        return true;
    }

    // cutShort: the container's reason when the text ends where the value should be.
    bool value(JSONValue& out, QJsonParseError::ParseError cutShort) {
        skipSpace();
        if (at_ >= end_) return refuse(cutShort);
        switch (*at_) {
        case '{': ++at_; return object(out);
        case '[': ++at_; return array(out);
        case '"': {
            ++at_;
            QString text;
            if (!string(text)) return false;
            out = JSONValue(std::move(text));
            return true;
        }
        case 't': return literal("true", JSONValue(true), out);
        case 'f': return literal("false", JSONValue(false), out);
        case 'n': return literal("null", JSONValue(), out);
        case ',': return refuse(QJsonParseError::IllegalValue);
        case ']':
        case '}': return refuse(QJsonParseError::MissingObject);
        default: return number(out);
        }
    }

    bool literal(std::string_view word, JSONValue meaning, JSONValue& out) {
        if (end_ - at_ < qsizetype(word.size()) || std::string_view(at_, word.size()) != word)
            return refuse(QJsonParseError::IllegalValue);
        at_ += word.size();
        // A document never ends on a value, and QJsonDocument gives this reason when one does.
        if (at_ >= end_) return refuse(QJsonParseError::IllegalValue);
        out = std::move(meaning);
        return true;
    }

    // QJsonDocument's number is lenient: a sign, digits (one leading zero ends them), a fraction and
    // an exponent, each part optional, so "1." and ".5" read while "+1", "1e" and a number past the
    // double range do not.
    bool number(JSONValue& out) {
        const char* start = at_;
        if (at_ < end_ && *at_ == '-') ++at_;
        if (at_ < end_ && *at_ == '0') {
            ++at_;
        } else {
            while (at_ < end_ && parseIsDigit(*at_)) ++at_;
        }
        bool whole = true;
        if (at_ < end_ && *at_ == '.') {
            whole = false;
            ++at_;
            while (at_ < end_ && parseIsDigit(*at_)) ++at_;
        }
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
            whole = false;
            ++at_;
            if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            while (at_ < end_ && parseIsDigit(*at_)) ++at_;
        }
        if (at_ >= end_) return refuse(QJsonParseError::TerminationByNumber);
        if (whole) {
            if (const std::optional<qint64> integer = wholeNumber(start, at_)) {
                out = JSONValue(double(*integer));
                return true;
            }
        }
        bool converted = false;
        const double number = QByteArray::fromRawData(start, at_ - start).toDouble(&converted);
        if (!converted) return refuse(QJsonParseError::IllegalNumber);
        // QJsonDocument keeps a whole number as an integer, so a negative zero reads as zero.
        out = JSONValue(number == 0 ? 0.0 : number);
        return true;
    }

    // An optional minus and at least one digit within the signed 64-bit range, else nothing.
    static std::optional<qint64> wholeNumber(const char* start, const char* end) {
        const bool negative = start < end && *start == '-';
        const char* digit = negative ? start + 1 : start;
        if (digit == end) return std::nullopt;
        // Accumulated negatively so that the most negative value fits too.
        qint64 total = 0;
        for (; digit < end; ++digit) {
            if (__builtin_mul_overflow(total, 10, &total) || __builtin_sub_overflow(total, *digit - '0', &total))
                return std::nullopt;
        }
        if (negative) return total;
        if (total == std::numeric_limits<qint64>::min()) return std::nullopt;
        return -total;
    }

    // After the opening quote, through the closing one.
    bool string(QString& out) {
        const char* start = at_;
        while (at_ < end_) {
            const unsigned char byte = static_cast<unsigned char>(*at_);
            if (byte == '"') {
                const qsizetype length = at_ - start;
                out = length <= parseSharedTextBytes ? sharedTexts_.text(start, length)
                                                     : QString(QLatin1StringView(start, length));
                return closeString();
            }
            if (byte == '\\' || byte >= 0x80 || byte == 0) break;
            ++at_;
        }
        if (at_ >= end_) return refuse(QJsonParseError::UnterminatedString);
        // Escapes or non-ASCII text: decoded into the scratch buffer from the start.
        scratch_.resize(0);
        scratch_.append(QLatin1StringView(start, at_ - start));
        bool escapedBefore = false;
        while (at_ < end_) {
            const unsigned char byte = static_cast<unsigned char>(*at_);
            if (byte == '"') {
                out = QString(scratch_.constData(), scratch_.size());
                return closeString();
            }
            if (byte == 0) break;
            if (byte == '\\') {
                ++at_;
                if (!escape(escapedBefore)) return false;
                escapedBefore = true;
            } else if (byte < 0x80) {
                scratch_.append(QChar(byte));
                ++at_;
            } else if (!utf8Character()) {
                return false;
            }
        }
        return refuse(QJsonParseError::UnterminatedString);
    }

    // At the closing quote. As with numbers and literals, a text that ends right after a string
    // gets QJsonDocument's reason for it.
    bool closeString() {
        ++at_;
        return at_ < end_ || refuse(QJsonParseError::UnterminatedString);
    }

    // After the backslash. Unknown escapes stand for the byte itself, as QJsonDocument reads them.
    bool escape(bool escapedBefore) {
        // QJsonDocument looks for the string's end up to its first backslash: a text that ends on
        // that one is an unterminated string, one that ends on a later one an illegal escape.
        if (at_ >= end_)
            return refuse(escapedBefore ? QJsonParseError::IllegalEscapeSequence : QJsonParseError::UnterminatedString);
        const char escaped = *at_++;
        switch (escaped) {
        case '"': scratch_.append(u'"'); return true;
        case '\\': scratch_.append(u'\\'); return true;
        case '/': scratch_.append(u'/'); return true;
        case 'b': scratch_.append(u'\b'); return true;
        case 'f': scratch_.append(u'\f'); return true;
        case 'n': scratch_.append(u'\n'); return true;
        case 'r': scratch_.append(u'\r'); return true;
        case 't': scratch_.append(u'\t'); return true;
        case 'u': {
            if (end_ - at_ < 4) return refuse(QJsonParseError::IllegalEscapeSequence);
            char16_t unit = 0;
            for (int index = 0; index < 4; ++index) {
                const int digit = parseHexDigit(at_[index]);
                if (digit < 0) return refuse(QJsonParseError::IllegalEscapeSequence);
                unit = char16_t(unit * 16 + digit);
            }
            at_ += 4;
            // A lone surrogate is kept as it is, and a pair written as two escapes joins by itself.
            scratch_.append(QChar(unit));
            return true;
        }
        default: scratch_.append(QChar(static_cast<unsigned char>(escaped))); return true;
        }
    }

    // One strictly valid UTF-8 sequence of two to four bytes: no overlong forms, no surrogates,
    // nothing past U+10FFFF.
    bool utf8Character() {
        const kiv_shared::UTF8Sequence sequence =
            kiv_shared::utf8SequenceAt(std::string_view(at_, static_cast<std::size_t>(end_ - at_)), 0);
        if (!sequence.wellFormed) return refuse(QJsonParseError::IllegalUTF8String);
        at_ += sequence.length;
        const char32_t point = sequence.codePoint;
        if (QChar::requiresSurrogates(point)) {
            scratch_.append(QChar(QChar::highSurrogate(point)));
            scratch_.append(QChar(QChar::lowSurrogate(point)));
        } else {
            scratch_.append(QChar(char16_t(point)));
        }
        return true;
    }

    const char* begin_;
    const char* at_;
    const char* end_;
    int depth_ = 0;
    QJsonParseError error_{0, QJsonParseError::NoError};
    QString scratch_;
    ParseSharedTexts sharedTexts_;
};

}  // namespace

std::optional<JSONValue> parseJSONText(QByteArrayView text, QJsonParseError* error) {
    JsonTextReader reader(text.data(), text.data() + text.size());
    std::optional<JSONValue> document = reader.document();
    if (error) *error = reader.error();
    return document;
}
