#pragma once
// A virtual X server of the test's own, so that the tests that need X11 run where no display is
// set (CI, a terminal): Xvfb picks a free display number and says it on its standard output.

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

class PrivateXServer {
public:
    // Starts Xvfb with one X screen for each of `screens` ("WIDTHxHEIGHTxDEPTH") and points DISPLAY
    // at it; on failure says why no X server could start.
    static std::unique_ptr<PrivateXServer> start(QString& failure,
                                                 const QStringList& screens = {QStringLiteral("1024x768x24")});
    // Stops the server and clears DISPLAY again.
    ~PrivateXServer();

private:
    PrivateXServer() = default;
    QProcess process_;
};

// Runs the tests `filter` names in a copy of this executable started on a private X server of its
// own (one X screen for each of `screens`), with Qt's xcb platform, `childVariable` set to 1 and
// `environment` over the rest (unscaled unless it says), and expects `tests` of them to pass. A
// test application keeps the platform it started with, offscreen for every folder, so its X tests
// run in such a copy.
void runChildTestsOnPrivateXServer(const char* childVariable, const QString& filter, int tests,
                                   const QProcessEnvironment& environment = {},
                                   const QStringList& screens = {QStringLiteral("1024x768x24")});

// openbox (Debian package openbox), a window manager that keeps four workspaces, started on the X
// server DISPLAY names with its own settings under `home`, not the user's; null, with the reason,
// when it cannot start.
std::unique_ptr<QProcess> startOpenbox(const QString& home, QString& failure);

// A test on a private X server of its own, skipped with the reason where none can start; its
// connections are closed after the test.
class PrivateXServerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new connection to the server (the test fails when it cannot connect).
    xcb_connection_t* connect();

private:
    std::unique_ptr<PrivateXServer> server_;
    QList<xcb_connection_t*> connections_;
};
