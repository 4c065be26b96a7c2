#include <gtest/gtest.h>

#include "text/line_breaks.h"

namespace {

TEST(NonEmptyLines, SplitsAtEveryLineBreakAndDropsEmptyLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\n\n", {"a", "b"}},
        {"a\vb\fc", {"a", "b", "c"}},
        {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d", {"a", "b", "c", "d"}},
        // Other characters that share the lead bytes stay inside the line.
        {"caf\xC3\xA9 \xE2\x80\x94 x", {"caf\xC3\xA9 \xE2\x80\x94 x"}},
        {"\xC2", {"\xC2"}},
    };
    for (const auto& item : cases) EXPECT_EQ(nonEmptyLines(item.text), item.lines) << item.text;
}

TEST(NonEmptyLines, AVisitorThatStopsEarlySeesNoLaterLine) {
    std::vector<std::string> seen;
    forEachNonEmptyLine("a\n\nb\r\nstop\nlater\n", [&seen](std::string_view line) {
        seen.emplace_back(line);
        return line != "stop";
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "stop"}));
}

}  // namespace
