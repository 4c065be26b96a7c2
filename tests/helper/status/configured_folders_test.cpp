// The configured folders of the status reply: which environment and which key name the meetings
// library, where a working context bridge is found (used or dormant), and which work folder the
// loaded job really runs in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "server_folders/context_roots.h"
#include "state/work_folder.h"
#include "server_folders/configured_folders.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary home, and the helpers below take paths relative to it. They
// return the absolute path that a configured value would hold.
class ConfiguredFoldersTest : public ::testing::Test {
protected:
    TempHome home;

    fs::path folder(const std::string& relative) {
        fs::create_directories(home.path() / relative);
        return home.path() / relative;
    }
    // Parents are created first because an ofstream does not make folders; without that the write
    // would fail silently and the test would look at a missing file.
    void file(const std::string& relative, const std::string& text = "") {
        fs::create_directories((home.path() / relative).parent_path());
        std::ofstream(home.path() / relative) << text;
    }
    // A month-layout library with one meeting.
    fs::path directLibrary(const std::string& relative) {
        file(relative + "/2026-08/standup.md");
        return home.path() / relative;
    }
    // The month folder sits below a domain folder and its meetings folder, Work/meetings/2026-08,
    // whereas a direct library has the month at its top. That difference is what the layout checks
    // tell apart.
    fs::path multiDomainLibrary(const std::string& relative) {
        file(relative + "/Work/meetings/2026-08/a.md");
        return home.path() / relative;
    }
    // A stream creates the python file without execute permission, so the mode is set afterwards
    // with chmod, which also ignores the umask. Passing 0644 or 0600 gives a bridge that is
    // complete except that its python cannot be run.
    fs::path bridge(const std::string& relative, mode_t pythonMode = 0755) {
        file(relative + "/kiv_api_bridge.py");
        file(relative + "/venv/bin/python3", "#!/bin/sh\n");
        chmod((home.path() / relative / "venv/bin/python3").c_str(), pythonMode);
        return home.path() / relative;
    }
    // The first argument stands for the manifest and the second for the launch agent. Leaving out
    // the second means that the agent sets nothing.
    static ServerEnvironmentSources sources(Environment manifest, Environment launchAgent = {}) {
        return {std::move(manifest), std::move(launchAgent)};
    }
};

TEST_F(ConfiguredFoldersTest, AnUnusableMeetingsRootWinsOverAValidOperationsFolder) {
    // The path is never created. The launch agent's operations folder is valid, so falling through
    // to it would give a usable library; the test wants the broken setting reported with a warning
    // instead.
    const fs::path missing = home.path() / "gone";
    const auto inspection = configuredMeetingsDirectoryInspection(
        sources({{"KIV_MEETINGS_ROOT", missing.string()}}, {{"KIV_OPERATIONS_DIR", multiDomainLibrary("ops").string()}}));
    ASSERT_TRUE(inspection);
    EXPECT_EQ(inspection->layout, "invalid");
    EXPECT_EQ(inspection->path, missing.string());
    EXPECT_TRUE(inspection->warning);
}

TEST_F(ConfiguredFoldersTest, TheOrderOfKeysWithinOneEnvironment) {
    const std::string direct = directLibrary("direct").string();
    const std::string multi = multiDomainLibrary("multi").string();
    const std::string otherMulti = multiDomainLibrary("other").string();
    const std::string empty = folder("empty").string();
    struct Case {
        const char* name;
        Environment environment;
        std::optional<std::string> path;
    };
    // In the first two rows both keys name valid libraries, so they show the order: a direct
    // meetings root, then the operations folder, then a multi-domain meetings root. The scripts
    // rows name a "scripts" child that is never created, as it is the parent that gets inspected.
    // The parent counts when it is multi-domain and not when it is direct.
    const Case cases[] = {
        {"a direct meetings root", {{"KIV_MEETINGS_ROOT", direct}, {"KIV_OPERATIONS_DIR", multi}}, direct},
        {"a valid operations folder before a multi-domain root",
         {{"KIV_MEETINGS_ROOT", multi}, {"KIV_OPERATIONS_DIR", otherMulti}}, otherMulti},
        {"an invalid operations folder is passed over", {{"KIV_MEETINGS_ROOT", multi}, {"KIV_OPERATIONS_DIR", empty}},
         multi},
        {"an invalid operations folder alone is no library", {{"KIV_OPERATIONS_DIR", empty}}, std::nullopt},
        {"the scripts folder's multi-domain parent", {{"KIV_SCRIPTS_DIR", multi + "/scripts"}}, multi},
        {"a direct parent of the scripts folder does not count", {{"KIV_SCRIPTS_DIR", direct + "/scripts"}},
         std::nullopt},
        {"an empty scripts folder is not inspected", {{"KIV_SCRIPTS_DIR", ""}}, std::nullopt},
        {"nothing configured", {}, std::nullopt},
    };
    for (const auto& item : cases) {
        // An absent inspection is turned into an absent path, so one comparison covers the rows
        // that find a library and the rows that find none.
        auto inspection = configuredMeetingsDirectoryInspection(sources(item.environment));
        EXPECT_EQ(inspection ? std::optional(inspection->path) : std::nullopt, item.path) << item.name;
    }
}

TEST_F(ConfiguredFoldersTest, TheManifestWinsOverTheLaunchAgent) {
    const std::string fromManifest = multiDomainLibrary("manifest").string();
    // Within one environment a direct meetings root beats an operations folder, as the first row
    // of the table above shows. Here the root is in the agent and still loses, so the environment
    // is decided before the order of keys.
    const auto inspection = configuredMeetingsDirectoryInspection(
        sources({{"KIV_OPERATIONS_DIR", fromManifest}}, {{"KIV_MEETINGS_ROOT", directLibrary("agent").string()}}));
    ASSERT_TRUE(inspection);
    EXPECT_EQ(inspection->path, fromManifest);
    EXPECT_EQ(inspection->layout, "multi_domain");
}

TEST_F(ConfiguredFoldersTest, AContextBridgeNeedsTheScriptAndARunnablePython) {
    const fs::path working = bridge("work/operations/scripts");
    // Script and python are both present, but mode 0644 has no execute bit. A check that the files
    // exist would accept this folder, so it proves that permission is looked at.
    const fs::path notRunnable = bridge("broken/scripts", 0644);
    // The manifest's folder fails and the agent's is used. The "/./" added to the agent's value
    // must be gone from the answer, so the path is normalized and not handed back as written.
    EXPECT_EQ(configuredContextScriptsDirectory(sources({{"KIV_SCRIPTS_DIR", notRunnable.string()}},
                                                        {{"KIV_SCRIPTS_DIR", working.string() + "/./"}})),
              working.string());
    EXPECT_EQ(configuredContextScriptsDirectory(sources({{"KIV_SCRIPTS_DIR", notRunnable.string()}})), std::nullopt);

    fs::create_directory_symlink(working, home.path() / "link");
    EXPECT_EQ(configuredContextScriptsDirectory(sources({{"KIV_SCRIPTS_DIR", (home.path() / "link").string()}})),
              working.string())
        << "links are resolved";
}

// The configured notes folder and the configured bridge are chosen by one rule: the manifest's
// value, else the launch agent's, a value naming no folder or one that lacks what the key is for
// passed over, the folder's links resolved. Every folder here serves both keys, so the two
// readers must pick alike; the helper works in a folder that serves both too, so that an empty
// value read as the working folder shows.
TEST_F(ConfiguredFoldersTest, TheNotesFolderAndTheBridgeAreChosenAlike) {
    // A memory subfolder is what the notes key needs here, and the bridge files are what the
    // scripts key needs. Having both in one folder lets the same expected path serve both readers.
    const auto servingBoth = [&](const std::string& relative) {
        folder(relative + "/memory");
        return bridge(relative).string();
    };
    const std::string fromManifest = servingBoth("manifest");
    const std::string fromAgent = servingBoth("agent");
    const std::string neither = folder("neither").string();
    fs::create_directory_symlink(fromManifest, home.path() / "link");
    const std::string link = (home.path() / "link").string();

    // The working directory belongs to the whole process, so it is remembered here and put back
    // after the loop. The checks in between use EXPECT, which carries on after a failure, so a
    // failed row still reaches the restore.
    const fs::path previous = fs::current_path();
    fs::current_path(servingBoth("working"));
    struct Case {
        const char* name;
        std::optional<std::string> manifest;
        std::optional<std::string> launchAgent;
        std::optional<std::string> chosen;
    };
    // Absent and empty are different inputs with the same outcome: neither names a folder. For the
    // empty rows a reader that resolved "" against the working directory would return the
    // "working" folder, which appears in no row as the chosen one.
    const Case cases[] = {
        {"the manifest's before the launch agent's", fromManifest, fromAgent, fromManifest},
        {"the launch agent's when the manifest names none", std::nullopt, fromAgent, fromAgent},
        {"a manifest folder that serves nothing is passed over", neither, fromAgent, fromAgent},
        {"an empty manifest value names no folder", "", fromAgent, fromAgent},
        {"an empty value alone names none", "", std::nullopt, std::nullopt},
        {"neither serves", neither, neither, std::nullopt},
        {"a link is resolved", link, std::nullopt, fromManifest},
    };
    // The two readers have the same signature, so a plain function pointer lets every row run
    // through both of them.
    struct Reader {
        const char* key;
        std::optional<std::string> (*read)(const ServerEnvironmentSources&);
    };
    const Reader readers[] = {{"KIV_CONTEXT_DIR", configuredContextFilesDirectory},
                              {"KIV_SCRIPTS_DIR", configuredContextScriptsDirectory}};
    for (const auto& item : cases) {
        for (const auto& reader : readers) {
            // Both environments start empty for each reader. A nullopt leaves the key out
            // altogether, while an empty string sets it to nothing.
            Environment manifest, launchAgent;
            if (item.manifest) manifest[reader.key] = *item.manifest;
            if (item.launchAgent) launchAgent[reader.key] = *item.launchAgent;
            EXPECT_EQ(reader.read(sources(manifest, launchAgent)), item.chosen) << item.name << ", " << reader.key;
        }
    }
    fs::current_path(previous);
}

TEST_F(ConfiguredFoldersTest, ADormantBridgeIsOneTheServerIsNotToldAbout) {
    RuntimeManifest manifest;
    manifest.workDirectory = folder("workspace").string();
    const fs::path inWorkspace = bridge("workspace/operations/scripts");
    EXPECT_EQ(dormantBridgeScriptsDirectory(manifest, sources({})), inWorkspace.string());
    // The workspace bridge from the line above is still on disk, so it is the agent's empty
    // setting alone that turns the answer into none.
    EXPECT_EQ(dormantBridgeScriptsDirectory(manifest, sources({}, {{"KIV_SCRIPTS_DIR", ""}})), std::nullopt)
        << "any scripts setting, even empty, means the server knows of one";

    // The operations folder data/ops is never created. Its sibling data/scripts is found all the
    // same, so the search works from the configured path and does not need the folder itself to
    // exist.
    const fs::path beside = bridge("data/scripts");
    EXPECT_EQ(dormantBridgeScriptsDirectory(std::nullopt, sources({}, {{"KIV_OPERATIONS_DIR", (home.path() / "data/ops").string()}})),
              beside.string())
        << "beside the operations folder";
    const fs::path inside = bridge("library/ops/scripts");
    EXPECT_EQ(dormantBridgeScriptsDirectory(std::nullopt, sources({{"KIV_OPERATIONS_DIR", (home.path() / "library/ops").string()}})),
              inside.string())
        << "inside the operations folder";
    // Mode 0600 lets the owner read and write but not execute. The script and the python file both
    // exist, so the missing execute bit is the one thing that rules this bridge out.
    bridge("nowhere/scripts", 0600);
    EXPECT_EQ(dormantBridgeScriptsDirectory(std::nullopt, sources({{"KIV_OPERATIONS_DIR", (home.path() / "nowhere").string()}})),
              std::nullopt)
        << "a python that cannot run is no bridge";
}

TEST_F(ConfiguredFoldersTest, TheActiveWorkFolderIsTheFirstValidLoadedOne) {
    const fs::path workspace = folder("workspace");
    file("workspace/AGENTS.md");
    // Just one of the three values can win: the first folder does not exist, the second exists but
    // is empty, and the third holds AGENTS.md. Existing is therefore not enough to be a work
    // folder.
    const Environment loaded{{"KIV_WORKDIR", (home.path() / "missing").string()},
                             {"DIROR_EROREZE_REDUVUV", folder("not-a-workspace").string()},
                             {"KIV_LAUNCH_DIR", workspace.string()}};
    EXPECT_EQ(workFolderNamedBy([&](const std::string& key) { return environmentValue(loaded, key); }),
              workspace.string());
    // A lookup that finds no key at all must end in no folder rather than in some default.
    EXPECT_EQ(workFolderNamedBy([](const std::string&) { return std::optional<std::string>(); }), std::nullopt);
}

}  // namespace
