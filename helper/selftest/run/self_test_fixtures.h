#pragma once
// Fixture values that several consecutive check groups read: each later group rebuilds them with
// the same builder instead of keeping a copy of its own.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

class SelfTestRun;

// The folder tree of four meeting-library folders under "selftest-ops" in the test home, made
// (with the helper's private folders) before the feature-gate checks and read by the library checks.
std::filesystem::path selfTestOperationsTree(const SelfTestRun& run);
void makeSelfTestOperationsTree(SelfTestRun& run);

// Health bodies of a server that answers "ok": Claude available (Codex not), and neither available.
nlohmann::json selfTestAvailableProviderBody();
nlohmann::json selfTestUnavailableProviderBody();

// A pairing-token stand-in that must never appear in any output, and its digest.
inline constexpr const char* kSelfTestNeverEmitSecret =
    "never-emit-this-test-secret-into-any-output-0123456789";
std::string selfTestSecretDigest();

// The meeting sync rows of a polishing meeting, a waiting one and one without an id, projected
// once: the idle-overlay group and the restart-blocker group both read the projection.
nlohmann::json selfTestMeetingSyncRows();
