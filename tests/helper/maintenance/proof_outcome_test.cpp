// How a provider's failure is named, and how the proof's outcome is recorded for the status report.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "maintenance_fixture.h"
#include "server_answers/runtime_proof.h"

namespace {

using nlohmann::json;

// Covers how a provider proof's result is worded and stored. classifyProofFailure turns free
// failure text into a code, proofSkipReason turns a code into a short reason, and proofSummaryLine
// joins proved and skipped entries into one line; these are tested as plain calls.
// recordProofSummary writes that line with its lists to a file in the runtime folder, and
// lastProofSummaryLine reads the line back, so those tests need a helper on a test home.
struct ClassifyCase {
    const char* detail;
    const char* code;
};

class ClassifyProofFailure : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyProofFailure, TheFirstMatchingGroupDecides) {
    EXPECT_EQ(classifyProofFailure(GetParam().detail), GetParam().code) << GetParam().detail;
}

// Letter case does not matter, as "Session LIMIT hit" shows. Text that fits no group, the empty
// one included, becomes provider_failed, so there is a code for every detail here.
INSTANTIATE_TEST_SUITE_P(
    Details, ClassifyProofFailure,
    ::testing::Values(ClassifyCase{"Claude usage limit reached", "provider_quota"},
                      ClassifyCase{"Session LIMIT hit", "provider_quota"},
                      ClassifyCase{"429 Too Many Requests", "provider_quota"},
                      ClassifyCase{"limit resets at 5pm", "provider_quota"},
                      ClassifyCase{"Not logged in · Please run /login", "provider_auth"},
                      ClassifyCase{"missing API key", "provider_auth"},
                      ClassifyCase{"Prompt is too long", "provider_context_overflow"},
                      ClassifyCase{"exceeds the context window", "provider_context_overflow"},
                      ClassifyCase{"request timed out", "provider_timeout"},
                      ClassifyCase{"query canceled", "provider_canceled"},
                      ClassifyCase{"codex is not installed", "provider_missing"},
                      ClassifyCase{"exited before launch", "provider_missing"},
                      // Quota is tested before sign-in, sign-in before the time-out.
                      ClassifyCase{"not logged in after the rate limit", "provider_quota"},
                      ClassifyCase{"sign in timed out", "provider_auth"},
                      ClassifyCase{"HTTP 500", "provider_failed"}, ClassifyCase{"", "provider_failed"}));

TEST(ProofSkipReason, NamesEachKnownCodeAndPassesTheDetailOtherwise) {
    // provider_failed has no wording of its own: like an unknown or empty code, it hands back the
    // detail.
    const std::vector<std::pair<const char*, const char*>> reasons = {
        {"provider_quota", "session or usage limit"},   {"provider_auth", "not signed in"},
        {"provider_context_overflow", "proof prompt too long"}, {"provider_missing", "binary not found"},
        {"provider_timeout", "timed out"},               {"provider_canceled", "canceled"},
        {"provider_bad_answer", "wrong answer"},         {"provider_failed", "the detail"},
        {"provider_something_new", "the detail"},        {"", "the detail"},
    };
    // The same detail goes in with every code, which shows that the codes with a fixed reason drop
    // it.
    for (const auto& [code, reason] : reasons) EXPECT_EQ(proofSkipReason(code, "the detail"), reason) << code;
}

TEST(ProofSummaryLine, JoinsProvedThenSkippedEntries) {
    EXPECT_EQ(proofSummaryLine({}, {}), "No provider proved");
    EXPECT_EQ(proofSummaryLine({}, {"Claude did not answer"}), "No provider proved · Claude did not answer");
    // Proved entries are joined by commas and followed by a single "proved"; each skipped entry
    // then comes after a middle dot. With nothing proved, "No provider proved" takes the first
    // place.
    EXPECT_EQ(proofSummaryLine({"Claude (13s)", "Codex"}, {}), "Claude (13s), Codex proved");
    EXPECT_EQ(proofSummaryLine({"Codex"}, {"Claude skipped: timed out", "Cursor did not answer"}),
              "Codex proved · Claude skipped: timed out · Cursor did not answer");
}

class ProofRecord : public MaintenanceServerTest {
protected:
    const std::filesystem::path& record() { return helper().paths().lastProofURL(); }
};

TEST_F(ProofRecord, IsWrittenOwnerOnlyWithSortedKeysAndReadBackAsItsLine) {
    // The folder has to exist beforehand, because recording does not create it.
    std::filesystem::create_directories(helper().paths().runtimeRoot());
    recordProofSummary(helper(), {"Codex"}, {"Claude skipped: not signed in"}, true);

    // Compared as exact text, so key order and spacing count too. The time can be fixed because
    // the helper runs on the manual clock.
    EXPECT_EQ(readFile(record()),
              R"({"at":"2026-05-01T09:30:00Z","committed":true,"line":"Codex proved · Claude skipped: not signed in",)"
              R"("proved":["Codex"],"skipped":["Claude skipped: not signed in"]})");
    struct stat attributes {};
    ASSERT_EQ(::stat(record().c_str(), &attributes), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions.
    EXPECT_EQ(attributes.st_mode & 0777, 0600u);
    EXPECT_EQ(lastProofSummaryLine(helper()), "Codex proved · Claude skipped: not signed in");

    // Replaced whole by the next outcome.
    recordProofSummary(helper(), {}, {}, false);
    // The committed flag appears only under its own key; the line is built from the two lists
    // alone.
    EXPECT_EQ(json::parse(readFile(record())).at("committed"), false);
    EXPECT_EQ(lastProofSummaryLine(helper()), "No provider proved");
}

TEST_F(ProofRecord, AFailedWriteIsIgnored) {
    // No runtime folder: the write fails, and nothing is thrown.
    EXPECT_NO_THROW(recordProofSummary(helper(), {"Codex"}, {}, true));
    // The failed write left nothing behind to read.
    EXPECT_EQ(lastProofSummaryLine(helper()), std::nullopt);
}

TEST_F(ProofRecord, ASummaryLineIsReadOnlyFromAnObjectWithAStringLine) {
    std::filesystem::create_directories(helper().paths().runtimeRoot());
    // In turn: no JSON at all, an array, a line that is a number, a key that is only similar, and
    // an empty file. Each must read as no summary and must not throw.
    for (const char* text : {"not json", "[\"line\"]", "{\"line\":7}", "{\"lines\":\"Codex proved\"}", ""}) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read; truncating removes the previous, perhaps longer, text.
        std::ofstream(record(), std::ios::trunc) << text;
        EXPECT_EQ(lastProofSummaryLine(helper()), std::nullopt) << text;
    }
    // The line alone is enough for reading; the time, the lists and the flag may be absent.
    std::ofstream(record(), std::ios::trunc) << R"({"line":"Claude proved"})";
    EXPECT_EQ(lastProofSummaryLine(helper()), "Claude proved");
}

}  // namespace
