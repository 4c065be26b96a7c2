// Memory and Threads sources, the notes folders the helper creates, and the local model list:
// what each accepts and refuses on disk, before any server change.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "settings/context_folders.h"
#include "settings/ollama_tags.h"
#include "support/servers/fake_server.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"
#include "support/build_tree.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Both refusals are compared whole, so a change to the helper's wording has to be made here as
// well.
const std::string kNoNotes =
    "Choose a folder that holds a memory or threads folder of markdown notes. To use the Python bridge instead, "
    "switch Kiv Data to the bridge tier explicitly.";
const std::string kNoBridge =
    "No Kiv Python bridge in that folder. Choose a workspace with operations/scripts/kiv_api_bridge.py and a venv, "
    "or switch Kiv Data to the notes tier.";

// Gives each test its own home folder and builds in it what the context source check looks at:
// notes folders, a Python bridge and the server's launch agent. The tests then compare one text
// per attempt, from `outcomeOf`.
class ContextFoldersTest : public ::testing::Test {
protected:
    // Creates missing parents as well, and may be called again for a folder that already exists.
    fs::path folder(const std::string& relative) const {
        fs::create_directories(home.path() / relative);
        return home.path() / relative;
    }
    // A bridge in `scripts` whose Python is the stand-in, answering `output` with `exit`.
    void bridge(const fs::path& scripts, const std::string& output, int exit = 0) {
        // The script and venv/bin/python3 together make up a bridge. The link can be made once per
        // `scripts` folder, because create_symlink throws when the name is taken.
        writeFile(scripts / "kiv_api_bridge.py", "# bridge\n");
        fs::create_directories(scripts / "venv" / "bin");
        fs::create_symlink(fs::path(kiv_build::fakesFolder) / "stand-ins" / "kiv_python", scripts / "venv" / "bin" / "python3");
        environment["KIV_STANDIN_KIV_PYTHON_OUTPUT"] = output;
        environment["KIV_STANDIN_KIV_PYTHON_EXIT"] = std::to_string(exit);
    }
    // Folds success and refusal into one text: the tier and the path, or the error's description.
    // The helper is built anew at each call, so it is given the variables that `bridge` has set by
    // then.
    std::string outcomeOf(const fs::path& path, const std::optional<std::string>& tier) const {
        const KivControlHelper helper(environment);
        try {
            const ContextSource source = validatedContextSource(helper, path.string(), tier);
            return (source.tier == ContextSource::Tier::bridge ? "bridge " : "files ") + source.path;
        } catch (const HelperError& error) {
            return error.description();
        }
    }
    // The server's launch agent names `variables` as its environment.
    void configureServer(const std::map<std::string, std::string>& variables) const {
        PropertyListDictionary environmentEntries;
        for (const auto& [key, value] : variables) environmentEntries[key] = PropertyListValue{value};
        const PropertyListDictionary agent{{"EnvironmentVariables", {environmentEntries}}};
        // The file name has to carry the helper's own label, as that is how the helper's launch
        // agent is named in this home folder.
        writeFile(home.path() / "Library" / "LaunchAgents" / (std::string(KivControlHelper::label) + ".plist"),
                  serializePropertyList({agent}, PropertyListFormat::xml).value());
    }

    // `home` has to be declared before `environment`, which is initialized from it.
    TempHome home;
    Environment environment = home.environment();
};

TEST_F(ContextFoldersTest, TiersAcceptNotesOrABridgeAndNeverFallBack) {
    const fs::path notes = folder("notes");
    folder("notes/memory");
    const fs::path repository = folder("repository");
    // The notes lie one level down, so the accepted source is the operations folder and not the
    // repository chosen.
    folder("repository/operations/threads");
    const fs::path linked = folder("linked");
    // Only the memory folder is a link. It counts as notes, and the source stays the folder that
    // holds the link, not the link's target.
    fs::create_directory_symlink(folder("elsewhere/memories"), linked / "memory");
    const fs::path empty = folder("empty");
    const fs::path both = folder("both");
    folder("both/memory");
    bridge(both, R"({"protocol":1})");
    // Expected paths go through fs::canonical because the source's path comes back with its links
    // resolved.
    EXPECT_EQ(outcomeOf(notes, std::nullopt), "files " + fs::canonical(notes).string());
    EXPECT_EQ(outcomeOf(repository, "files"), "files " + fs::canonical(repository / "operations").string());
    EXPECT_EQ(outcomeOf(linked, std::nullopt), "files " + fs::canonical(linked).string());
    EXPECT_EQ(outcomeOf(empty, std::nullopt), kNoNotes);
    // With notes and a bridge in the same folder, the tier asked for decides which of them is
    // used.
    EXPECT_EQ(outcomeOf(both, "files"), "files " + fs::canonical(both).string());
    EXPECT_EQ(outcomeOf(both, "bridge"), "bridge " + fs::canonical(both).string());
    // Notes are there, but a request for the bridge is refused instead of being answered with the
    // files tier.
    EXPECT_EQ(outcomeOf(notes, "bridge"), kNoBridge);

    const fs::path silent = folder("silent");
    folder("silent/threads");
    // This bridge lies under operations/scripts, while the one above lay directly in the chosen
    // folder. It exits with 1 and prints nothing, so the message says "no output", and the threads
    // folder beside it is not used instead.
    bridge(silent / "operations" / "scripts", "", 1);
    EXPECT_EQ(outcomeOf(silent, "bridge"),
              "The Kiv bridge did not answer (exit 1): no output. Most often Qdrant is down — check Docker — rather "
              "than an outdated workspace.");
}

TEST_F(ContextFoldersTest, WithoutATierTheServersCurrentTierDecides) {
    const fs::path notes = folder("notes");
    folder("notes/threads");
    EXPECT_EQ(outcomeOf(notes, std::nullopt), "files " + fs::canonical(notes).string());
    // With both variables set, KIV_SCRIPTS_DIR makes the current tier bridge. The same notes
    // folder that was accepted a moment ago without a tier is now refused for want of a bridge.
    configureServer({{"KIV_SCRIPTS_DIR", "/somewhere/operations/scripts"}, {"KIV_CONTEXT_DIR", notes.string()}});
    EXPECT_EQ(currentContextTier(KivControlHelper(environment)), "bridge");
    EXPECT_EQ(outcomeOf(notes, std::nullopt), kNoBridge);
}

TEST_F(ContextFoldersTest, CreatingTheNotesFoldersTwiceCreatesNothingTheSecondTime) {
    KivControlHelper helper(environment);
    const fs::path root = folder("workspace");

    const json first = createContextFolders(helper, root.string());
    EXPECT_EQ(first, (json{{"root", root.string()}, {"created", {"memory", "threads"}}, {"pinnedContextDir", false},
                           {"state", "ready"}}));
    EXPECT_EQ(readFile(root / "memory" / "README.md"),
              "# Memory\n\nAnything you write here becomes browsable Memory on your glasses.\n\n"
              "Any nesting and any filename works. Front matter is optional:\n\n"
              "    ---\n    type: decision\n    date: 2026-08-09\n    ---\n    # A heading becomes the summary\n\n"
              "A symlink here is followed, so you can point this at notes that already\n"
              "live somewhere else. Requires ziradez-ezoduv 6.22.1 or newer for links\n"
              "nested below the top level.");
    EXPECT_TRUE(readFile(root / "threads" / "README.md")
                    .starts_with("# Threads\n\nOne markdown file per ongoing thread. Front matter is optional.\n\n"));

    // Replaces the generated text, so that a second run that wrote the README again would show.
    writeFile(root / "threads" / "README.md", "my own notes\n");
    const json second = createContextFolders(helper, root.string());
    EXPECT_EQ(second.at("created"), json::array());
    EXPECT_EQ(readFile(root / "threads" / "README.md"), "my own notes\n");

    // A missing root is refused, not created, and the message shortens the home folder to ~.
    EXPECT_EQ(helperErrorOf([&] { createContextFolders(helper, (home.path() / "missing").string()); }),
              "That folder does not exist: ~/missing");
}

TEST_F(ContextFoldersTest, ATemporaryFileLeftByAKilledRunDoesNotBlockTheReadme) {
    KivControlHelper helper(environment);
    const fs::path root = folder("workspace");
    // An earlier run named its temporary file by its process id alone; a later run of the same id
    // must still write the README.
    writeFile(root / "memory" / (".README.md." + std::to_string(::getpid()) + ".tmp"), "half");
    writeFile(root / "threads" / (".README.md." + std::to_string(::getpid()) + ".tmp"), "half");
    const json created = createContextFolders(helper, root.string());
    EXPECT_EQ(created.at("state"), "ready");
    // The README begins with its heading, so the leftover "half" has not ended up in it.
    EXPECT_TRUE(readFile(root / "memory" / "README.md").starts_with("# Memory\n"));
    EXPECT_TRUE(readFile(root / "threads" / "README.md").starts_with("# Threads\n"));
}

TEST(OllamaTagsAddress, HostFromTheLoadedJobOrTheLoopbackDefault) {
    EXPECT_EQ(ollamaTagsURL(std::nullopt), "http://127.0.0.1:11434/api/tags");
    EXPECT_EQ(ollamaTagsURL(" \n"), "http://127.0.0.1:11434/api/tags");
    EXPECT_EQ(ollamaTagsURL("studio.local:11434"), "http://studio.local:11434/api/tags");
    EXPECT_EQ(ollamaTagsURL("https://models.example:8443"), "https://models.example:8443/api/tags");
    EXPECT_EQ(ollamaTagsURL("bad host"), std::nullopt);
}

// The daemon is a scripted fake on a free port, named as the loaded job's KIV_OLLAMA_HOST by a
// stand-in service manager.
class OllamaTagsTest : public ::testing::Test {
protected:
    // Runs the command as a whole: the script written here plays launchctl and prints the job's
    // variable, from which the helper learns the daemon's port. The command answers on standard
    // output, so that is captured and parsed.
    json tagsReply(std::optional<int> port) {
        const fs::path launchctl = home.path() / "launchctl";
        writeFile(launchctl, port ? "#!/bin/sh\necho 'KIV_OLLAMA_HOST => 127.0.0.1:" + std::to_string(*port) + "'\n"
                                  : "#!/bin/sh\necho 'Could not find service'; exit 113\n");
        fs::permissions(launchctl, fs::perms::owner_all);
        KivControlHelper helper(home.environment());
        helper.useServiceManager(ServiceManager(launchctl));
        ::testing::internal::CaptureStdout();
        // GoogleTest allows one capture of standard output at a time, so it starts just before
        // this call and is read right after it.
        emitOllamaTags(helper);
        return json::parse(::testing::internal::GetCapturedStdout());
    }
    void daemonAnswers(const json& rule) {
        // Tests script the same path several times in a row, so the fake is reset before each new
        // rule.
        daemon.reset();
        daemon.script(json::array({rule}));
    }

    TempHome home;
    FakeServer daemon;
};

TEST_F(OllamaTagsTest, NamesFilteredAndEveryFailureIsDaemonDown) {
    daemonAnswers({{"path", "/api/tags"},
                   {"json", {{"models", {{{"name", "qwen2.5:7b"}}, {{"name", "  llama3:8b\n"}}, {{"name", ""}},
                                         {{"name", 7}}, "not a model"}}}}});
    // Names are trimmed, and the empty name, the number and the entry that is not an object are
    // dropped, so five entries leave two, which is also the count in the message.
    EXPECT_EQ(tagsReply(daemon.port()), (json{{"details", {{"state", "ready"}, {"tags", {"qwen2.5:7b", "llama3:8b"}}}},
                                              {"message", "2 local models"},
                                              {"ok", true}}));
    // A daemon that is down is an ordinary answer: `ok` stays true and the state tells the
    // difference.
    const json down{{"details", {{"state", "daemon_down"}, {"tags", json::array()}}},
                    {"message", "Ollama is not running"},
                    {"ok", true}};
    // The body is well formed, so it is the status 500 alone that makes this count as down.
    daemonAnswers({{"path", "/api/tags"}, {"status", 500}, {"json", {{"models", json::array()}}}});
    EXPECT_EQ(tagsReply(daemon.port()), down);
    EXPECT_EQ(tagsReply(unusedLoopbackPort()), down);

    daemonAnswers({{"path", "/api/tags"}, {"hang", true}});
    // A daemon that never answers must not hold up the command. The bound covers the whole call,
    // including the start of the launchctl script, and the steady clock is not moved by changes of
    // the wall time.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(tagsReply(daemon.port()), down);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
}

}  // namespace
