#pragma once
// SQLite databases written by the tests through libsqlite3, read back by the real sqlite3 program,
// and stand-ins for that program that hang, fail or flood.

#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "support/test_files.h"

// Creates the database at `path` (and its folders) and runs each statement in turn.
inline void writeDatabase(const std::filesystem::path& path, const std::vector<std::string>& statements) {
    std::filesystem::create_directories(path.parent_path());
    sqlite3* database = nullptr;
    sqlite3_open(path.c_str(), &database);
    for (const auto& statement : statements) sqlite3_exec(database, statement.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(database);
}

// The SQL text literal of `text`.
inline std::string sqlText(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// An executable shell script standing in for sqlite3.
inline std::filesystem::path writeSqliteStandIn(const std::filesystem::path& folder, const std::string& name,
                                                const std::string& body) {
    const auto program = folder / name;
    writeFile(program, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}
