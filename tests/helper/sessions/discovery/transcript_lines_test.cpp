#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/transcript_lines.h"
#include "support/temp_home.h"

namespace {

class TranscriptLines : public ::testing::Test {
protected:
    std::vector<std::string> read(const std::string& content, std::optional<ByteRange> range = std::nullopt,
                                  bool dropFirst = false) {
        writeFile(file(), content);
        std::vector<std::string> lines;
        forEachClaudeJsonlLine(file(), range, dropFirst, [&](std::string_view line) { lines.emplace_back(line); });
        return lines;
    }
    std::filesystem::path file() const { return home.path() / "t.jsonl"; }
    TempHome home;
};

TEST_F(TranscriptLines, WholeFilesAndRanges) {
    using Lines = std::vector<std::string>;
    const std::string over(200001, 'x');
    const std::string atCap(200000, 'y');
    struct Case {
        const char* description;
        std::string content;
        std::optional<ByteRange> range;
        bool dropFirst;
        Lines lines;
    };
    const Case cases[] = {
        {"last line without a feed", "a\nb", std::nullopt, false, {"a", "b"}},
        {"a range never delivers its unfinished end", "a\nb", ByteRange{0, 3}, false, {"a"}},
        {"a range to the end of the file", "a\nb", ByteRange{0, 3 + 0}, false, {"a"}},
        {"dropping the first line", "a\nb\nc\n", ByteRange{0, 6}, true, {"b", "c"}},
        {"empty and invalid lines skipped", "a\n\n\xFF\xFE\nb\n", std::nullopt, false, {"a", "b"}},
        {"carriage returns stay", "a\r\nb\n", std::nullopt, false, {"a\r", "b"}},
        {"the line cap is inclusive", atCap + "\n" + over + "\nz\n", std::nullopt, false, {atCap, "z"}},
        {"a negative range reads nothing", "a\nb\n", ByteRange{0, -1}, false, {}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(read(item.content, item.range, item.dropFirst), item.lines) << item.description;
    }
    EXPECT_TRUE(read("").empty());
}

TEST_F(TranscriptLines, AnOverlongLineLosesItsStartOnly) {
    const std::string tail(1000, 't');
    const auto lines = read(std::string(600000, 'x') + tail + "\nnext\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].size(), 300000u);
    EXPECT_TRUE(lines[0].ends_with(tail));
    EXPECT_EQ(lines[1], "next");
}

TEST_F(TranscriptLines, WindowedReadsSkipTheMiddleAndCutLines) {
    std::string content;
    for (int i = 0; i < 3000; ++i) content += "{\"n\":" + std::to_string(i) + "}\n";
    writeFile(file(), content);
    std::vector<std::string> lines;
    const bool windowed = forEachTranscriptLine(file(), [&](std::string_view l) { lines.emplace_back(l); }, 8192);
    EXPECT_TRUE(windowed);
    EXPECT_EQ(lines.front(), "{\"n\":0}");
    EXPECT_EQ(lines.back(), "{\"n\":2999}");
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    EXPECT_LT(lines.size(), 3000u);

    lines.clear();
    EXPECT_FALSE(forEachTranscriptLine(file(), [&](std::string_view l) { lines.emplace_back(l); },
                                       static_cast<std::int64_t>(content.size())));
    EXPECT_EQ(lines.size(), 3000u);

    writeFile(file(), "first\nsecond\nlast-without-feed");
    lines.clear();
    EXPECT_TRUE(forEachTranscriptLine(file(), [&](std::string_view l) { lines.emplace_back(l); }, 20));
    // The head ends where the tail starts; the line across that edge and the unfinished end are lost.
    EXPECT_EQ(lines, (std::vector<std::string>{"first"}));
}

TEST_F(TranscriptLines, ALargeSparseTranscriptReadsItsHeadAndItsNewestLines) {
    writeFile(file(), "{\"first\":1}\n");
    std::filesystem::resize_file(file(), static_cast<std::uintmax_t>(agentSessionTailWindowBytes) + (1 << 20));
    std::ofstream(file(), std::ios::app) << "\n{\"newest\":1}\n";
    std::vector<std::string> lines;
    EXPECT_TRUE(forEachTranscriptLine(file(), [&](std::string_view l) { lines.emplace_back(l); }));
    EXPECT_EQ(lines, (std::vector<std::string>{"{\"first\":1}", "{\"newest\":1}"}));
}

}  // namespace
