// Progress lines: split at line feeds, trimmed, empty and non-UTF-8 lines dropped, and the
// unterminated rest bounded.
#include <QStringList>
#include <gtest/gtest.h>

#include "helper_client/helper_limits.h"
#include "helper_client/progress_line_collector.h"
#include "support-app/printers.h"

namespace {

class ProgressLineCollectorTest : public testing::Test {
protected:
    // Declared before the collector so that it outlives the callback that appends to it.
    QStringList lines;
    ProgressLineCollector collector{[this](const QString& line) { lines << line; }};
};

// The tab before Health is trimmed, and 0xC3 0x28 spoils only its own line: the one after it is
// still delivered.
TEST_F(ProgressLineCollectorTest, splitsTrimsAndDropsEmptyAndInvalidLines) {
    ASSERT_TRUE(collector.consume("Staging 6.28.1\r\n   \n\r\n\tHealth \xE2\x80\xA6 ok \n\xC3\x28 bad\nafter\n"));
    EXPECT_EQ(lines, (QStringList{"Staging 6.28.1", "Health \u2026 ok", "after"}));
}

// Only a line feed ends a line, so the carriage return before 50% stays, and Next waits for
// finish(). The second finish() adds nothing because the first has already handed over the rest.
TEST_F(ProgressLineCollectorTest, joinsLinesAcrossChunksAndKeepsInnerCarriageReturns) {
    ASSERT_TRUE(collector.consume("Down"));
    ASSERT_TRUE(collector.consume("loading\r50%"));
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_TRUE(collector.consume("\nNext"));
    EXPECT_EQ(lines, QStringList{"Downloading\r50%"});
    collector.finish();
    EXPECT_EQ(lines, (QStringList{"Downloading\r50%", "Next"}));
    collector.finish();
    EXPECT_EQ(lines.size(), 2);
}

// 0xC3 alone is not valid UTF-8; decoding has to wait for the whole line, or the first chunk would
// already be spoiled.
TEST_F(ProgressLineCollectorTest, aMultiByteCharacterSplitAcrossChunksSurvives) {
    ASSERT_TRUE(collector.consume("caf\xC3"));
    ASSERT_TRUE(collector.consume("\xA9\n"));
    EXPECT_EQ(lines, QStringList{"caf\u00E9"});
}

TEST_F(ProgressLineCollectorTest, anInvalidLastLineIsDroppedAtFinish) {
    ASSERT_TRUE(collector.consume("ok\n\xFF\xFE"));
    collector.finish();
    EXPECT_EQ(lines, QStringList{"ok"});
}

TEST_F(ProgressLineCollectorTest, anUnterminatedRestAtTheLimitIsAccepted) {
    ASSERT_TRUE(collector.consume(QByteArray(helper_limits::maximumProgressLineBytes, 'x')));
    collector.finish();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().size(), helper_limits::maximumProgressLineBytes);
}

// The unterminated rest is checked before any line goes out, so first and second are lost along
// with the failure although both are complete.
TEST_F(ProgressLineCollectorTest, oneByteMoreFailsWithoutDeliveringTheChunksLines) {
    const QByteArray chunk = "first\nsecond\n" + QByteArray(helper_limits::maximumProgressLineBytes + 1, 'y');
    EXPECT_FALSE(collector.consume(chunk));
    EXPECT_TRUE(lines.isEmpty());
    // The over-long line is still handed over when the run ends.
    collector.finish();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().size(), helper_limits::maximumProgressLineBytes + 1);
}

// Lines are split and flushed with no callback set, so the collector must check for one before
// calling it.
TEST(ProgressLineCollector, worksWithoutACallback) {
    ProgressLineCollector collector({});
    EXPECT_TRUE(collector.consume("a\nb"));
    collector.finish();
}

}  // namespace
