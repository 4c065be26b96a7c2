#pragma once
// Codex rollout files for the self-test's rollout lookup and turn-marker checks: one folder of
// their own in the system temporary folder, removed when their group is left, with a sessions
// folder of day folders and a locks folder inside it.

#include <filesystem>
#include <string>
#include <vector>

class SelfTestRun;

class CodexRolloutFixture {
public:
    // Makes "kiv-codex-pet-<UUID>" in the system temporary folder; it is removed when this fixture
    // is left, and again (harmlessly) when the run is left.
    explicit CodexRolloutFixture(SelfTestRun& run);
    ~CodexRolloutFixture();
    CodexRolloutFixture(const CodexRolloutFixture&) = delete;
    CodexRolloutFixture& operator=(const CodexRolloutFixture&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path sessions() const { return folder_ / "sessions"; }
    std::filesystem::path locks() const { return folder_ / "thread-writer-locks"; }

    // One rollout line: an event message whose payload type is `payloadType`, inserted verbatim.
    static std::string event(const std::string& payloadType);
    // "rollout-2026-08-16T21-55-45-<id>.jsonl" in the day folder ("2026/08/16"), each line ending
    // in a line feed, written atomically; throws the file system's error.
    std::filesystem::path writeRollout(const std::string& day, const std::string& id,
                                       const std::vector<std::string>& lines) const;

private:
    std::filesystem::path folder_;
};
