// The identifier checks, the merge pair, the dot-segment refusal, the request body text and the
// small texts of the knowledge sentences.

#include <gtest/gtest.h>

#include <string>

#include "context/context_ids.h"
#include "context/setup_request.h"
#include "http/route_segment_option.h"
#include "support/helper_error_text.h"

namespace {

// Repeats a whole byte sequence, which std::string's count constructor cannot do because it
// repeats a single char. An "e" with a combining accent takes three bytes, so 200 repeats give 600
// bytes that must still count as 200 characters.
std::string contextRepeatedGrapheme(const std::string& grapheme, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += grapheme;
    return text;
}

}  // namespace

TEST(ContextIDs, LearningEventIDsAreEvtAndSixteenLowerCaseHexDigits) {
    // The refused texts each miss on something small: another prefix, upper case in the prefix or
    // the digits, 15 digits, 17 digits, or a trailing space, which shows that the check does not
    // trim.
    const std::pair<std::string, bool> cases[] = {
        {"evt_0123456789abcdef", true},  {"evt_xyz", false},
        {"mem_0123456789abcdef", false}, {"EVT_0123456789ABCDEF", false},
        {"evt_0123456789ABCDEF", false}, {"evt_0123456789abcde", false},
        {"evt_0123456789abcdef0", false}, {"evt_0123456789abcdef ", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(validLearningEventID(text), valid) << text;
}

TEST(ContextIDs, EntityIDsCountUserPerceivedCharactersAndRefuseControls) {
    // "é" written as "e" and a combining accent: two scalars, one character.
    const std::string accented = "e\xCC\x81";
    // Length is tested on both sides of the limit, 200 accepted and 201 refused, in plain letters
    // and in accented pairs. Tab, line feed and DEL are refused, but the two-byte control U+0085
    // is accepted, so widening the control check would change which ids pass.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {std::string(200, 'a'), true},
        {std::string(201, 'a'), false},
        {contextRepeatedGrapheme(accented, 200), true},
        {contextRepeatedGrapheme(accented, 201), false},
        {"Zoë Müller Ångström", true},
        {"tab\there", false},
        {"line\nfeed", false},
        {"del\x7F", false},
        {"c1 \xC2\x85 control", true},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(validEntityID(text), valid) << text;
}

TEST(ContextIDs, DotSegmentsAreRefusedAsRouteIDs) {
    const std::string sentence = "The value of --id cannot be \".\" or \"..\".";
    EXPECT_EQ(helperErrorOf([] { requireRouteSegmentValue("--id", "."); }), sentence);
    EXPECT_EQ(helperErrorOf([] { requireRouteSegmentValue("--id", ".."); }), sentence);
    // Just the exact texts "." and ".." are refused. Three dots, or a dot next to a letter, pass,
    // and so does an empty value, so this check does not prove that an id was given.
    for (const char* fine : {"...", ".a", "a.", "m1", ""}) {
        EXPECT_EQ(helperErrorOf([&] { requireRouteSegmentValue("--id", fine); }), "");
    }
}

TEST(ContextIDs, MergeNamesAreTrimmedAndCheckedBoth) {
    // The command name comes first in the list, as on a real command line. Spaces, tabs and line
    // feeds are stripped from both ends, while the space inside "Dana K." stays.
    const auto pair =
        mergeNames(CommandArguments({"context-graph-merge", "--source", "  Dana K.\n", "--target", "\tDana "}));
    EXPECT_EQ(pair, (std::pair<std::string, std::string>{"Dana K.", "Dana"}));
    const std::string sentence = "--source and --target must be entity ids of at most 200 characters";
    // One sentence covers both names, whichever of them is wrong. A target of three spaces is
    // empty once trimmed, a line feed inside a name is not trimmed away, and an option standing
    // where the target belongs is not taken as its value.
    const Arguments refused[] = {
        {"context-graph-merge", "--source", "a"},
        {"context-graph-merge", "--source", "a", "--target", ""},
        {"context-graph-merge", "--source", "a", "--target", "   "},
        {"context-graph-merge", "--source", "a", "--target", std::string(201, 'b')},
        {"context-graph-merge", "--source", "a\nb", "--target", "b"},
        {"context-graph-merge", "--source", "a", "--target", "--confirm"},
    };
    for (const auto& args : refused) {
        EXPECT_EQ(helperErrorOf([&] { mergeNames(CommandArguments(args)); }), sentence) << args.size();
    }
}

TEST(ContextIDs, KnowledgeTextsFormatTheServersNumbers) {
    EXPECT_EQ(setupJSON(nlohmann::json::object()), "{}");
    // The text is parsed back before comparing, so key order and the way "é" is written in the
    // JSON do not matter.
    EXPECT_EQ(nlohmann::json::parse(setupJSON({{"source", "a"}, {"target", "é"}})),
              (nlohmann::json{{"source", "a"}, {"target", "é"}}));
    // Seconds are divided into whole minutes and the rest is dropped, so 119 gives 1 and 120 gives
    // 2. The plural starts at 2, which leaves 0 with the singular "minute".
    const std::pair<std::int64_t, std::string> estimates[] = {
        {0, ", about 0 minute"},   {59, ", about 0 minute"},  {60, ", about 1 minute"},
        {119, ", about 1 minute"}, {120, ", about 2 minutes"}, {3600, ", about 60 minutes"},
    };
    for (const auto& [seconds, text] : estimates) EXPECT_EQ(mergeEstimateText(seconds), text) << seconds;
    EXPECT_EQ(askElapsedText(12.4), "12 s");
    EXPECT_EQ(askElapsedText(0), "0 s");
    EXPECT_EQ(ingestPendingText(12), "12");
    // The leading space lets this text follow a count directly, as in "Indexing 3 of 40".
    EXPECT_EQ(progressTotalText(40), " of 40");
    EXPECT_EQ(embeddingRecommendationText("ONNX (local)"), "Recommended: ONNX (local)");
    EXPECT_EQ(mergeStatusText("running"), "Merge running");
    EXPECT_EQ(expectedOwnerValue(""), nullptr);
    EXPECT_EQ(expectedOwnerValue("Ana"), "Ana");
    EXPECT_TRUE(embeddingProviders.contains("onnx"));
    EXPECT_FALSE(extractionTiers.contains("Opus"));
}
