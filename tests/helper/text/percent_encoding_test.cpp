// The one percent-encoder: which characters each caller keeps, every other one written as the
// escapes of its UTF-8 bytes, and ill-formed bytes escaped as U+FFFD.

#include <gtest/gtest.h>

#include "http/query_escape.h"
#include "text/decimal_integer.h"
#include "text/percent_encoding.h"

TEST(PercentEncoding, KeepsOnlyWhatTheCallerNames) {
    struct Case {
        std::string text;
        PercentEncodingKeeps keeps;
        std::string expected;
    };
    const Case cases[] = {
        {"aZ09-_.~", {.punctuation = "-_.~"}, "aZ09-_.~"},
        {"a b/c&d?e=f#g%", {.punctuation = "-_.~"}, "a%20b%2Fc%26d%3Fe%3Df%23g%25"},
        {"meeting:1", {.punctuation = "-_"}, "meeting%3A1"},
        {"meeting:1", {.punctuation = "-_:"}, "meeting:1"},
        {"café", {.punctuation = "-_"}, "caf%C3%A9"},
        {"café", {.punctuation = "-_", .alphanumericsOfAnyScript = true}, "café"},
        {"日本 語", {.punctuation = "", .alphanumericsOfAnyScript = true}, "日本%20語"},
        {"😀", {.punctuation = "", .alphanumericsOfAnyScript = true}, "%F0%9F%98%80"},
        {std::string("a\0b", 3), {.punctuation = "-"}, "a%00b"},
        {"", {.punctuation = "-"}, ""},
        {"bad\xC3", {.punctuation = "-"}, "bad%EF%BF%BD"},
        {"a\xFF&b/c", {.punctuation = "-"}, "a%EF%BF%BD%26b%2Fc"},
    };
    for (const Case& item : cases) EXPECT_EQ(percentEncoded(item.text, item.keeps), item.expected) << item.text;
}

TEST(PercentEncoding, QueryEscapeKeepsLettersMarksAndNumbersOfAnyScript) {
    EXPECT_EQ(queryEscape("Zürich & Ålesund"), "Zürich%20%26%20Ålesund");
    EXPECT_EQ(queryEscape("e\xCC\x81-٣"), "e\xCC\x81-٣");
    EXPECT_EQ(queryEscape("a+b"), "a%2Bb");
}

TEST(DecimalInteger, ReadsASignAndDigitsAndNothingElse) {
    const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
        {"7", 7},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"7.0", std::nullopt},
        {"7 minutes", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(signedDecimalInteger(text), expected) << text;
}
