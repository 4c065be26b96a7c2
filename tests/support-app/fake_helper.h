#pragma once
// Sets up the fake helper for one test: a folder of reply scripts (one "<subcommand>.json" each)
// and the log of its runs, both under /tmp, named to it through the environment it inherits.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class HelperClient;

class FakeHelper {
public:
    FakeHelper();
    ~FakeHelper();
    FakeHelper(const FakeHelper&) = delete;
    FakeHelper& operator=(const FakeHelper&) = delete;

    // The built fake helper executable.
    static QString executable();
    // The application's real helper client, running the fake helper executable.
    static std::unique_ptr<HelperClient> client();
    // A reply object {"details", "message", "ok"}.
    static QJsonObject reply(bool ok, const QString& message = {}, const QJsonObject& details = {});

    // The directives for one subcommand (see tests/fakes/fake-helper/fake_helper.cpp).
    void script(const QString& subcommand, const QJsonObject& directives);
    // One entry per run, in the order the runs logged: "argv", "stdin", "stdinSource", "pid",
    // "grandchildPid".
    QList<QJsonObject> runs() const;
    // Each run's arguments after the program, in the order the runs logged.
    QList<QStringList> argumentLists() const;
    // A folder under this fixture's temporary folder, created on demand.
    QString folder(const QString& name) const;

private:
    QTemporaryDir root_;
};

// The process has ended: it no longer exists or is a zombie waiting to be reaped.
bool processHasEnded(qint64 pid);
