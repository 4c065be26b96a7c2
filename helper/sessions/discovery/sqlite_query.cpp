#include "sessions/discovery/sqlite_query.h"

#include <algorithm>

#include "frame/kiv_control_helper.h"
#include "platform/agent_folders.h"
#include "process/child_process.h"
#include "sessions/discovery/walk_budget.h"

SqliteQueryRunner platformSqliteQueryRunner(const KivControlHelper& helper) {
    return {helper, sqlite3ProgramPath()};
}

namespace {

// One run of sqlite3 with the runner's limits: its result, or nothing when it could not start, ran
// past its time or output limit, or the budget was spent.
std::optional<CommandResult> runSqlite(const SqliteQueryRunner& runner, Arguments arguments,
                                       std::optional<std::string> standardInput = std::nullopt) {
    ExecuteOptions options;
    options.timeout = runner.timeLimitSeconds;
    if (runner.budget != nullptr) {
        options.timeout = std::min(options.timeout, runner.budget->remainingSeconds());
        if (options.timeout <= 0) return std::nullopt;
    }
    options.discardErrors = true;
    options.outputLimit = runner.outputLimitBytes;
    options.standardInput = std::move(standardInput);
    try {
        return runProgram(runner.helper, runner.program.string(), arguments, options);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The start of every sqlite3 run's arguments. A database from outside may hold views (and
// triggers) that call the program's own functions, some of which run commands or touch other
// files; with untrusted schemas off, a function or virtual table not marked harmless is refused
// wherever a schema uses it, in the opened database and in every one ATTACHed later. The pragma
// runs before any statement reads a schema.
Arguments readOnlyArguments(const std::vector<std::string>& modeArguments) {
    Arguments arguments{"-init", "/dev/null", "-readonly", "-cmd", "PRAGMA trusted_schema=OFF"};
    arguments.insert(arguments.end(), modeArguments.begin(), modeArguments.end());
    return arguments;
}

}  // namespace

std::optional<std::string> runReadOnlyQuery(const SqliteQueryRunner& runner, const std::filesystem::path& database,
                                            const std::string& query, const std::vector<std::string>& modeArguments) {
    Arguments arguments = readOnlyArguments(modeArguments);
    arguments.push_back(database.string());
    arguments.push_back(query);
    auto result = runSqlite(runner, std::move(arguments));
    if (!result || result->code != 0) return std::nullopt;
    return std::move(result->output);
}

std::optional<std::string> runReadOnlyScript(const SqliteQueryRunner& runner, const std::string& script,
                                             const std::vector<std::string>& modeArguments) {
    Arguments arguments = readOnlyArguments(modeArguments);
    arguments.push_back(":memory:");
    auto result = runSqlite(runner, std::move(arguments), script);
    if (!result) return std::nullopt;
    return std::move(result->output);
}

void noteUnansweredQuery(const SqliteQueryRunner& runner, UnreadSources& unread, const std::string& provider) {
    if (runner.budget != nullptr && runner.budget->spent()) {
        runner.budget->noteCut(provider);
    } else {
        unread.note(provider);
    }
}

std::string sqlTextLiteral(std::string_view text) {
    std::string literal = "'";
    for (char c : text) literal += c == '\'' ? std::string_view("''") : std::string_view(&c, 1);
    return literal + "'";
}
