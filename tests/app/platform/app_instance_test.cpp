// One copy for each home, within lock and runtime folders of the test's own: a later start for the
// same home hands over to the first (which hears it once), another home gets a copy of its own,
// what a crashed copy left never stops a start, a copy that holds the home but does not answer is
// named, a connection that says something else is let go, and a folder other users may enter is
// not used. A later start from another screen is told where the running copy is and leaves it as
// it is. The lock lies in the home, so starts of every session find one another, and a start beside
// a copy of an earlier build, which kept its lock in a runtime folder, finds it there and says
// which runs. Two computers over one home each run a copy of their own, and a lock a gone computer
// left never stops a start, nor does one this start cannot see make it say to remove it; a start of
// an earlier build finds this build wherever that build looks; a lock folder of another user's, a
// link or one that cannot be made refuses every start.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "earlier_copy.h"
#include "platform/system/app_instance.h"
#include "support-app/event_loop.h"

namespace {

using Outcome = AppInstance::Outcome;

// The address of the socket at `path`, as both ends of a start pass it.
sockaddr_un addressOf(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    return address;
}

class AppInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        for (const QString& folder : {runtime(), lockFolder()}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        }
        ASSERT_TRUE(QDir().mkpath(home("a")));
        ASSERT_TRUE(QDir().mkpath(home("b")));
    }

    // The screen the tests' first copies show on.
    static inline const QString here = QStringLiteral("display :1");

    // The computer the tests' starts run on.
    static inline const QString host = QStringLiteral("alpha");

    QString runtime() const { return root_.filePath(QStringLiteral("run")); }
    // The home's own folder of the lock, as the home's ".cache/kiv-control".
    QString lockFolder() const { return root_.filePath(QStringLiteral("own")); }
    QString ownLock(const QString& homeFolder) const { return instanceLockPath(lockFolder(), homeFolder, host); }
    // The lock in the test's own folder, the socket in its runtime folder; no earlier build's place.
    InstancePlaces places() const { return {lockFolder(), host, {runtime()}, {}}; }
    AppInstance::Claim claimFor(const QString& homeFolder, int answerWithinMs, const QString& display = here) const {
        return AppInstance::claim(places(), homeFolder, display, QDeadlineTimer(answerWithinMs));
    }
    QString home(const char* name) const { return root_.filePath(QStringLiteral("home-") + QLatin1String(name)); }

    // A later start in a thread of its own, as another process would claim, while this thread
    // runs the first copy's loop until it ends.
    AppInstance::Claim laterStart(const QString& homeFolder, int answerWithinMs = 5000, const QString& display = here) {
        std::future<AppInstance::Claim> later =
            std::async(std::launch::async, [this, homeFolder, answerWithinMs, display] {
                return claimFor(homeFolder, answerWithinMs, display);
            });
        processEventsUntil([&later] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           answerWithinMs + 5000);
        return later.get();
    }

    QTemporaryDir root_;
};

TEST_F(AppInstanceTest, ALaterStartForTheSameHomeHandsOverAndAnotherHomeRunsItsOwn) {
    AppInstance::Claim first = claimFor(home("a"), 5000);
    ASSERT_EQ(first.outcome, Outcome::first) << first.problem.toStdString();
    ASSERT_TRUE(first.instance);
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    int shown = 0;
    QObject::connect(first.instance.get(), &AppInstance::showRequested, [&shown] { ++shown; });

    for (int start = 1; start <= 2; ++start) {
        const AppInstance::Claim later = laterStart(home("a"));
        EXPECT_EQ(later.outcome, Outcome::handedOver) << "start " << start << ": " << later.problem.toStdString();
        EXPECT_FALSE(later.instance);
        processEventsUntil([&shown, start] { return shown == start; }, 2000);
        EXPECT_EQ(shown, start) << "the running copy shows itself once for each later start";
    }
    // The same home named another way is the same home.
    EXPECT_EQ(laterStart(home("a") + QStringLiteral("/.")).outcome, Outcome::handedOver);

    const AppInstance::Claim other = claimFor(home("b"), 5000);
    EXPECT_EQ(other.outcome, Outcome::first) << "a test with a home of its own runs beside it";
    EXPECT_EQ(shown, 3);

    // The socket and lock are this user's alone.
    struct stat socketStatus{};
    ASSERT_EQ(::stat(QFile::encodeName(instanceSocketPath(runtime(), home("a"))).constData(), &socketStatus), 0);
    EXPECT_TRUE(S_ISSOCK(socketStatus.st_mode));
    EXPECT_EQ(socketStatus.st_mode & 077, 0u);

    // Once the first copy ends, the next start is the home's copy.
    first.instance.reset();
    const AppInstance::Claim after = claimFor(home("a"), 5000);
    EXPECT_EQ(after.outcome, Outcome::first) << after.problem.toStdString();
}

TEST_F(AppInstanceTest, WhatACrashedCopyLeftNeverStopsAStart) {
    // The lock file and a socket nobody listens on, as a copy killed with SIGKILL leaves them.
    const QString socketPath = instanceSocketPath(runtime(), home("a"));
    const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(socketPath);
    ASSERT_EQ(::bind(leftover, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(leftover);
    QFile lock(ownLock(home("a")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\n");
    lock.close();

    AppInstance::Claim first = claimFor(home("a"), 1000);
    ASSERT_EQ(first.outcome, Outcome::first) << first.problem.toStdString();
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    EXPECT_EQ(laterStart(home("a")).outcome, Outcome::handedOver) << "the new copy listens where the old one did";
}

TEST_F(AppInstanceTest, ACopyThatHoldsTheHomeButDoesNotAnswerIsNamed) {
    // Another process holds the lock (here: another open of it) and never listens where it says.
    const int holder = ::open(QFile::encodeName(ownLock(home("a"))).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const QByteArray named = "4242\nsocket " + QFile::encodeName(instanceSocketPath(runtime(), home("a"))) + "\n";
    ASSERT_EQ(::write(holder, named.constData(), size_t(named.size())), named.size());

    const AppInstance::Claim later = claimFor(home("a"), 300);
    EXPECT_EQ(later.outcome, Outcome::unanswered);
    EXPECT_FALSE(later.instance);
    // The process named is the one the kernel says holds the lock, not the one the file names.
    const QString which = QStringLiteral("(process %1, %2)")
                              .arg(QString::number(::getpid()), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    EXPECT_EQ(later.problem.toStdString(),
              "Kiv Control is already running for this home " + which.toStdString() +
                  " but did not answer. Quit it, or end that process, and start Kiv Control again.");
    EXPECT_EQ(later.notice.toStdString(), "Kiv Control is already running") << "a start from the menu says it too";
    ::close(holder);
}

TEST_F(AppInstanceTest, AConnectionThatSaysAnythingElseIsLetGoAndTheCopyStillAnswers) {
    AppInstance::Claim first = claimFor(home("a"), 5000);
    ASSERT_EQ(first.outcome, Outcome::first);
    int shown = 0;
    QObject::connect(first.instance.get(), &AppInstance::showRequested, [&shown] { ++shown; });
    const QByteArray sayings[] = {"quit\n", "show", QByteArray(600, 's'), "show\nshow\n", "showing :1\n"};
    for (const QByteArray& saying : sayings) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(instanceSocketPath(runtime(), home("a")));
        ASSERT_EQ(::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(descriptor, saying.constData(), std::size_t(saying.size()), MSG_NOSIGNAL), saying.size());
        // The copy closes the connection, at the latest when the wait for a line ends.
        char answer[8];
        processEventsUntil([descriptor, &answer] { return ::recv(descriptor, answer, sizeof answer, MSG_DONTWAIT) == 0; },
                           4000);
        ::close(descriptor);
    }
    EXPECT_EQ(shown, 0) << "nothing but the one line shows the copy";
    EXPECT_EQ(laterStart(home("a")).outcome, Outcome::handedOver);
    EXPECT_EQ(shown, 1);
}

TEST_F(AppInstanceTest, ARuntimeFolderOthersMayEnterIsNotUsed) {
    const QString open = root_.filePath(QStringLiteral("open"));
    const QString link = root_.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(runtime()).constData(), QFile::encodeName(link).constData()), 0);
    const QString deep = runtime() + QLatin1Char('/') + QString(120, QLatin1Char('x'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0700), 0);
    struct Case {
        QString folder;
        const char* said;
    };
    const Case cases[] = {
        {QString(), "the desktop names no runtime folder for this user"},
        {root_.filePath(QStringLiteral("missing")), "is missing"},
        {link, "is missing"},
        {open, "is open to other users"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Neither listened in nor locked as an earlier build's place.
        AppInstance::Claim claim =
            AppInstance::claim({lockFolder(), host, {c.folder}, {c.folder}}, home("a"), here, QDeadlineTimer(300));
        EXPECT_EQ(claim.outcome, Outcome::first);
        EXPECT_NE(claim.problem.indexOf(QLatin1String(c.said)), -1) << claim.problem.toStdString();
        EXPECT_TRUE(claim.problem.startsWith(QLatin1String("Kiv Control has no folder to listen in")));
        EXPECT_FALSE(QFileInfo::exists(instanceLockPath(c.folder, home("a"))));
    }
    // A lock may lie deep; a socket may not, and the copy says it cannot be reached.
    const AppInstance::Claim deepClaim = AppInstance::claim({deep, host, {deep}, {}}, home("a"), here, QDeadlineTimer(300));
    EXPECT_EQ(deepClaim.outcome, Outcome::first);
    EXPECT_EQ(deepClaim.problem.toStdString(), "Kiv Control has no folder to listen in (the folder " +
                                                   deep.toStdString() +
                                                   " has too long a path for a socket): a second start will not "
                                                   "reach this copy.");
}

// A connection to the running copy's socket, as a start of an earlier build makes it.
int connectTo(const QString& socketPath) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(socketPath);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

TEST_F(AppInstanceTest, AStartFromAnotherScreenIsToldWhereTheRunningCopyIsAndLeavesItAsItIs) {
    AppInstance::Claim first = claimFor(home("a"), 5000);
    ASSERT_EQ(first.outcome, Outcome::first) << first.problem.toStdString();
    int shown = 0;
    QObject::connect(first.instance.get(), &AppInstance::showRequested, [&shown] { ++shown; });

    const AppInstance::Claim fromElsewhere = laterStart(home("a"), 5000, QStringLiteral("display :2"));
    EXPECT_EQ(fromElsewhere.outcome, Outcome::elsewhere);
    EXPECT_FALSE(fromElsewhere.instance);
    EXPECT_EQ(fromElsewhere.problem.toStdString(),
              "Kiv Control is already running for this home on display :1, a screen of another session, and was not "
              "opened here. Quit it there, then start Kiv Control again to use it here.");
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(shown, 0) << "no panel opens on a screen the user does not look at";

    EXPECT_EQ(laterStart(home("a")).outcome, Outcome::handedOver) << "a start from the same screen";
    EXPECT_TRUE(processEventsUntil([&shown] { return shown == 1; }, 2000));

    // A start of an earlier build names no screen, and is shown as before.
    const int earlier = connectTo(instanceSocketPath(runtime(), home("a")));
    ASSERT_GE(earlier, 0);
    ASSERT_EQ(::send(earlier, "show\n", 5, MSG_NOSIGNAL), 5);
    EXPECT_TRUE(processEventsUntil([&shown] { return shown == 2; }, 2000));
    char answer[8] = {};
    EXPECT_EQ(::recv(earlier, answer, sizeof answer, 0), 3);
    EXPECT_STREQ(answer, "ok\n");
    ::close(earlier);
}

TEST_F(AppInstanceTest, ARunningCopysAnswerIsReadOnlyWhenItReads) {
    struct Case {
        QByteArray answer;
        Outcome outcome;
        const char* where;
    };
    const Case cases[] = {
        {"elsewhere display :7\n", Outcome::elsewhere, "on display :7,"},
        {"elsewhere \x1b]0;owned\x07\n", Outcome::elsewhere, "on another display,"},
        {"elsewhere \xff\xfe\n", Outcome::elsewhere, "on another display,"},
        {"elsewhere " + QByteArray(300, 'x') + "\n", Outcome::elsewhere, "on another display,"},
        {"elsewhere " + QByteArray(600, 'x') + "\n", Outcome::unanswered, "did not answer"},
        {"shown\n", Outcome::unanswered, "did not answer"},
    };
    const QString socketPath = instanceSocketPath(runtime(), home("a"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.left(40).toStdString());
        // A copy of the test's own holds the lock and answers each start with the case's bytes.
        const int holder = ::open(QFile::encodeName(ownLock(home("a"))).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                                  0600);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        const QByteArray named = "1\nsocket " + QFile::encodeName(socketPath) + "\n";
        ASSERT_EQ(::write(holder, named.constData(), size_t(named.size())), named.size());
        ::unlink(QFile::encodeName(socketPath).constData());
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(socketPath);
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        std::future<void> answering = std::async(std::launch::async, [listener, &c] {
            const int start = ::accept(listener, nullptr, nullptr);
            char request[600];
            (void)::recv(start, request, sizeof request, 0);
            (void)::send(start, c.answer.constData(), std::size_t(c.answer.size()), MSG_NOSIGNAL);
            ::shutdown(start, SHUT_WR);
            char rest[16];
            (void)::recv(start, rest, sizeof rest, 0);
            ::close(start);
        });
        const AppInstance::Claim later = claimFor(home("a"), 1000);
        answering.wait();
        EXPECT_EQ(later.outcome, c.outcome);
        EXPECT_NE(later.problem.indexOf(QLatin1String(c.where)), -1) << later.problem.toStdString();
        ::close(listener);
        ::close(holder);
    }
}

// The environment of a login session whose runtime folder is `runtime`, or of a start with none.
QProcessEnvironment sessionWith(const QString& runtime) {
    QProcessEnvironment environment;
    if (!runtime.isEmpty()) environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}

// The places of a start of `homeFolder` on the computer `host` in a session whose runtime folder is
// `runtime`, with the earlier builds' places outside the test's folder (the machine's own runtime
// folders) left out, so that no test holds them.
InstancePlaces placesIn(const QTemporaryDir& root, const QString& runtime, const QString& homeFolder,
                        const QString& host) {
    InstancePlaces places = instancePlaces(sessionWith(runtime), homeFolder, host);
    places.earlierLockFolders.removeIf([&root](const QString& folder) { return !folder.startsWith(root.path()); });
    return places;
}

TEST_F(AppInstanceTest, TheHomesLockLiesInTheHomeSoStartsOfEverySessionFindOneAnother) {
    const QString otherSession = root_.filePath(QStringLiteral("run-2"));
    ASSERT_TRUE(QDir().mkpath(otherSession));
    ASSERT_EQ(::chmod(QFile::encodeName(otherSession).constData(), 0700), 0);

    const InstancePlaces login = instancePlaces(sessionWith(runtime()), home("a"), host);
    const QString own = home("a") + QStringLiteral("/.cache/kiv-control");
    EXPECT_EQ(login.homeLockFolder, own) << "the lock lies in the home whatever the session";
    EXPECT_EQ(login.host, host);
    EXPECT_EQ(login.socketFolders.first(), runtime()) << "a socket where the session keeps them";
    EXPECT_EQ(login.socketFolders.last(), own);
    const QString qtsFallback =
        QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    EXPECT_EQ(login.earlierLockFolders,
              (QStringList{own, runtime(), QStringLiteral("/run/user/%1").arg(::geteuid()), qtsFallback}));
    EXPECT_TRUE(QFileInfo(qtsFallback).isDir()) << "made where missing, as Qt makes it for an earlier build";
    EXPECT_EQ(login.lockTable.path, QStringLiteral("/proc/locks"));
    struct stat status{};
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 077, 0u);

    AppInstance::Claim first =
        AppInstance::claim(placesIn(root_, runtime(), home("a"), host), home("a"), here, QDeadlineTimer(5000));
    ASSERT_EQ(first.outcome, Outcome::first) << first.problem.toStdString();
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    EXPECT_TRUE(QFileInfo::exists(instanceLockPath(own, home("a"), host)));
    // Starts that see another runtime folder, or none, find the copy all the same.
    for (const QString& session : {otherSession, QString()}) {
        SCOPED_TRACE(session.toStdString());
        std::future<AppInstance::Claim> later = std::async(std::launch::async, [&] {
            return AppInstance::claim(placesIn(root_, session, home("a"), host), home("a"), here,
                                      QDeadlineTimer(5000));
        });
        processEventsUntil([&later] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        const AppInstance::Claim claimed = later.get();
        EXPECT_EQ(claimed.outcome, Outcome::handedOver) << claimed.problem.toStdString();
        EXPECT_TRUE(claimed.notice.isEmpty());
    }
    // A folder that was already there but open to others is the user's own, and is closed.
    first.instance.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    EXPECT_EQ(AppInstance::claim(placesIn(root_, otherSession, home("a"), host), home("a"), here,
                                 QDeadlineTimer(1000))
                  .outcome,
              Outcome::first);
}

TEST_F(AppInstanceTest, AStartBesideACopyOfAnEarlierBuildEndsAndSaysWhichCopyRuns) {
    const QString earlierRuntime = root_.filePath(QStringLiteral("runtime-earlier"));
    ASSERT_TRUE(QDir().mkpath(earlierRuntime));
    ASSERT_EQ(::chmod(QFile::encodeName(earlierRuntime).constData(), 0700), 0);
    const QString own = home("a") + QStringLiteral("/.cache/kiv-control");
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
    // This build's places, with the earlier build's runtime folder among those it reads.
    const InstancePlaces places{own, host, {runtime()}, {earlierRuntime}};
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString which = QStringLiteral(" (process %1, %2)").arg(QString::number(::getpid()), program);
    struct Case {
        const char* name;
        std::function<QByteArray(QByteArray)> answer;
        Outcome outcome;
        QString problem;
    };
    const Case cases[] = {
        {"the release before, which answers only its own \"show\"",
         &EarlierCopy::releaseBefore,
         Outcome::unanswered,
         "An earlier build of Kiv Control is running for this home" + which +
             " and does not answer this build. Choose Quit in its panel, or end that process, then start Kiv "
             "Control again."},
        {"a later one, which shows itself to a start from its screen",
         [](const QByteArray&) { return QByteArray("ok\n"); }, Outcome::earlierShown,
         "An earlier build of Kiv Control is running for this home" + which +
             " and was opened in place of this one. To use this build, choose Quit in its panel, then start Kiv "
             "Control again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<AppInstance::Claim> claimed;
        QByteArrayList asked;
        {
            EarlierCopy earlier(earlierRuntime, home("a"), c.answer);
            ASSERT_TRUE(earlier.taken());
            claimed = AppInstance::claim(places, home("a"), here, QDeadlineTimer(2000));
            asked = earlier.asked();
        }
        EXPECT_EQ(claimed->outcome, c.outcome);
        EXPECT_FALSE(claimed->instance) << "one copy runs: the earlier one";
        EXPECT_EQ(claimed->problem.toStdString(), c.problem.toStdString());
        EXPECT_EQ(claimed->notice.toStdString(), "An earlier Kiv Control is running");
        EXPECT_EQ(asked, QByteArrayList{"show " + here.toUtf8() + "\n"});
        // The home's lock was let go: with the earlier copy gone, this build starts.
        AppInstance::Claim after = AppInstance::claim(places, home("a"), here, QDeadlineTimer(1000));
        EXPECT_EQ(after.outcome, Outcome::first) << after.problem.toStdString();
    }
}

TEST_F(AppInstanceTest, ACopyOfThisBuildNamesItsSocketInTheLockAndAnEarlierOneListensBesideIt) {
    const QString own = home("a") + QStringLiteral("/.cache/kiv-control");
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
    const InstancePlaces places{own, host, {runtime()}, {own}};
    AppInstance::Claim first = AppInstance::claim(places, home("a"), here, QDeadlineTimer(1000));
    ASSERT_EQ(first.outcome, Outcome::first);
    // Its own lock names its socket, the earlier build's place beside it the socket beside that
    // place, which a start in another pid namespace, with runtime folders of its own, reaches too.
    const std::pair<QString, QString> named[] = {
        {instanceLockPath(own, home("a"), host), instanceSocketPath(runtime(), home("a"))},
        {instanceLockPath(own, home("a")), instanceSocketPath(own, home("a"))},
    };
    for (const auto& [path, socket] : named) {
        QFile lock(path);
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(lock.readAll(),
                  QByteArray::number(qint64(::getpid())) + "\nsocket " + QFile::encodeName(socket) + "\nhost alpha\n");
    }
    // The release before, started where this copy's runtime folder is out of reach, asks where
    // the lock says and is answered.
    const QString hidden = runtime() + QStringLiteral("-out-of-reach");
    ASSERT_EQ(::rename(QFile::encodeName(runtime()).constData(), QFile::encodeName(hidden).constData()), 0);
    std::future<std::optional<QByteArray>> start = std::async(std::launch::async, [&] {
        return EarlierCopy::startBeside(own, home("a"), "show " + here.toUtf8() + "\n", EarlierCopy::Asks::whereTheLockSays);
    });
    processEventsUntil([&start] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(start.get(), std::optional<QByteArray>("ok\n"));
    ASSERT_EQ(::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(runtime()).constData()), 0);
    first.instance.reset();

    // The build of the round before kept its lock where this one does, where no runtime folder
    // was the user's, and wrote only its process: it is an earlier build, asked beside its lock.
    std::optional<AppInstance::Claim> claimed;
    {
        EarlierCopy earlier(own, home("a"), [](const QByteArray&) { return QByteArray("ok\n"); });
        ASSERT_TRUE(earlier.taken());
        claimed = AppInstance::claim(places, home("a"), here, QDeadlineTimer(2000));
    }
    EXPECT_EQ(claimed->outcome, Outcome::earlierShown) << claimed->problem.toStdString();
}

// A folder of the test's own, closed to others, as a runtime folder is.
QString closedFolder(const QTemporaryDir& root, const char* name) {
    const QString folder = root.filePath(QLatin1String(name));
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

// The lock `path`, held as a process of another computer holds it: a record that computer wrote.
int heldFromElsewhere(const QString& path, const QByteArray& record) {
    const int lock = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0 ||
        ::write(lock, record.constData(), size_t(record.size())) != record.size())
        return -1;
    return lock;
}

TEST_F(AppInstanceTest, EachComputerOfASharedHomeRunsItsOwnCopyAndAGoneComputersLockNeverStopsAStart) {
    // Two computers over one home: the home's folder is the same, each has runtime folders of its
    // own, as an NFS home is mounted on two machines.
    const InstancePlaces alpha{lockFolder(), QStringLiteral("alpha"), {closedFolder(root_, "run-alpha")},
                               {lockFolder(), closedFolder(root_, "run-alpha")}};
    const InstancePlaces beta{lockFolder(), QStringLiteral("beta"), {closedFolder(root_, "run-beta")},
                              {lockFolder(), closedFolder(root_, "run-beta")}};
    AppInstance::Claim onAlpha = AppInstance::claim(alpha, home("a"), here, QDeadlineTimer(2000));
    ASSERT_EQ(onAlpha.outcome, Outcome::first) << onAlpha.problem.toStdString();
    AppInstance::Claim onBeta = AppInstance::claim(beta, home("a"), here, QDeadlineTimer(2000));
    ASSERT_EQ(onBeta.outcome, Outcome::first) << onBeta.problem.toStdString();
    EXPECT_TRUE(onBeta.problem.isEmpty()) << onBeta.problem.toStdString();
    EXPECT_TRUE(QFileInfo::exists(instanceLockPath(lockFolder(), home("a"), QStringLiteral("alpha"))));
    EXPECT_TRUE(QFileInfo::exists(instanceLockPath(lockFolder(), home("a"), QStringLiteral("beta"))));
    // A later start on each computer hands over to that computer's copy.
    int shownOnAlpha = 0;
    int shownOnBeta = 0;
    QObject::connect(onAlpha.instance.get(), &AppInstance::showRequested, [&] { ++shownOnAlpha; });
    QObject::connect(onBeta.instance.get(), &AppInstance::showRequested, [&] { ++shownOnBeta; });
    for (const InstancePlaces* computer : {&alpha, &beta}) {
        std::future<AppInstance::Claim> later = std::async(std::launch::async, [&] {
            return AppInstance::claim(*computer, home("a"), here, QDeadlineTimer(5000));
        });
        processEventsUntil([&later] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_EQ(later.get().outcome, Outcome::handedOver) << computer->host.toStdString();
    }
    EXPECT_TRUE(processEventsUntil([&] { return shownOnAlpha == 1 && shownOnBeta == 1; }, 2000));
    onAlpha.instance.reset();
    onBeta.instance.reset();

    // alpha lost power while the home's server kept its locks: a process of no computer that is
    // still there holds them (here the test, which the lock table of the gone computer's cases
    // leaves out). Neither stops beta, nor is a socket or a process id it wrote looked at.
    const QString empty = root_.filePath(QStringLiteral("no-locks"));
    QFile(empty).open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        QByteArray homeRecord;
        QString lockTable;
    };
    const Case cases[] = {
        {"this build's copy, which named its computer", "77\nsocket /run/user/1/nowhere.socket\nhost alpha\n",
         QStringLiteral("/proc/locks")},
        {"the round before's copy, which named none", "77\nsocket /run/user/1/nowhere.socket\n", empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int own = heldFromElsewhere(instanceLockPath(lockFolder(), home("a"), QStringLiteral("alpha")),
                                          "77\nhost alpha\n");
        const int shared = heldFromElsewhere(instanceLockPath(lockFolder(), home("a")), c.homeRecord);
        ASSERT_GE(own, 0);
        ASSERT_GE(shared, 0);
        InstancePlaces afterwards = beta;
        afterwards.lockTable.path = c.lockTable;
        const AppInstance::Claim claimed = AppInstance::claim(afterwards, home("a"), here, QDeadlineTimer(5000));
        EXPECT_EQ(claimed.outcome, Outcome::first) << claimed.problem.toStdString();
        ::close(shared);
        ::close(own);
    }

    // A lock of this computer's name that no process here holds is another computer's of the same
    // name, or this one's before it restarted: the start says which file to remove. In a pid
    // namespace of its own the table leaves out a lock held outside: one no socket answers for is
    // said to be unseen, and no file is to be removed.
    const QString sameNamesLock = instanceLockPath(lockFolder(), home("a"), QStringLiteral("beta"));
    const int sameName = heldFromElsewhere(sameNamesLock, "77\nhost beta\n");
    ASSERT_GE(sameName, 0);
    const struct {
        bool listsEveryProcess;
        std::string said;
    } refusals[] = {
        {true, " is held from another computer named beta that shares this home, or was left there by this computer "
               "before it restarted, so Kiv Control did not start. If Kiv Control runs on no other computer of that "
               "name, remove that file, then start Kiv Control again."},
        {false, " is held by a process that this start cannot see: Kiv Control may run outside this container (in "
                "another process namespace of this computer), or on another computer named beta that shares this "
                "home. It did not answer here, so Kiv Control did not start. Quit Kiv Control where it runs, then "
                "start Kiv Control again."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.listsEveryProcess ? "the computer's first namespace" : "a pid namespace of its own");
        InstancePlaces gone = beta;
        gone.lockTable = {empty, refusal.listsEveryProcess};
        const AppInstance::Claim refusedHere = AppInstance::claim(gone, home("a"), here, QDeadlineTimer(300));
        EXPECT_EQ(refusedHere.outcome, Outcome::refused);
        EXPECT_EQ(refusedHere.problem.toStdString(), "The lock " + sameNamesLock.toStdString() + refusal.said);
        EXPECT_EQ(refusedHere.notice.toStdString(), "Kiv Control did not start");
    }
    ::close(sameName);
}

TEST_F(AppInstanceTest, AStartOfAnEarlierBuildFindsThisBuildRunningWhereverThatBuildLooks) {
    const QString runUser = closedFolder(root_, "run-user");
    const QString qtsFallback = closedFolder(root_, "runtime-user");
    const InstancePlaces places{lockFolder(), host, {runtime(), lockFolder()}, {lockFolder(), runtime(), runUser, qtsFallback}};
    AppInstance::Claim first = AppInstance::claim(places, home("a"), here, QDeadlineTimer(2000));
    ASSERT_EQ(first.outcome, Outcome::first) << first.problem.toStdString();
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    int shown = 0;
    QObject::connect(first.instance.get(), &AppInstance::showRequested, [&shown] { ++shown; });

    using Asks = EarlierCopy::Asks;
    struct Case {
        const char* name;
        QString folder;
        QByteArray request;
        Asks asks;
    };
    const QByteArray fromHere = "show " + here.toUtf8() + "\n";
    const Case cases[] = {
        {"the first build, in a session with a runtime folder", runtime(), "show\n", Asks::besideTheLock},
        {"the first build, in one without (Qt's folder)", qtsFallback, "show\n", Asks::besideTheLock},
        {"the release before, in a login session", runtime(), fromHere, Asks::besideTheLock},
        {"the release before, where only the session manager's folder is the user's", runUser, fromHere,
         Asks::besideTheLock},
        {"the release before, where no runtime folder is the user's", lockFolder(), fromHere, Asks::besideTheLock},
        {"the round before, in the home's folder", lockFolder(), fromHere, Asks::whereTheLockSays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::future<std::optional<QByteArray>> start = std::async(std::launch::async, [&] {
            return EarlierCopy::startBeside(c.folder, home("a"), c.request, c.asks);
        });
        processEventsUntil([&start] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        const std::optional<QByteArray> answer = start.get();
        ASSERT_TRUE(answer) << "the earlier build found its place free and runs beside this one";
        EXPECT_EQ(*answer, "ok\n");
    }
    EXPECT_TRUE(processEventsUntil([&] { return shown == int(std::size(cases)); }, 2000)) << shown;

    // Once this copy ends, an earlier build's start is the home's copy again, and its socket is gone.
    first.instance.reset();
    for (const QString& folder : places.earlierLockFolders) {
        EXPECT_FALSE(QFileInfo::exists(instanceSocketPath(folder, home("a")))) << folder.toStdString();
        EXPECT_EQ(EarlierCopy::startBeside(folder, home("a"), fromHere, Asks::besideTheLock), std::nullopt);
    }
}

TEST_F(AppInstanceTest, AHomeWhoseLockFolderCannotServeRefusesEveryStartAndSaysWhatToRemove) {
    const QString cache = home("b") + QStringLiteral("/.cache");
    const QString own = cache + QStringLiteral("/kiv-control");
    const QString elsewhere = closedFolder(root_, "elsewhere");
    struct Case {
        const char* name;
        std::function<bool()> make;
        std::string said;
    };
    const Case cases[] = {
        {"another user's, as a run as root with this home leaves it",
         [&] {
             return ::geteuid() == 0 && QDir().mkpath(own) && ::chmod(QFile::encodeName(own).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0;
         },
         "Kiv Control keeps this home's lock in " + own.toStdString() +
             ", which belongs to another user, so it did not start: another start of this home could not find it. "
             "Remove " + own.toStdString() + " (as that user or as root), then start Kiv Control again."},
        {"a link to a folder of the user's own",
         [&] {
             return QDir().mkpath(cache) && ::symlink(QFile::encodeName(elsewhere).constData(),
                                                       QFile::encodeName(own).constData()) == 0;
         },
         "Kiv Control keeps this home's lock in " + own.toStdString() +
             ", which is a link, so it did not start: another start of this home could not find it. Remove " +
             own.toStdString() + ", then start Kiv Control again."},
        {"under a file named .cache",
         [&] {
             QFile file(cache);
             return file.open(QIODevice::WriteOnly);
         },
         "Kiv Control keeps this home's lock in " + own.toStdString() +
             ", which could not be made (Not a directory), so it did not start. Make room for that folder in the "
             "home, then start Kiv Control again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(cache).removeRecursively();
        QFile::remove(cache);
        if (!c.make()) {
            std::cout << "[  SKIPPED ] " << c.name << ": making it needs root\n";
            continue;
        }
        // Starts of every session agree: none runs, and none locks a place of its own.
        for (const QString& session : {runtime(), QString()}) {
            SCOPED_TRACE(session.toStdString());
            const AppInstance::Claim claimed = AppInstance::claim(placesIn(root_, session, home("b"), host), home("b"),
                                                                  here, QDeadlineTimer(300));
            EXPECT_EQ(claimed.outcome, Outcome::refused);
            EXPECT_FALSE(claimed.instance);
            EXPECT_EQ(claimed.problem.toStdString(), c.said);
            EXPECT_EQ(claimed.notice.toStdString(), "Kiv Control did not start") << "shown where the user looks";
        }
        EXPECT_FALSE(QFileInfo::exists(instanceLockPath(runtime(), home("b"))));
        EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
    QDir(cache).removeRecursively();
}

}  // namespace
