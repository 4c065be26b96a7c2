#pragma once
// One running Kiv Control for each user and home on each computer, as a desktop's launcher keeps
// one copy of an application: the first start holds the home's lock for this computer
// (`instance_lock.h`) and the places earlier builds lock in for its whole life, and listens on a
// socket it names in the lock, beside its lock in the home's folder and beside each earlier
// build's place; a later start for the same home finds the lock taken, asks the running copy
// through a socket to show its panel and ends. A copy of an earlier build that holds one of its
// places is found there, and the start says which copy runs. A later start from another screen
// (another graphical session of the user: a second display, a remote desktop) is told where the
// running copy is instead, since a panel opened there would open where the user does not look.
// A held lock's holder is always asked at its socket first; only where none answers does the
// kernel's lock table (`held_locks.h`) say whose it is: a process of this computer, named to the
// user; none of this computer's (on a network home the server may keep the lock of a computer
// that lost power, and another computer's, live or gone, never stops a start); or one this start
// cannot see (it runs in a pid namespace of its own, as a container's, and the holder outside),
// which it says. Both ends check that the other is this user. A start that cannot be sure it is
// the home's one copy refuses and says why: none runs unguarded.

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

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
        // The home's lock folder cannot serve, the lock is held from another computer of this
        // one's name, or by a process this start cannot see that does not answer: this process
        // ends, and `problem` says why and what to do.
        refused,
    };

    struct Claim {
        Outcome outcome = Outcome::refused;
        // Only for `first`: the instance that hears later starts; keep it for the process's life.
        std::unique_ptr<AppInstance> instance;
        QString problem;
        // The title of the notification a start that ends gives `problem` under; empty where the
        // user needs none (a start handed over to its own build, a copy that runs).
        QString notice;
    };

    // Claims `homeFolder` for this process on this computer: its lock in `places.homeLockFolder`
    // under `places.host`, and each of `places.earlierLockFolders` no copy of this computer holds.
    // `display` names the screen this process shows on (`sessionDisplay`). A running copy that is
    // still starting is waited for until `answerBy`.
    static Claim claim(const InstancePlaces& places, const QString& homeFolder, const QString& display,
                       QDeadlineTimer answerBy);

    ~AppInstance() override;

signals:
    // A later start asked this copy to show itself.
    void showRequested();

private:
    explicit AppInstance(QString display);
    // Listens for later starts at `socketPath`; `problem` says why it cannot.
    void listen(const QString& socketPath, QString& problem);
    void acceptLaterStarts(int listener);

    struct Listener {
        int descriptor;
        QString socketPath;
    };
    // The locks it holds, named once it listens.
    std::vector<int> lockDescriptors_;
    QString display_;
    std::vector<Listener> listeners_;
};
