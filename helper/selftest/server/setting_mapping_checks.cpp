/*
 * Feeds on, off and tier words to the functions that turn a setting into environment variables,
 * then compares the results entry by entry. All results are built first as locals, and the checks
 * capture them by reference and share one lookup to judge each entry. Enabling words come in upper
 * case and disabling ones in lower case, so the mappings have to cope with both spellings.
 */
#include <map>
#include <string>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "settings/meeting_setting_commands.h"
#include "settings/session_model_commands.h"

namespace {

// A missing key fails just as a wrong value does, so an expected "0" is not satisfied by a
// variable that was left out. Entries beyond the one asked for go unnoticed.
bool settingMappingHolds(const std::map<std::string, std::string>& values, const std::string& key,
                         const std::string& value) {
    const auto entry = values.find(key);
    return entry != values.end() && entry->second == value;
}

}  // namespace

void serverSettingMappingChecks(SelfTestRun& run) {
    // An edit has two halves, variables to write and keys to remove. Both are checked, so a
    // mapping that wrote the right value but also listed a key for removal would fail.
    const EnvironmentEdit continueOn = threadAttachEnvironment("ON");
    const EnvironmentEdit continueOff = threadAttachEnvironment("off");
    run.expect(
        [&] { return settingMappingHolds(continueOn.values, "KIV_THREAD_ATTACH_ENABLED", "1") && continueOn.removing.empty(); },
        "Continue on must write the enabling value and remove nothing");
    run.expect(
        [&] {
            return settingMappingHolds(continueOff.values, "KIV_THREAD_ATTACH_ENABLED", "0") && continueOff.removing.empty();
        },
        "Continue off must write an explicit \"0\" \u2014 deleting the key re-enables it on a 6.37+ server");

    // The two variables move in opposite directions: "ON" gives METAL 1 and FORCE_CPU 0, "off"
    // gives 0 and 1. Looking at both each time catches a mapping that flips one and omits the
    // other.
    const auto metalOn = idleMetalHqEnvironment("ON");
    const auto metalOff = idleMetalHqEnvironment("off");
    run.expect(
        [&] {
            return settingMappingHolds(metalOn, "KIV_BATCH_HQ_METAL", "1") &&
                   settingMappingHolds(metalOn, "KIV_BATCH_HQ_FORCE_CPU", "0");
        },
        "Idle Metal HQ enable clears force-CPU rollback");
    run.expect(
        [&] {
            return settingMappingHolds(metalOff, "KIV_BATCH_HQ_METAL", "0") &&
                   settingMappingHolds(metalOff, "KIV_BATCH_HQ_FORCE_CPU", "1");
        },
        "Idle Metal HQ disable forces CPU");

    const auto cleanupOn = adaptiveAudioCleanupEnvironment("ON");
    const auto cleanupOff = adaptiveAudioCleanupEnvironment("off");
    run.expect(
        [&] {
            return settingMappingHolds(cleanupOn, "KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK", "1") &&
                   settingMappingHolds(cleanupOff, "KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK", "0");
        },
        "Adaptive audio cleanup maps to an explicit reversible value");

    // "turbo" is the commit model of the balanced tier but the preview model of the maximum one,
    // so a mapping that swaps tiers or keys is noticed.
    const auto balanced = transcriptionTierEnvironment("balanced");
    const auto maximum = transcriptionTierEnvironment("MAX");
    run.expect(
        [&] {
            return settingMappingHolds(balanced, "KIV_WHISPER_PREVIEW_MODEL", "small.en") &&
                   settingMappingHolds(balanced, "KIV_WHISPER_COMMIT_MODEL", "turbo") &&
                   settingMappingHolds(balanced, "KIV_MEETING_PROGRESSIVE_HQ_THREADS", "2");
        },
        "Balanced transcription mapping");
    run.expect(
        [&] {
            return settingMappingHolds(maximum, "KIV_WHISPER_PREVIEW_MODEL", "turbo") &&
                   settingMappingHolds(maximum, "KIV_WHISPER_COMMIT_MODEL", "large-v3") &&
                   settingMappingHolds(maximum, "KIV_MEETING_PROGRESSIVE_HQ_THREADS", "6");
        },
        "Max transcription mapping");
}
