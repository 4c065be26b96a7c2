// Decoding a meeting's write-up and the panel texts made from it.
#include <gtest/gtest.h>

#include "models/meetings/meeting_content.h"
#include "support-app/printers.h"

namespace {

// Builds MeetingContent from small JSON objects and checks the decoded fields, the sections, the
// warnings and the plain panel text. The helper adds the session id that decode() insists on, so a
// test lists just the fields it cares about; value() throws if decoding is refused, which fails
// the test at once. The tests of warnings, Markdown and preview call static functions and need no
// decoded meeting.
MeetingContent meetingContentOf(JSONObject object) {
    object.insert(QStringLiteral("sessionId"), QStringLiteral("s1"));
    return MeetingContent::decode(object).value();
}

TEST(MeetingContentTest, contentNeedsASessionIdAndDefaultsTheRest) {
    EXPECT_FALSE(MeetingContent::decode(JSONObject{{"title", "x"}}));
    const MeetingContent bare = meetingContentOf({});
    EXPECT_EQ(bare.title, "Untitled meeting");
    EXPECT_EQ(bare.fullChars, 0);
    EXPECT_FALSE(bare.coverage);
    EXPECT_FALSE(bare.sharesReported);
    EXPECT_TRUE(bare.sections().isEmpty());

    // With no summaryChars in the object the count comes from the text, and it counts characters
    // as a reader sees them: e with its combining accent is one and the carriage return with line
    // feed is one, so four code units give 2. A count that is sent wins over the text, 10 against
    // the 3 of "abc".
    EXPECT_EQ(meetingContentOf({{"clipboardSummary", QString(2048, QLatin1Char('a'))}}).summaryChars, 2048);
    EXPECT_EQ(meetingContentOf({{"clipboardSummary", "e\u0301\r\n"}}).summaryChars, 2);
    EXPECT_EQ(meetingContentOf({{"clipboardSummary", "abc"}, {"summaryChars", JSONValue(10)}}).summaryChars, 10);
}

TEST(MeetingContentTest, sectionsLeaveOutBlankTextsAndKeepTheExtrasInOrder) {
    const MeetingContent content = meetingContentOf(
        {{"summary", " \n "},
         {"decisions", "Ship it"},
         {"extras", JSONArray{JSONObject{{"heading", "Risks"}, {"body", " \n"}},
                              JSONObject{{"heading", JSONValue(3)}, {"body", "x"}},
                              JSONObject{{"heading", ""}, {"body", " Notes "}}}},
         {"removedNames", JSONArray{JSONObject{{"label", ""}}, JSONObject{{"label", "Ada"}}}}});
    // Blank means nothing but whitespace, which removes the summary and the Risks extra. The extra
    // with a numeric heading goes too, while an empty heading is allowed. " Notes " keeps its
    // outer spaces, so blankness is tested without trimming the stored text.
    EXPECT_EQ(content.sections(), (QList<MeetingContent::Section>{{"Decisions", "Ship it"}, {"", " Notes "}}));
    ASSERT_EQ(content.removedNames.size(), 1);
    // The entry with the empty label was dropped, which leaves Ada, and a missing staleness flag
    // reads as false.
    EXPECT_FALSE(content.removedNames[0].proseStale);
}

TEST(MeetingContentTest, theRemovalWarningNamesOnlyTheStaleNames) {
    EXPECT_EQ(MeetingContent::removalWarning({{"Ada", true}, {"Bob", false}, {"Cy", true}}),
              "You removed \"Ada\", \"Cy\" from this meeting. The write-up below was written before that and still "
              "uses the name.");
    // With no stale name left there is no warning, rather than one with an empty list.
    EXPECT_EQ(MeetingContent::removalWarning({{"Bob", false}}), std::nullopt);
}

TEST(MeetingContentTest, unavailableReasonsBecomeSentences) {
    EXPECT_EQ(MeetingContent::unavailableMessage(std::nullopt), std::nullopt);
    EXPECT_EQ(MeetingContent::unavailableMessage(QStringLiteral("route_absent")),
              "The meeting write-up needs ziradez-ezoduv 6.21.28 or newer. Use Update Server in Settings.");
    EXPECT_EQ(MeetingContent::unavailableMessage(QStringLiteral("error")), "The meeting write-up could not be loaded.");
}

TEST(MeetingContentTest, panelTextMakesMarkdownPlainLineByLine) {
    // A heading needs one to six marks and a space, so seven marks and "#Tag" stay as they are.
    // Boxes are replaced inside a line too, but just with a lower-case x. "## - [x] done" shows
    // the order: the heading is upper-cased first, and the resulting [X] no longer matches as a
    // box. A carriage return with line feed does not split lines, so the heading after it is not
    // recognized.
    const struct {
        const char* markdown;
        const char* panel;
    } cases[] = {
        {"## Next steps", "NEXT STEPS"},
        {"####### Seven", "####### Seven"},
        {"#Tag", "#Tag"},
        {"a - [ ] open - [x] done - [X] upper", "a • open ✓ done - [X] upper"},
        {"## - [x] done", "- [X] DONE"},
        {"**bold** word", "bold word"},
        {"one ** marker", "one ** marker"},
        {"***", "***"},
        {"para\n\npara", "para\n\npara"},
        {"a\r\n## b", "a\r\n## b"},
    };
    for (const auto& c : cases) EXPECT_EQ(MeetingContent::panelText(QString::fromUtf8(c.markdown)), c.panel) << c.markdown;
}

TEST(MeetingContentTest, panelPreviewCutsAfterNineHundredCharactersAtTheLastSpace) {
    const QString tail = QStringLiteral("\n\n… %1 more characters — use the copy buttons above.");
    const struct {
        // In the last of these cases the text has 890 + 3 + 20 = 913 characters. The cut at 900
        // moves back to the last space, trimming leaves 890, and 913 - 890 = 23 are reported.
        QString text;
        QString preview;
    } cases[] = {
        {QString(900, QLatin1Char('a')), QString(900, QLatin1Char('a'))},
        {QString(901, QLatin1Char('a')), QString(900, QLatin1Char('a')) + tail.arg(1)},
        {QString(1000, QLatin1Char('a')), QString(900, QLatin1Char('a')) + tail.arg(100)},
        // 899 letters, a space, then 10 more: the cut falls at the space, which counts as left out.
        {QString(899, QLatin1Char('a')) + ' ' + QString(10, QLatin1Char('b')),
         QString(899, QLatin1Char('a')) + tail.arg(11)},
        // Trailing spaces before the cut are trimmed and counted too.
        {QString(890, QLatin1Char('a')) + "   " + QString(20, QLatin1Char('b')),
         QString(890, QLatin1Char('a')) + tail.arg(23)},
    };
    for (const auto& c : cases) EXPECT_EQ(MeetingContent::panelPreview(c.text), c.preview);
    // Carriage-return line ends leave one long line, counted one character per pair: cut after
    // the 900th character, the last pair trimmed, 4 left out of 903.
    const QString crlf = QString(QStringLiteral("ab\r\n")).repeated(301);
    // first() counts code units, four per repeat, while the notice counts three characters per
    // repeat. 300 repeats are 1200 units, less the trimmed pair of 2.
    EXPECT_EQ(MeetingContent::panelPreview(crlf), crlf.first(300 * 4 - 2) + tail.arg(4));
}

}  // namespace
