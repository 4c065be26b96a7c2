// Structural equality of the markdown values: the views rely on it to tell a changed document.
#include "design/markdown/kiv_markdown_model.h"
#include "markdown_printers.h"

#include <gtest/gtest.h>

namespace {

using Block = KivMarkdownBlock;
using Item = KivMarkdownListItem;

// Two values built separately, so equality has to come from their contents and not from shared
// storage.
struct EqualityCase {
    const char *name;
    Block left;
    Block right;
    // The expected answer for both operand orders.
    bool equal;
};

std::vector<EqualityCase> equalityCases()
{
    // Near misses differ in one detail each. A task box has three states, absent, open and ticked,
    // so an item without a box is not an open one. Table rows are compared as written, without
    // padding: {"1"} differs from {"1", ""} even under a header of two cells. Blocks of different
    // kinds differ even when both are empty or hold the same text.
    return {
        {"TaskBoxAbsentDiffersFromOpen", Block::list(false, {Item("a")}), Block::list(false, {Item("a", false)}), false},
        {"OpenDiffersFromTicked", Block::list(false, {Item("a", false)}), Block::list(false, {Item("a", true)}), false},
        {"OrderedDiffersFromBullets", Block::list(true, {Item("a")}), Block::list(false, {Item("a")}), false},
        {"SameListsAreEqual", Block::list(true, {Item("a", true, {Block::rule()})}),
         Block::list(true, {Item("a", true, {Block::rule()})}), true},
        {"ItemChildrenCompareDeeply", Block::list(false, {Item("a", std::nullopt, {Block::paragraph("x")})}),
         Block::list(false, {Item("a", std::nullopt, {Block::paragraph("y")})}), false},
        {"HeadingLevelsDiffer", Block::heading(2, "Notes"), Block::heading(3, "Notes"), false},
        {"EmptyQuotesAreEqual", Block::quote({}), Block::quote({}), true},
        {"EmptyQuoteDiffersFromEmptyDetails", Block::quote({}), Block::details("", {}), false},
        {"RulesAreEqual", Block::rule(), Block::rule(), true},
        {"NestedQuotesCompareDeeply", Block::quote({Block::quote({Block::paragraph("x")})}),
         Block::quote({Block::quote({Block::paragraph("x")})}), true},
        {"DetailsSummaryCounts", Block::details("A", {}), Block::details("B", {}), false},
        {"RaggedTablesCompareCellByCell", Block::table({"a", "b"}, {{"1"}, {"1", "2", "3"}}),
         Block::table({"a", "b"}, {{"1"}, {"1", "2", "3"}}), true},
        {"RaggedTableRowsDiffer", Block::table({"a", "b"}, {{"1"}, {"1", "2", "3"}}),
         Block::table({"a", "b"}, {{"1", ""}, {"1", "2", "3"}}), false},
        {"SpeakerAndTextBothCount", Block::speakerLines({{"Ann", "hi"}}), Block::speakerLines({{"Ann", " hi"}}), false},
        {"ParagraphDiffersFromCodeWithSameText", Block::paragraph("x"), Block::code("x"), false},
    };
}

// Failing cases are reported by name rather than as raw bytes.
void PrintTo(const EqualityCase &sample, std::ostream *out)
{
    *out << sample.name;
}

class MarkdownModelEquality : public testing::TestWithParam<EqualityCase> {};

TEST_P(MarkdownModelEquality, ComparesStructurally)
{
    const EqualityCase &sample = GetParam();
    EXPECT_EQ(sample.left == sample.right, sample.equal);
    // The swapped comparison catches an operator that looks only at what its left side holds, such
    // as one that ignores extra cells or children on the right.
    EXPECT_EQ(sample.right == sample.left, sample.equal);
}

// The generator returns the case name, which GoogleTest requires to be unique within this
// instantiation.
INSTANTIATE_TEST_SUITE_P(Cases, MarkdownModelEquality, testing::ValuesIn(equalityCases()),
                         [](const testing::TestParamInfo<EqualityCase> &info) { return info.param.name; });

TEST(MarkdownModel, KindFollowsTheConstructorAndCasesReadBack)
{
    const Block heading = Block::heading(4, "Title");
    EXPECT_EQ(heading.kind(), Block::Kind::heading);
    // Stops the test here on a null result, because the next check dereferences the pointer.
    ASSERT_NE(heading.as<Block::Heading>(), nullptr);
    EXPECT_EQ(heading.as<Block::Heading>()->level, 4);
    // Asking for a case the block does not hold gives null instead of a wrong view, which lets
    // callers use as() as a test of the kind.
    EXPECT_EQ(heading.as<Block::Paragraph>(), nullptr);
    EXPECT_EQ(Block::speakerLines({{"Ann", ""}}).kind(), Block::Kind::speakerLines);
    EXPECT_EQ(Block::rule().kind(), Block::Kind::rule);
}

// A quote is used because it owns child blocks: if a copy merely pointed at the original's
// children, replacing the original would change or destroy them.
TEST(MarkdownModel, CopiesAreIndependentValues)
{
    Block original = Block::quote({Block::paragraph("kept")});
    const Block copy = original;
    // Overwrites with another kind, so the old contents are let go while the copy still needs
    // them.
    original = Block::rule();
    EXPECT_EQ(copy, Block::quote({Block::paragraph("kept")}));
}

} // namespace
