// Makes this desktop's facilities in the order they depend on one another.

#include "panel/desktop_facilities.h"

#include "design/look/kiv_app_icon.h"
#include "panel/dialogs/file_dialog_linux.h"
#include "panel/dialogs/folder_dialog_linux.h"
#include "platform/other_apps/key_sink.h"
#include "platform/other_apps/x11_keyboard_focus.h"

// The autostart entry names the icon at its largest size, which launchers scale down.
DesktopFacilities::DesktopFacilities()
    : DesktopFacilities(makeLaunchAtLogin([] { return kivAppIconPicture(kivAppIconPixels.back()); })) {}

// The class's declaration order, not this list, decides the order of construction, and the two
// agree. makeHotKeyCenter and makeMeetingAudioNotifier dereference log_, makeFileRevealer and
// makeAccessibilityTrust dereference opener_: moving one of those two members below its users in
// the header would dereference an empty pointer.
DesktopFacilities::DesktopFacilities(std::unique_ptr<LaunchAtLogin> launchAtLogin)
    : log_(makeSystemLog()),
      clipboard_(makeSystemClipboard()),
      opener_(makeDesktopOpener()),
      fileRevealer_(makeFileRevealer(*opener_)),
      folderDialog_(makeFolderDialog()),
      fileDialog_(makeFileDialog()),
      terminal_(makeTerminalLauncher()),
      launchAtLogin_(std::move(launchAtLogin)),
      hotKeys_(makeHotKeyCenter(*log_)),
      outsideClicks_(makeOutsideClickMonitor()),
      meetingAudioNotifier_(makeMeetingAudioNotifier(*log_)),
      accessibility_(makeAccessibilityTrust(*opener_)),
      processes_(makeProcessTable()),
      hostApps_(makeHostApps()),
      elements_(makeAccessibilityElements()),
      keySink_(makeKeySink()),
      keyboardFocus_(makeKeyboardFocus()),
      audioPlayer_(makeSystemAudioPlayer()) {}

// Members are destroyed in reverse of their declaration, so the facilities that were given the log
// or the opener go before them.
DesktopFacilities::~DesktopFacilities() = default;

DesktopServices DesktopFacilities::services(std::function<void()> quitApplication) const {
    // The values are matched to the fields of DesktopServices by position. Ownership stays here,
    // so this object must outlive every user of the pointers handed out.
    return {*clipboard_, *opener_, *fileRevealer_, *folderDialog_, *fileDialog_, *terminal_,
            *launchAtLogin_, *hotKeys_, *log_, *meetingAudioNotifier_, std::move(quitApplication),
            accessibility_.get(), processes_.get(), hostApps_.get(), elements_.get(),
            keySink_.get(), keyboardFocus_.get(), audioPlayer_.get()};
}
