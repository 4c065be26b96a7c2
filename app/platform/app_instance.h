#pragma once
// One running Kiv Control for each user and home, as a desktop's launcher keeps one copy of an
// application: the first start holds a lock in the user's runtime folder for its whole life and
// listens on a socket beside it; a later start for the same home finds the lock taken, asks the
// running copy through the socket to show its panel and ends. The kernel drops the lock of a copy
// that crashed, so what it left behind never stops a start; both ends check that the other is
// this user.

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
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

    // Claims `homeFolder` for this process within `runtimeFolder` (a folder only this user may
    // enter). A running copy that is still starting is waited for until `answerBy`.
    static Claim claim(const QString& runtimeFolder, const QString& homeFolder, QDeadlineTimer answerBy);
    // The runtime folder the desktop gives this user, "" when it gives none.
    static QString userRuntimeFolder();

    // Where the lock and the socket of `homeFolder` lie in `runtimeFolder`: one name per home.
    static QString lockPath(const QString& runtimeFolder, const QString& homeFolder);
    static QString socketPath(const QString& runtimeFolder, const QString& homeFolder);

    ~AppInstance() override;

signals:
    // A later start asked this copy to show itself.
    void showRequested();

private:
    AppInstance(int lockDescriptor, QString socketPath);
    // Listens for later starts; `problem` says why it cannot.
    void listen(QString& problem);
    void acceptLaterStarts();

    int lockDescriptor_;
    QString socketPath_;
    int listener_ = -1;
    QSocketNotifier* arrivals_ = nullptr;
};
