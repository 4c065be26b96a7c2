// The two trims: white space with line breaks, and white space alone, Unicode spaces included.

#include <gtest/gtest.h>

#include "frame/whitespace_trim.h"

namespace {

// Runs both trims over one table, so each text shows where the two part: only at line breaks.
// "\n/a/b\n" loses its breaks in one and keeps them in the other.
TEST(WhitespaceTrim, BlanksAloneKeepLineBreaks) {
    const std::string noBreakSpace = "\u00a0";
    const std::string ideographicSpace = "\u3000";
    struct Case {
        std::string text;
        std::string withNewlines;
        std::string blanksOnly;
    };
    const Case cases[] = {
        {" \t/a/b \t", "/a/b", "/a/b"},
        {"\n/a/b\n", "/a/b", "\n/a/b\n"},
        {noBreakSpace + "/a" + ideographicSpace, "/a", "/a"},
        {" \n x \n ", "x", "\n x \n"},
        {"   ", "", ""},
        {"a b", "a b", "a b"},
    };
    // For " \n x \n " the blanks-only trim stops at the outer line breaks, so the spaces beside x
    // survive.
    for (const auto& item : cases) {
        EXPECT_EQ(trimWhitespaceAndNewlines(item.text), item.withNewlines) << item.text;
        EXPECT_EQ(trimWhitespace(item.text), item.blanksOnly) << item.text;
    }
}

}  // namespace
