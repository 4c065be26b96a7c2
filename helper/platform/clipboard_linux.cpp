// On Linux the clipboard belongs to the display server: wl-copy and wl-paste speak to a Wayland
// compositor, xclip to an X server (XWayland included). A Wayland session tries wl-clipboard
// first; any other session tries xclip first; whichever is installed serves.

#include "platform/clipboard.h"

#include <vector>

namespace {

std::optional<ClipboardPrograms> waylandClipboard(const ExecutableFinder& find) {
    auto copy = find("wl-copy");
    auto paste = find("wl-paste");
    if (!copy || !paste) return std::nullopt;
    // wl-paste would add a line feed to text that has none.
    return ClipboardPrograms{{*copy}, {*paste, "--no-newline"}};
}

std::optional<ClipboardPrograms> xClipboard(const ExecutableFinder& find) {
    auto xclip = find("xclip");
    if (!xclip) return std::nullopt;
    // The clipboard selection is the one "Paste" reads; xclip's default is the primary selection.
    return ClipboardPrograms{{*xclip, "-selection", "clipboard", "-in"}, {*xclip, "-selection", "clipboard", "-out"}};
}

}  // namespace

std::optional<ClipboardPrograms> clipboardPrograms(const Environment& environment, const ExecutableFinder& find) {
    using Lookup = std::optional<ClipboardPrograms> (*)(const ExecutableFinder&);
    const auto wayland = environmentValue(environment, "WAYLAND_DISPLAY");
    const std::vector<Lookup> order = wayland && !wayland->empty() ? std::vector<Lookup>{waylandClipboard, xClipboard}
                                                                    : std::vector<Lookup>{xClipboard, waylandClipboard};
    for (Lookup lookup : order) {
        if (auto programs = lookup(find)) return programs;
    }
    return std::nullopt;
}
