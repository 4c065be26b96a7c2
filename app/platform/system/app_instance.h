#pragma once
// One running Kiv Control for each user and home, as a desktop's launcher keeps one copy of an
// application: the first start holds a lock in the user's runtime folder for its whole life and
// listens on a socket beside it; a later start for the same home finds the lock taken, asks the
// running copy through the socket to show its panel and ends. A later start from another screen
// (another graphical session of the user: a second display, a remote desktop) is told where the
// running copy is instead, since a panel opened there would open where the user does not look.
// The kernel drops the lock of a copy that crashed, so what it left behind never stops a start;
// both ends check that the other is this user.

#include <QDeadlineTimer>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

class QSocketNotifier;

class AppInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        // This process is the home's one copy; it answers later starts.
        first,
        // The running copy was asked to show itself: this process ends.
        handedOver,
        // The running copy shows on another screen and was left as it is: this process ends, and
        // `problem` says where the copy is.
        elsewhere,
        // Another copy holds the home but did not answer: this process ends, and `problem` says why.
        unanswered,
        // The runtime folder cannot be trusted or used: this process runs unguarded, `problem` says why.
        unguarded,
    };

    struct Claim {
        Outcome outcome = Outcome::unguarded;
        // Only for `first`: the instance that hears later starts; keep it for the process's life.
        std::unique_ptr<AppInstance> instance;
        QString problem;
    };

    // Claims `homeFolder` for this process within the first of `folders` that only this user may
    // enter; `display` names the screen this process shows on (`sessionDisplay`). A running copy
    // that is still starting is waited for until `answerBy`.
    static Claim claim(const QStringList& folders, const QString& homeFolder, const QString& display,
                       QDeadlineTimer answerBy);
    // The folders a claim may keep its lock in, best first: the runtime folder the desktop names
    // (XDG_RUNTIME_DIR), the one the session manager keeps for this user (/run/user/<uid>), which
    // the user's desktop sessions name even where this start's environment names none, and a
    // folder of the user's own in `homeFolder`, made here when missing, for a machine where
    // neither is this user's alone (a /tmp/runtime-<user> another user made, say).
    static QStringList lockFolders(const QProcessEnvironment& environment, const QString& homeFolder);

    // Where the lock and the socket of `homeFolder` lie in `runtimeFolder`: one name per home.
    static QString lockPath(const QString& runtimeFolder, const QString& homeFolder);
    static QString socketPath(const QString& runtimeFolder, const QString& homeFolder);

    ~AppInstance() override;

signals:
    // A later start asked this copy to show itself.
    void showRequested();

private:
    AppInstance(int lockDescriptor, QString socketPath, QString display);
    // Claims `homeFolder` within `folder`; `unusable` says why the folder cannot serve when it cannot.
    static Claim claimIn(const QString& folder, const QString& homeFolder, const QString& display,
                         QDeadlineTimer answerBy, QString& unusable);
    // Listens for later starts; `problem` says why it cannot.
    void listen(QString& problem);
    void acceptLaterStarts();

    int lockDescriptor_;
    QString socketPath_;
    QString display_;
    int listener_ = -1;
    QSocketNotifier* arrivals_ = nullptr;
};
