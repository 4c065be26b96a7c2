// The quick pass over a Claude Code transcript line finds the facts the record rules read exactly
// as the parsed line gives them, or declines; it never accepts a line the parser refuses.

#include <gtest/gtest.h>

#include "records/record_file.h"
#include "sessions/discovery/claude_record_facts.h"

namespace {

using nlohmann::json;

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ClaudeRecordFactScan, AnswersAsTheParsedRecordDoesOrDeclines) {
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
        "{\"type\":\"user\",\"message\":{\"content\":\"caf\xE9\"}}",
        "{\"type\":\"user\",\"message\":{\"content\":\"\xC3\"}}",
        "{\"type\":\"user\",\"x\":\"\xED\xA0\x80\"}",
        "{\"type\":\"user\",\"x\":\"\xF4\x90\x80\x80\"}",
        "{\"type\":\"user\",\"x\":\"\xC0\xAF\"}",
        "{\"ty\xFFpe\":\"user\"}",
        "{\"type\":\"user\",\"x\":{\"y\":[\"" + std::string(40, 'a') + "\x80\"]}}",
        R"(["user"])",
        "{\"type\":\"user\",\"deep\":" + nested(255) + "}",
        "{\"type\":\"user\",\"deep\":" + nested(256) + "}",
    };
    for (const std::string& line : lines) {
        const json record = parseBoundedJSONOrDiscarded(line);
        ClaudeRecordFacts scanned;
        scanned.cwd = "left from the line before";
        const bool sure = scanClaudeRecordFacts(line, scanned);
        if (!record.is_object()) {
            EXPECT_FALSE(sure) << line;
            continue;
        }
        if (!sure) continue;  // declining is always allowed: the line is then parsed in full
        EXPECT_TRUE(scanned == claudeRecordFacts(record)) << line;
    }
}

TEST(ClaudeRecordFactScan, TakesOrdinaryRecordsWithoutDeclining) {
    for (const std::string line : {
             R"({"type":"user","message":{"content":"a \"b\" \u001b[0m c"},"costUSD":0.0123,"n":-12})",
             R"({"type":"assistant","message":{"content":[{"type":"text","text":"\n\nHello"}]}})",
             R"({"type":"user","cwd":"/Users/zoë","message":{"content":"café ✓ 😀 \"ü\" ß"}})",
         }) {
        ClaudeRecordFacts facts;
        EXPECT_TRUE(scanClaudeRecordFacts(line, facts)) << line;
    }
}

}  // namespace
