// Reading JSON text straight into the typed tree accepts and refuses exactly what QJsonDocument
// does and gives the tree JSONValue::fromJson builds from it: the replies read as they always did.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cstring>
#include <gtest/gtest.h>

#include "models/json/json_value_parse.h"
#include "support-app/printers.h"

namespace {

// Same kinds, same UTF-16 texts, bit-identical numbers, same keys in the same order.
::testing::AssertionResult parseSameTree(const JSONValue& read, const JSONValue& expected) {
    // Has to come first: the accessors below are dereferenced on both values after a switch on the
    // expected kind alone, which holds only when the kinds are equal.
    if (read.kind() != expected.kind()) return ::testing::AssertionFailure() << "kinds differ";
    switch (expected.kind()) {
    case JSONValue::Kind::string:
        // Compares UTF-16 units, so a lone surrogate counts as well, although the UTF-8 in the
        // message may not show the difference.
        if (*read.stringValue() != *expected.stringValue())
            return ::testing::AssertionFailure()
                   << "texts differ: " << read.stringValue()->toStdString() << " / " << expected.stringValue()->toStdString();
        break;
    case JSONValue::Kind::boolean:
        if (*read.boolValue() != *expected.boolValue()) return ::testing::AssertionFailure() << "booleans differ";
        break;
    case JSONValue::Kind::number: {
        const double left = *read.doubleValue();
        const double right = *expected.doubleValue();
        // Compares the bytes because == calls 0.0 and -0.0 equal. A reader that dropped the sign
        // of "-0.0" would pass unnoticed otherwise.
        if (std::memcmp(&left, &right, sizeof left) != 0)
            return ::testing::AssertionFailure() << "numbers differ: " << left << " / " << right;
        break;
    }
    case JSONValue::Kind::object: {
        const JSONObject& left = *read.objectValue();
        const JSONObject& right = *expected.objectValue();
        // Comparing the whole key lists finds extra keys as well as missing ones, so the loop over
        // the expected object alone is enough and each lookup in the other one finds its key.
        if (left.keys() != right.keys()) return ::testing::AssertionFailure() << "keys differ";
        // Recurses into the members and hands back the first difference unchanged; the message
        // therefore names the kind of mismatch but not the path to it.
        for (auto it = right.cbegin(); it != right.cend(); ++it)
            if (auto same = parseSameTree(left.value(it.key()), it.value()); !same) return same;
        break;
    }
    case JSONValue::Kind::array: {
        const JSONArray& left = *read.arrayValue();
        const JSONArray& right = *expected.arrayValue();
        // Must precede the loop, which indexes both arrays up to the expected length.
        if (left.size() != right.size()) return ::testing::AssertionFailure() << "lengths differ";
        for (qsizetype index = 0; index < right.size(); ++index)
            if (auto same = parseSameTree(left[index], right[index]); !same) return same;
        break;
    }
    // Null carries no value, so equal kinds already settle it.
    case JSONValue::Kind::null: break;
    }
    return ::testing::AssertionSuccess();
}

// The reading through QJsonDocument, as every reply was read before.
std::optional<JSONValue> parseThroughDocument(const QByteArray& text, QJsonParseError* error) {
    // The error pointer is required here: fromJson fills it in, and the next line reads it to tell
    // a refusal from a document.
    const QJsonDocument document = QJsonDocument::fromJson(text, error);
    if (error->error != QJsonParseError::NoError) return std::nullopt;
    // A QJsonDocument holds either an object or an array at its top, so what is not an object is
    // read as an array.
    return document.isObject() ? JSONValue::fromJson(document.object()) : JSONValue::fromJson(document.array());
}

::testing::AssertionResult parseAgreesWithDocument(const QByteArray& text, bool sameReason) {
    QJsonParseError expectedError;
    const std::optional<JSONValue> expected = parseThroughDocument(text, &expectedError);
    QJsonParseError error;
    const std::optional<JSONValue> read = parseJSONText(text, &error);
    // After this check both readings have a value or neither has. That is why testing only the
    // expected one below is enough, and why both can be dereferenced at the end.
    if (expected.has_value() != read.has_value())
        return ::testing::AssertionFailure() << (read ? "accepted" : "refused") << " where QJsonDocument "
                                             << (expected ? "accepts" : "refuses: ")
                                             << expectedError.errorString().toStdString();
    if (!expected) {
        // Wordings are compared only when the caller asks for it and parseReasonsAreQtsOwn holds.
        // The error offsets are not compared in either case.
        if (sameReason && parseReasonsAreQtsOwn && error.errorString() != expectedError.errorString())
            return ::testing::AssertionFailure() << "reason " << error.errorString().toStdString() << " where "
                                                 << expectedError.errorString().toStdString();
        // Applies even where the wording is not compared: a refusal that leaves NoError behind
        // would look like success to a caller who checks the error.
        if (error.error == QJsonParseError::NoError) return ::testing::AssertionFailure() << "refused without a reason";
        return ::testing::AssertionSuccess();
    }
    return parseSameTree(*read, *expected);
}

// Two levels give [[]], so the number of levels is the depth of the arrays, with the innermost one
// empty.
QByteArray parseNested(int levels) {
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

// Two levels give {"a":{"a":1}}. The innermost value is a plain number, so it adds no level of its
// own.
QByteArray parseNestedObjects(int levels) {
    QByteArray text;
    for (int level = 0; level < levels; ++level) text += "{\"a\":";
    return text + "1" + QByteArray(levels, '}');
}

// The text is a QByteArray, not a C string, because some cases contain NUL bytes and their length
// has to be kept.
struct JsonParseCase {
    const char* name;
    QByteArray text;
};

// Shows a case by its name in GoogleTest's output, since the raw text may hold unprintable bytes
// or two thousand brackets.
void PrintTo(const JsonParseCase& c, std::ostream* out) {
    *out << c.name;
}

class JSONValueParseAgreement : public testing::TestWithParam<JsonParseCase> {};

TEST_P(JSONValueParseAgreement, readsAndRefusesAsQJsonDocumentDoesForTheSameReason) {
    // Passing true asks for the same reason as well as the same verdict on texts that are refused.
    EXPECT_TRUE(parseAgreesWithDocument(GetParam().text, true)) << GetParam().text.toStdString();
}

// The cases carry no expected result: QJsonDocument decides, so a new one needs only a name and a
// text. Give a text holding a NUL its length, as in nulAfter, where 7 characters and the NUL make
// 8; without it QByteArray stops at the NUL. A \x escape takes in every hex digit after it, so a
// letter from a to f must not follow one directly. The nesting cases come in pairs, 1024 and 1025
// levels, to stand on both sides of the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, JSONValueParseAgreement,
    testing::Values(
        JsonParseCase{"reply", R"({"details":{"rows":[{"a":1,"b":"x"},{"a":2.5,"b":null}]},"message":"m","ok":true})"},
        JsonParseCase{"whiteSpaceEverywhere", " \t\r\n{ \"v\" : [ 1 , { } , [ ] , true , false , null ] } \n"},
        JsonParseCase{"byteOrderMark", "\xEF\xBB\xBF{\"v\":1}"},
        JsonParseCase{"byteOrderMarkAfterSpace", " \xEF\xBB\xBF{\"v\":1}"},
        JsonParseCase{"verticalTab", "\v{\"v\":1}"},
        JsonParseCase{"arrayAtTop", "[1,\"a\"]"},
        JsonParseCase{"stringAtTop", "\"x\""},
        JsonParseCase{"numberAtTop", "1"},
        JsonParseCase{"empty", ""},
        JsonParseCase{"garbageAfter", "{\"v\":1}x"},
        JsonParseCase{"nulAfter", QByteArray("{\"v\":1}\0", 8)},
        JsonParseCase{"secondDocument", "{}\n{}"},
        JsonParseCase{"repeatedKeyKeepsTheLast", R"({"v":1,"w":0,"v":2})"},
        JsonParseCase{"keysOutOfOrder", R"({"z":1,"a":2,"m":{"y":1,"b":2}})"},
        JsonParseCase{"emptyKeyAndValue", R"({"":""})"},
        JsonParseCase{"trailingCommaInObject", R"({"v":1,})"},
        JsonParseCase{"trailingCommaInArray", R"({"v":[1,]})"},
        JsonParseCase{"doubleComma", R"({"v":[1,,2]})"},
        JsonParseCase{"strayByteEndsTheText", "[1\xFF"},
        JsonParseCase{"strayByteAndSpaceEndTheText", "[true x \n"},
        JsonParseCase{"strayColonEndsTheText", "[\"a\":"},
        JsonParseCase{"strayByteBeforeTheBracket", "[1\xFF ]"},
        JsonParseCase{"missingColon", R"({"v" 1})"},
        JsonParseCase{"unquotedKey", R"({v:1})"},
        JsonParseCase{"singleQuotes", R"({'v':1})"},
        JsonParseCase{"unterminatedObject", R"({"v":1)"},
        JsonParseCase{"unterminatedArray", R"({"v":[1)"},
        JsonParseCase{"unterminatedString", R"({"v":"abc)"},
        JsonParseCase{"literals", R"({"t":true,"f":false,"n":null})"},
        JsonParseCase{"cutLiteral", R"({"v":tru})"},
        JsonParseCase{"longerLiteral", R"({"v":truex})"},
        JsonParseCase{"standardEscapes", R"({"v":"\"\\\/\b\f\n\r\t"})"},
        JsonParseCase{"unknownEscapeIsTheByte", R"({"v":"a\qb\U00e9"})"},
        JsonParseCase{"escapedNonAscii", "{\"v\":\"\\\xC3\xA9\"}"},
        JsonParseCase{"shortUnicodeEscape", R"({"v":"\u00e"})"},
        JsonParseCase{"backslashEndsTheKey", R"({"d\)"},
        JsonParseCase{"backslashEndsTheValue", R"({"d":"\)"},
        JsonParseCase{"backslashEndsTheTextAfterAnEscape", R"({"\n\)"},
        JsonParseCase{"backslashEndsTheTextAfterNonAscii", "{\"\xC3\xA9\\"},
        JsonParseCase{"badHexDigit", R"({"v":"\u00g0"})"},
        JsonParseCase{"upperCaseHex", R"({"v":"\u00E9\u00e9"})"},
        JsonParseCase{"surrogatePairEscaped", R"({"v":"\ud83d\ude00"})"},
        JsonParseCase{"loneHighSurrogate", R"({"v":"\ud800x"})"},
        JsonParseCase{"loneLowSurrogate", R"({"v":"\udc00"})"},
        JsonParseCase{"twoHighSurrogates", R"({"v":"\ud83d\ud83d"})"},
        JsonParseCase{"escapedNul", R"({"v":"a\u0000b"})"},
        JsonParseCase{"rawControlCharacters", "{\"v\":\"a\x01\tb\x1f\"}"},
        JsonParseCase{"rawNul", QByteArray("{\"v\":\"a\0b\"}", 10)},
        JsonParseCase{"utf8TwoThreeFour", "{\"v\":\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\",\"\xC3\xA9\":1}"},
        JsonParseCase{"utf8Noncharacter", "{\"v\":\"\xEF\xBF\xBF\"}"},
        JsonParseCase{"utf8Highest", "{\"v\":\"\xF4\x8F\xBF\xBF\"}"},
        JsonParseCase{"utf8Overlong", "{\"v\":\"\xC0\x80\"}"},
        JsonParseCase{"utf8OverlongThree", "{\"v\":\"\xE0\x80\xAF\"}"},
        JsonParseCase{"utf8Surrogate", "{\"v\":\"\xED\xA0\x80\"}"},
        JsonParseCase{"utf8PastTheLast", "{\"v\":\"\xF4\x90\x80\x80\"}"},
        JsonParseCase{"utf8FiveBytes", "{\"v\":\"\xF8\x88\x80\x80\x80\"}"},
        JsonParseCase{"utf8StrayContinuation", "{\"v\":\"\x80\"}"},
        JsonParseCase{"utf8CutShort", "{\"v\":\"\xE2\x82\"}"},
        JsonParseCase{"utf8CutAtTheEnd", "{\"v\":\"\xE2\x82"},
        JsonParseCase{"utf8BadKey", "{\"\xC0\x80\":1}"},
        JsonParseCase{"latin1Byte", "{\"v\":\"caf\xE9\"}"},
        JsonParseCase{"integers", R"({"v":[0,-0,7,-7,123456789]})"},
        JsonParseCase{"negativeZeroFraction", R"({"v":[-0.0,-0e5,0.0]})"},
        JsonParseCase{"fractionsAndExponents", R"({"v":[1.5,1.5E+3,2e-3,-1.25e2,0.1]})"},
        JsonParseCase{"pointWithoutDigits", R"({"v":[1.,1.e5]})"},
        JsonParseCase{"pointFirst", R"({"v":[.5,-.5]})"},
        JsonParseCase{"leadingZero", R"({"v":01})"},
        JsonParseCase{"plusSign", R"({"v":+1})"},
        JsonParseCase{"minusAlone", R"({"v":-})"},
        JsonParseCase{"exponentWithoutDigits", R"({"v":1e})"},
        JsonParseCase{"exponentSignWithoutDigits", R"({"v":1e+})"},
        JsonParseCase{"hexNumber", R"({"v":0x1})"},
        JsonParseCase{"infinity", R"({"v":Infinity})"},
        JsonParseCase{"pastTheDoubleRange", R"({"v":1e400})"},
        JsonParseCase{"negativePastTheDoubleRange", R"({"v":-1e400})"},
        JsonParseCase{"belowTheDoubleRange", R"({"v":1e-400})"},
        JsonParseCase{"subnormal", R"({"v":[1e-320,4.9e-324]})"},
        JsonParseCase{"largestDouble", R"({"v":[1.7976931348623157e308,1.8e308]})"},
        JsonParseCase{"sixtyFourBitEdges", R"({"v":[9223372036854775807,-9223372036854775808,9223372036854775808,-9223372036854775809]})"},
        JsonParseCase{"pastDoublePrecision", R"({"v":[9007199254740993,18014398509481985]})"},
        JsonParseCase{"hugeInteger", R"({"v":123456789012345678901234567890})"},
        JsonParseCase{"manyDigitFraction", R"({"v":0.1000000000000000055511151231257827021181583404541015625})"},
        JsonParseCase{"arraysNestedToTheLimit", parseNested(1024)},
        JsonParseCase{"arraysNestedPastTheLimit", parseNested(1025)},
        JsonParseCase{"objectsNestedToTheLimit", parseNestedObjects(1024)},
        JsonParseCase{"objectsNestedPastTheLimit", parseNestedObjects(1025)},
        JsonParseCase{"longSharedLookingTexts", R"({"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","b":["x","x","","y"]})"}));

// JSON forbids a raw control character inside a string. QJsonDocument reads a raw NUL in an array's
// string or in a key and refuses it in an object's value; the reader refuses it wherever it stands.
TEST(JSONValueParse, refusesARawNulInsideAnyStringAtTheNul) {
    // The NUL stands in an array's string, in a key, in an object's value and after a non-ASCII
    // character. The explicit lengths keep the bytes after it: in the first text the bracket, the
    // quote, a, NUL, b, the quote and the bracket make 7.
    for (const QByteArray& text : {QByteArray("[\"a\0b\"]", 7), QByteArray("{\"a\0b\":1}", 9),
                                   QByteArray("{\"v\":\"a\0b\"}", 10), QByteArray("[\"\xC3\xA9\0\"]", 7)}) {
        QJsonParseError error;
        EXPECT_FALSE(parseJSONText(text, &error)) << text.toStdString();
        EXPECT_EQ(error.error, QJsonParseError::UnterminatedString);
        // The offset counts bytes, not characters: the NUL is at 3 in the first text, and at 4 in
        // the last one, where the accented letter takes two bytes.
        EXPECT_EQ(text.at(error.offset), '\0');
    }
}

// A byte order mark written raw at the start of a string is the character U+FEFF to JSON and stays
// one, as it does written as the escape \ufeff; QJsonDocument drops it from the raw text (and then
// holds "k" twice in the first case), so the reference here is its reading of the escaped twin.
TEST(JSONValueParse, keepsAByteOrderMarkStartingAStringAsTheCharacter) {
    // Each pair holds the same text twice, with the starting mark as raw bytes and as an escape.
    // In the third pair only the first of two marks is escaped, because it is the mark at the
    // start of a string that QJsonDocument drops; the second can stay raw in both.
    const struct {
        QByteArray raw;
        QByteArray escaped;
    } cases[] = {
        {"{\"\xEF\xBB\xBFk\":1,\"k\":2}", R"({"\ufeffk":1,"k":2})"},
        {"[\"\xEF\xBB\xBFv\",\"\xEF\xBB\xBF\"]", R"(["\ufeffv","\ufeff"])"},
        {"{\"x\":\"\xEF\xBB\xBF\xEF\xBB\xBFw\"}", "{\"x\":\"\\ufeff\xEF\xBB\xBFw\"}"},
    };
    for (const auto& c : cases) {
        const std::optional<JSONValue> read = parseJSONText(c.raw);
        QJsonParseError error;
        const std::optional<JSONValue> expected = parseThroughDocument(c.escaped, &error);
        // Both optionals are dereferenced next, so a refused text has to end the test here.
        ASSERT_TRUE(read && expected) << c.raw.toStdString();
        EXPECT_TRUE(parseSameTree(*read, *expected)) << c.raw.toStdString();
    }
    const std::optional<JSONValue> twins = parseJSONText(cases[0].raw);
    ASSERT_TRUE(twins);
    // Both keys must be there: a reader that dropped the mark would merge them into one "k". The
    // plain key comes first because the k, U+006B, sorts before U+FEFF.
    EXPECT_EQ(twins->objectValue()->keys(), QStringList({QStringLiteral("k"), QStringLiteral("\uFEFFk")}));
}

// Mutations of small replies (bytes replaced, inserted and removed, drawn from the characters that
// matter to the grammar) must be read the same way: accepted alike and to the same tree.
TEST(JSONValueParse, mutatedRepliesReadAsQJsonDocumentReadsThem) {
    const QByteArray seeds[] = {
        R"({"details":{"rows":[{"id":"a-1","n":12,"x":-0.5e3,"ok":true,"none":null,"tags":["\u00e9","\n"]}]},"message":"Done","ok":true})",
        "{\"v\":[\"caf\xC3\xA9 \xF0\x9F\x98\x80\",\"\\ud83d\\ude00\",1.25,[[{}]],\"key\"],\"key\":\"key\"}",
    };
    // Neither NUL nor the bytes EF and BB are among these, and the seeds lack them too. The edits
    // therefore cannot build a raw NUL or a raw byte order mark, the two inputs that the tests
    // above treat differently from QJsonDocument. Keep them out when adding characters.
    const char alphabet[] = "{}[]\",:\\-+.0123456789eEtrufalsn \t\n\r\x80\xBF\xC3\xE2\xED\xF0\xF4\xFFu/bdx";
    // The fixed seed gives the same texts on each run, so a failure can be repeated. An added,
    // removed or reordered draw changes the texts that come after it.
    QRandomGenerator random(20'261'218);
    for (int round = 0; round < 20'000; ++round) {
        QByteArray text = seeds[round % 2];
        // bounded(3) yields 0 to 2, so a text gets one to three edits.
        const int edits = 1 + int(random.bounded(3));
        for (int edit = 0; edit < edits; ++edit) {
            // The position is that of an existing byte, so replacing and removing stay in range,
            // and inserting puts the byte before it, never at the very end. Three removals cannot
            // empty a seed, which keeps the bound above zero.
            const qsizetype at = random.bounded(int(text.size()));
            // The subtracted 1 leaves out the literal's terminating NUL. The byte is drawn even
            // when the edit turns out to be a removal.
            const char byte = alphabet[random.bounded(int(sizeof alphabet - 1))];
            switch (random.bounded(3)) {
            case 0: text[at] = byte; break;
            case 1: text.insert(at, byte); break;
            default: text.remove(at, 1); break;
            }
        }
        // Expects rather than asserts, so one differing text is reported in full and the remaining
        // rounds still run.
        EXPECT_TRUE(parseAgreesWithDocument(text, true)) << text.toStdString();
    }
}

}  // namespace
