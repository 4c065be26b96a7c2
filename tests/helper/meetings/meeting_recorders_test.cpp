// "meeting-recorders-detect": the Fireflies desktop application found by its desktop entry in the
// test home's applications folders, never the machine's own, and no server call.

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;

TEST(MeetingRecordersDetect, FindsTheFirefliesDesktopEntryInTheApplicationsFolders) {
    TempHome home;
    Environment environment = home.environment();
    // Only folders of the test home: the machine's own /usr/share never decides the answer.
    environment["XDG_DATA_DIRS"] = (home.path() / "system-share").string();
    environment.erase("XDG_DATA_HOME");
    const json fireflies{{"id", "fireflies"}, {"name", "Fireflies"}, {"bundleId", "ai.fireflies.desktop"}};

    json reply = json::parse(runHelper({"meeting-recorders-detect"}, environment).standardOutput);
    json row = fireflies;
    row["installed"] = false;
    EXPECT_EQ(reply, (json{{"ok", true},
                           {"message", "No meeting recorder found"},
                           {"details", {{"routeState", "ready"}, {"recorders", {row}}, {"installedCount", 0}}}}));

    // A folder of that name is no desktop entry.
    std::filesystem::create_directories(home.path() / ".local/share/applications/ai.fireflies.desktop.desktop");
    EXPECT_EQ(json::parse(runHelper({"meeting-recorders-detect"}, environment).standardOutput)["details"]["installedCount"], 0);

    writeFile(home.path() / "system-share/applications/ai.fireflies.desktop.desktop", "[Desktop Entry]\nName=Fireflies\n");
    reply = json::parse(runHelper({"meeting-recorders-detect"}, environment).standardOutput);
    row["installed"] = true;
    EXPECT_EQ(reply["message"], "1 meeting recorder(s) found");
    EXPECT_EQ(reply["details"], (json{{"routeState", "ready"}, {"recorders", {row}}, {"installedCount", 1}}));
}

}  // namespace
