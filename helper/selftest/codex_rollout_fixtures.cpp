/*
 * Gives a rollout check its own folder for the fixture's lifetime and writes rollout files into
 * day folders beneath it.
 */
#include "selftest/codex_rollout_fixtures.h"

#include "files/durable_write.h"
#include "selftest/self_test_run.h"

CodexRolloutFixture::CodexRolloutFixture(SelfTestRun& run) : folder_(run.makeTemporaryFolder("kiv-codex-pet-")) {}

CodexRolloutFixture::~CodexRolloutFixture() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string CodexRolloutFixture::event(const std::string& payloadType) {
    return R"({"timestamp":"2026-09-19T13:24:10.422Z","type":"event_msg","payload":{"type":")" + payloadType +
           R"("}})";
}

std::filesystem::path CodexRolloutFixture::writeRollout(const std::string& day, const std::string& id,
                                                        const std::vector<std::string>& lines) const {
    const std::filesystem::path dayFolder = sessions() / day;
    std::filesystem::create_directories(dayFolder);
    const std::filesystem::path file = dayFolder / ("rollout-2026-08-16T21-55-45-" + id + ".jsonl");
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // With no lines the file still holds one line feed, so it is a blank line and not a zero-byte
    // file.
    if (lines.empty()) text = "\n";
    atomicWriteData(text, file, 0644);
    return file;
}
