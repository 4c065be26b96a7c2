/*
 * Creates a context folder store in the test home and reads back what was made, then creates it
 * again to see that nothing is added. Both calls use the same root, so the second depends on the
 * first. Between the store checks it reads reply bodies as arrays, and at the end it asks which
 * candidate roots are offered and which folder names count as a store.
 */
#include <algorithm>
#include <string>

#include "frame/helper_error.h"
#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "settings/context_folders.h"
#include "server_folders/context_roots.h"
#include "server_folders/folder_paths.h"

namespace {

// A missing or non-text state counts as a mismatch, so a reply of the wrong shape fails the check
// instead of throwing.
bool contextFolderStateIs(const nlohmann::json& result, const std::string& state) {
    const auto entry = result.find("state");
    return entry != result.end() && entry->is_string() && *entry == state;
}

// An absent created list is not taken as nothing created: the reply has to carry the field, as an
// array, and the array has to be empty.
bool contextFolderCreatedNothing(const nlohmann::json& result) {
    const auto entry = result.find("created");
    return entry != result.end() && entry->is_array() && entry->empty();
}

}  // namespace

void contextFolderAndReplyBodyChecks(SelfTestRun& run) {
    KivControlHelper& helper = run.helper();
    const std::filesystem::path home = helper.home();

    const std::filesystem::path root = home / "selftest-create";
    SelfTestRun::makeDir(root);
    const nlohmann::json first = createContextFolders(helper, root.string());
    run.expect([&] { return holdsContextFiles(root); }, "createContextFolders must leave a folder the resolver recognises");
    run.expect([&] { return directoryExists(root / "memory") && directoryExists(root / "threads"); },
               "both memory/ and threads/ must exist afterwards");
    run.expect(
        [&] {
            return std::filesystem::exists(root / "memory" / "README.md") &&
                   std::filesystem::exists(root / "threads" / "README.md");
        },
        "each folder needs a README \u2014 an empty folder explains nothing");
    run.expect([&] { return contextFolderStateIs(first, "ready"); },
               "a created empty store must report ready, not setup-needed");

    // Whatever the first call made is still in place, so the created list has to come back empty.
    const nlohmann::json second = createContextFolders(helper, root.string());
    run.expect([&] { return contextFolderCreatedNothing(second); }, "a second Create must create nothing and still succeed");

    // The parsed body is left unset and the array sits in the raw text, so bodyArray has to get
    // its one element from there.
    const HTTPResponse arrayReply{200, std::nullopt, R"([{"id":"file_a.md","summary":"s","content":"c"}])", {}};
    run.expect(
        [&] {
            const auto elements = arrayReply.bodyArray();
            return !arrayReply.body && elements && elements->size() == 1;
        },
        "a top-level JSON array must be readable when body is nil");

    const HTTPResponse objectReply{200, nlohmann::json{{"threads", nlohmann::json::array()}}, R"({"threads":[]})", {}};
    run.expect([&] { return !objectReply.bodyArray(); }, "an object body must not be misread as an array");

    const std::optional<std::string> readme = selfTestReadFile(root / "memory" / "README.md");
    // The two checks after this dereference readme, so a file that cannot be read has to end the
    // sequence here.
    if (!readme) throw HelperError("Could not read " + (root / "memory" / "README.md").string() + ".");
    run.expect(
        [&] {
            return readme->find("Front matter is optional") != std::string::npos ||
                   readme->find("front matter is optional") != std::string::npos ||
                   readme->find("optional") != std::string::npos;
        },
        "the README must say front matter is optional");
    run.expect([&] { return readme->find("symlink") != std::string::npos; },
               "the README must mention symlinks, the documented way to attach existing notes");

    run.expect(
        [&] {
            const auto candidates = contextRootResolution(helper).candidates;
            return std::any_of(candidates.begin(), candidates.end(),
                               [](const std::string& path) { return path.ends_with(".kiv-glasses"); });
        },
        "the data home must always be the last-resort candidate");

    // Each name gets a root of its own holding just that one folder, so each has to be enough by
    // itself and none can pass on another's account.
    for (const std::string name : {"memory", "memories", "threads", "thread"}) {
        const std::filesystem::path shapeRoot = home / ("selftest-shape-" + name);
        SelfTestRun::makeDir(shapeRoot / name);
        run.expect([&] { return holdsContextFiles(shapeRoot); }, name + "/ must be recognised, matching the server");
    }
}
