#pragma once
// Stand-ins for the desktop facilities of app/platform: each records what the app asked of it and
// answers as the test set it up, so the app's logic is tested without a desktop session.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "controller/core/controller_services.h"
#include "support-app/fake_accessibility_elements.h"
#include "support-app/fake_host_apps.h"

class FakeClipboard final : public Clipboard {
public:
    void setPlainText(const QString& text) override { copies.append(text); }
    QStringList copies;
};

class FakeDesktopOpener final : public DesktopOpener {
public:
    struct Launch {
        QString program;
        QStringList arguments;
    };
    bool openUrl(const QUrl& location) override;
    std::optional<QString> launchProgram(const QString& program, const QStringList& arguments) override;

    QList<QUrl> opened;
    QList<Launch> launches;
    std::optional<QString> launchFailure;  // what launchProgram answers
    bool acceptsUrls = true;               // what openUrl answers
};

class FakeFileRevealer final : public FileRevealer {
public:
    void reveal(const QString& filePath) override { revealed.append(filePath); }
    QStringList revealed;
};

class FakeFolderDialog final : public FolderDialog {
public:
    std::optional<QString> chooseFolder(const FolderChoice& choice) override;

    QList<FolderChoice> shown;
    std::optional<QString> answer;  // the folder the "user" picks; nothing cancels
};

class FakeFileDialog final : public FileDialog {
public:
    std::optional<QString> chooseFile(const FileChoice& choice) override {
        shown.append(choice);
        return answer;
    }

    QList<FileChoice> shown;
    std::optional<QString> answer;  // the file the "user" picks; nothing cancels
};

class FakeTerminalLauncher final : public TerminalLauncher {
public:
    bool runInTerminal(const QStringList& command) override;

    QList<QStringList> commands;
    bool starts = true;
};

class FakeLaunchAtLogin final : public LaunchAtLogin {
public:
    bool isEnabled() const override { return enabled; }
    std::optional<QString> enable() override;
    std::optional<QString> disable() override;

    bool enabled = false;
    std::optional<QString> refusal;       // every change fails with this sentence
    bool enablingNeedsApproval = false;   // enabling succeeds but the item stays off
};

class FakeHotKeyCenter final : public HotKeyCenter {
public:
    void registerCombo(const std::optional<HotKeyCombo>& combo) override { registrations.append(combo); }
    HotKeyStanding standing() const override { return current; }
    // The desktop says something new of the hot key.
    void setStanding(HotKeyStanding standing) {
        current = std::move(standing);
        standingChanged();
    }
    QList<std::optional<HotKeyCombo>> registrations;
    HotKeyStanding current;
};

class FakeSystemLog final : public SystemLog {
public:
    void write(const QString& area, const QString& message) override { lines.append(area + QStringLiteral(": ") + message); }
    void writeLine(const QString& line) override { lines.append(line); }
    QStringList lines;
};

// Records every call; alertsAllowed answers with `permission` at once.
class FakeMeetingAudioNotifier final : public MeetingAudioNotifier {
public:
    void requestAuthorization() override { ++authorizationRequests; }
    void alertsAllowed(QObject* context, std::function<void(NotificationPermission)> done) override;
    void post(const MeetingAudioWatch& row) override { posts.append(row); }
    void removeDelivered(const QStringList& sessionIds) override { removals.append(sessionIds); }

    NotificationPermission permission{NotificationAuthorization::authorized, true};
    int authorizationRequests = 0;
    int permissionReads = 0;
    QList<MeetingAudioWatch> posts;
    QList<QStringList> removals;
};

// Trusted or not as set; a prompt may change the answer (the user granting it in between). Every
// question, prompt and settings open is recorded in order.
class FakeAccessibilityTrust final : public AccessibilityTrust {
public:
    bool isTrusted() const override {
        calls.append(QStringLiteral("ask"));
        return trusted;
    }
    void promptForTrust() override {
        calls.append(QStringLiteral("prompt"));
        if (trustedAfterPrompt) trusted = *trustedAfterPrompt;
    }
    void openSettings() override { calls.append(QStringLiteral("settings")); }

    bool trusted = false;
    std::optional<bool> trustedAfterPrompt;
    mutable QStringList calls;
};

// Takes any bytes as a clip (or fails with `refusal`) without decoding them; records the clips
// opened, as text, and every play and stop.
class FakeAudioPlayer final : public AudioPlayer {
public:
    std::optional<QString> open(const QByteArray& wav) override;
    double duration() const override { return clipSeconds; }
    void play() override { events.append(QStringLiteral("play ") + openedClips.value(openedClips.size() - 1)); }
    void stop() override { events.append(QStringLiteral("stop")); }

    std::optional<QString> refusal;
    double clipSeconds = 1.5;
    QStringList openedClips;
    QStringList events;
};

// One of each, and the DesktopServices that hand them to a model.
struct FakeDesktop {
    FakeClipboard clipboard;
    FakeDesktopOpener opener;
    FakeFileRevealer fileRevealer;
    FakeFolderDialog folderDialog;
    FakeFileDialog fileDialog;
    FakeTerminalLauncher terminal;
    FakeLaunchAtLogin launchAtLogin;
    FakeHotKeyCenter hotKeys;
    FakeSystemLog log;
    FakeMeetingAudioNotifier notifier;
    FakeAccessibilityTrust accessibility;
    FakeProcessTable processes;
    FakeHostApps hostApps;
    FakeJumpJournal jumpJournal;
    FakeAccessibilityElements elements{jumpJournal};
    FakeKeySink keySink{jumpJournal};
    FakeKeyboardFocus keyboardFocus;
    FakeAudioPlayer audioPlayer;
    int quitRequests = 0;

    DesktopServices services();
};
