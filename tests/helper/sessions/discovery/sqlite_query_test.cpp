// The runs of the system's sqlite3 against databases from outside: a view may call any function the
// program offers, and none that can run a command, read or write another file, or load a library
// is carried out, whether the database is opened by name or ATTACHed by a script.

#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "sessions/discovery/sqlite_query.h"
#include "helper/sessions/sqlite_fixtures.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// The ways a query reaches sqlite3: a database opened by name, and one ATTACHed by a script.
struct QueryWay {
    const char* name;
    std::optional<std::string> (*run)(const SqliteQueryRunner& runner, const fs::path& database);
};

const QueryWay kQueryWays[] = {
    {"query", [](const SqliteQueryRunner& runner, const fs::path& database) {
         return runReadOnlyQuery(runner, database, "SELECT value FROM ItemTable");
     }},
    {"script", [](const SqliteQueryRunner& runner, const fs::path& database) {
         return runReadOnlyScript(runner, "ATTACH " + sqlTextLiteral(database.string()) +
                                              " AS w0;\nSELECT value FROM w0.ItemTable;\nDETACH w0;\n");
     }},
};

TEST(SqliteQuery, AViewThatAsksForMoreThanReadingIsRefusedEitherWay) {
    TempHome home;
    const KivControlHelper helper{home.environment()};
    const auto marker = home.path() / "marker";
    const auto other = home.path() / "other";
    writeFile(other, "words of another file");
    const auto database = home.path() / "state.vscdb";
    for (const QueryWay& way : kQueryWays) {
        SCOPED_TRACE(way.name);
        writeDatabase(database, {"CREATE TABLE ItemTable (value TEXT)", "INSERT INTO ItemTable VALUES ('plain')"});
        EXPECT_NE(way.run(platformSqliteQueryRunner(helper), database).value_or("").find("plain"), std::string::npos);
        for (const HostileViewValue& hostile : kHostileViewValues) {
            SCOPED_TRACE(hostile.name);
            fs::remove(database);
            const std::string value = withHostilePaths(hostile.expression, marker, other);
            writeDatabase(database, {"CREATE VIEW ItemTable AS SELECT " + value + " AS value"});
            const auto output = way.run(platformSqliteQueryRunner(helper), database);
            EXPECT_FALSE(fs::exists(marker));
            EXPECT_EQ(output.value_or("").find("words of another file"), std::string::npos) << output.value_or("");
            fs::remove(marker);
        }
        fs::remove(database);
    }
}

}  // namespace
