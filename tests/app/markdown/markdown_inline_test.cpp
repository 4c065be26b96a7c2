// Inline markdown as visible text and runs: what is styled, what stays literal, what stays as written.
#include "design/markdown/kiv_markdown_inline.h"
#include "markdown_printers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>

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

// The processor time this thread has spent: unlike the wall clock, it does not grow while a busy
// machine runs other work, so a bound on it says something about the code.
std::chrono::nanoseconds threadProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Views call this for every text on every redraw, so hostile texts must stay linear: ten times the
// text may take about ten times as long (a quadratic reading would take a hundred times), and every
// character of the text is covered by exactly one run.
TEST(MarkdownInline, HostileTextsStayLinear)
{
    struct Hostile {
        const char *name;
        std::function<QString(int)> text;
        int repeats;
    };
    const QList<Hostile> hostiles = {
        {"nested brackets", [](int n) { return QStringLiteral("[").repeated(n) + QStringLiteral("](u)").repeated(n); },
         50'000},
        {"unclosed emphasis", [](int n) { return QStringLiteral("*a _b ").repeated(n); }, 30'000},
        {"code spans", [](int n) { return QStringLiteral("` `` ``` ```` ").repeated(n); }, 20'000},
        {"links then an open bracket", [](int n) { return QStringLiteral("[a](b) [").repeated(n); }, 20'000},
    };
    for (const Hostile &hostile : hostiles) {
        SCOPED_TRACE(hostile.name);
        std::chrono::nanoseconds spent[2];
        for (int scale = 0; scale < 2; ++scale) {
            const QString text = hostile.text(scale == 0 ? hostile.repeats / 10 : hostile.repeats);
            // The fastest of a few readings, so one that a page fault or a cache miss slowed says nothing.
            spent[scale] = std::chrono::nanoseconds::max();
            for (int attempt = 0; attempt < (scale == 0 ? 3 : 2); ++attempt) {
                const auto start = threadProcessorTime();
                const KivMarkdownAttributedText result = KivMarkdownInline::attributed(text);
                spent[scale] = std::min(spent[scale], threadProcessorTime() - start);
                qsizetype covered = 0;
                for (const KivMarkdownInlineRun &run : result.runs) {
                    EXPECT_EQ(run.start, covered);
                    covered += run.length;
                }
                EXPECT_EQ(covered, result.text.size());
            }
        }
        // A millisecond of slack keeps a tenth that reads in microseconds from making the ratio noise.
        EXPECT_LT(spent[1], 30 * (spent[0] + std::chrono::milliseconds(1)))
            << "a tenth took " << spent[0].count() << " ns, the whole " << spent[1].count() << " ns";
    }
}

} // namespace
