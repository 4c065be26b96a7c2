#pragma once
// What the gate tests share: a helper on a test home with a hand-moved clock, kiv-launchd as its
// service manager, a stand-in Claude on its PATH and the pairing token on disk; a gate run whose
// outcome and progress lines are kept; and the health replies the gate judges.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "gate/health_gate.h"
#include "successor_fixtures.h"
#include "support/manual_helper_clock.h"
#include "support/stand_ins.h"
#include "support/build_tree.h"

namespace gate {

inline constexpr const char* kToken = "pairing-token-0123456789abcdef";

struct GateRun {
    std::optional<MaintenanceLease> adopted;
    // The sentence of the HelperError the gate threw; nothing when it returned.
    std::optional<std::string> error;
    std::string progress;
};

// A helper of the given environment whose PATH holds only the stand-in Claude, driving kiv-launchd.
inline std::unique_ptr<KivControlHelper> makeHelper(Environment environment, const std::filesystem::path& home,
                                                    const Clock& clock) {
    const std::filesystem::path tools = linkStandIns(home / "tools", {"claude"});
    environment["PATH"] = tools.string() + ":/usr/bin:/bin";
    auto helper = std::make_unique<KivControlHelper>(std::move(environment), clock);
    helper->useServiceManager(ServiceManager(kiv_build::launchdBinary));
    return helper;
}

inline void writeToken(const std::filesystem::path& home) {
    const std::filesystem::path env = home / ".kiv-glasses" / ".env";
    std::filesystem::create_directories(env.parent_path());
    std::ofstream(env) << "PORT=3141\nKIV_API_TOKEN=" << kToken << "\n";
}

inline ManagedHealthExpectation freshStart(double timeout = 60) {
    ManagedHealthExpectation expectation;
    expectation.expectedVersion = successor::kVersion;
    expectation.expectedGenerationID = successor::kGeneration;
    expectation.timeout = timeout;
    return expectation;
}

inline GateRun runGate(KivControlHelper& helper, const ManagedHealthExpectation& expectation) {
    GateRun run;
    ::testing::internal::CaptureStderr();
    try {
        run.adopted = waitForManagedHealth(helper, expectation);
    } catch (const HelperError& error) {
        run.error = error.description();
    }
    run.progress = ::testing::internal::GetCapturedStderr();
    return run;
}

inline std::string timedOut(const std::string& lastFailure) {
    return "Managed server verification timed out: " + lastFailure + ".";
}

// An operational server with Claude available and local Whisper up.
inline nlohmann::json healthyHealth() {
    return {{"status", "ok"},
            {"server", "ok"},
            {"features", {{"claude", true}, {"codex", false}}},
            {"whisper_health", {{"serverConfigured", true}, {"server", true}, {"startupState", "ready"}}}};
}

// A route rule of the fake server answering `json` with `status`.
inline nlohmann::json rule(const std::string& path, const nlohmann::json& json, int status = 200) {
    return {{"path", path}, {"status", status}, {"json", json}};
}

}  // namespace gate
