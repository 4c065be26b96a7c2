// The recording desktop stand-ins.
#include "support-app/fake_desktop.h"

#include <QFileInfo>

bool FakeDesktopOpener::openUrl(const QUrl& location) {
    opened.append(location);
    return acceptsUrls;
}

// The launch is recorded even when launchFailure is set, so a test can see what was attempted.
std::optional<QString> FakeDesktopOpener::launchProgram(const QString& program, const QStringList& arguments) {
    launches.append({program, arguments});
    return launchFailure;
}

std::optional<QString> FakeFolderDialog::chooseFolder(const FolderChoice& choice) {
    shown.append(choice);
    return answer;
}

bool FakeTerminalLauncher::runInTerminal(const QStringList& command) {
    commands.append(command);
    return starts;
}

std::optional<QString> FakeLaunchAtLogin::enable() {
    // A refusal returns before enabled is touched, so the earlier state stays.
    if (refusal) return refusal;
    // With enablingNeedsApproval set, the call still reports success while isEnabled() stays
    // false.
    enabled = !enablingNeedsApproval;
    return std::nullopt;
}

std::optional<QString> FakeLaunchAtLogin::disable() {
    if (refusal) return refusal;
    enabled = false;
    return std::nullopt;
}

void FakeMeetingAudioNotifier::alertsAllowed(QObject* /*context*/, std::function<void(NotificationPermission)> done) {
    ++permissionReads;
    // Runs before this call returns, so a caller has its answer without the event loop turning.
    done(permission);
}

std::optional<QString> FakeAudioPlayer::open(const QByteArray& wav) {
    // A refused clip is not added to openedClips, so a later play() still names the last one
    // accepted.
    if (refusal) return refusal;
    openedClips.append(QString::fromUtf8(wav));
    return std::nullopt;
}

DesktopServices FakeDesktop::services() {
    // The quit callback holds this, and several members are passed by address, so the FakeDesktop
    // has to stay in place for as long as the services are used.
    return DesktopServices{clipboard, opener, fileRevealer, folderDialog, fileDialog, terminal, launchAtLogin, hotKeys, log, notifier, [this] { ++quitRequests; },
                           &accessibility, &processes, &hostApps, &elements, &keySink, &keyboardFocus, &audioPlayer};
}
