// The quick outline of a Claude Code transcript line answers every question the record rules ask
// exactly as the fully parsed line does, or declines; it never accepts a line the parser refuses.

#include <gtest/gtest.h>

#include "frame/json_members.h"
#include "frame/record_file.h"
#include "sessions/discovery/claude_record_outline.h"
#include "sessions/discovery/message_text.h"

namespace {

using nlohmann::json;

// What the Claude record rules read of a record.
json ruleAnswers(const json& record) {
    const json* message = objectMember(&record, "message");
    return {
        {"type", stringMember(&record, "type").value_or("-")},
        {"sessionId", stringMember(&record, "sessionId").value_or("-")},
        {"customTitle", stringMember(&record, "customTitle").value_or("-")},
        {"cwd", stringMember(&record, "cwd").value_or("-")},
        {"gitBranch", stringMember(&record, "gitBranch").value_or("-")},
        {"sidechain", boolMember(&record, "isSidechain") == true},
        {"toolUseResult", record.contains("toolUseResult")},
        {"message", message != nullptr},
        {"prose", message != nullptr && claudeMessageText(*message).has_value()},
    };
}

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ClaudeRecordOutline, AnswersAsTheParsedRecordDoesOrDeclines) {
    const std::vector<std::string> lines{
        R"({"type":"user","cwd":"/repo","gitBranch":"main","sessionId":"s","message":{"content":"Ship it"}})",
        R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"x"},{"type":"text","text":"Done"}]}})",
        R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash","input":{"a":[1,2.5e3,-0,true,null]}}]}})",
        R"({"type":"user","toolUseResult":null,"message":{"content":[{"type":"tool_result","content":"x"}]}})",
        R"({"type":"custom-title","customTitle":"Caf\u00e9 \"quoted\" \ud83d\ude00"})",
        R"({"\u0074ype":"us\u0065r","message":{"content":"hi"}})",
        R"({"type":"user","type":"assistant","message":{"content":"later key wins"}})",
        R"({"type":"user","message":{"content":"   "}})",
        R"({"type":"user","message":{"content":" \n\t\r "}})",
        R"({"type":"user","message":{"content":"\n\n\"x"}})",
        R"({"type":"user","message":{"content":"\u3000"}})",
        R"({"type":"user","message":{"content":"\u00a0x"}})",
        R"({"type":"user","message":{"content":"\f"}})",
        R"({"type":"user","message":{"content":" é "}})",
        R"({"type":"user","message":{"content":[{"type":"text","text":"  "},{"type":"image"}]}})",
        R"({"type":"user","message":{"content":[{"type":"text","text":5}]}})",
        R"({"type":"user","message":{"content":[{"type":"text","text":"a"},"loose"]}})",
        R"({"type":"user","message":{"content":{"text":"object"}}})",
        R"({"type":"user","message":"just text"})",
        R"({"type":"user","isSidechain":"true","message":{"content":"x"}})",
        R"({"type":"user","isSidechain":true,"message":{"content":"x"}})",
        R"({"type":["user"],"cwd":{"path":"/repo"},"message":{"content":"x"}})",
        R"(  {"type":"user","n":123456789012345678901234567890,"message":{"content":"x"}}  )",
        R"({})",
        // Refused by the parser.
        R"({"type":"user",})",
        R"({"type":"user","x":"\ud800"})",
        R"({"type":"user","x":"\udc00"})",
        R"({"type":"user","x":"\x"})",
        "{\"type\":\"user\",\"x\":\"a\tb\"}",
        R"({"type":"user","x":1e400})",
        R"({"type":"user","x":01})",
        R"({"type":"user","x":-})",
        R"({"type":"user","x":1.})",
        R"({"type":"user"} trailing)",
        R"({"type":"user")",
        R"({"type":"user","x":tru})",
        R"(["user"])",
        "{\"type\":\"user\",\"deep\":" + nested(255) + "}",
        "{\"type\":\"user\",\"deep\":" + nested(256) + "}",
    };
    for (const std::string& line : lines) {
        const json record = parseBoundedJSONOrDiscarded(line);
        const auto outline = claudeRecordOutline(line);
        if (!record.is_object()) {
            EXPECT_FALSE(outline.has_value()) << line;
            continue;
        }
        if (!outline) continue;  // declining is always allowed: the line is then parsed in full
        EXPECT_EQ(ruleAnswers(*outline), ruleAnswers(record)) << line;
    }
}

TEST(ClaudeRecordOutline, TakesOrdinaryRecordsWithoutDeclining) {
    for (const std::string line : {
             R"({"type":"user","message":{"content":"a \"b\" \u001b[0m c"},"costUSD":0.0123,"n":-12})",
             R"({"type":"assistant","message":{"content":[{"type":"text","text":"\n\nHello"}]}})",
         }) {
        EXPECT_TRUE(claudeRecordOutline(line).has_value()) << line;
    }
}

}  // namespace
