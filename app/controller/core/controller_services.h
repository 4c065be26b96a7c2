#pragma once
// Everything the model works with that it does not own: the helper, time, the preferences, the
// desktop facilities and the facts of this installation. The application's entry passes the real
// ones; tests pass a scripted helper, a manual clock and fakes.

#include <QString>
#include <functional>

#include "controller/core/app_identity.h"
#include "helper_client/helper_runner.h"
#include "models/time/clock.h"
#include "models/storage/preferences_store.h"
#include "models/time/timer_source.h"
#include "platform/other_apps/accessibility_elements.h"
#include "platform/other_apps/accessibility_trust.h"
#include "platform/audio/audio_player.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/desktop_opener.h"
#include "platform/desktop/file_dialog.h"
#include "platform/desktop/file_revealer.h"
#include "platform/desktop/folder_dialog.h"
#include "platform/other_apps/host_apps.h"
#include "platform/hot_key/hot_key_center.h"
#include "platform/other_apps/key_sink.h"
#include "platform/other_apps/keyboard_focus.h"
#include "platform/desktop/launch_at_login.h"
#include "platform/desktop/meeting_audio_notifier.h"
#include "platform/system/process_table.h"
#include "platform/system/system_log.h"
#include "platform/desktop/terminal_launcher.h"

struct DesktopServices {
    Clipboard& clipboard;
    DesktopOpener& opener;
    FileRevealer& fileRevealer;
    FolderDialog& folderDialog;
    FileDialog& fileDialog;
    TerminalLauncher& terminal;
    LaunchAtLogin& launchAtLogin;
    HotKeyCenter& hotKeys;
    SystemLog& log;
    MeetingAudioNotifier& meetingAudioNotifier;
    // Ends the application (the self-update needs it gone before the new copy is swapped in).
    std::function<void()> quitApplication;
    // None when the desktop offers no such grant: the model then reads "not trusted".
    AccessibilityTrust* accessibility = nullptr;
    // The kernel's process facts and the desktop's applications, for the jump to a session's host;
    // none where the desktop gives no way to read or raise them (the jump then finds no host).
    ProcessTable* processes = nullptr;
    HostApps* hostApps = nullptr;
    // Other applications' element trees and keystrokes into them, for the jumps into Cursor and
    // the Claude desktop app; none where the desktop offers them (those jumps then find nothing).
    AccessibilityElements* elements = nullptr;
    // Keystrokes into other applications' windows, and which process holds the keyboard focus
    // that receives them; none where the desktop offers neither (the search fallback then types nothing).
    KeySink* keySink = nullptr;
    KeyboardFocus* keyboardFocus = nullptr;
    // The one player of voice clips; none where the app has no sound (playing then says so).
    AudioPlayer* audioPlayer = nullptr;
};

struct InstallationFacts {
    AppIdentity identity;
    // The user's home folder; the server's logs lie under it.
    QString homeFolder;
    // The installed application folder, which a self-update replaces as a whole.
    QString applicationFolder;
    // The setup guide page of the maker's web site.
    QString setupGuideAddress = QStringLiteral("https://kiv.orrin.dev/control/");
    // The Cursor editor's executable; empty when it is not installed.
    QString cursorProgram;

    // This user's home, the folder the running executable was installed in, and the "cursor"
    // program on the search path.
    static InstallationFacts forThisApplication(AppIdentity identity);
};

struct ControllerServices {
    HelperRunner& helper;
    const Clock& clock;
    TimerSource& timers;
    PreferencesStore& preferences;
    DesktopServices desktop;
    InstallationFacts installation;
};
