#pragma once
// This desktop's facilities, made and owned together: the system log first, since the hot keys
// report to it. The application and the panel gallery hand them to the model as DesktopServices.

#include <functional>
#include <memory>

#include "controller/core/controller_services.h"
#include "platform/windows/outside_click_monitor.h"

class DesktopFacilities {
public:
    // Launch at login through the user's autostart folder.
    DesktopFacilities();
    // Launch at login through a facility of the caller's choosing (the gallery keeps it in its own folder).
    explicit DesktopFacilities(std::unique_ptr<LaunchAtLogin> launchAtLogin);
    ~DesktopFacilities();

    DesktopFacilities(const DesktopFacilities&) = delete;
    DesktopFacilities& operator=(const DesktopFacilities&) = delete;

    // `quitApplication` ends the application; the model calls it for the self-update.
    DesktopServices services(std::function<void()> quitApplication) const;
    HotKeyCenter& hotKeys() const { return *hotKeys_; }
    SystemLog& log() const { return *log_; }
    // The pet's watch for clicks in other applications.
    OutsideClickMonitor& outsideClicks() const { return *outsideClicks_; }

private:
    std::unique_ptr<SystemLog> log_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<DesktopOpener> opener_;
    std::unique_ptr<FileRevealer> fileRevealer_;
    std::unique_ptr<FolderDialog> folderDialog_;
    std::unique_ptr<FileDialog> fileDialog_;
    std::unique_ptr<TerminalLauncher> terminal_;
    std::unique_ptr<LaunchAtLogin> launchAtLogin_;
    std::unique_ptr<HotKeyCenter> hotKeys_;
    std::unique_ptr<OutsideClickMonitor> outsideClicks_;
    std::unique_ptr<MeetingAudioNotifier> meetingAudioNotifier_;
    std::unique_ptr<AccessibilityTrust> accessibility_;
    std::unique_ptr<ProcessTable> processes_;
    std::unique_ptr<HostApps> hostApps_;
    std::unique_ptr<AccessibilityElements> elements_;
    std::unique_ptr<KeySink> keySink_;
    std::unique_ptr<KeyboardFocus> keyboardFocus_;
    std::unique_ptr<AudioPlayer> audioPlayer_;
};
