#pragma once
// One running Kiv Control for each user and home, as a desktop's launcher keeps one copy of an
// application: the first start holds the home's lock (`instance_lock.h`) for its whole life and
// listens on a socket it names in the lock; a later start for the same home finds the lock taken,
// asks the running copy through the socket to show its panel and ends. A copy of an earlier build,
// which kept its lock in a runtime folder, is found there, and the start says which copy runs. A later start from another screen
// (another graphical session of the user: a second display, a remote desktop) is told where the
// running copy is instead, since a panel opened there would open where the user does not look.
// The kernel drops the lock of a copy that crashed, so what it left behind never stops a start;
// both ends check that the other is this user.

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <memory>

#include "platform/system/instance_lock.h"

class QSocketNotifier;

class AppInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        // This process is the home's one copy; it answers later starts.
        first,
        // The running copy was asked to show itself: this process ends.
        handedOver,
        // A copy of an earlier build runs for the home and showed itself: this process ends, and
        // `problem` says which copy runs and how to run this build instead.
        earlierShown,
        // The running copy shows on another screen and was left as it is: this process ends, and
        // `problem` says where the copy is.
        elsewhere,
        // Another copy holds the home (of this build or an earlier one) but did not answer: this
        // process ends, and `problem` says which copy it is and what to do.
        unanswered,
        // The runtime folder cannot be trusted or used: this process runs unguarded, `problem` says why.
        unguarded,
    };

    struct Claim {
        Outcome outcome = Outcome::unguarded;
        // Only for `first`: the instance that hears later starts; keep it for the process's life.
        std::unique_ptr<AppInstance> instance;
        QString problem;
        // The title of the notification a start that ends gives `problem` under; empty where the
        // user needs none (a start handed over to its own build, a copy that runs).
        QString notice;
    };

    // Claims `homeFolder` for this process: the home's lock in the first of `places.lockFolders`
    // that serves, unless a copy of an earlier build holds it in one of `places.earlierLockFolders`.
    // `display` names the screen this process shows on (`sessionDisplay`). A running copy that is
    // still starting is waited for until `answerBy`.
    static Claim claim(const InstancePlaces& places, const QString& homeFolder, const QString& display,
                       QDeadlineTimer answerBy);

    // Where the lock and the socket of `homeFolder` lie in `folder`: one name per home.
    static QString lockPath(const QString& folder, const QString& homeFolder);
    static QString socketPath(const QString& folder, const QString& homeFolder);

    ~AppInstance() override;

signals:
    // A later start asked this copy to show itself.
    void showRequested();

private:
    AppInstance(int lockDescriptor, QString socketPath, QString display);
    // Claims `homeFolder` with its lock in `folder`; `unusable` says why the folder cannot serve
    // when it cannot.
    static Claim claimIn(const QString& folder, const InstancePlaces& places, const QString& homeFolder,
                         const QString& display, QDeadlineTimer answerBy, QString& unusable);
    // Listens for later starts; `problem` says why it cannot.
    void listen(QString& problem);
    void acceptLaterStarts();

    int lockDescriptor_;
    QString socketPath_;
    QString display_;
    int listener_ = -1;
    QSocketNotifier* arrivals_ = nullptr;
};
