#pragma once
// Running a command where the user can watch it and answer its questions: in a terminal window.

#include <QString>
#include <QStringList>
#include <memory>

class TerminalLauncher {
public:
    virtual ~TerminalLauncher() = default;
    // Opens a terminal window that runs the program (the list's first element) with the rest as
    // its arguments, each passed as one argument and never read by a shell. Returns whether a
    // terminal was started; the command's own outcome is the user's to see.
    virtual bool runInTerminal(const QStringList& command) = 0;
};

// The terminal named by $TERMINAL when that is an executable program, else the Debian alternative
// x-terminal-emulator; both are given "-e" followed by the command's elements.
std::unique_ptr<TerminalLauncher> makeTerminalLauncher();
