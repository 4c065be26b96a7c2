#pragma once
// A virtual X server of the test's own, so that the tests that need X11 run where no display is
// set (CI, a terminal): Xvfb picks a free display number and says it on its standard output.

#include <QProcess>
#include <QString>
#include <memory>
#include <optional>

class PrivateXServer {
public:
    // Starts Xvfb and points DISPLAY at it; on failure says why no X server could start.
    static std::unique_ptr<PrivateXServer> start(QString& failure);
    // Stops the server and clears DISPLAY again.
    ~PrivateXServer();

private:
    PrivateXServer() = default;
    QProcess process_;
};
