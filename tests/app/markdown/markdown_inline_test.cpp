// Inline markdown as visible text and runs: what is styled, what stays literal, what stays as written.
#include "design/markdown/kiv_markdown_inline.h"
#include "markdown_printers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Intent = KivMarkdownInlineIntent;
using Intents = KivMarkdownInlineIntents;

// The expected run, by its visible text rather than by offsets.
struct ExpectedRun {
    const char *text;
    Intents intents = {};
    const char *link = "";
    bool accent = false;
};

struct InlineCase {
    const char *name;
    const char *markdown;
    std::vector<ExpectedRun> runs; // their texts joined are the visible text
};

const Intents kPlain = {};
const Intents kEm = Intent::emphasized;
const Intents kStrong = Intent::stronglyEmphasized;
const Intents kCode = Intent::code;
const Intents kStrike = Intent::strikethrough;

std::vector<InlineCase> inlineCases()
{
    return {
        {"Empty", "", {}},
        {"CodeSpan", "Run `make test` first", {{"Run "}, {"make test", kCode}, {" first"}}},
        {"BracketedCodeIsAccented", "`[Ann]` said hi", {{"[Ann]", kCode, "", true}, {" said hi"}}},
        {"SplitBracketsAreNotAccented", "`[a` and `b]`", {{"[a", kCode}, {" and "}, {"b]", kCode}}},
        {"CodeInsideStrongCarriesBoth", "**bold `[x]` bold**",
         {{"bold ", kStrong}, {"[x]", kStrong | kCode, "", true}, {" bold", kStrong}}},
        {"HeadingMarkerStaysLiteral", "# not a heading", {{"# not a heading"}}},
        {"ListMarkerStaysLiteral", "- item > quote", {{"- item > quote"}}},
        {"WhiteSpaceIsKept", "a  b\n\tc  \nd", {{"a  b\n\tc  \nd"}}},
        {"Emphasis", "*a* and _b_", {{"a", kEm}, {" and "}, {"b", kEm}}},
        {"StrongAndEmphasisTogether", "***both***", {{"both", kEm | kStrong}}},
        {"EmphasisAroundStrong", "*a **b** c*", {{"a ", kEm}, {"b", kEm | kStrong}, {" c", kEm}}},
        {"LeftoverMarkerStaysLiteral", "**a*", {{"*"}, {"a", kEm}}},
        {"RuleOfThree", "*foo**bar**baz*", {{"foo", kEm}, {"bar", kEm | kStrong}, {"baz", kEm}}},
        {"Strikethrough", "~~gone~~ and ~one~", {{"gone", kStrike}, {" and "}, {"one", kStrike}}},
        {"LongTildeRunIsLiteral", "~~~x~~~", {{"~~~x~~~"}}},
        {"UnequalTildesDoNotPair", "~~x~", {{"~~x~"}}},
        {"IntrawordUnderscoreIsLiteral", "snake_case_name", {{"snake_case_name"}}},
        {"IntrawordStarEmphasises", "un*frigging*believable", {{"un"}, {"frigging", kEm}, {"believable"}}},
        {"SpacedStarsAreLiteral", "a * b * c", {{"a * b * c"}}},
        {"UnclosedMarkersAreLiteral", "*open and `tick", {{"*open and `tick"}}},
        {"EscapesAreConsumed", "\\*not em\\* \\` \\q", {{"*not em* ` \\q"}}},
        {"Link", "[site](https://x.y/a_b \"Title\") end", {{"site", kPlain, "https://x.y/a_b"}, {" end"}}},
        {"StyledLinkText", "[a *b*](u)", {{"a ", kPlain, "u"}, {"b", kEm, "u"}}},
        {"PointyDestinationAndEscapes", "[a](<x y>) [b](c\\_d)", {{"a", kPlain, "x y"}, {" "}, {"b", kPlain, "c_d"}}},
        {"BalancedParenthesesInDestination", "[x](a(b)c)", {{"x", kPlain, "a(b)c"}}},
        {"LinksDoNotNest", "[outer [inner](a)](b)", {{"[outer "}, {"inner", kPlain, "a"}, {"](b)"}}},
        {"BracketsWithoutDestinationAreLiteral", "[not a link] (x) [ref][1]", {{"[not a link] (x) [ref][1]"}}},
        {"UnclosedDestinationIsLiteral", "[a](b c", {{"[a](b c"}}},
        {"ImageShowsItsAltText", "![alt *x*](img.png)", {{"alt "}, {"x", kEm}}},
        {"UriAutolink", "see <https://example.com/a>", {{"see "}, {"https://example.com/a", kPlain, "https://example.com/a"}}},
        {"EmailAutolink", "<ann@example.com>", {{"ann@example.com", kPlain, "mailto:ann@example.com"}}},
        {"HtmlStaysText", "<b>bold</b>", {{"<b>bold</b>"}}},
        {"CodeSpanPaddingIsStripped", "`` a ` b ``", {{"a ` b", kCode}}},
        {"UnmatchedBackticksDoNotHideLaterSpans", "``` `b ``c` ``e``", {{"``` "}, {"b ``c", kCode}, {" "}, {"e", kCode}}},
        {"CodeSpanTakesPrecedenceOverEmphasis", "*a `*` b*", {{"a ", kEm}, {"*", kEm | kCode}, {" b", kEm}}},
        {"CodeSpanTakesPrecedenceOverLinks", "[a `](u)` b", {{"[a "}, {"](u)", kCode}, {" b"}}},
        {"EmphasisAroundWideCharacters", "*\u00e9moji \U0001F600*", {{"\u00e9moji \U0001F600", kEm}}},
        {"PunctuationFlanking", "**\"quoted\"**", {{"\"quoted\"", kStrong}}},
    };
}

// Failing cases are reported by name rather than as raw bytes.
void PrintTo(const InlineCase &sample, std::ostream *out)
{
    *out << sample.name;
}

class MarkdownInlineCases : public testing::TestWithParam<InlineCase> {};

TEST_P(MarkdownInlineCases, YieldsTheExpectedRuns)
{
    const InlineCase &sample = GetParam();
    const KivMarkdownAttributedText result = KivMarkdownInline::attributed(QString::fromUtf8(sample.markdown));

    QString visible;
    QList<KivMarkdownInlineRun> expected;
    for (const ExpectedRun &run : sample.runs) {
        KivMarkdownInlineRun value;
        value.start = visible.size();
        visible += QString::fromUtf8(run.text);
        value.length = visible.size() - value.start;
        value.intents = run.intents;
        value.link = QString::fromUtf8(run.link);
        value.accent = run.accent;
        expected.append(value);
    }
    EXPECT_EQ(result.text, visible) << "markdown: " << sample.markdown;
    EXPECT_EQ(result.runs, expected) << "markdown: " << sample.markdown;
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownInlineCases, testing::ValuesIn(inlineCases()),
                         [](const testing::TestParamInfo<InlineCase> &info) { return info.param.name; });

// Views call this for every text on every redraw, so hostile texts must stay linear.
TEST(MarkdownInline, HostileTextsStayFast)
{
    const QStringList texts = {
        QStringLiteral("[").repeated(50'000) + QStringLiteral("](u)").repeated(50'000),
        QStringLiteral("*a _b ").repeated(30'000),
        QStringLiteral("` `` ``` ```` ").repeated(20'000),
        QStringLiteral("[a](b) [").repeated(20'000),
    };
    for (const QString &text : texts) {
        const auto start = std::chrono::steady_clock::now();
        const KivMarkdownAttributedText result = KivMarkdownInline::attributed(text);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, std::chrono::seconds(2)) << text.left(40).toStdString();
        qsizetype covered = 0;
        for (const KivMarkdownInlineRun &run : result.runs) {
            EXPECT_EQ(run.start, covered);
            covered += run.length;
        }
        EXPECT_EQ(covered, result.text.size());
    }
}

} // namespace
