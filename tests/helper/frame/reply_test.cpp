#include <gtest/gtest.h>

#include <limits>

#include "frame/json_text.h"
#include "frame/kiv_control_helper.h"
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
    const Case cases[] = {
        {json(42), "42"},          {json(-7), "-7"},        {json(1.0), "1"},
        {json(0.5), "0.5"},        {json(0.1), "0.1"},      {json(-2.25), "-2.25"},
        {json(1e21), "1e+21"},     {json(std::uint64_t{18446744073709551615ULL}), "18446744073709551615"},
    };
    for (const auto& item : cases) EXPECT_EQ(json_text::compact(item.value), item.text) << item.text;
}

TEST(JsonText, WritesValidUTF8Always) {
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

TEST(OptionLookup, ReadsTheValueAfterTheFirstMatchAndNeverATokenThatBeginsWithTwoDashes) {
    struct Case {
        Arguments args;
        std::string name;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{"x", "--id", "a"}, "--id", "a"},
        // Flag last: given without a value.
        {{"x", "--id"}, "--id", std::nullopt},
        // A flag in a value position is the next option, not this one's value.
        {{"x", "--to", "--confirm"}, "--to", std::nullopt},
        {{"x", "--id", "--name", "a"}, "--id", std::nullopt},
        {{"x", "--id", "--"}, "--id", std::nullopt},
        // An empty value stays a value; a single dash is not an option.
        {{"x", "--id", ""}, "--id", ""},
        {{"x", "--id", "-5"}, "--id", "-5"},
        // Repeated flag: only the first occurrence counts, also when it has no value.
        {{"x", "--id", "1", "--id", "2"}, "--id", "1"},
        {{"x", "--id", "--id", "2"}, "--id", std::nullopt},
        {{"x", "--ID", "1"}, "--id", std::nullopt},
        {{"x", "--id=1"}, "--id", std::nullopt},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(KivControlHelper::option(item.name, item.args), item.expected)
            << item.name << " in a list of " << item.args.size();
    }
}

TEST(FlagLookup, CountsABareFlagOnlyAsAWholeTokenOfItsOwn) {
    struct Case {
        Arguments args;
        bool expected;
    };
    const Case cases[] = {
        {{"x", "--confirm"}, true},
        // In a value position it is still a token of its own, never swallowed as the value.
        {{"x", "--to", "--confirm"}, true},
        {{"x", "--confirm", "--confirm"}, true},
        {{"x", "--to", "a"}, false},
        {{"x", "--confirm=1"}, false},
        {{"x", "--to", "a--confirm"}, false},
        {{"x", "--CONFIRM"}, false},
    };
    for (const auto& item : cases) EXPECT_EQ(KivControlHelper::flag("--confirm", item.args), item.expected);
}

TEST(AppIdentity, CombinesVersionAndAValidBuild) {
    struct Case {
        Arguments args;
        std::optional<std::string> expected;
    };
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
    for (const auto& item : cases) EXPECT_EQ(appIdentityFromArguments(item.args), item.expected);
}

}  // namespace
