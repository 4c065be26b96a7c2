// Reading named members of a JSON object line: whatever shape the line has, the answer is the one
// the general bounded parser gives, cut to the named members.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "json/object_line_members.h"
#include "records/record_file.h"

namespace {

constexpr std::array<std::string_view, 3> kMemberNames{"type", "message", "flag"};

std::optional<nlohmann::json> generalParserMembers(std::string_view line) {
    const auto parsed = parseBoundedJSON(line);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    nlohmann::json members = nlohmann::json::object();
    for (const std::string_view name : kMemberNames) {
        if (parsed->contains(name)) members[std::string(name)] = (*parsed)[std::string(name)];
    }
    return members;
}

std::string nested(int levels, const std::string& inner) {
    std::string text;
    for (int level = 0; level < levels; ++level) text += "[";
    text += inner;
    for (int level = 0; level < levels; ++level) text += "]";
    return text;
}

TEST(JSONObjectMembers, AgreeWithTheGeneralParserOnEveryShape) {
    using namespace std::string_literals;
    const std::vector<std::string> lines{
        // Plain records, kept and skipped members of every type.
        R"({"type":"user","message":{"content":[{"type":"text","text":"caf\u00e9"}],"n":[1,-2,3.5,true,false,null]}})",
        "{\"type\":\"assistant\",\"skip\":{\"a\":[{}, [], \"x\"]},\"message\":{\"content\":\"caf\xC3\xA9 \xE2\x80\x94\"}}",
        " \t{ \"type\" : \"user\" , \"flag\" : true }\t ",
        R"({"type":"a\"b\\c\/d\b\f\n\r\t","flag":null})",
        R"({})",
        R"({"type":"first","type":"second"})",
        R"({"message":{"a":1},"message":"replaced"})",
        R"({"other":1,"flag":false})",
        // Escapes of code points, pairs and lone halves.
        R"({"type":"\u0041\u00e9\ud83d\ude00"})",
        R"({"type":"\ud800"})",
        R"({"type":"\udc00x"})",
        R"({"skip":"\u12"})",
        R"({"type":"\x"})",
        // Numbers at and beyond their types' ends.
        R"({"flag":0,"message":[-0,0.5,1e3,1E+3,1e-3,-1.25e-2]})",
        R"({"message":[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]})",
        R"({"skip":1e400})",
        R"({"skip":1e-400,"flag":2})",
        R"({"skip":01})",
        R"({"skip":1.})",
        R"({"skip":.5})",
        R"({"skip":-})",
        R"({"skip":+1})",
        R"({"skip":1e})",
        R"({"skip":2x})",
        // Syntax the scan does not accept.
        R"({"type":"user",})",
        R"({"type" "user"})",
        R"({"type":"user"} trailing)",
        R"({"type":"user"}})",
        R"({type:"user"})",
        R"({"skip":tru})",
        R"({"skip":nulls})",
        R"({"skip":[1,]})",
        R"({"skip":[1 2]})",
        R"({"type":"user")",
        R"({"type":"unterminated)",
        std::string("{\"type\":\"tab\tinside\"}"),
        "{\"type\":\"nul\0inside\"}"s,
        "{\"type\":\"user\"}\0garbage"s,
        "{\"type\":\"user\"}   \0"s,
        "\0{}"s,
        "\xEF\xBB\xBF{\"type\":\"after a byte order mark\"}",
        "\xEF\xBB{\"type\":\"half a mark\"}",
        " \xEF\xBB\xBF{}",
        // Not objects.
        "[]", "\"text\"", "12", "null", "", "   ",
        // The depth bound: 255 levels inside the object are kept, 256 are refused.
        "{\"skip\":" + nested(255, "1") + "}",
        "{\"skip\":" + nested(256, "1") + "}",
        "{\"message\":" + nested(255, "{}") + "}",
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(boundedJSONObjectMembers(line, kMemberNames), generalParserMembers(line)) << line;
    }
}

}  // namespace
