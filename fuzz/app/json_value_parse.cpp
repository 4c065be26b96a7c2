// The reply models' JSON reader against the reader it stands in for. Two differences are the
// reader's own, and the target allows exactly those:
// - JSON forbids a raw control character inside a string, and the reader refuses a raw NUL there
//   (as UnterminatedString at the NUL), while QJsonDocument accepts or refuses it depending on
//   where the string stands. So where the reader refuses a text for such a NUL, QJsonDocument may
//   accept it or give another reason.
// - A byte order mark written raw at the start of a string (key or value) is the character U+FEFF
//   to JSON, and the reader keeps it. QJsonDocument (Qt 6) decodes each string with Qt's UTF-8
//   decoder, which skips a byte order mark at the start of what it decodes, so the character is
//   lost; a key keeps its place among the others as if it were there, so the object then holds
//   keys out of order, `contains` misses them, and `{"\xEF\xBB\xBFk":1,"k":2}` holds "k" twice.
//   The escape \ufeff reads as U+FEFF in both, so the tree the reader must give is QJsonDocument's
//   reading of the text with each such mark written as that escape (the same text to JSON).
// Every other text is accepted alike, read to the same tree, or refused, for the same reason where
// the reader's reasons are those of the Qt built against (parseReasonsAreQtsOwn).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fuzz_target.h"
#include "models/json/json_value_parse.h"

namespace {

bool refusedForARawNul(const QJsonParseError& error, std::string_view bytes) {
    return error.error == QJsonParseError::UnterminatedString && error.offset >= 0 &&
           std::size_t(error.offset) < bytes.size() && bytes[std::size_t(error.offset)] == '\0';
}

// Only for a text both readers accept: there a quote followed by a mark opens a string (one that
// closes a string can be followed only by space or punctuation) or stands escaped inside one,
// where the escape means the same character as the raw mark.
QByteArray withStringStartingMarksEscaped(const QByteArray& text) {
    static constexpr char quoteAndMark[] = "\"\xEF\xBB\xBF";
    static constexpr char quoteAndEscapedMark[] = "\"\\ufeff";
    if (!text.contains(quoteAndMark)) return text;
    QByteArray escaped = text;
    return escaped.replace(quoteAndMark, quoteAndEscapedMark);
}

std::optional<JSONValue> readThroughDocument(const QByteArray& text, QJsonParseError* error) {
    const QJsonDocument document = QJsonDocument::fromJson(text, error);
    if (error->error != QJsonParseError::NoError) return std::nullopt;
    return JSONValue::fromJson(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
}

}  // namespace

KIV_FUZZ_TARGET(json_value_parse) {
    const QByteArray text = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QJsonParseError ownError;
    const std::optional<JSONValue> value = parseJSONText(text, &ownError);
    if (!value && refusedForARawNul(ownError, bytes)) return;
    QJsonParseError qtError;
    const std::optional<JSONValue> qtValue = readThroughDocument(text, &qtError);
    KIV_FUZZ_PROMISE(value.has_value() == qtValue.has_value());
    if (!value || !qtValue) {
        KIV_FUZZ_PROMISE(ownError.error != QJsonParseError::NoError);
        if (parseReasonsAreQtsOwn) KIV_FUZZ_PROMISE(ownError.error == qtError.error);
        return;
    }
    QJsonParseError escapedError;
    const std::optional<JSONValue> expected = readThroughDocument(withStringStartingMarksEscaped(text), &escapedError);
    KIV_FUZZ_PROMISE(expected.has_value());
    if (expected) KIV_FUZZ_PROMISE(value->toJson() == expected->toJson());
}
