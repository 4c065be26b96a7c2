// The complete lines of a file's byte range, read through a small reused window: lines that cross
// a window's edge, or are longer than a window, come out whole, exactly as a split of the range.

#include "files/tail_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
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

// The lines the visit must give of `bytes` from `start` to their end, split as its contract says.
std::vector<std::string> expectedTailLines(const std::string& bytes, std::size_t start) {
    std::vector<std::string> pieces;
    std::size_t position = start;
    for (std::size_t feed = bytes.find('\n', position); feed != std::string::npos; feed = bytes.find('\n', position)) {
        pieces.push_back(bytes.substr(position, feed - position));
        position = feed + 1;
    }
    if (start > 0 && !pieces.empty()) pieces.erase(pieces.begin());
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
    return pieces;
}

// A log that another program extended past its end before writing again leaves a hole of zeros.
// A tail whose cut first piece lies in it steps over it unread, and gives the lines a read of every
// byte gives, from any start.
TEST(TailLines, AHoleInTheCutPieceIsSteppedOverUnread) {
    constexpr std::int64_t kHole = 1024 * 1024;
    const TempHome home;
    const std::filesystem::path holed = home.path() / "holed";
    writeFile(holed, "first\nsecond\n");
    std::filesystem::resize_file(holed, kHole);
    std::ofstream(holed, std::ios::binary | std::ios::app) << "after the hole\nlast\nhalf";
    const std::filesystem::path trailing = home.path() / "trailing";
    writeFile(trailing, "first\nsecond\n");
    std::filesystem::resize_file(trailing, kHole);

    const std::string holedBytes = readFile(holed);
    const std::string trailingBytes = readFile(trailing);
    struct Case {
        const char* name;
        const std::filesystem::path& file;
        const std::string& bytes;
        std::int64_t start;
        std::int64_t mostBytesRead;
    };
    const std::int64_t anyRead = 2 * kHole;
    const Case cases[] = {
        {"from the start, the hole read into the line it cuts", holed, holedBytes, 0, anyRead},
        {"inside the first line", holed, holedBytes, 3, anyRead},
        {"inside the hole", holed, holedBytes, kHole / 2, 64 * 1024},
        {"at the hole's last byte", holed, holedBytes, kHole - 1, 64 * 1024},
        {"inside the last line", holed, holedBytes, kHole + 16, 64 * 1024},
        {"inside a hole that ends the file", trailing, trailingBytes, kHole / 2, 0},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const std::int64_t before = bytesReadSoFar();
        const auto lines = tailLinesOf(one.file, one.start, static_cast<std::int64_t>(one.bytes.size()));
        const std::int64_t read = bytesReadSoFar() - before;
        EXPECT_EQ(lines, expectedTailLines(one.bytes, static_cast<std::size_t>(one.start)));
        // Reading the count is itself counted.
        EXPECT_LE(read, one.mostBytesRead + 1024);
    }
}

}  // namespace
