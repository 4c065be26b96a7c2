#pragma once
// The application's diagnostic log: lines for whoever reads the session's log, never shown to
// the user. Behind an interface so that tests can read what was logged.

#include <QString>
#include <memory>

class SystemLog {
public:
    virtual ~SystemLog() = default;
    // One line, "KivControl <area>: <message>"; area names the part of the app that speaks.
    virtual void write(const QString& area, const QString& message) = 0;
    // One line exactly as given, for lines whose area is not followed by a colon.
    virtual void writeLine(const QString& line) = 0;
};

// Qt's message log (standard error, or the journal when the session routes it there).
std::unique_ptr<SystemLog> makeSystemLog();
