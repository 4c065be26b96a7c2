#include "selftest/run/self_test_fixtures.h"

#include "frame/kiv_control_helper.h"
#include "encoding/digests.h"
#include "selftest/run/self_test_run.h"
#include "status/meeting_status.h"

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

nlohmann::json selfTestMeetingSyncRows() {
    return meetingSyncRows(nlohmann::json::parse(R"json([
        {"meetingId":"meeting_1789754707558_277naf","phase":"hq_polish","percent":62,"segmentsDone":70,
         "segmentsTotal":113,"chunkFiles":1135,"label":"HQ polish 62% (70/113)"},
        {"meetingId":"meeting_1789761552246_qfcpyr","phase":"pending","chunkFiles":216,
         "label":"HQ polish \u00b7 216 chunks"},
        {"phase":"queued","label":"no id"}])json"));
}
