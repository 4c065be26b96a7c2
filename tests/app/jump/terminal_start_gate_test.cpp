// The terminal route's start gate on this machine: a terminal's process, its start as the
// kernel records it, and the start text its session wrote in the local time of the zone it runs
// in (the C library's ctime layout). The gate must pass in UTC and in a zone 5 h 45 min away,
// where reading the text as UTC would miss by hours.
#include <QProcess>
#include <ctime>
#include <gtest/gtest.h>

#include "models/pet/pet_jump_route.h"
#include "platform/system/process_table.h"

namespace {

// Puts the process in a time zone for one test and restores the one it had.
class StartGateZone {
public:
    explicit StartGateZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~StartGateZone() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

QString startGateLocalText(qint64 seconds) {
    const std::time_t time = std::time_t(seconds);
    char text[64] = {};
    if (!ctime_r(&time, text)) return {};
    return QString::fromLatin1(text);
}

TEST(TerminalStartGate, AStartWrittenInLocalTimePassesInUtcAndInKathmandu) {
    const std::unique_ptr<ProcessTable> table = makeProcessTable();
    QProcess terminal;
    terminal.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(terminal.waitForStarted(5'000));
    const std::optional<qint64> kernelStart = table->processStartSeconds(ProcessID(terminal.processId()));
    ASSERT_TRUE(kernelStart);
    for (const char* zone : {"UTC", "Asia/Kathmandu"}) {
        const StartGateZone inZone(zone);
        const QString recorded = startGateLocalText(*kernelStart);
        ASSERT_FALSE(recorded.isEmpty());
        EXPECT_EQ(pet_jump_route::procStartMatches(recorded, kernelStart), true) << zone << ": " << recorded.toStdString();
        EXPECT_EQ(pet_jump_route::procStartMatches(recorded, *kernelStart + 3), false) << zone;
    }
    terminal.kill();
    terminal.waitForFinished(2'000);
}

}  // namespace
