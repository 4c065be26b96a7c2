// Base64 as stored in record files (strict on reading) and as used for nonces.
#include <gtest/gtest.h>

#include "encoding/base64.h"

namespace {

using namespace std::string_literals;

TEST(Base64, EncodesTheRFCVectorsAndDecodesThemBack) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf"s, "+/+/"},
        {"\0\x01\x02"s, "AAEC"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(base64::encode(item.bytes), item.text);
        EXPECT_EQ(base64::decode(item.text), item.bytes) << item.text;
    }
}

TEST(Base64, RefusesAnythingButTheExactEncoding) {
    const char* rejected[] = {
        "Zg",        // padding missing
        "Zg=",       // padding short
        "Zg===",     // too much padding
        "Z===",      // a lone character
        "====",
        "Zm9v\n",    // line break
        "Zm 9v",     // space
        "Zm=v",      // padding in the middle
        "Zm9v====",  // a group of padding
        "-_-_",      // base64url alphabet
        "Zh==",      // leftover bits set
        "Zm9=",      // leftover bits set
        "Zm9v!A==",
    };
    for (const char* text : rejected) EXPECT_FALSE(base64::decode(text)) << text;
}

TEST(Base64, EncodesURLFormWithoutPadding) {
    EXPECT_EQ(base64::encodeURLUnpadded("\xfb\xff\xbf"s), "-_-_");
    EXPECT_EQ(base64::encodeURLUnpadded("f"), "Zg");
    EXPECT_EQ(base64::encodeURLUnpadded("fo"), "Zm8");
    // A nonce of 32 random bytes is 43 characters.
    EXPECT_EQ(base64::encodeURLUnpadded(std::string(32, '\xff')).size(), 43u);
}

}  // namespace
