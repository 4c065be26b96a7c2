/*
 * Pins the exact text of the helper's replies: one JSON object holding details, message and ok,
 * built by the same kind of writer that the compact and pretty tests call directly. Expected
 * values are whole strings, so a change in key order, spacing or escaping fails here even where
 * the JSON would still parse to the same value. The last test covers how the version and build
 * options join into one identity text.
 */
#include <gtest/gtest.h>

#include <limits>

#include "frame/json_writer.h"
#include "frame/reply.h"

namespace {

using nlohmann::json;

TEST(ReplyLine, SortsKeysAtEveryLevelWithoutSpaces) {
    json details = {{"b", 1}, {"a", {{"z", true}, {"y", nullptr}}}};
    EXPECT_EQ(replyLine(true, "done", details),
              R"({"details":{"a":{"y":null,"z":true},"b":1},"message":"done","ok":true})");
}

TEST(ReplyLine, EscapesSolidusAndKeepsUnicodeAsUtf8) {
    EXPECT_EQ(replyLine(false, "/tmp/x café ✓", json::object()),
              "{\"details\":{},\"message\":\"\\/tmp\\/x café ✓\",\"ok\":false}");
}

TEST(JsonText, WritesNumbersAsTheRepliesShowThem) {
    struct Case {
        json value;
        std::string text;
    };
    // A whole double drops its fraction, so 1.0 gives "1". The largest unsigned 64-bit value must
    // stay an integer: through a double it would round up to 18446744073709551616.
    const Case cases[] = {
        {json(42), "42"},          {json(-7), "-7"},        {json(1.0), "1"},
        {json(0.5), "0.5"},        {json(0.1), "0.1"},      {json(-2.25), "-2.25"},
        {json(1e21), "1e+21"},     {json(std::uint64_t{18446744073709551615ULL}), "18446744073709551615"},
    };
    for (const auto& item : cases) EXPECT_EQ(json_text::compact(item.value), item.text) << item.text;
}

TEST(JsonText, WritesValidUTF8Always) {
    // Keys are repaired as well as values. The cut sequence E2 82 becomes one U+FFFD, but ED A0
    // 80, an encoded surrogate, becomes three, one for each byte.
    const nlohmann::json value = {{"bad\xff", "a\xe2\x82z\xed\xa0\x80"}, {"good", "\xe2\x82\xac"}};
    EXPECT_EQ(json_text::compact(value),
              "{\"bad\xEF\xBF\xBD\":\"a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\",\"good\":\"\xe2\x82\xac\"}");
    EXPECT_TRUE(nlohmann::json::accept(json_text::pretty(value)));
}

// A server number past a double's range reads as an infinity; the reply that carries it still
// comes out, the number as null, as JSON writes what it cannot hold.
TEST(JsonText, WritesANumberJSONCannotHoldAsNull) {
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (const double value : values) {
        EXPECT_EQ(json_text::compact(json::array({value, 1})), "[null,1]") << value;
        EXPECT_EQ(replyLine(true, "done", {{"count", value}}), R"({"details":{"count":null},"message":"done","ok":true})");
        // The parser takes no infinity or NaN token, so this holds only if the pretty form
        // replaces the value too.
        EXPECT_TRUE(json::accept(json_text::pretty({{"count", value}})));
    }
}

TEST(JsonText, EscapesControlCharacters) {
    EXPECT_EQ(json_text::compact(json("a\"b\\c\n\t\x01")), R"("a\"b\\c\n\t\u0001")");
}

TEST(JsonText, PrettyFormUsesTwoSpacesAndSpacedColons) {
    json value = {{"b", json::array({1, 2})}, {"a", "x"}};
    EXPECT_EQ(json_text::pretty(value), "{\n  \"a\" : \"x\",\n  \"b\" : [\n    1,\n    2\n  ]\n}");
}

TEST(AppIdentity, CombinesVersionAndAValidBuild) {
    struct Case {
        Arguments args;
        std::optional<std::string> expected;
    };
    // The build is read as a signed 64-bit number and written back, so "+07" shows as 7. One past
    // the largest value is dropped, while the least value still fits. A build that cannot be read
    // costs only the build, but an empty or valueless version leaves no identity at all.
    const Case cases[] = {
        {{"doctor", "--current-version", "1.4", "--current-build", "77"}, "1.4 (build 77)"},
        {{"doctor", "--current-version", "1.4", "--current-build", "+07"}, "1.4 (build 7)"},
        {{"doctor", "--current-version", "1.4", "--current-build", "-3"}, "1.4 (build -3)"},
        {{"doctor", "--current-version", "1.4", "--current-build", "x7"}, "1.4"},
        {{"doctor", "--current-version", "1.4", "--current-build", " 7"}, "1.4"},
        {{"doctor", "--current-version", "1.4", "--current-build", "9223372036854775808"}, "1.4"},
        {{"doctor", "--current-version", "1.4", "--current-build", "-9223372036854775808"},
         "1.4 (build -9223372036854775808)"},
        {{"doctor", "--current-version", "1.4"}, "1.4"},
        {{"doctor", "--current-version", "", "--current-build", "7"}, std::nullopt},
        {{"doctor", "--current-build", "7", "--current-version"}, std::nullopt},
    };
    for (const auto& item : cases) EXPECT_EQ(appIdentityFromArguments(CommandArguments(item.args)), item.expected);
}

}  // namespace
