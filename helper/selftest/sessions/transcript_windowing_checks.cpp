/*
 * Writes a transcript of 3,002 lines into the helper's home and reads it back through
 * forEachTranscriptLine with tail windows far smaller than the file, slightly smaller and one byte
 * larger. Each read is collected into a WindowedRead, and small predicates then judge the
 * delivered lines: no repeats, newest last, whole JSON. The second group also compares the window
 * constants with each other, and it depends on the file the first group leaves behind.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "files/durable_write.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/rows/session_limits.h"
#include "sessions/discovery/transcript_lines.h"

namespace {

// A long transcript: a metadata head, 3,000 padded turns and a last "newest" turn; 727,981 bytes.
std::vector<std::string> windowingTranscriptLines() {
    // The head check searches for "session_meta", which appears in this line and no other.
    std::vector<std::string> lines{R"({"type":"session_meta","payload":{"cwd":"/head"}})"};
    const std::string pad(200, 'x');
    for (int n = 1; n <= 3000; ++n) {
        // The running number makes each line different. Without it the duplicate check could not
        // tell an overlap from two equal turns.
        lines.push_back(R"({"type":"response_item","n":)" + std::to_string(n) + R"(,"pad":")" + pad + R"("})");
    }
    // The word "newest" occurs in this line alone, so finding it in the last delivered line proves
    // that the end of the file was reached.
    lines.push_back(R"({"type":"response_item","n":"newest"})");
    return lines;
}

std::filesystem::path windowingTranscriptFile(const SelfTestRun& run) {
    return run.helper().home() / "selftest-transcript.jsonl";
}

// A file that cannot be measured counts as 0 bytes, which makes the head-plus-tail size check fail
// instead of throwing.
std::int64_t windowingTranscriptSize(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

struct WindowedRead {
    bool windowed = false;
    std::vector<std::string> lines;
};

// Each line is copied into a string, so the collected list does not depend on how long the
// reader's view stays valid. The reader's return value tells whether it skipped anything.
WindowedRead readTranscriptWindowed(const std::filesystem::path& file, std::int64_t tailWindowBytes) {
    WindowedRead read;
    read.windowed = forEachTranscriptLine(
        file, [&](std::string_view line) { read.lines.emplace_back(line); }, tailWindowBytes);
    return read;
}

// A set drops repeats, so its size falls below the list's as soon as one line occurs twice. An
// empty list passes, so this check needs the others beside it.
bool windowedLinesAreDistinct(const std::vector<std::string>& lines) {
    return std::set<std::string>(lines.begin(), lines.end()).size() == lines.size();
}

bool windowedLinesEndWithNewest(const std::vector<std::string>& lines) {
    return !lines.empty() && lines.back().find("newest") != std::string::npos;
}

// The false argument makes a parse failure return a discarded value instead of throwing. A bare
// number or string is refused too, because a fragment of a cut line can be valid JSON by itself.
bool windowedLineIsWholeJSON(const std::string& line) {
    const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
    return !value.is_discarded() && (value.is_object() || value.is_array());
}

}  // namespace

void transcriptWindowingChecks(SelfTestRun& run) {
    const std::filesystem::path file = windowingTranscriptFile(run);
    const std::vector<std::string> fixtureLines = windowingTranscriptLines();
    std::string text;
    for (const auto& line : fixtureLines) text += line + "\n";
    atomicWriteData(text, file, 0644);
    const std::int64_t size = windowingTranscriptSize(file);
    // The last 8,192 bytes hold the 38-byte newest line and 33 turns of 243 bytes, with 135 bytes
    // left over. A window of exactly that size therefore opens inside turn 2967, which gives the
    // partial-line check below something to catch.
    const WindowedRead windowed = readTranscriptWindowed(file, 8192);

    run.expect([&] { return windowed.windowed; }, "a transcript far past the window must report that it was windowed");
    run.expect([&] { return size > transcriptHeadBytes + 8192; },
               "the fixture must exceed head + tail or it proves no skipping");
    run.expect([&] { return windowedLinesAreDistinct(windowed.lines); },
               "head and tail must not overlap \u2014 an overlap delivers the same turns twice");
    run.expect(
        [&] {
            for (const auto& line : windowed.lines) {
                if (line.find("session_meta") != std::string::npos) return true;
            }
            return false;
        },
        "the head must survive windowing or cwd, branch and title are lost");
    run.expect([&] { return windowedLinesEndWithNewest(windowed.lines); },
               "the NEWEST turn must survive \u2014 it is what the row was opened for");
    run.expect([&] { return windowed.lines.size() < fixtureLines.size(); },
               "a windowed read must skip the middle, not read everything");
    run.expect(
        [&] {
            for (const auto& line : windowed.lines) {
                if (!windowedLineIsWholeJSON(line)) return false;
            }
            return true;
        },
        "a window that opens mid-file must drop its partial first line");
}

// Reads the transcript the first group wrote, which nothing in between touches.
void transcriptTailWindowChecks(SelfTestRun& run) {
    // The largest turn the tail window must hold for a full session detail.
    constexpr std::int64_t largestTurnBytes = 512 * 1024;
    // 512 * 1024 is 524,288 bytes for each turn, multiplied by the turn limit in 64 bits.
    run.expect([] { return agentSessionTailWindowBytes >= largestTurnBytes * std::int64_t{claudeHistoryTurnLimit}; },
               "the tail window is too small to fill claudeHistoryTurnLimit turns");
    run.expect([] { return agentSessionTailWindowBytes >= 2 * transcriptHeadBytes; },
               "the tail window must dominate the head; the head is for metadata");

    const std::filesystem::path file = windowingTranscriptFile(run);
    const std::int64_t size = windowingTranscriptSize(file);
    // The window is 32,768 bytes short of the file: 727,981 - 32,768 = 695,213. A head read of
    // more than 32,768 bytes would run into the tail here, which the small window above cannot
    // show. The lower bound of 1 keeps the window positive if the size came back as 0.
    const WindowedRead nearWindow = readTranscriptWindowed(file, std::max<std::int64_t>(1, size - 32768));
    run.expect([&] { return windowedLinesAreDistinct(nearWindow.lines); },
               "head and tail overlapped just past the window; turns delivered twice");
    run.expect([&] { return windowedLinesEndWithNewest(nearWindow.lines); },
               "the newest turn must survive the near-window case too");

    // One byte more than the file, so the window covers all of it and nothing may be skipped.
    const WindowedRead whole = readTranscriptWindowed(file, size + 1);
    run.expect([&] { return !whole.windowed; }, "a transcript inside the window is not windowed");
    // The fixture is built again for its count: one metadata line, 3,000 turns and the newest,
    // 3,002 in all.
    run.expect([&] { return whole.lines.size() == windowingTranscriptLines().size(); },
               "an unwindowed read must deliver every line, including the last");
}
