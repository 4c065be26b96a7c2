// Makes this desktop's facilities in the order they depend on one another.

#include "panel/desktop_facilities.h"

DesktopFacilities::DesktopFacilities() : DesktopFacilities(makeLaunchAtLogin()) {}

DesktopFacilities::DesktopFacilities(std::unique_ptr<LaunchAtLogin> launchAtLogin)
    : log_(makeSystemLog()),
      clipboard_(makeSystemClipboard()),
      opener_(makeDesktopOpener()),
      folderDialog_(makeFolderDialog()),
      fileDialog_(makeFileDialog()),
      terminal_(makeTerminalLauncher()),
      launchAtLogin_(std::move(launchAtLogin)),
      hotKeys_(makeHotKeyCenter(*log_)),
      outsideClicks_(makeOutsideClickMonitor()),
      meetingAudioNotifier_(makeMeetingAudioNotifier(*log_)),
      accessibility_(makeAccessibilityTrust(*opener_)),
      processes_(makeProcessTable()),
      keyboardFocus_(makeKeyboardFocus()) {}

DesktopFacilities::~DesktopFacilities() = default;

DesktopServices DesktopFacilities::services(std::function<void()> quitApplication) const {
    DesktopServices services{*clipboard_, *opener_, *folderDialog_, *fileDialog_, *terminal_,
            *launchAtLogin_, *hotKeys_, *log_, *meetingAudioNotifier_, std::move(quitApplication),
            accessibility_.get(), processes_.get()};
    services.keyboardFocus = keyboardFocus_.get();
    return services;
}
