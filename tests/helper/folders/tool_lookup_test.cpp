// Finding node, npm and the coding tools without relying on the helper's own PATH, and the PATH
// the node tools are given. Every folder that holds a tool lives under a test home.

#include <fstream>
#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "process/tool_lookup.h"
#include "launch/launch_path.h"
#include "support/temp_home.h"
#include "text/natural_order.h"

namespace fs = std::filesystem;

namespace {

// Sets up a home with chosen tools, PATH and launch agent, then checks which paths the lookup
// proposes, which one it picks and which PATH results for node. The candidate tests compare
// complete lists, since order decides which tool wins. The launch path tests build on the same
// files: a folder earns its place by holding a coding tool, whether it was named by the helper's
// PATH or by the PATH in an existing launch agent. The last test covers the natural ordering of
// version-like names.
class ToolLookup : public ::testing::Test {
protected:
    // A helper whose PATH is `path` (unset when nothing), plus `extra` variables.
    std::unique_ptr<KivControlHelper> helperWith(std::optional<std::string> path, const Environment& extra = {}) {
        Environment environment = home.environment();
        // Removed first so that "unset" really means no PATH, whatever the test home's environment
        // contains.
        environment.erase("PATH");
        if (path) environment["PATH"] = *path;
        // Applied last, so an extra variable wins over the ones set above, PATH included.
        for (const auto& [key, value] : extra) environment[key] = value;
        return std::make_unique<KivControlHelper>(environment);
    }

    std::string inHome(const std::string& relative) const { return (home.path() / relative).string(); }

    // A file at `relative` inside the home, executable or not.
    std::string placeFile(const std::string& relative, bool executable = true) const {
        fs::path file = home.path() / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        // Set explicitly as 0700 or 0600, so the file-creation mask has no say in whether the file
        // can run.
        fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return file.string();
    }

    // The folders expected after those from PATH, in search order: the system's first, then the
    // home's. A test whose PATH names one of them must leave it out here, because repeats are
    // dropped.
    std::vector<std::string> fixedTail(const std::string& name) const {
        return {"/opt/homebrew/bin/" + name, "/usr/local/bin/" + name, "/usr/bin/" + name, "/bin/" + name,
                inHome(".local/bin/" + name),  inHome(".volta/bin/" + name), inHome(".asdf/shims/" + name)};
    }

    void writeLaunchAgent(const PropertyListValue& value) const {
        const fs::path file = KivControlHelper(home.environment()).paths().plistURL();
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << serializePropertyList(value, PropertyListFormat::xml).value();
    }

    TempHome home;
};

// Takes the first list by value, so appending changes a copy and the caller's list stays as it
// was.
std::vector<std::string> concatenated(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(ToolLookup, CandidatesFollowPathThenFixedFoldersWithoutRepeats) {
    EXPECT_EQ(executableCandidates(*helperWith(std::nullopt), "node"), fixedTail("node"));
    // The empty entry and the second "/usr/bin" vanish, while the relative folder is kept.
    // "/usr/bin" then holds its early place from PATH and is missing from the fixed folders, which
    // leaves eight candidates.
    EXPECT_EQ(executableCandidates(*helperWith("/usr/bin::/usr/bin:relative/dir"), "git"),
              concatenated({"/usr/bin/git", "relative/dir/git", "/opt/homebrew/bin/git", "/usr/local/bin/git",
                            "/bin/git"},
                           {inHome(".local/bin/git"), inHome(".volta/bin/git"), inHome(".asdf/shims/git")}));
    // For this tool the application bundles come even before PATH.
    EXPECT_EQ(executableCandidates(*helperWith("/somewhere"), "codex"),
              concatenated({"/Applications/Codex.app/Contents/Resources/codex",
                            inHome("Applications/Codex.app/Contents/Resources/codex"), "/somewhere/codex"},
                           fixedTail("codex")));
}

TEST_F(ToolLookup, NvmVersionsAreTriedNewestFirstForNodeAndNpmOnly) {
    // Compared as text, "v20.9.0" would beat "v20.11.1" because 9 sorts after 1. Compared as
    // numbers, 11 is greater than 9. The folders stay empty, as candidates are listed without
    // checking that they exist.
    for (const char* version : {"v18.19.0", "v20.9.0", "v20.11.1", ".hidden"}) {
        fs::create_directories(home.path() / ".nvm/versions/node" / version);
    }
    auto helper = helperWith(std::nullopt);
    for (std::string name : {"node", "npm"}) {
        EXPECT_EQ(executableCandidates(*helper, name),
                  concatenated(fixedTail(name), {inHome(".nvm/versions/node/v20.11.1/bin/" + name),
                                                 inHome(".nvm/versions/node/v20.9.0/bin/" + name),
                                                 inHome(".nvm/versions/node/v18.19.0/bin/" + name),
                                                 inHome(".nvm/versions/node/.hidden/bin/" + name)}));
    }
    // The same version folders exist for this name too, but add nothing.
    EXPECT_EQ(executableCandidates(*helper, "claude"), fixedTail("claude"));
}

TEST_F(ToolLookup, FindsTheFirstCandidateThatCanRun) {
    placeFile("first/tool", false);
    // A folder normally carries the execute bit, so testing that bit alone would take it for a
    // tool.
    fs::create_directories(home.path() / "first/folder-tool");
    const std::string runnable = placeFile("second/tool");
    const std::string runnableBesideFolder = placeFile("second/folder-tool");
    fs::create_directories(home.path() / "third");
    fs::create_symlink(runnable, home.path() / "third/linked-tool");
    auto helper = helperWith(inHome("first") + ":" + inHome("second") + ":" + inHome("third"));

    EXPECT_EQ(findExecutable(*helper, "tool"), runnable);
    EXPECT_EQ(findExecutable(*helper, "folder-tool"), runnableBesideFolder);
    // The answer is the link's own path, not the file it leads to.
    EXPECT_EQ(findExecutable(*helper, "linked-tool"), inHome("third/linked-tool"));
    // The fixed folders of the machine running the test are searched as well, so the name has to
    // be one that no system has.
    EXPECT_EQ(findExecutable(*helper, "kiv-no-such-tool"), std::nullopt);
}

TEST_F(ToolLookup, CursorAgentOverrideIsTrimmedAndFallsBackToTheSearch) {
    const std::string configured = placeFile("cursor/agent-bin");
    const std::string searched = placeFile("bin/agent");
    const std::string path = inHome("bin");
    // Surrounding blanks are cut before the override is used. A missing file, one that cannot run,
    // a blank value and an unset variable all lead to the ordinary search.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {" \t" + configured + " \n", configured},
        {inHome("cursor/missing"), searched},
        {placeFile("cursor/not-executable", false), searched},
        {" \n", searched},
        {std::nullopt, searched},
    };
    for (const auto& [override, expected] : cases) {
        Environment extra;
        if (override) extra["KIV_CURSOR_AGENT_BIN"] = *override;
        EXPECT_EQ(resolveAgentBinary(*helperWith(path, extra)), expected) << override.value_or("(unset)");
    }
}

TEST_F(ToolLookup, LaunchPathPutsNodeFirstThenToolFoldersAndFixedFolders) {
    // The empty script is enough: its presence in "tools" is what puts that folder on the launch
    // path.
    placeFile("tools/claude");
    auto helper = helperWith(inHome("tools"));
    const std::vector<std::string> tail{inHome(".local/bin"),
                                        inHome(".volta/bin"),
                                        inHome(".asdf/shims"),
                                        "/Applications/ChatGPT.app/Contents/Resources",
                                        "/Applications/Codex.app/Contents/Resources",
                                        "/opt/homebrew/bin",
                                        "/usr/bin",
                                        "/bin",
                                        "/usr/sbin",
                                        "/sbin"};
    EXPECT_EQ(launchPathDirectories(*helper, "/usr/local/bin/node"),
              concatenated({"/usr/local/bin", inHome("tools")}, tail));

    // Without tidying, this spelling and the plain "/opt/homebrew/bin" would both be listed,
    // though they are one folder. The count below shows that they were merged.
    std::vector<std::string> standardized = launchPathDirectories(*helper, "/opt/homebrew/bin/../bin//node");
    // Stops the test here if the list is empty, because front() on an empty vector is undefined.
    ASSERT_FALSE(standardized.empty());
    EXPECT_EQ(standardized.front(), "/opt/homebrew/bin");
    EXPECT_EQ(std::count(standardized.begin(), standardized.end(), "/opt/homebrew/bin"), 1);
}

TEST_F(ToolLookup, LaunchPathCarriesOverFoldersThatHeldACodingTool) {
    placeFile("old-tools/agent");
    placeFile("no-tools/something-else");
    // This one does hold a coding tool, so its absence from the result is due to the relative
    // entry in the old PATH.
    placeFile("relative-looking/claude");
    PropertyListDictionary variables{
        {"PATH", {std::string(inHome("no-tools") + ":relative-looking:" + inHome("old-tools") + "::/usr/bin")}}};
    writeLaunchAgent({PropertyListDictionary{{"EnvironmentVariables", {variables}}}});

    // The helper's own PATH is empty, so "old-tools" can come only from the launch agent.
    auto directories = launchPathDirectories(*helperWith(""), "/usr/local/bin/node");
    auto position = std::find(directories.begin(), directories.end(), inHome("old-tools"));
    // Has to end the test on failure, since the next line steps back from this position and reads
    // through it.
    ASSERT_NE(position, directories.end());
    // Carried folders come after the application bundles, so they cannot shadow the folders ahead
    // of them.
    EXPECT_EQ(*(position - 1), "/Applications/Codex.app/Contents/Resources");
    EXPECT_EQ(std::find(directories.begin(), directories.end(), inHome("no-tools")), directories.end());
    EXPECT_EQ(std::find(directories.begin(), directories.end(), "relative-looking"), directories.end());

    // A launch agent that is not a property list contributes nothing and breaks nothing.
    std::ofstream(KivControlHelper(home.environment()).paths().plistURL()) << "not a property list";
    // The tool is still on disk. Only the readable launch agent is gone, and the folder disappears
    // with it.
    directories = launchPathDirectories(*helperWith(""), "/usr/local/bin/node");
    EXPECT_EQ(std::find(directories.begin(), directories.end(), inHome("old-tools")), directories.end());
}

TEST_F(ToolLookup, NodeToolEnvironmentKeepsEverythingButPathTheNotifierAndNodesWarnings) {
    // The notifier starts as "true" to show that a value already present is replaced.
    auto helper = helperWith("/usr/bin", {{"KIV_MARK", "kept"}, {"NPM_CONFIG_UPDATE_NOTIFIER", "true"}});
    Environment environment = nodeToolEnvironment(*helper, "/usr/local/bin/node");

    Environment expected = helper->environment();
    std::string path;
    for (const auto& folder : launchPathDirectories(*helper, "/usr/local/bin/node")) {
        // The colon is added only once there is something before it. A leading colon would make an
        // empty entry, which a PATH search reads as the current folder.
        path += (path.empty() ? "" : ":") + folder;
    }
    expected["PATH"] = path;
    expected["NPM_CONFIG_UPDATE_NOTIFIER"] = "false";
    expected["NODE_NO_WARNINGS"] = "1";
    // Comparing the whole map also catches a variable that was lost or added by mistake.
    EXPECT_EQ(environment, expected);
    EXPECT_EQ(environment.at("HOME"), home.path().string());
    EXPECT_EQ(environment.at("KIV_MARK"), "kept");
}

TEST(NaturalOrder, ComparesDigitRunsByValueAndLettersWithoutCase) {
    struct Case {
        const char* left;
        const char* right;
        // The expected sign for left against right: 1 when left sorts later, -1 when it sorts
        // earlier, 0 when equal.
        int order;
    };
    // A name that is the beginning of another sorts first. "007" and "7" have the same value, yet
    // are not equal: the one with leading zeros comes first. The last pair exceeds a 64-bit
    // integer, so converting the digits to such a number would not do.
    const Case cases[] = {
        {"v20.11.1", "v20.9.0", 1}, {"v20.9.0", "v18.19.0", 1}, {"v9", "v10", -1},
        {"file2", "file10", -1},    {"Alpha", "beta", -1},       {"abc", "abc", 0},
        {"v1", "v1.0", -1},         {"007", "7", -1},            {"x99999999999999999999", "x100000000000000000000", -1},
    };
    // Reduces the result to -1, 0 or 1, so the size of the returned number does not matter.
    auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const auto& item : cases) {
        EXPECT_EQ(sign(compareNaturally(item.left, item.right)), item.order) << item.left << " vs " << item.right;
        // Swapping the sides must flip the sign, which sorting relies on. For equal names -0 is
        // still 0.
        EXPECT_EQ(sign(compareNaturally(item.right, item.left)), -item.order) << item.right << " vs " << item.left;
    }
}

}  // namespace
