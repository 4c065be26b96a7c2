// Which clipboard programs a Linux session uses: wl-clipboard first under Wayland, xclip first
// elsewhere, whichever is installed when only one is, and no clipboard when neither is; and a
// machine set up by make run's deps has each session's own.

#include "platform/clipboard.h"

#include "frame/kiv_control_helper.h"
#include "process/tool_lookup.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct ProgramCase {
    const char* name;
    const char* waylandDisplay;  // nullptr: not set
    std::set<std::string> installed;
    std::optional<ClipboardPrograms> expected;
};

const ClipboardPrograms kX{{"/bin/xclip", "-selection", "clipboard", "-in"},
                           {"/bin/xclip", "-selection", "clipboard", "-out"}};
const ClipboardPrograms kWayland{{"/bin/wl-copy"}, {"/bin/wl-paste", "--no-newline"}};

class ClipboardProgramChoice : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ClipboardProgramChoice, FollowsTheSessionAndWhatIsInstalled) {
    const ProgramCase& test = GetParam();
    Environment environment;
    if (test.waylandDisplay) environment["WAYLAND_DISPLAY"] = test.waylandDisplay;
    const auto find = [&](const std::string& name) -> std::optional<std::string> {
        if (!test.installed.contains(name)) return std::nullopt;
        return "/bin/" + name;
    };
    EXPECT_EQ(clipboardPrograms(environment, find), test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ClipboardProgramChoice,
    ::testing::Values(
        ProgramCase{"XSessionWithBoth", nullptr, {"xclip", "wl-copy", "wl-paste"}, kX},
        ProgramCase{"WaylandSessionWithBoth", "wayland-0", {"xclip", "wl-copy", "wl-paste"}, kWayland},
        ProgramCase{"EmptyWaylandDisplayIsNoWaylandSession", "", {"xclip", "wl-copy", "wl-paste"}, kX},
        ProgramCase{"WaylandSessionWithOnlyXclip", "wayland-0", {"xclip"}, kX},
        ProgramCase{"XSessionWithOnlyWlClipboard", nullptr, {"wl-copy", "wl-paste"}, kWayland},
        ProgramCase{"WlCopyWithoutWlPasteIsNoClipboard", "wayland-0", {"wl-copy"}, std::nullopt},
        ProgramCase{"NothingInstalled", "wayland-0", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The control panel offers "Copy Pairing Token" beside "Copy Report", which Qt copies itself: the
// token's copy runs the session's own program, which make run's deps install for X11 and Wayland
// sessions alike, found from the short PATH the helper is started with.
TEST(ClipboardProgramsOnThisMachine, MakeRunsDepsInstallTheProgramOfEverySession) {
    for (const char* wayland : {"", "wayland-0"}) {
        Environment environment{{"PATH", "/usr/bin:/bin"}, {"HOME", "/nonexistent"}};
        if (*wayland) environment["WAYLAND_DISPLAY"] = wayland;
        const KivControlHelper helper(environment);
        const auto programs =
            clipboardPrograms(environment, [&](const std::string& name) { return findExecutable(helper, name); });
        ASSERT_TRUE(programs) << "no clipboard program in a " << (*wayland ? "Wayland" : "X11")
                              << " session: scripts/install-deps installs xclip and wl-clipboard";
        EXPECT_EQ(std::filesystem::path(programs->copy.front()).filename(), *wayland ? "wl-copy" : "xclip");
    }
}

}  // namespace
