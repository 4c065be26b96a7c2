/*
 * Checks two things: how the meeting sync picks its launcher, script, arguments and child
 * environment, and how a context folder is matched to a tier. The tooling checks feed in path
 * predicates and fixed maps instead of real files. The two context steps build fixture folders
 * under the helper's home and clear leftovers first, so a rerun starts from the same state. The
 * steps run in a fixed order and share only the run object. The middle step throws instead of
 * recording a result, so its failure ends the sequence before the last step.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "settings/meeting_sync_environment.h"
#include "meetings/sync/meeting_sync_now.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "settings/context_folders.h"
#include "server_folders/context_roots.h"

namespace {

// An empty error means the call went through, so it counts as a failed check just as a wrong
// message does. The word looked for is the name of the missing part, which keeps one refusal from
// passing for another.
bool meetingSyncRefusalSays(const std::optional<std::string>& error, const std::string& word) {
    return error && error->find(word) != std::string::npos;
}

// An earlier run's fixture folder goes first; a folder that is not there is fine.
void removeContextSourceFixture(const std::filesystem::path& folder) {
    // The error_code overload reports through its argument instead of throwing. remove_all deletes
    // a symlink itself and does not follow it, so a linked fixture never empties its target.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void meetingSyncToolingChecks(SelfTestRun& run) {
    const auto always = [](const std::string&) { return true; };
    const auto never = [](const std::string&) { return false; };
    // The suffix is captured by value because the returned predicate outlives this call's
    // parameter.
    const auto endingWith = [](std::string suffix) {
        return [suffix](const std::string& path) { return path.ends_with(suffix); };
    };

    // Both predicates accept every path here, which leaves the absent folder as the only reason to
    // refuse.
    const auto noFolder = errorTextOf([&] { meetingSyncTooling(std::nullopt, always, always); });
    run.expect([&] { return meetingSyncRefusalSays(noFolder, "KIV_SCRIPTS_DIR"); },
               "missing scripts dir must fail closed");
    // The first predicate accepts only the script and the second accepts nothing, so the launcher
    // is the part that must be reported.
    const auto noLauncher =
        errorTextOf([&] { meetingSyncTooling("/tmp/scripts", endingWith("sync_meetings.py"), never); });
    run.expect([&] { return meetingSyncRefusalSays(noLauncher, "kiv_python"); }, "missing kiv_python must fail closed");
    // Now both predicates accept the launcher path alone, so resolution gets past it and must stop
    // at the script.
    const auto noScript =
        errorTextOf([&] { meetingSyncTooling("/tmp/scripts", endingWith("kiv_python"), endingWith("kiv_python")); });
    run.expect([&] { return meetingSyncRefusalSays(noScript, "sync_meetings.py"); },
               "missing sync_meetings.py must fail closed");

    // Resolved outside an expect because the argument check below reuses the result; an exception
    // here leaves the function instead of being recorded.
    const MeetingSyncTooling tooling = meetingSyncTooling("/tmp/scripts", always, always);
    run.expect(
        [&] {
            return tooling.launcher.ends_with("kiv_python") &&
                   tooling.script.ends_with("sync_meetings.py");
        },
        "resolved tooling must be kiv_python plus sync_meetings.py");
    run.expect(
        [&] {
            const Arguments arguments = meetingSyncArguments(tooling.script);
            return std::find(arguments.begin(), arguments.end(), "--force") == arguments.end();
        },
        "manual sync must not pass --force");

    // KIV_SCRIPTS_DIR comes in with three different values, "stale", "/from/plist" and
    // "/live/scripts", so the result shows which source won. PATH is only in the first map, which
    // shows that its other entries survive the merge.
    const Environment environment = meetingSyncChildEnvironment({{"PATH", "/usr/bin"}, {"KIV_SCRIPTS_DIR", "stale"}},
                                                                {{"KIV_SCRIPTS_DIR", "/from/plist"}}, "/live/scripts");
    run.expect(
        [&] {
            const auto entry = environment.find("KIV_SCRIPTS_DIR");
            return entry != environment.end() && entry->second == "/live/scripts";
        },
        "live LaunchAgent scripts dir wins");
    run.expect(
        [&] {
            const auto entry = environment.find("PATH");
            return entry != environment.end() && entry->second == "/usr/bin";
        },
        "child env keeps the helper PATH");
    run.expect([] { return meetingSyncTimeout == 900; }, "meeting sync must have a timeout");
}

// A folder holding both a notes store and a complete bridge whose interpreter fails at once: the
// files tier must answer files without ever running it. This step is asserted directly, so it
// adds nothing to the pass count.
void contextTierHonouredStep(SelfTestRun& run) {
    const std::filesystem::path tier = run.helper().home() / "selftest-tier";
    removeContextSourceFixture(tier);
    SelfTestRun::makeDir(tier / "operations" / "scripts" / "venv" / "bin");
    SelfTestRun::makeDir(tier / "operations" / "memory");
    // resultOf hands back the callable's value, so the lambda returns true although the write has
    // nothing to report.
    resultOf([&] {
        selfTestWriteFile(tier / "operations" / "scripts" / "kiv_api_bridge.py", "x");
        return true;
    });
    const std::filesystem::path interpreter = tier / "operations" / "scripts" / "venv" / "bin" / "python3";
    // Mode 0755 makes the script executable, so the bridge looks runnable, while "exit 1" makes
    // any use of it fail.
    resultOf([&] {
        selfTestWriteFile(interpreter, "#!/bin/sh\nexit 1\n");
        std::filesystem::permissions(interpreter, static_cast<std::filesystem::perms>(0755));
        return true;
    });
    const ContextSource source = validatedContextSource(run.helper(), tier.string(), "files");
    if (source.tier == ContextSource::Tier::bridge)
        throw HelperError("self-test failed: files tier resolved to the bridge");
}

void contextSourceChecks(SelfTestRun& run) {
    const std::filesystem::path home = run.helper().home();

    // This folder holds memory/ and no operations tree, so a request for the bridge has nothing to
    // resolve to and must be refused.
    const std::filesystem::path notes = home / "selftest-notes";
    removeContextSourceFixture(notes);
    SelfTestRun::makeDir(notes / "memory");
    const bool bridgeRefused =
        errorTextOf([&] { validatedContextSource(run.helper(), notes.string(), "bridge"); }).has_value();
    run.expect([&] { return bridgeRefused; }, "bridge tier silently fell back to files");

    const std::filesystem::path linked = home / "selftest-symlink";
    const std::filesystem::path target = home / "selftest-symlink-target";
    // The old link has to go before the new one is made: create_directory_symlink throws when the
    // name is already taken.
    removeContextSourceFixture(linked);
    removeContextSourceFixture(target);
    SelfTestRun::makeDir(linked);
    SelfTestRun::makeDir(target);
    // memory is a link to an empty folder outside the notes folder, so the check passes only if
    // the link is accepted in place of a real directory.
    std::filesystem::create_directory_symlink(target, linked / "memory");
    run.expect([&] { return holdsContextFiles(linked); }, "a symlinked memory/ was not recognised as a notes store");
}

}  // namespace

void meetingSyncAndContextSourceChecks(SelfTestRun& run) {
    meetingSyncToolingChecks(run);
    contextTierHonouredStep(run);
    contextSourceChecks(run);
}
