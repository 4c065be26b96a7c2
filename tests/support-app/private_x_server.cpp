// Starting and stopping the tests' private Xvfb.
#include "support-app/private_x_server.h"

#include "support-app/qt_leak_suppressions.h"

#include <QCoreApplication>
#include <QStandardPaths>

// The server object owns the process from the start, so a failed start also ends whatever was
// launched. Its destructor unsets DISPLAY in that case too.
std::unique_ptr<PrivateXServer> PrivateXServer::start(QString& failure, const QStringList& screens) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        failure = QStringLiteral("no X display is set and Xvfb is not installed (Debian package xvfb)");
        return nullptr;
    }
    std::unique_ptr<PrivateXServer> server(new PrivateXServer);
    QProcess& process = server->process_;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard output carries the display number; messages on standard error are dropped
    // instead of piling up unread.
    process.setStandardErrorFile(QProcess::nullDevice());
    // -displayfd 1: choose a free display and write its number to standard output once it accepts
    // connections; only local clients may connect.
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")};
    // A screen's number is its place in the list: two entries give -screen 0 with the first size
    // and -screen 1 with the second.
    for (qsizetype screen = 0; screen < screens.size(); ++screen)
        arguments << QStringLiteral("-screen") << QString::number(screen) << screens.at(screen);
    process.start(program, arguments);
    // The number may arrive in pieces, "1" and then "2" with the newline, so it is gathered up to
    // the newline before it is read as 12. The wait ends early if the server exits.
    QByteArray number;
    while (!number.contains('\n') && process.waitForReadyRead(10'000)) number += process.readAllStandardOutput();
    // Empty text is no number either, so a server that exited and one that stayed silent both
    // reach the failure below, where the process state tells them apart.
    bool isNumber = false;
    const int display = number.trimmed().toInt(&isNumber);
    if (!isNumber) {
        failure = QStringLiteral("Xvfb did not start: ") +
                  (process.state() == QProcess::NotRunning ? QStringLiteral("it exited with status %1").arg(process.exitCode())
                                                           : QStringLiteral("it named no display within 10 seconds"));
        return nullptr;
    }
    // Set for the whole process, so that xcb_connect without a name and programs started later
    // reach this server. Display 7 becomes ":7". Two servers alive at once would share this one
    // variable, and the later start would win.
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    return server;
}

// DISPLAY is unset, not put back to an earlier value.
PrivateXServer::~PrivateXServer() {
    qunsetenv("DISPLAY");
    process_.terminate();
    if (!process_.waitForFinished(5'000)) process_.kill();
    // Collects the process after a kill; when it had already finished, this returns at once.
    process_.waitForFinished(1'000);
}

void PrivateXServerTest::SetUp() {
    QString failure;
    server_ = PrivateXServer::start(failure);
    // A skip in SetUp keeps the test body from running, so a body can count on a live server.
    if (!server_) GTEST_SKIP() << failure.toStdString();
}

// The connections are closed here because server_ is destroyed only later, with the fixture, and
// they should go while the server still runs.
void PrivateXServerTest::TearDown() {
    for (xcb_connection_t* connection : connections_) xcb_disconnect(connection);
    connections_.clear();
}

xcb_connection_t* PrivateXServerTest::connect() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // Kept before the check, because xcb_connect returns an object even when it fails, and that
    // object must be given to xcb_disconnect as well.
    connections_.append(connection);
    EXPECT_EQ(xcb_connection_has_error(connection), 0);
    return connection;
}

// The skip and the ASSERT checks return from this function only, so a calling test goes on with
// the statements after the call.
void runChildTestsOnPrivateXServer(const char* childVariable, const QString& filter, int tests,
                                   const QProcessEnvironment& extra, const QStringList& screens) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure, screens);
    if (!server) GTEST_SKIP() << failure.toStdString();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    // The copy runs the child tests whatever share of this executable's tests this process runs.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    // What Qt and libdbus keep to the end of an xcb application; leaks of our own still fail the copy.
    const QtLeakSuppressions qtsOwnLeaks;
    // Without the file the copy would fail for leaks that are not the application's. The object is
    // a local of this function, so the file lasts until the copy has finished.
    ASSERT_TRUE(qtsOwnLeaks.written());
    qtsOwnLeaks.applyTo(environment);
    // Inserted last, so the caller's values win over those set above, LSAN_OPTIONS included.
    for (const QString& name : extra.keys()) environment.insert(name, extra.value(name));
    child.setProcessEnvironment(environment);
    // One channel keeps error output in order with the test log, which becomes the failure message
    // below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_brief=0")});
    // On a timeout the return destroys child, and QProcess kills a process that still runs.
    ASSERT_TRUE(child.waitForFinished(240'000)) << "the copy on the X server did not finish within four minutes";
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 does not prove that the tests ran: skipped tests do not fail a run, and a
    // filter may match nothing. The count in GoogleTest's summary settles it: for 3 the output
    // must hold "[  PASSED  ] 3 tests.", for 1 the singular.
    const QString passed = tests == 1 ? QStringLiteral("[  PASSED  ] 1 test.") : QStringLiteral("[  PASSED  ] %1 tests.").arg(tests);
    EXPECT_TRUE(output.contains(passed)) << output.toStdString();
}

std::unique_ptr<QProcess> startOpenbox(const QString& home, QString& failure) {
    auto manager = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // Set besides HOME because an inherited XDG_CONFIG_HOME would otherwise still lead to the
    // user's settings.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    manager->setProcessEnvironment(environment);
    manager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // This shows only that the program runs, not that it manages the screen yet; a caller that
    // needs that must wait for it. The caller owns the process, which ends when the pointer is
    // destroyed.
    if (!manager->waitForStarted(5000)) {
        failure = QStringLiteral("openbox (Debian package openbox) is not installed");
        return nullptr;
    }
    return manager;
}
