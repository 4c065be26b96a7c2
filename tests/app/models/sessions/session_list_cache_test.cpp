// The session list cache file as the helper leaves it, written by the tests under a temporary
// home: age limits, hostile shapes, dropped counts and their summary.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

#include "models/sessions/session_list_cache.h"
#include "support-app/printers.h"

namespace {

// Checks how the session list cache is read back from disk, and how the counts of sessions left
// out are added up and worded. The fixture writes bytes to the path that filePath derives from a
// temporary home, and load judges them against this fixed time instead of the clock, so the age
// limits give the same result on any day. A test gets a fresh home, while writes within one test
// replace each other. The tests of SessionListDropped at the end need no file.
const QDateTime cacheNow(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc());

class SessionListCacheFile : public testing::Test {
protected:
    // The folder is made first because a new home is empty. Truncating keeps the end of a longer
    // earlier write from surviving, and the file closes as the method returns, so the bytes are on
    // disk before load opens it.
    QString write(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path()).path());
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path();
    }
    QString path() const { return SessionListCache::filePath(home_.path()); }
    std::optional<SessionListCache> load() const { return SessionListCache::load(path(), cacheNow); }
    // A negative number of seconds gives a time after cacheNow.
    static QByteArray savedAt(qint64 secondsBeforeNow) {
        return cacheNow.addSecs(-secondsBeforeNow).toString(Qt::ISODate).toUtf8();
    }

    // The folder and all it holds are removed when the fixture is destroyed.
    QTemporaryDir home_{QStringLiteral("/tmp/kiv-session-cache-XXXXXX")};
};

TEST_F(SessionListCacheFile, livesInTheApplicationSupportFolderOfTheHome) {
    EXPECT_EQ(path(), home_.path() + QStringLiteral("/Library/Application Support/Kiv Control/session-list-cache.json"));
}

TEST_F(SessionListCacheFile, refusesWhatIsNoRecord) {
    // Nothing has been written yet, so a missing file also counts as no record.
    EXPECT_FALSE(load());
    // The list runs from an empty file over other JSON types and cut-off text to objects whose
    // savedAt is a number or missing. Without a readable savedAt the age cannot be judged, so even
    // good rows are refused.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("[]"), QByteArray("\"x\""), QByteArray("{\"savedAt\":"),
                                    QByteArray("{\"savedAt\": 1741944600, \"sessions\": []}"),
                                    QByteArray("{\"sessions\": [{\"id\": \"a\"}]}")}) {
        write(bytes);
        EXPECT_FALSE(load()) << bytes.toStdString();
    }
}

TEST_F(SessionListCacheFile, acceptsSevenDaysExactlyAndTheFuture) {
    struct AgeCase {
        qint64 secondsBeforeNow;
        bool accepted;
    };
    // Seven days are 7 × 86400 = 604800 seconds: that age is still accepted, one second more is
    // not. The -3600 row is saved an hour in the future.
    for (const AgeCase& age : {AgeCase{604800, true}, AgeCase{604801, false}, AgeCase{-3600, true},
                               AgeCase{0, true}}) {
        write("{\"savedAt\": \"" + savedAt(age.secondsBeforeNow) + "\", \"sessions\": [{\"id\": \"a\"}]}");
        const auto cache = load();
        EXPECT_EQ(cache.has_value(), age.accepted) << age.secondsBeforeNow;
        if (cache) {
            EXPECT_EQ(cache->savedAt, cacheNow.addSecs(-age.secondsBeforeNow));
        }
    }
}

TEST_F(SessionListCacheFile, readsRowsCountsAndTheEnabledFlag) {
    write(R"({"savedAt": "2025-03-14T09:00:00.000Z", "enabled": false, "reason": "x", "partial": true,
              "dropped": {"age": "5", "limit": 2.9, "oversized": -4},
              "sessions": [{"id": "a", "name": "A", "queuedTurns": 1, "extra": {"deep": [1]}, "tags": [1], "n": null},
                           {"name": "no id"}, {"id": "b", "provider": "codex", "queuedTurns": 0}]})");
    const auto cache = load();
    ASSERT_TRUE(cache);
    EXPECT_FALSE(cache->enabled);
    // Text holding a number counts, so "5" gives 5; 2.9 is cut to 2, and the negative count
    // becomes 0.
    EXPECT_EQ(cache->dropped, SessionListDropped::counts(5, 2, 0));
    // The row without an id is skipped alone and its neighbours stay.
    ASSERT_EQ(cache->sessions.size(), 2);
    // The id carries the provider in front, and a row that names none is taken as claude.
    EXPECT_EQ(cache->sessions.at(0).id, QStringLiteral("claude:a"));
    EXPECT_EQ(cache->sessions.at(0).queuedTurns, 1);
    EXPECT_EQ(cache->sessions.at(1).id, QStringLiteral("codex:b"));
}

TEST_F(SessionListCacheFile, aStringAmongTheRowsEmptiesThemButKeepsTheRest) {
    write(R"({"savedAt": "2025-03-14T09:00:00Z", "enabled": "false", "dropped": {"age": " 5", "limit": "+3", "oversized": "1e2"},
              "sessions": [{"id": "a"}, "b"]})");
    const auto cache = load();
    ASSERT_TRUE(cache);
    // An entry that is no object costs the whole list, unlike an object without an id, which costs
    // just itself.
    EXPECT_TRUE(cache->sessions.isEmpty());
    // The text "false" is not a boolean, so the flag stays at its default, true.
    EXPECT_TRUE(cache->enabled);
    // A leading space and an exponent make text unreadable as a count and give 0, while a plus
    // sign is allowed.
    EXPECT_EQ(cache->dropped, SessionListDropped::counts(0, 3, 0));
}

TEST_F(SessionListCacheFile, countsOutside64BitsAreZero) {
    write(R"({"savedAt": "2025-03-14T09:00:00Z", "dropped": {"age": 1e30, "limit": "99999999999999999999", "oversized": 7}})");
    const auto cache = load();
    ASSERT_TRUE(cache);
    // Counts too large for qint64 become 0 and not the largest value, and the good one beside them
    // is kept.
    EXPECT_EQ(cache->dropped, SessionListDropped::counts(0, 0, 7));
    // A record without sessions is still a record, with an empty list.
    EXPECT_TRUE(cache->sessions.isEmpty());
}

TEST_F(SessionListCacheFile, readsOnlyARegularFileWithinTheCap) {
    QDir().mkpath(QFileInfo(path()).path());
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a loader
    // that did so would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_FALSE(load());  // a FIFO must neither block nor count
    // The name must be free before a folder can take it; the folder is removed below for the same
    // reason.
    QFile::remove(path());
    QDir().mkpath(path());
    EXPECT_FALSE(load());
    QDir(path()).removeRecursively();

    QByteArray large = "{\"savedAt\": \"2025-03-14T09:00:00Z\", \"pad\": \"";
    // The padding alone fills the cap, so the text around it puts the file over. The JSON is valid
    // and its date recent, which leaves size as the reason for refusal.
    large.append(QByteArray(SessionListCache::maxFileBytes, 'x'));
    large.append("\"}");
    write(large);
    EXPECT_FALSE(load());
}

TEST(SessionListDropped, decodesReplyCountsAsNumbersOnly) {
    auto decoded = [](const char* json) {
        return SessionListDropped::decode(JSONValue::fromJson(QJsonDocument::fromJson(json).object()));
    };
    // Text is not converted here, so "2" gives 0, where the cache file's counts would accept it.
    EXPECT_EQ(decoded(R"({"age": 3, "limit": "2", "oversized": -1, "other": 9})"), SessionListDropped::counts(3, 0, 0));
    EXPECT_EQ(SessionListDropped::decode(JSONValue(QStringLiteral("x"))), SessionListDropped{});
    EXPECT_EQ(SessionListDropped::counts(-1, -2, 4), SessionListDropped::counts(0, 0, 4));
}

TEST(SessionListDropped, summaries) {
    // With nothing dropped there is no summary at all, rather than an empty one.
    EXPECT_FALSE(SessionListDropped{}.summary());
    EXPECT_EQ(SessionListDropped::counts(3, 0, 0).summary(), QStringLiteral("3 older than 7 days not shown"));
    EXPECT_EQ(SessionListDropped::counts(3, 2, 1).summary(),
              QStringLiteral("3 older than 7 days · 2 over the cap · 1 too large not shown"));
    // Parts with a count of 0 are left out together with their separator, and "not shown" comes
    // once at the end.
    EXPECT_EQ(SessionListDropped::counts(0, 12, 1).summary(), QStringLiteral("12 over the cap · 1 too large not shown"));
    EXPECT_EQ(SessionListDropped::counts(0, 0, 1).summary(), QStringLiteral("1 too large not shown"));
    EXPECT_EQ(SessionListDropped::counts(0, 0, 1).total(), 1);
}

TEST(SessionListDropped, theTotalOfServerCountsStopsAtTheLargestCount) {
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // A plain sum would overflow a signed 64-bit number, so the total stops at the maximum.
    EXPECT_EQ(SessionListDropped::counts(largest, largest, largest).total(), largest);
    EXPECT_EQ(SessionListDropped::counts(largest, 1, 0).total(), largest);
    // This sum reaches the maximum exactly, without needing the stop.
    EXPECT_EQ(SessionListDropped::counts(largest - 2, 1, 1).total(), largest);
    EXPECT_TRUE(SessionListDropped::counts(largest, largest, 0).summary());
}

}  // namespace
