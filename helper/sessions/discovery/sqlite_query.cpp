#include "sessions/discovery/sqlite_query.h"

#include <algorithm>

#include "frame/kiv_control_helper.h"
#include "platform/agent_folders.h"
#include "process/child_process.h"
#include "sessions/discovery/walk_budget.h"

SqliteQueryRunner platformSqliteQueryRunner(const KivControlHelper& helper) {
    return {helper, sqlite3ProgramPath()};
}

std::optional<std::string> runReadOnlyQuery(const SqliteQueryRunner& runner, const std::filesystem::path& database,
                                            const std::string& query, const std::vector<std::string>& modeArguments) {
    Arguments arguments{"-init", "/dev/null", "-readonly"};
    arguments.insert(arguments.end(), modeArguments.begin(), modeArguments.end());
    arguments.push_back(database.string());
    arguments.push_back(query);
    ExecuteOptions options;
    options.timeout = runner.timeLimitSeconds;
    if (runner.budget != nullptr) {
        options.timeout = std::min(options.timeout, runner.budget->remainingSeconds());
        if (options.timeout <= 0) return std::nullopt;
    }
    options.discardErrors = true;
    options.outputLimit = runner.outputLimitBytes;
    try {
        const CommandResult result = runProgram(runner.helper, runner.program.string(), arguments, options);
        if (result.code != 0) return std::nullopt;
        return result.output;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
