// The terminal launcher passes the command as separate arguments after "-e" to the user's
// terminal; the log writes one "KivControl <area>: ..." line; the clipboard holds the text.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/desktop/clipboard.h"
#include "platform/system/system_log.h"
#include "platform/desktop/terminal_launcher.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
public:
    // Whether the variable was set is kept apart from its value, because an unset variable and an
    // empty one both read back as empty.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(TerminalLauncher, runsTheCommandAsSeparateArgumentsInTheUsersTerminal) {
    QTemporaryDir folder(QStringLiteral("/tmp/kiv-terminal-XXXXXX"));
    const QString record = folder.filePath("argv");
    const QString terminal = folder.filePath("terminal");
    QFile script(terminal);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes each argument on a line of its own.
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(record)
                     .toUtf8());
    // Closing flushes the script to disk, and Linux refuses to execute a file still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedEnvironment preferred("TERMINAL", terminal.toUtf8());

    // The third argument carries spaces, a semicolon and a variable; it comes back as one
    // unchanged line only if no shell splits or expands it on the way.
    ASSERT_TRUE(makeTerminalLauncher()->runInTerminal({"npx", "--yes", "a b; echo $HOME", "--prepare-only"}));
    // The script writes to a ".part" file and renames it when done, so once this name exists the
    // record is complete.
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(record); }));
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), "-e\nnpx\n--yes\na b; echo $HOME\n--prepare-only\n");
}

TEST(TerminalLauncher, reportsWhenNoTerminalCanBeFound) {
    ScopedEnvironment preferred("TERMINAL", "/nonexistent/terminal");
    // With the preferred terminal missing, an empty search path keeps any terminal installed on
    // the machine from being found instead.
    ScopedEnvironment path("PATH", "/nonexistent");
    EXPECT_FALSE(makeTerminalLauncher()->runInTerminal({"npx"}));
}

// Qt's message handler is a plain function pointer and cannot capture, so the lines go to a
// variable outside the tests; each test clears it first.
QStringList loggedLines;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    loggedLines << message;
}

TEST(SystemLog, writesOneLineNamingTheArea) {
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    makeSystemLog()->write("meeting-audio", "check failed: Server stopped.");
    // Put back before the expectation, so that later messages no longer land in the list.
    qInstallMessageHandler(previous);
    EXPECT_EQ(loggedLines, QStringList{"KivControl meeting-audio: check failed: Server stopped."});
}

TEST(SystemLog, aWholeLineStaysOneLineWhateverItCarries) {
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    // The line break and the carriage return must come out as the two-character texts \n and \r,
    // so the "KivControl forged" part cannot pass for an entry of its own.
    makeSystemLog()->writeLine("KivControl cursor-jump running-branch want=Fix\nKivControl forged\r line");
    qInstallMessageHandler(previous);
    EXPECT_EQ(loggedLines, QStringList{"KivControl cursor-jump running-branch want=Fix\\nKivControl forged\\r line"});
}

TEST(Clipboard, holdsTheCopiedText) {
    // A different text goes in first, so the check passes only if the copy replaces it.
    QGuiApplication::clipboard()->setText("earlier");
    makeSystemClipboard()->setPlainText("redacted report");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "redacted report");
}

}  // namespace
