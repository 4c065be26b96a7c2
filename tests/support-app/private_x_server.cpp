// Starting and stopping the tests' private Xvfb.
#include "support-app/private_x_server.h"

#include <QStandardPaths>

std::unique_ptr<PrivateXServer> PrivateXServer::start(QString& failure, const QStringList& screens) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        failure = QStringLiteral("no X display is set and Xvfb is not installed (Debian package xvfb)");
        return nullptr;
    }
    std::unique_ptr<PrivateXServer> server(new PrivateXServer);
    QProcess& process = server->process_;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    // -displayfd 1: choose a free display and write its number to standard output once it accepts
    // connections; only local clients may connect.
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")};
    for (qsizetype screen = 0; screen < screens.size(); ++screen)
        arguments << QStringLiteral("-screen") << QString::number(screen) << screens.at(screen);
    process.start(program, arguments);
    QByteArray number;
    while (!number.contains('\n') && process.waitForReadyRead(10'000)) number += process.readAllStandardOutput();
    bool isNumber = false;
    const int display = number.trimmed().toInt(&isNumber);
    if (!isNumber) {
        failure = QStringLiteral("Xvfb did not start: ") +
                  (process.state() == QProcess::NotRunning ? QStringLiteral("it exited with status %1").arg(process.exitCode())
                                                           : QStringLiteral("it named no display within 10 seconds"));
        return nullptr;
    }
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    return server;
}

PrivateXServer::~PrivateXServer() {
    qunsetenv("DISPLAY");
    process_.terminate();
    if (!process_.waitForFinished(5'000)) process_.kill();
    process_.waitForFinished(1'000);
}

void PrivateXServerTest::SetUp() {
    QString failure;
    server_ = PrivateXServer::start(failure);
    if (!server_) GTEST_SKIP() << failure.toStdString();
}

void PrivateXServerTest::TearDown() {
    for (xcb_connection_t* connection : connections_) xcb_disconnect(connection);
    connections_.clear();
}

xcb_connection_t* PrivateXServerTest::connect() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    connections_.append(connection);
    EXPECT_EQ(xcb_connection_has_error(connection), 0);
    return connection;
}
