// Which texts the meeting library renders as documents: signs in the first 400 lines only.
#include "design/markdown/kiv_markdown_parser.h"

#include <gtest/gtest.h>

namespace {

QString plainLines(int count)
{
    return QStringLiteral("plain words\n").repeated(count);
}

struct SignCase {
    // Becomes part of the test's name, so GoogleTest needs it unique and made of letters, digits
    // or underscores.
    const char *name;
    QString text;
    bool document;
};

std::vector<SignCase> signCases()
{
    // Signs are narrower than what the parser turns into blocks: plus items and quotes parse as
    // lists and quotes, yet do not make a text a document. A pipe row must both open and close
    // with a pipe once spaces are trimmed, which a lone pipe satisfies. "- - -" counts because a
    // dash and a space start it like an item, whereas "---" has no space after its first marker.
    return {
        {"Empty", QString(), false},
        {"PlainText", plainLines(3), false},
        {"Heading", QStringLiteral("intro\n## Notes"), true},
        {"HashtagIsNoHeading", QStringLiteral("#hashtag\n####### seven"), false},
        {"PipedRow", QStringLiteral("| a | b |"), true},
        {"LonePipe", QStringLiteral("  |  "), true},
        {"TableWithoutOuterPipes", QStringLiteral("a | b\n--|--"), false},
        {"Fence", QStringLiteral("```"), true},
        {"DetailsInLowerCase", QStringLiteral("<details>"), true},
        {"DetailsInOtherCaseIsNoSign", QStringLiteral("<DETAILS>"), false},
        {"DashItem", QStringLiteral("- item"), true},
        {"StarItem", QStringLiteral("* item"), true},
        {"SpacedRule", QStringLiteral("- - -"), true},
        {"RuleWithoutSpaces", QStringLiteral("---\n***"), false},
        {"NumberedStep", QStringLiteral("1) step"), true},
        {"FourDigitNumber", QStringLiteral("2019. a year"), false},
        {"PlusItems", QStringLiteral("+ item\n+ item"), false},
        {"BareMarkers", QStringLiteral("-\n*"), false},
        {"Quotes", QStringLiteral("> quote\n> more"), false},
        {"SpeakerLines", QStringLiteral("[Ann]: hi\n[Bo]: yes"), false},
        // Line feeds alone split here, so a carriage return stays at the end of the row.
        {"CarriageReturnHidesTheClosingPipe", QStringLiteral("| a |\r\n"), false},
        {"SignOnLine400", plainLines(399) + QStringLiteral("# Title"), true},
        {"SignOnLine401", plainLines(400) + QStringLiteral("# Title"), false},
    };
}

// Failing cases are reported by name rather than as raw bytes.
void PrintTo(const SignCase &sample, std::ostream *out)
{
    *out << sample.name;
}

class MarkdownDocumentSigns : public testing::TestWithParam<SignCase> {};

TEST_P(MarkdownDocumentSigns, DecidesOnTheFirstLines)
{
    // The answer depends on the text alone; nothing is parsed beforehand.
    EXPECT_EQ(KivMarkdownParser::looksLikeDocument(GetParam().text), GetParam().document);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownDocumentSigns, testing::ValuesIn(signCases()),
                         [](const testing::TestParamInfo<SignCase> &info) { return info.param.name; });

} // namespace
