// The user's terminal emulator, started with "-e" and an argument list, which every terminal that
// stands behind x-terminal-emulator accepts.
#include <QStandardPaths>

#include "platform/system/detached_start.h"
#include "platform/desktop/terminal_launcher.h"

namespace {

// $TERMINAL is taken as one program name or path, never split or interpreted.
QString terminalProgram() {
    const QString preferred = qEnvironmentVariable("TERMINAL");
    if (!preferred.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(preferred);
        if (!found.isEmpty()) return found;
    }
    return QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
}

class LinuxTerminalLauncher final : public TerminalLauncher {
public:
    bool runInTerminal(const QStringList& command) override {
        if (command.isEmpty()) return false;
        const QString terminal = terminalProgram();
        if (terminal.isEmpty()) return false;
        return startDetachedProgram(terminal, QStringList{QStringLiteral("-e")} + command);
    }
};

}  // namespace

std::unique_ptr<TerminalLauncher> makeTerminalLauncher() {
    return std::make_unique<LinuxTerminalLauncher>();
}
