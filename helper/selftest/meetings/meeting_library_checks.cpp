/*
 * Checks which folders are taken as a meetings library and which as a notes store, and what the
 * refusals say. Small folder trees are made under the helper's home, each with just the folders
 * its case needs, and then handed to the inspection and resolving functions. Library cases come
 * first, then the guard on domain names, then the notes cases, where a chosen folder must resolve
 * to the right root or be refused with a helpful text.
 */
#include <string>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_fixtures.h"
#include "selftest/run/self_test_run.h"
#include "settings/context_folders.h"
#include "server_folders/context_roots.h"
#include "server_folders/meetings_library.h"

namespace {

// A list of texts as it is printed: ["a", "b"].
std::string meetingLibraryPrintedList(const std::vector<std::string>& texts) {
    std::string printed = "[";
    // Texts are put between quotes without escaping, since the result is only shown in a failure
    // message.
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (index > 0) printed += ", ";
        printed += "\"" + texts[index] + "\"";
    }
    return printed + "]";
}

// The sentence that refuses the folder as a meetings library; nothing when it is one.
std::optional<std::string> meetingLibraryRejection(const std::filesystem::path& folder) {
    return inspectMeetingsDirectory(folder.string()).warning;
}

// The notes root of a folder that must resolve to the files tier; any other tier ends the run.
std::string meetingLibraryNotesRoot(const KivControlHelper& helper, const std::filesystem::path& folder,
                                    const std::string& wrongTierFailure) {
    // Resolving throws by itself when the folder is refused, so the tier is only compared for a
    // folder that was accepted.
    const ContextSource source = validatedContextSource(helper, folder.string(), std::nullopt);
    // Thrown rather than reported through the run, because the caller's next check needs a path
    // and there is none to give.
    if (source.tier != ContextSource::Tier::files) throw HelperError("self-test failed: " + wrongTierFailure);
    return source.path;
}

}  // namespace

void meetingLibraryAndNotesFolderChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();
    const std::filesystem::path home = helper.home();

    const std::vector<std::string> domains = discoverMeetingDomains(selfTestOperationsTree(run));
    // The comparison is exact, order included: the capital Q sorts before the small h by byte
    // value, so a sort that ignores case would put harborway first and fail.
    run.expect([&] { return domains == std::vector<std::string>{"QRS trial", "harborway"}; },
               "discovery must find arbitrary domain names and skip non-domains, got " +
                   meetingLibraryPrintedList(domains));

    run.expect([&] { return !meetingLibraryRejection(selfTestOperationsTree(run)); },
               "a tree with no loam/ must still validate");

    // Neither folder is named like a month, so the tree matches neither a library with domains nor
    // a direct one.
    SelfTestRun::makeDir(home / "selftest-wrong" / "context");
    SelfTestRun::makeDir(home / "selftest-wrong" / "communications");
    const std::string rejection = meetingLibraryRejection(home / "selftest-wrong").value_or("");
    run.expect(
        [&] {
            // The whole sentence is searched, so nothing it quotes, folder names included, may
            // contain the word loam.
            return rejection.find("Kiv found these folders") != std::string::npos &&
                   rejection.find("loam") == std::string::npos;
        },
        "rejection must enumerate what it found and never demand loam/, got " + rejection);

    // Here the month folder lies directly under the chosen folder, with no domain level between
    // them.
    SelfTestRun::makeDir(home / "selftest-direct" / "2026-08");
    selfTestWriteFile(home / "selftest-direct" / "2026-08" / "existing.md", "# Existing meeting\n");
    run.expect([&] { return !meetingLibraryRejection(home / "selftest-direct"); },
               "a direct YYYY-MM meeting library must validate");

    // Joined to a path, the first name would step up to the parent and the second would reach two
    // levels down; the third is a hidden folder.
    run.expect([] { return !isSafeDomainName("..") && !isSafeDomainName("a/b") && !isSafeDomainName(".hidden"); },
               "traversal guard must survive the move off the membership check");
    run.expect([] { return isSafeDomainName("QRS trial"); }, "a domain name with a space is legitimate");

    SelfTestRun::makeDir(home / "selftest-notes" / "memory");
    run.expect([&] { return holdsContextFiles(home / "selftest-notes"); },
               "a folder with memory/ must be recognised as a notes store");

    const std::string notesRoot =
        meetingLibraryNotesRoot(helper, home / "selftest-notes", "a memory/ folder must resolve to the files tier");
    // Only the end of the path is compared, because the home folder in front of it differs between
    // machines.
    run.expect([&] { return notesRoot.ends_with("selftest-notes"); },
               "the notes root must be the folder chosen, got " + notesRoot);

    SelfTestRun::makeDir(home / "selftest-memories" / "memories");
    run.expect([&] { return holdsContextFiles(home / "selftest-memories"); },
               "memories/ must be accepted alongside memory/");

    SelfTestRun::makeDir(home / "selftest-threads" / "threads");
    run.expect([&] { return holdsContextFiles(home / "selftest-threads"); }, "a threads-only store is a valid store");

    // The memory folder lies one level down, so the resolver has to descend: choosing
    // selftest-repo must give selftest-repo/operations, not the folder chosen.
    SelfTestRun::makeDir(home / "selftest-repo" / "operations" / "memory");
    const std::string repoRoot = meetingLibraryNotesRoot(helper, home / "selftest-repo",
                                                         "operations/memory must resolve to the files tier");
    run.expect([&] { return repoRoot.ends_with("operations"); },
               "a repo root must resolve to operations/, got " + repoRoot);

    SelfTestRun::makeDir(home / "selftest-neither" / "communications");
    // The returned source is ignored, since only the text of the error matters here.
    const std::string refusal =
        errorTextOf([&] { validatedContextSource(helper, (home / "selftest-neither").string(), std::nullopt); })
            .value_or("");
    // Both words are required, so the refusal tells the user about the folder name and the kind of
    // file that would be accepted.
    run.expect(
        [&] { return refusal.find("memory") != std::string::npos && refusal.find("markdown") != std::string::npos; },
        "the refusal must name the notes path, got " + refusal);
}
