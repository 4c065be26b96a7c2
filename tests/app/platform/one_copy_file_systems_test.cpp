// One copy for a home on each file system users keep homes on: the home on a fresh btrfs, xfs,
// ext4, tmpfs or overlay, mounted as the helper's file-system rows mount theirs, and its runtime
// folder elsewhere. The kernel's own lock table is read there: a later start hands over to the first, a
// holder that does not answer is named rather than taken for another computer's, a start beside
// a copy of the release before (which locks the home's folder) finds it, and that build's start
// finds this build.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <unistd.h>

#include "earlier_copy.h"
#include "platform/system/app_instance.h"
#include "support-app/event_loop.h"
#include "support-app/test_folder.h"
#include "support/machine/small_disk.h"

namespace {

using Outcome = AppInstance::Outcome;

class OneCopyOnAHomeOf : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        for (const QString& folder : {home_, runtime_}) ASSERT_TRUE(QDir().mkpath(folder));
        std::string whyNot;
        const std::string type = GetParam();
        // Sparse: only what the starts write takes room.
        if (type == "tmpfs")
            disk_ = SmallDisk::tryMount(home_.toStdString(), 8 << 20, whyNot);
        else if (type == "overlay")
            disk_ = SmallDisk::tryMountOverlay(home_.toStdString(), whyNot);
        else
            disk_ = SmallDisk::tryMountImage(home_.toStdString(), type, 8 << 20, whyNot);
        if (!disk_) GTEST_SKIP() << whyNot;
        for (const QString& folder : {ownFolder(), runtime_}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        }
    }

    QString ownFolder() const { return home_ + QStringLiteral("/.cache/kiv-control"); }
    InstancePlaces places() const { return {ownFolder(), QStringLiteral("alpha"), {runtime_}, {ownFolder(), runtime_}}; }
    AppInstance::Claim claim(int answerWithinMs) const {
        return AppInstance::claim(places(), home_, QStringLiteral("display :1"), QDeadlineTimer(answerWithinMs));
    }
    // A later start in a thread of its own, as another process would claim, while this thread runs
    // the first copy's loop.
    AppInstance::Claim laterStart() const {
        std::future<AppInstance::Claim> later = std::async(std::launch::async, [this] { return claim(5000); });
        processEventsUntil([&later] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           10'000);
        return later.get();
    }

    TestFolder root_{"kiv-one-copy"};
    const QString home_ = root_.filePath(QStringLiteral("home"));
    const QString runtime_ = root_.filePath(QStringLiteral("run"));
    std::unique_ptr<SmallDisk> disk_;
};

TEST_P(OneCopyOnAHomeOf, ASecondStartFindsTheRunningCopyOfThisComputer) {
    AppInstance::Claim first = claim(2000);
    ASSERT_EQ(first.outcome, Outcome::first) << first.problem.toStdString();
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    int shown = 0;
    QObject::connect(first.instance.get(), &AppInstance::showRequested, [&shown] { ++shown; });
    const AppInstance::Claim later = laterStart();
    EXPECT_EQ(later.outcome, Outcome::handedOver) << later.problem.toStdString();
    EXPECT_TRUE(processEventsUntil([&shown] { return shown == 1; }, 2000));

    // An earlier build's start beside this one, where the release before looks: the socket the
    // lock in the home's folder names.
    std::future<std::optional<QByteArray>> earlierStart = std::async(std::launch::async, [this] {
        return EarlierCopy::startBeside(ownFolder(), home_, "show display :1\n", EarlierCopy::Asks::whereTheLockSays);
    });
    processEventsUntil([&] { return earlierStart.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(earlierStart.get(), std::optional<QByteArray>("ok\n"));
    first.instance.reset();

    // A process here that holds the home's lock but listens nowhere is named, not taken for
    // another computer's.
    const int silent =
        ::open(QFile::encodeName(instanceLockPath(ownFolder(), home_, QStringLiteral("alpha"))).constData(),
               O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(silent, LOCK_EX | LOCK_NB), 0);
    const AppInstance::Claim unanswered = claim(200);
    EXPECT_EQ(unanswered.outcome, Outcome::unanswered) << unanswered.problem.toStdString();
    EXPECT_TRUE(unanswered.problem.contains(QStringLiteral("(process %1").arg(::getpid())))
        << unanswered.problem.toStdString();
    ::close(silent);
}

TEST_P(OneCopyOnAHomeOf, AStartBesideTheReleaseBeforeInTheHomesFolderFindsIt) {
    const EarlierCopy earlier(ownFolder(), home_, &EarlierCopy::releaseBefore);
    ASSERT_TRUE(earlier.taken());
    const AppInstance::Claim start = claim(2000);
    EXPECT_EQ(start.outcome, Outcome::unanswered) << start.problem.toStdString();
    EXPECT_TRUE(start.problem.startsWith(QStringLiteral("An earlier build of Kiv Control is running for this home")))
        << start.problem.toStdString();
    EXPECT_EQ(earlier.asked(), QByteArrayList{"show display :1\n"});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, OneCopyOnAHomeOf, testing::Values("btrfs", "xfs", "ext4", "tmpfs", "overlay"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
