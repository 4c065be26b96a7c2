// One copy for each home, within a runtime folder of the test's own: a later start for the same
// home hands over to the first (which hears it once), another home gets a copy of its own, what a
// crashed copy left never stops a start, a copy that holds the home but does not answer is named,
// a connection that says something else is let go, and a folder other users may enter is not used.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/app_instance.h"
#include "support-app/event_loop.h"

namespace {

using Outcome = AppInstance::Outcome;

class AppInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(runtime()));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime()).constData(), 0700), 0);
        ASSERT_TRUE(QDir().mkpath(home("a")));
        ASSERT_TRUE(QDir().mkpath(home("b")));
    }

    QString runtime() const { return root_.filePath(QStringLiteral("run")); }
    QString home(const char* name) const { return root_.filePath(QStringLiteral("home-") + QLatin1String(name)); }

    // A later start in a thread of its own, as another process would claim, while this thread
    // runs the first copy's loop until it ends.
    AppInstance::Claim laterStart(const QString& homeFolder, int answerWithinMs = 5000) {
        std::future<AppInstance::Claim> later = std::async(std::launch::async, [this, homeFolder, answerWithinMs] {
            return AppInstance::claim(runtime(), homeFolder, QDeadlineTimer(answerWithinMs));
        });
        processEventsUntil([&later] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           answerWithinMs + 5000);
        return later.get();
    }

    QTemporaryDir root_;
};

TEST_F(AppInstanceTest, ALaterStartForTheSameHomeHandsOverAndAnotherHomeRunsItsOwn) {
    AppInstance::Claim first = AppInstance::claim(runtime(), home("a"), QDeadlineTimer(5000));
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

    const AppInstance::Claim other = AppInstance::claim(runtime(), home("b"), QDeadlineTimer(5000));
    EXPECT_EQ(other.outcome, Outcome::first) << "a test with a home of its own runs beside it";
    EXPECT_EQ(shown, 3);

    // The socket and lock are this user's alone.
    struct stat socketStatus{};
    ASSERT_EQ(::stat(QFile::encodeName(AppInstance::socketPath(runtime(), home("a"))).constData(), &socketStatus), 0);
    EXPECT_TRUE(S_ISSOCK(socketStatus.st_mode));
    EXPECT_EQ(socketStatus.st_mode & 077, 0u);

    // Once the first copy ends, the next start is the home's copy.
    first.instance.reset();
    const AppInstance::Claim after = AppInstance::claim(runtime(), home("a"), QDeadlineTimer(5000));
    EXPECT_EQ(after.outcome, Outcome::first) << after.problem.toStdString();
}

TEST_F(AppInstanceTest, WhatACrashedCopyLeftNeverStopsAStart) {
    // The lock file and a socket nobody listens on, as a copy killed with SIGKILL leaves them.
    const QString socketPath = AppInstance::socketPath(runtime(), home("a"));
    const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    ASSERT_EQ(::bind(leftover, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(leftover);
    QFile lock(AppInstance::lockPath(runtime(), home("a")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\n");
    lock.close();

    AppInstance::Claim first = AppInstance::claim(runtime(), home("a"), QDeadlineTimer(1000));
    ASSERT_EQ(first.outcome, Outcome::first) << first.problem.toStdString();
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    EXPECT_EQ(laterStart(home("a")).outcome, Outcome::handedOver) << "the new copy listens where the old one did";
}

TEST_F(AppInstanceTest, ACopyThatHoldsTheHomeButDoesNotAnswerIsNamed) {
    // Another process holds the lock (here: another open of it) and never listens.
    const int holder = ::open(QFile::encodeName(AppInstance::lockPath(runtime(), home("a"))).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(holder, "4242\n", 5), 5);

    const AppInstance::Claim later = AppInstance::claim(runtime(), home("a"), QDeadlineTimer(300));
    EXPECT_EQ(later.outcome, Outcome::unanswered);
    EXPECT_FALSE(later.instance);
    EXPECT_EQ(later.problem.toStdString(),
              "Kiv Control is already running for this home (process 4242) but did not answer. Quit it, or end that "
              "process, and start Kiv Control again.");
    ::close(holder);
}

TEST_F(AppInstanceTest, AConnectionThatSaysAnythingElseIsLetGoAndTheCopyStillAnswers) {
    AppInstance::Claim first = AppInstance::claim(runtime(), home("a"), QDeadlineTimer(5000));
    ASSERT_EQ(first.outcome, Outcome::first);
    int shown = 0;
    QObject::connect(first.instance.get(), &AppInstance::showRequested, [&shown] { ++shown; });
    const QByteArray path = QFile::encodeName(AppInstance::socketPath(runtime(), home("a")));
    const QByteArray sayings[] = {"quit\n", "show", QByteArray(200, 's'), "show\nshow\n"};
    for (const QByteArray& saying : sayings) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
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
        {deep, "has too long a path for a socket"},
    };
    for (const Case& c : cases) {
        const AppInstance::Claim claim = AppInstance::claim(c.folder, home("a"), QDeadlineTimer(300));
        EXPECT_EQ(claim.outcome, Outcome::unguarded) << c.folder.toStdString();
        EXPECT_FALSE(claim.instance);
        EXPECT_NE(claim.problem.indexOf(QLatin1String(c.said)), -1) << claim.problem.toStdString();
        EXPECT_TRUE(claim.problem.endsWith(QLatin1String("runs on its own and a second start will not find it.")));
    }
}

}  // namespace
