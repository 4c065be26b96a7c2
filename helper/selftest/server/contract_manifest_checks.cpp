/*
 * Checks which status contract versions are accepted, then sends a runtime manifest through its
 * JSON text and back, and last captures the provider environment from that manifest. One shared
 * map of allow-listed keys serves twice: it fills the manifest and it is the expected result of
 * the capture. The pairing token is added to the manifest's copy alone, so its absence afterwards
 * shows that the capture filters.
 */
#include <map>
#include <string>

#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "records/runtime_records.h"
#include "server_answers/maintenance_status.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "launch/launch_environment.h"

namespace {

// Only the version varies between payloads; the managed flag stays true, so a refusal is due to
// the version.
nlohmann::json contractPayload(int version) { return {{"managed", true}, {"contractVersion", version}}; }

// Seven allow-listed keys, which a new generation carries; the fixture adds the pairing token, which
// it must never carry. Built when the self-test runs, not at the start of every helper run.
const std::map<std::string, std::string>& contractCarriedEnvironment() {
    // The returned reference stays valid until the program ends, so callers may iterate over it
    // directly.
    static const std::map<std::string, std::string> environment{
        {"KIV_HARNESS", "codex"},
        {"KIV_EXTRA_TOOLS", "mcp__calendar__*"},
        {"KIV_WHISPER_MEETING_PREVIEW", "1"},
        {"KIV_THREAD_ATTACH_ENABLED", "1"},
        {"KIV_BATCH_HQ_METAL", "1"},
        {"KIV_BATCH_HQ_FORCE_CPU", "0"},
        {"KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK", "1"},
    };
    return environment;
}

// Paths derive from the given home and are plain text here; nothing is created on disk.
RuntimeManifest contractFixtureManifest(const std::filesystem::path& home) {
    // This has to be a copy. A token added to the shared map would also become an expected key,
    // and the allow-list check would then demand it and forbid it at once.
    std::map<std::string, std::string> environment = contractCarriedEnvironment();
    environment["KIV_API_TOKEN"] = "not-carried-over";
    return RuntimeManifest{
        .version = "6.13.0",
        .generationPath = (home / "generation").string(),
        .workDirectory = (home / "workspace").string(),
        .installedAt = "2026-07-23T00:00:00Z",
        .previousVersions = {},
        .schemaVersion = 2,
        .registryIntegrity = "sha512-test",
        .launcherSHA256 = std::string(64, 'a'),
        .packageJSONSHA256 = std::string(64, 'b'),
        .generationID = "generation-test",
        .nodePath = "/opt/homebrew/bin/node",
        .providerEnvironment = environment,
        .retainedGenerations = std::vector<GenerationRecord>{},
        .desiredState = "running",
    };
}

}  // namespace

void contractManifestAndProviderEnvironmentChecks(SelfTestRun& run) {
    const nlohmann::json version1 = contractPayload(1);
    const nlohmann::json version2 = contractPayload(2);
    const nlohmann::json version3 = contractPayload(3);
    run.expect([&] { return isManagedContract(version1); }, "known status contract should remain readable");
    run.expect([&] { return hasLifecycleContract(version2); }, "v2 lifecycle contract should be accepted");
    // Version 1 can be read but not used for lifecycle work, while version 3 is refused even for
    // reading.
    run.expect([&] { return !hasLifecycleContract(version1) && !isManagedContract(version3); },
               "unsafe lifecycle contracts should fail closed");

    const RuntimeManifest manifest = contractFixtureManifest(run.helper().home());
    // Going through compact text and a fresh parse tests what a stored manifest would go through,
    // not just the conversion to a JSON object and back.
    const std::optional<RuntimeManifest> decoded =
        RuntimeManifest::fromJSON(nlohmann::json::parse(json_text::compact(manifest.toJSON())));
    run.expect(
        [&] {
            // A failed decode or a missing environment must fail the check here, before either is
            // dereferenced.
            if (!decoded || decoded->generationID != "generation-test") return false;
            const auto& environment = decoded->providerEnvironment;
            if (!environment) return false;
            const auto harness = environment->find("KIV_HARNESS");
            return harness != environment->end() && harness->second == "codex";
        },
        "manifest round trip");
    run.expect([&] { return decoded && decoded->desiredState == "running"; }, "persistent desired state round trip");

    const std::map<std::string, std::string> captured = captureProviderEnvironment(run.helper(), manifest);
    run.expect(
        [&] {
            // Each expected key must be present with its value unchanged. Additional captured keys
            // do not fail the check, apart from the token named below.
            for (const auto& [key, value] : contractCarriedEnvironment()) {
                const auto entry = captured.find(key);
                if (entry == captured.end() || entry->second != value) return false;
            }
            return !captured.contains("KIV_API_TOKEN");
        },
        "provider allowlist");
}
