#pragma once
// The words this desktop has for what the server is built around elsewhere: the job that starts
// it at login (a launch agent there, a kiv-launchd job loaded at login here) and the graphics
// processor its idle quality pass runs on. Every text that names one of them takes it from here.

#include <QString>

namespace desktop_words {

// The server's job, loaded at each login from its list in the launch agents folder.
inline const QString loginService = QStringLiteral("login service");
// "Login service", to begin a label.
inline const QString LoginService = QStringLiteral("Login service");
// The idle quality pass's switch and status row.
inline const QString idleGpuHq = QStringLiteral("Idle GPU HQ");

}  // namespace desktop_words
