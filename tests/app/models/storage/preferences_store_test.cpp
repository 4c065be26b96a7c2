// The preferences store: typed reads with user-defaults conversions, values that survive a restart
// with their types, atomic owner-only writes, and a damaged file set aside instead of overwritten.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

#include "models/storage/preferences_store.h"
#include "support-app/printers.h"

namespace {

// Drives a PreferencesStore against a real file in a temporary folder and checks its typed
// getters, the results of its setters and lastError. The fixture supplies only the path, and the
// tests build their own stores on it. A restart is imitated by letting one store go out of scope
// and opening a second on the same path, so the second has only the file to go by. The
// parameterized reads pass one stored value through four getters. Tests of bad files put the file
// in place before the store is constructed, because the state right after construction is what
// they check.
class PreferencesStoreTest : public testing::Test {
protected:
    // Nothing in the fixture creates the config folder, so a store's first write has to create it.
    // Tests that write the file by hand must call mkpath first.
    QString filePath() const { return folder_.filePath(QStringLiteral("config/preferences.json")); }

    // Each test gets its own fixture object and so its own folder, which QTemporaryDir deletes
    // with its contents when the fixture is destroyed.
    QTemporaryDir folder_{QStringLiteral("/tmp/kiv-preferences-XXXXXX")};
};

// One row of the conversion table: how to store a value, and what each of the four getters must
// then make of it.
struct ReadCase {
    const char* name;
    std::function<void(PreferencesStore&)> store;  // stores "k", or nothing
    bool asBool;
    qint64 asInteger;
    double asDouble;
    // nullopt means the entry has no string form at all, which is different from an empty string.
    std::optional<QString> asString;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. The rows are numbered in test names, so this printed name is what identifies a failing
// one.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class PreferencesStoreReads : public PreferencesStoreTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(PreferencesStoreReads, convertLikeUserDefaults) {
    PreferencesStore preferences(filePath());
    // The "missing" row stores nothing here, so the same four checks also pin the defaults: false,
    // 0, 0.0 and no string.
    GetParam().store(preferences);
    const QString key = QStringLiteral("k");
    EXPECT_EQ(preferences.boolValue(key), GetParam().asBool);
    EXPECT_EQ(preferences.integerValue(key), GetParam().asInteger);
    // This comparison allows a few units in the last place, so a real parsed from text such as
    // "12.9kg" need not match bit for bit.
    EXPECT_DOUBLE_EQ(preferences.doubleValue(key), GetParam().asDouble);
    EXPECT_EQ(preferences.stringValue(key), GetParam().asString);
}

// Must equal the key read in the test body, or the rows that store a value would read as missing.
// At namespace scope the lambdas can use it without a capture.
const QString k = QStringLiteral("k");
// The integer limits are the expected reads for values out of range: 1e300 and
// "99999999999999999999" stop at the maximum and -1e300 at the minimum. A plain cast of such a
// double would be undefined behaviour.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// Reals lose their fraction toward zero, so -2.75 reads as -2. Strings give their leading number
// after any spaces: "12.9kg" is 12 as an integer and 12.9 as a real. As a bool, a string is true
// for "YES", "True" or a nonzero number, while "on" is false. "YES" is therefore true and yet 0 as
// an integer. Data, dates and containers convert to none of the four, even when the bytes are
// "12".
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesStoreReads,
    testing::Values(
        ReadCase{"missing", [](PreferencesStore&) {}, false, 0, 0.0, std::nullopt},
        ReadCase{"boolTrue", [](PreferencesStore& p) { p.setBool(k, true); }, true, 1, 1.0, "1"},
        ReadCase{"boolFalse", [](PreferencesStore& p) { p.setBool(k, false); }, false, 0, 0.0, "0"},
        ReadCase{"integer", [](PreferencesStore& p) { p.setInteger(k, 12); }, true, 12, 12.0, "12"},
        ReadCase{"zero", [](PreferencesStore& p) { p.setInteger(k, 0); }, false, 0, 0.0, "0"},
        ReadCase{"real", [](PreferencesStore& p) { p.setDouble(k, -2.75); }, true, -2, -2.75, "-2.75"},
        ReadCase{"hugeReal", [](PreferencesStore& p) { p.setDouble(k, 1e300); }, true, int64Max, 1e300, "1e+300"},
        ReadCase{"hugeNegativeReal", [](PreferencesStore& p) { p.setDouble(k, -1e300); }, true, int64Min, -1e300,
                 "-1e+300"},
        ReadCase{"stringYes", [](PreferencesStore& p) { p.setString(k, "YES"); }, true, 0, 0.0, "YES"},
        ReadCase{"stringTrueAnyCase", [](PreferencesStore& p) { p.setString(k, "True"); }, true, 0, 0.0, "True"},
        ReadCase{"stringOne", [](PreferencesStore& p) { p.setString(k, "1"); }, true, 1, 1.0, "1"},
        ReadCase{"stringTwelve", [](PreferencesStore& p) { p.setString(k, " 12"); }, true, 12, 12.0, " 12"},
        ReadCase{"stringDecimal", [](PreferencesStore& p) { p.setString(k, "12.9kg"); }, true, 12, 12.9, "12.9kg"},
        ReadCase{"stringNegative", [](PreferencesStore& p) { p.setString(k, "-7"); }, true, -7, -7.0, "-7"},
        ReadCase{"stringNo", [](PreferencesStore& p) { p.setString(k, "NO"); }, false, 0, 0.0, "NO"},
        ReadCase{"stringZero", [](PreferencesStore& p) { p.setString(k, "0"); }, false, 0, 0.0, "0"},
        ReadCase{"stringWords", [](PreferencesStore& p) { p.setString(k, "on"); }, false, 0, 0.0, "on"},
        ReadCase{"stringOverflow", [](PreferencesStore& p) { p.setString(k, "99999999999999999999"); }, true,
                 int64Max, 1e20, "99999999999999999999"},
        ReadCase{"data", [](PreferencesStore& p) { p.setData(k, "12"); }, false, 0, 0.0, std::nullopt},
        ReadCase{"date", [](PreferencesStore& p) { p.setDate(k, QDateTime::fromSecsSinceEpoch(5)); }, false, 0, 0.0,
                 std::nullopt},
        ReadCase{"array", [](PreferencesStore& p) { p.setArray(k, {1}); }, false, 0, 0.0, std::nullopt},
        ReadCase{"dictionary", [](PreferencesStore& p) { p.setDictionary(k, {{"a", 1}}); }, false, 0, 0.0,
                 std::nullopt}));

// Unlike the scalar getters, these convert nothing: an entry of another type gives an empty
// result, just as a missing key does.
TEST_F(PreferencesStoreTest, containerAndDataReadsNeedTheirOwnType) {
    PreferencesStore preferences(filePath());
    preferences.setString(QStringLiteral("text"), QStringLiteral("x"));
    preferences.setArray(QStringLiteral("mixed"), {QStringLiteral("a"), 2});
    preferences.setArray(QStringLiteral("strings"), {QStringLiteral("a"), QStringLiteral("b")});

    EXPECT_FALSE(preferences.dataValue(QStringLiteral("text")));
    EXPECT_FALSE(preferences.dateValue(QStringLiteral("text")));
    EXPECT_FALSE(preferences.arrayValue(QStringLiteral("text")));
    EXPECT_FALSE(preferences.dictionaryValue(QStringLiteral("mixed")));
    // A string array is all or nothing. The integer 2 makes the whole read empty instead of giving
    // a list with only "a".
    EXPECT_FALSE(preferences.stringArrayValue(QStringLiteral("mixed")));
    EXPECT_EQ(preferences.stringArrayValue(QStringLiteral("strings")), (QStringList{"a", "b"}));
    EXPECT_FALSE(preferences.stringArrayValue(QStringLiteral("missing")));
}

TEST_F(PreferencesStoreTest, everyTypeSurvivesARestartExactly) {
    // The 250 milliseconds make the comparison fail if dates were kept only to the second.
    const QDateTime when(QDate(2025, 3, 14), QTime(9, 30, 15, 250), QTimeZone::utc());
    // The length is passed because the first byte is zero; without it the constructor would stop
    // there and give an empty array. The byte 0xff is not valid UTF-8, so the bytes cannot survive
    // as plain text.
    const QByteArray bytes("\x00\xff\x10 binary", 10);
    // Types must be kept inside containers too, so the list mixes six kinds of value and a second
    // dictionary sits one level down.
    const QVariantMap nested{{QStringLiteral("list"), QVariantList{true, qint64(3), 2.5, QStringLiteral("s"), bytes, when}},
                             {QStringLiteral("inner"), QVariantMap{{QStringLiteral("n"), qint64(-1)}}}};
    {
        PreferencesStore preferences(filePath());
        EXPECT_TRUE(preferences.setBool(QStringLiteral("kiv.sessionPetEnabled"), true));
        // The largest qint64 needs 63 bits and a double holds 53, so an integer that passed
        // through a double on its way to or from the file would come back changed.
        EXPECT_TRUE(preferences.setInteger(QStringLiteral("activityHotKey.keyCode"), std::numeric_limits<qint64>::max()));
        EXPECT_TRUE(preferences.setDouble(QStringLiteral("real"), 0.1));
        EXPECT_TRUE(preferences.setDouble(QStringLiteral("integralReal"), 3.0));
        EXPECT_TRUE(preferences.setString(QStringLiteral("kiv.clockStyle"), QStringLiteral("analog \u00B7 \u2026")));
        EXPECT_TRUE(preferences.setData(QStringLiteral("data"), bytes));
        EXPECT_TRUE(preferences.setDate(QStringLiteral("date"), when));
        EXPECT_TRUE(preferences.setDictionary(QStringLiteral("nested"), nested));
        EXPECT_TRUE(preferences.setArray(QStringLiteral("dismissedNoticeIds"), {QStringLiteral("n1")}));
    }
    const PreferencesStore reopened(filePath());
    EXPECT_TRUE(reopened.boolValue(QStringLiteral("kiv.sessionPetEnabled")));
    EXPECT_EQ(reopened.integerValue(QStringLiteral("activityHotKey.keyCode")), std::numeric_limits<qint64>::max());
    // Exact equality on purpose: the file must hold enough digits of 0.1 to restore the same
    // double.
    EXPECT_EQ(reopened.doubleValue(QStringLiteral("real")), 0.1);
    // Stored as a real, so it is still a real and not an integer.
    EXPECT_EQ(reopened.stringValue(QStringLiteral("integralReal")), QStringLiteral("3"));
    EXPECT_FALSE(reopened.dataValue(QStringLiteral("integralReal")));
    EXPECT_EQ(reopened.stringValue(QStringLiteral("kiv.clockStyle")), QStringLiteral("analog \u00B7 \u2026"));
    EXPECT_EQ(reopened.dataValue(QStringLiteral("data")), bytes);
    EXPECT_EQ(reopened.dateValue(QStringLiteral("date")), when);
    EXPECT_EQ(reopened.dictionaryValue(QStringLiteral("nested")), nested);
    EXPECT_EQ(reopened.stringArrayValue(QStringLiteral("dismissedNoticeIds")), QStringList{QStringLiteral("n1")});
}

// Removal has to reach the file as well as memory, and must leave the neighbouring key "b" in
// place.
TEST_F(PreferencesStoreTest, removedKeysStayRemovedAfterARestart) {
    {
        PreferencesStore preferences(filePath());
        preferences.setInteger(QStringLiteral("a"), 1);
        preferences.setInteger(QStringLiteral("b"), 2);
        EXPECT_TRUE(preferences.remove(QStringLiteral("a")));
        EXPECT_FALSE(preferences.contains(QStringLiteral("a")));
    }
    const PreferencesStore reopened(filePath());
    EXPECT_FALSE(reopened.contains(QStringLiteral("a")));
    EXPECT_EQ(reopened.integerValue(QStringLiteral("b")), 2);
}

// A refused value differs from a failed write: the setter returns false and the earlier 1.5 stays,
// both in memory and on disk.
TEST_F(PreferencesStoreTest, valuesThatCannotBeStoredAreRefusedWithoutChangingAnything) {
    PreferencesStore preferences(filePath());
    preferences.setDouble(QStringLiteral("k"), 1.5);
    EXPECT_FALSE(preferences.setDouble(QStringLiteral("k"), std::nan("")));
    EXPECT_FALSE(preferences.setDouble(QStringLiteral("k"), std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(preferences.setDate(QStringLiteral("k"), QDateTime()));
    EXPECT_FALSE(preferences.setArray(QStringLiteral("k"), {QVariant::fromValue(QSize(1, 2))}));
    // The check reaches into nested values: the NaN sits in a list inside the dictionary, and the
    // whole dictionary is refused.
    EXPECT_FALSE(preferences.setDictionary(QStringLiteral("k"), {{QStringLiteral("x"), QVariantList{std::nan("")}}}));
    EXPECT_TRUE(preferences.lastError().contains(QStringLiteral("\"k\""))) << preferences.lastError().toStdString();
    // A new store reads the file afresh, so this shows that none of the five refused calls altered
    // it.
    EXPECT_EQ(PreferencesStore(filePath()).doubleValue(QStringLiteral("k")), 1.5);
}

TEST_F(PreferencesStoreTest, theFileIsOwnerOnlyAndLeavesNoTemporaryFilesBehind) {
    PreferencesStore preferences(filePath());
    ASSERT_TRUE(preferences.setString(QStringLiteral("token-like"), QStringLiteral("secret")));
    // The second write replaces an existing file, so the permissions and the folder listing below
    // are checked after a replacement and not just a first creation.
    ASSERT_TRUE(preferences.setString(QStringLiteral("token-like"), QStringLiteral("secret2")));
    const QFileInfo info(filePath());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(QDir(info.absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")});
}

TEST_F(PreferencesStoreTest, aDamagedFileIsSetAsideAndDefaultsAreUsed) {
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QFile damaged(filePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text breaks off after a complete entry for "k". The read below must still give 0 and not
    // 4, so nothing is salvaged from a file that does not parse.
    damaged.write("{\"k\": {\"integer\": 4}, trunc");
    // Closing flushes the buffered bytes; the store opened next could otherwise find an empty
    // file.
    damaged.close();

    PreferencesStore preferences(filePath());
    EXPECT_EQ(preferences.integerValue(QStringLiteral("k")), 0);
    EXPECT_FALSE(preferences.lastError().isEmpty());
    // Saving must work again after the damage, and once it has, the old bytes must still be found
    // under the .unreadable name.
    ASSERT_TRUE(preferences.setInteger(QStringLiteral("k"), 5));
    QFile keptCopy(filePath() + QStringLiteral(".unreadable"));
    ASSERT_TRUE(keptCopy.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptCopy.readAll(), QByteArray("{\"k\": {\"integer\": 4}, trunc"));
}

// What stands at the preferences file and is no file the store may read whole is never opened
// to wait on or read past the cap: the store starts at once with no preferences, says why, and
// leaves the thing where it is.
TEST_F(PreferencesStoreTest, aFileThatIsNoRegularFileOrTooLargeIsNoPreferences) {
    const struct {
        const char* name;
        std::function<void(const QByteArray&)> make;
        // Whether the path should still be a regular file afterwards, which tells the original
        // thing from a replacement written by the store.
        bool regular;
    } cases[] = {
        {"a FIFO", [](const QByteArray& path) { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }, false},
        {"a folder", [](const QByteArray& path) { ASSERT_TRUE(QDir().mkpath(QFile::decodeName(path))); }, false},
        {"a file past the cap",
         [](const QByteArray& path) {
             QFile huge(QFile::decodeName(path));
             ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
             huge.write(R"({"k": {"integer": 4}})");
             // Growing the file by resize puts it one byte over the cap without writing all that
             // content. It starts with a valid entry for "k", which must not show up.
             ASSERT_TRUE(huge.resize(PreferencesStore::maxFileBytes + 1));
         },
         true},
    };
    for (const auto& testCase : cases) {
        QTemporaryDir folder(QStringLiteral("/tmp/kiv-preferences-XXXXXX"));
        const QString path = folder.filePath(QStringLiteral("preferences.json"));
        testCase.make(QFile::encodeName(path));
        // Opening a FIFO for reading normally blocks until a writer appears, so a store that did
        // so would hang here.
        PreferencesStore preferences(path);
        EXPECT_FALSE(preferences.contains(QStringLiteral("k"))) << testCase.name;
        EXPECT_TRUE(preferences.lastError().contains(path)) << testCase.name << ": " << qPrintable(preferences.lastError());
        EXPECT_EQ(QFileInfo(path).isFile(), testCase.regular) << testCase.name;
        EXPECT_TRUE(QFileInfo::exists(path)) << testCase.name << " was moved";
    }
}

TEST_F(PreferencesStoreTest, entriesOfAnUnknownFormAreIgnored) {
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A valid entry is an object with one type tag and a value that fits it. Here "plain" has no
    // tag, "twoTags" has two, "wrongType" holds text under integer, and 2.5 is no integer. Each is
    // dropped alone, so "good" still reads 7.
    file.write(R"({"plain": 3, "twoTags": {"bool": true, "string": "x"}, "wrongType": {"integer": "3"},
                  "fraction": {"integer": 2.5}, "badData": {"data": "***"}, "good": {"integer": 7}})");
    file.close();

    const PreferencesStore preferences(filePath());
    for (const char* key : {"plain", "twoTags", "wrongType", "fraction", "badData"})
        EXPECT_FALSE(preferences.contains(QString::fromUtf8(key))) << key;
    EXPECT_EQ(preferences.integerValue(QStringLiteral("good")), 7);
}

TEST_F(PreferencesStoreTest, aFailedWriteKeepsTheValueForThisRunAndSaysWhy) {
    // A regular file stands where the parent folder should be, so the folder cannot be created
    // whatever rights the test runs with.
    const QString blocker = folder_.filePath(QStringLiteral("not-a-folder"));
    // The unnamed QFile creates the file and closes it at the end of the statement.
    EXPECT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
    PreferencesStore preferences(blocker + QStringLiteral("/preferences.json"));
    // False here means not saved, yet the value is held for later reads.
    EXPECT_FALSE(preferences.setInteger(QStringLiteral("k"), 3));
    EXPECT_EQ(preferences.integerValue(QStringLiteral("k")), 3);
    EXPECT_FALSE(preferences.lastError().isEmpty());
}

TEST(PreferencesStoreLocation, livesInTheAppsConfigFolder) {
    // Only the end of the path is compared, since what comes before it depends on the user and the
    // platform.
    EXPECT_TRUE(PreferencesStore::defaultFilePath().endsWith(QStringLiteral("/Kiv Control/preferences.json")))
        << PreferencesStore::defaultFilePath().toStdString();
}

}  // namespace
