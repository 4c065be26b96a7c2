/*
 * Lays out the run-owned transcript tree on disk and shapes two texts for transcripts: a padded
 * bookkeeping tail and a millisecond stamp.
 */
#include "selftest/claude_transcript_tree.h"

#include <chrono>
#include <cstdio>

#include "selftest/claude_transcript_fixtures.h"
#include "selftest/pet_liveness_fixtures.h"
#include "selftest/self_test_run.h"

namespace {

constexpr const char* kTranscriptTreePrefix = "kiv-pet-live ";
constexpr std::size_t kTranscriptPaddedBytes = 327680;

}  // namespace

SelfTestTranscriptTree selfTestTranscriptTree(SelfTestRun& run) {
    // An empty path means the run holds no folder with this prefix yet; only then is one made, so
    // repeated calls share one tree.
    const std::filesystem::path root =
        run.temporaryFolder(kTranscriptTreePrefix).value_or(std::filesystem::path());
    const std::filesystem::path made = root.empty() ? run.makeTemporaryFolder(kTranscriptTreePrefix, ".d") : root;
    SelfTestTranscriptTree tree;
    tree.projects = made / ".claude" / "projects";
    // An encoded workspace path, as the agent names its project folders: blanks are kept.
    tree.project = tree.projects / "-Users-kiv-Documents-Kiv Glasses-pet-live-fix";
    tree.transcript = tree.project / (std::string(kSelfTestWorkingSession) + ".jsonl");
    SelfTestRun::makeDir(tree.project);
    return tree;
}

// Whole lines are added, so the result may pass the target by less than one line.
std::string selfTestBookkeepingPadded(std::string head) {
    const std::string filler = liveActBookkeeping("queue-operation", "2026-09-14T04:24:14.000Z") + "\n";
    while (head.size() < kTranscriptPaddedBytes) head += filler;
    return head;
}

std::string selfTestMillisecondStamp(SessionTime time) {
    const std::string whole = isoString(time);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    char fraction[8];
    // The second modulo keeps the fraction between 0 and 999 before 1970 too: -4 ms gives -4 +
    // 1000 = 996.
    std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(((millis % 1000) + 1000) % 1000));
    return whole.substr(0, whole.size() - 1) + fraction + "Z";
}
