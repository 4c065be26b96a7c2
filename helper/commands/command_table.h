#pragma once
// The subcommand table: the one place where each subcommand's name meets its handler and the rules
// its arguments are read by.
// A row runs its handler with what the handler takes and writes the reply where the handler
// only returns a result.

#include <functional>
#include <string>
#include <vector>

#include "frame/command_arguments.h"
#include "frame/locked_step.h"
#include "state/mutation_lock.h"

class KivControlHelper;

// The part of a command that runs inside the operation lock once its input is in hand.
struct CommandRow {
    std::string name;
    std::function<void(KivControlHelper&, const CommandArguments&)> run;
    // Commands that change the installation run whole inside the operation lock.
    bool takesLock = false;
    // For a locked command that may wait for its text on standard input: checks the arguments
    // and reads the input before the lock is taken, so that a slow writer never holds the lock
    // (and no other change is refused meanwhile); returns what runs inside the lock.
    std::function<LockedStep(KivControlHelper&, const CommandArguments&)> beforeLock = nullptr;
    // Which of its options take free text, and whether its first argument is a value of its own.
    ArgumentRules arguments{};
    // How a locked command holds the lock: the minute's recovery check gives it up to a command
    // that asks for it.
    LockHolding lockHolding = LockHolding::untilDone;
};

// Every row, in the order the table lists them.
const std::vector<CommandRow>& commandTable();

// The row named exactly `name` (case-sensitive, whole string), or nullptr.
const CommandRow* findCommand(const std::string& name);

// Runs one row with its arguments (read by its rules), taking the operation lock
// first when the row says so.
void runCommandRow(KivControlHelper& helper, const CommandRow& row, const CommandArguments& args);

// Dispatches the argument list (without the program path) to one subcommand, reading it once by
// that command's options (`CommandArguments`), with the status picture handed down to it.
void runCommand(KivControlHelper& helper, const Arguments& args);
