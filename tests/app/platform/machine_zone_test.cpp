// The application starts whatever zone the user's variables name: where reading it could block
// (a FIFO named by TZ, in the zone folder, past the system's zone folder where Qt looks a name up,
// or as the "posixrules" a rule spelt however loosely may read), it reads UTC, reaches its event
// loop and runs its helper, and the helper it runs gets the user's own zone variables. A start
// that hangs runs no helper within the wait and fails.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "application_folder.h"
#include "support/hostile_zones.h"

namespace {

// The application beside a stand-in helper that records the zone variables it was started with.
// Each start records into the file its environment names: a helper run of an application already
// killed may still be writing when the next start begins.
class ZoneRecordingApplication : public ApplicationFolder {
public:
    ZoneRecordingApplication()
        : ApplicationFolder("#!/bin/sh\n"
                            "echo \"TZ=${TZ-unset} TZDIR=${TZDIR-unset}\" >> \"$KIV_ZONE_TEST_RECORD\"\n"
                            "echo '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n") {}

    QString recordPath(int start) const { return path(QStringLiteral("helper-runs-%1.txt").arg(start)); }
};

TEST(MachineZone, TheApplicationStartsAndItsHelperKeepsTheUsersZone) {
    ZoneRecordingApplication folder;
    const std::filesystem::path hostile = folder.path(QStringLiteral("zones")).toStdString();
    const std::filesystem::path calm = folder.path(QStringLiteral("calm/a/b/c")).toStdString();
    std::filesystem::create_directories(calm);
    hostile_zones::makeHostileFolder(hostile);
    int start = 0;
    for (const hostile_zones::Setting& zone : hostile_zones::settings(hostile, calm)) {
        const QString tz = QString::fromStdString(zone.tz);
        const QString tzdir = QString::fromStdString(zone.tzdir);
        const QString recordPath = folder.recordPath(++start);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KIV_ZONE_TEST_RECORD"), recordPath);
        environment.insert(QStringLiteral("HOME"), folder.path(QStringLiteral("home")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TZ"), tz);
        environment.remove(QStringLiteral("TZDIR"));
        if (!tzdir.isEmpty()) environment.insert(QStringLiteral("TZDIR"), tzdir);
        QProcess application;
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application.setStandardOutputFile(QProcess::nullDevice());
        application.start(folder.application(), {});
        ASSERT_TRUE(application.waitForStarted(10'000)) << qPrintable(tz);
        // The record is whole once its line has ended: the file stands from the moment the
        // helper's shell opens it, before the line is written.
        const auto recordedLine = [&recordPath] {
            QFile record(recordPath);
            return record.open(QIODevice::ReadOnly) && record.readAll().contains('\n');
        };
        QElapsedTimer waited;
        waited.start();
        while (!recordedLine() && waited.elapsed() < 30'000) QThread::msleep(50);
        application.kill();
        application.waitForFinished(10'000);
        QFile record(recordPath);
        if (!record.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the application ran no helper with TZ " << qPrintable(tz) << " TZDIR "
                          << qPrintable(tzdir);
            continue;
        }
        const QString firstRun = QString::fromUtf8(record.readLine()).trimmed();
        const QString expected = QStringLiteral("TZ=%1 TZDIR=%2")
                                     .arg(tz, tzdir.isEmpty() ? QStringLiteral("unset") : tzdir);
        EXPECT_EQ(firstRun, expected);
    }
}

}  // namespace
