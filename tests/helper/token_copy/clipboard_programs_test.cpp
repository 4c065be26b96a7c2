// Which clipboard programs a Linux session uses: wl-clipboard first under Wayland, xclip first
// elsewhere, whichever is installed when only one is, and no clipboard when neither is.

#include "platform/clipboard.h"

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

}  // namespace
