#include "selftest/self_test_fixtures.h"

#include "frame/kiv_control_helper.h"
#include "runtime/digests.h"
#include "selftest/self_test_run.h"

std::filesystem::path selfTestOperationsTree(const SelfTestRun& run) { return run.helper().home() / "selftest-ops"; }

void makeSelfTestOperationsTree(SelfTestRun& run) {
    run.helper().ensureDirectories();
    const std::filesystem::path tree = selfTestOperationsTree(run);
    // A domain with a blank and one with a small first letter, a folder without "meetings" and a
    // hidden archive: discovery must find the first two and skip the others.
    SelfTestRun::makeDir(tree / "QRS trial" / "meetings" / "2026-08");
    SelfTestRun::makeDir(tree / "harborway" / "meetings" / "2026-08");
    SelfTestRun::makeDir(tree / "context");
    SelfTestRun::makeDir(tree / ".meeting_archive" / "meetings");
}

nlohmann::json selfTestAvailableProviderBody() {
    return {{"status", "ok"}, {"server", "ok"}, {"features", {{"claude", true}, {"codex", false}}}};
}

nlohmann::json selfTestUnavailableProviderBody() {
    return {{"status", "ok"}, {"server", "ok"}, {"features", {{"claude", false}, {"codex", false}}}};
}

std::string selfTestSecretDigest() { return tokenDigest(kSelfTestNeverEmitSecret); }
