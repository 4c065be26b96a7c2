// The complete lines of a file's byte range, read through a small reused window: lines that cross
// a window's edge, or are longer than a window, come out whole, exactly as a split of the range.

#include "files/tail_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

std::vector<std::string> tailLinesOf(const std::filesystem::path& file, std::int64_t start, std::int64_t end) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<std::string> lines;
    forEachTailLine(descriptor, start, end, [&](std::string_view line) { lines.emplace_back(line); });
    close(descriptor);
    return lines;
}

TEST(TailLines, LinesCrossingAndExceedingTheReadWindowComeOutWhole) {
    const TempHome home;
    const std::filesystem::path file = home.path() / "log";
    const std::string longLine(200'000, 'x');
    std::vector<std::string> written;
    std::string text;
    for (int n = 0; n < 3000; ++n) {
        written.push_back("line " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 97), '.'));
        text += written.back() + "\n";
        if (n == 1500) {
            written.push_back(longLine);
            text += longLine + "\n";
        }
    }
    writeFile(file, text + "half written");
    const auto size = static_cast<std::int64_t>(text.size() + 12);

    EXPECT_EQ(tailLinesOf(file, 0, size), written);
    // Started inside: the first piece is passed over even where it happens to be whole.
    const auto second = static_cast<std::int64_t>(written[0].size() + 1);
    EXPECT_EQ(tailLinesOf(file, second, size), std::vector<std::string>(written.begin() + 2, written.end()));
}

TEST(TailLines, EmptyAndIllFormedPiecesAreLeftOut) {
    const TempHome home;
    const std::filesystem::path file = home.path() / "log";
    writeFile(file, "one\n\n\xC3(\ntwo\n");
    EXPECT_EQ(tailLinesOf(file, 0, 12), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(tailLinesOf(file, 5, 5).empty());
    bool visited = false;
    forEachTailLine(-1, 0, 12, [&](std::string_view) { visited = true; });
    EXPECT_FALSE(visited);
}

}  // namespace
