#pragma once
// One read-only query of an agent's SQLite database through the system's sqlite3 program, bounded
// in time and output: a locked or hung database costs at most the time limit, after which the
// program's whole group is stopped, and its warnings never mix with the rows it prints.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KivControlHelper;
class UnreadSources;
class WalkBudget;

struct SqliteQueryRunner {
    const KivControlHelper& helper;
    std::filesystem::path program;
    double timeLimitSeconds = 2;
    std::size_t outputLimitBytes = 16 * 1024 * 1024;
    // The command's whole budget, when it has one: a query is given at most what remains of it,
    // and none runs once it is spent.
    WalkBudget* budget = nullptr;
};

// The runner of the platform's sqlite3 with the standard limits.
SqliteQueryRunner platformSqliteQueryRunner(const KivControlHelper& helper);

// Every run reads with untrusted schemas off, so that a view or trigger of the database that calls
// a function able to run a command or open another file is refused, and never reads the user's
// start-up file (.sqliterc), which could run commands.
//
// sqlite3 -init /dev/null -readonly -cmd "PRAGMA trusted_schema=OFF" [modeArguments...] <database>
// <query>: its standard output when it ended with status 0 in time and within the output limit;
// nothing otherwise (the budget spent included).
std::optional<std::string> runReadOnlyQuery(const SqliteQueryRunner& runner, const std::filesystem::path& database,
                                            const std::string& query, const std::vector<std::string>& modeArguments = {});
// sqlite3 -init /dev/null -readonly -cmd "PRAGMA trusted_schema=OFF" [modeArguments...] :memory:
// with `script` on its standard input, so that one run reads many databases (each ATTACHed, asked
// and DETACHed; attached ones are opened read-only, and with untrusted schemas off, as the first
// is): its standard output when it ended in time and within the output limit, whatever its status
// (sqlite3 reports a statement that fails, goes on with the next and ends with status 1); nothing
// otherwise (the budget spent included).
std::optional<std::string> runReadOnlyScript(const SqliteQueryRunner& runner, const std::string& script,
                                             const std::vector<std::string>& modeArguments = {});
// Notes `provider` for a query that gave no answer: as cut for time in the runner's budget when
// that is spent (the query was stopped, or never run, for lack of time), else in `unread`.
void noteUnansweredQuery(const SqliteQueryRunner& runner, UnreadSources& unread, const std::string& provider);
// `text` as an SQL string literal.
std::string sqlTextLiteral(std::string_view text);
