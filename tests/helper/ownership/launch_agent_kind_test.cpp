// The kind of the server launch agent on disk, judged by its program arguments: written by Kiv
// Control, a recognised legacy start script, something unknown, or no file at all.

#include <fstream>
#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "state/ownership.h"
#include "support/temp_home.h"

namespace {

PropertyListValue strings(const std::vector<std::string>& items) {
    PropertyListArray array;
    for (const auto& item : items) array.push_back({item});
    return {array};
}

class LaunchAgentKindTest : public ::testing::Test {
protected:
    TempHome home;
    KivControlHelper helper{home.environment()};

    void writePlistBytes(const std::string& bytes) {
        std::filesystem::create_directories(helper.paths().plistURL().parent_path());
        std::ofstream(helper.paths().plistURL(), std::ios::binary) << bytes;
    }

    void writePlist(const PropertyListDictionary& dictionary) {
        writePlistBytes(serializePropertyList({dictionary}, PropertyListFormat::xml).value());
    }

    void writeProgramArguments(const std::vector<std::string>& arguments) {
        writePlist({{"Label", {std::string(KivControlHelper::label)}}, {"ProgramArguments", strings(arguments)}});
    }
};

struct KindCase {
    const char* name;
    std::vector<std::string> arguments;
    LaunchAgentKind expected;
};

TEST_F(LaunchAgentKindTest, ClassifiesTheJoinedProgramArguments) {
    const std::string support = helper.paths().support().string();
    const KindCase cases[] = {
        {"runs from the support folder", {support + "/runtime/generations/1.0/node", "server.ts"},
         LaunchAgentKind::kivControl},
        {"names the application", {"/usr/bin/node", "/Applications/Kiv Control.app/server.js"},
         LaunchAgentKind::kivControl},
        {"carries the entry-point marker", {"/usr/bin/env", "KIV_ENTRYPOINT=kiv-control", "node"},
         LaunchAgentKind::kivControl},
        {"our marks win over a legacy script", {"/bin/bash", "/x/Kiv Glasses/runtime/start-server.sh", "Kiv Control"},
         LaunchAgentKind::kivControl},
        {"legacy runtime script", {"/bin/zsh", "/Users/me/Kiv Glasses/runtime/start-server.sh"},
         LaunchAgentKind::knownLegacy},
        {"legacy app script", {"/usr/bin/env", "sh", "/opt/kiv-glasses-app/start-server.sh"},
         LaunchAgentKind::knownLegacy},
        {"bash with glasses", {"/bin/bash", "/Users/me/glasses/run.sh"}, LaunchAgentKind::knownLegacy},
        {"another shell with glasses", {"/bin/sh", "/Users/me/glasses/run.sh"}, LaunchAgentKind::unknown},
        {"bash not first", {"/usr/bin/env", "/bin/bash", "/Users/me/glasses/run.sh"}, LaunchAgentKind::unknown},
        // Joined with single spaces, so a split path still reads as one text.
        {"split across arguments", {"/usr/bin/node", "Kiv", "Control"}, LaunchAgentKind::kivControl},
        {"tests are case-sensitive", {"/usr/bin/node", "kiv control", "GLASSES"}, LaunchAgentKind::unknown},
        {"empty arguments", {}, LaunchAgentKind::unknown},
    };
    for (const auto& item : cases) {
        writeProgramArguments(item.arguments);
        EXPECT_EQ(launchAgentKind(helper), item.expected) << item.name;
    }
}

TEST_F(LaunchAgentKindTest, OnlyTheProgramArgumentsAreLookedAt) {
    writePlist({{"Label", {std::string("Kiv Control")}},
                {"WorkingDirectory", {helper.paths().support().string()}},
                {"ProgramArguments", strings({"/usr/bin/node", "server.js"})}});
    EXPECT_EQ(launchAgentKind(helper), LaunchAgentKind::unknown);
}

TEST_F(LaunchAgentKindTest, AFileWithoutUsableArgumentsIsUnknownAndNoFileIsAbsent) {
    EXPECT_EQ(launchAgentKind(helper), LaunchAgentKind::absent);

    writePlist({{"Label", {std::string(KivControlHelper::label)}}});
    EXPECT_EQ(launchAgentKind(helper), LaunchAgentKind::unknown) << "no ProgramArguments";

    writePlist({{"ProgramArguments", {PropertyListArray{{std::string("Kiv Control")}, {std::int64_t{1}}}}}});
    EXPECT_EQ(launchAgentKind(helper), LaunchAgentKind::unknown) << "an argument that is not a string";

    writePlist({{"ProgramArguments", {std::string("Kiv Control")}}});
    EXPECT_EQ(launchAgentKind(helper), LaunchAgentKind::unknown) << "not an array";

    writePlistBytes("not a property list: Kiv Control");
    EXPECT_EQ(launchAgentKind(helper), LaunchAgentKind::unknown) << "unparseable";

    writePlistBytes(serializePropertyList(strings({"Kiv Control"}), PropertyListFormat::xml).value());
    EXPECT_EQ(launchAgentKind(helper), LaunchAgentKind::unknown) << "top level not a dictionary";
}

TEST_F(LaunchAgentKindTest, ReadsTheBinaryForm) {
    PropertyListDictionary agent{{"ProgramArguments", strings({"/bin/bash", "/x/kiv-glasses-app/start-server.sh"})}};
    writePlistBytes(serializePropertyList({agent}, PropertyListFormat::binary).value());
    EXPECT_EQ(launchAgentKind(helper), LaunchAgentKind::knownLegacy);
}

}  // namespace
