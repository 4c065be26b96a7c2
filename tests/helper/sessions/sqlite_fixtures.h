#pragma once
// SQLite databases written by the tests through libsqlite3, read back by the real sqlite3 program,
// and stand-ins for that program that hang, fail or flood.

#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <utility>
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

// Values a view of a database from outside may give in place of a table's value, each of which
// would leave MARKER behind, or give the bytes of OTHER, were it carried out (`withHostilePaths`).
struct HostileViewValue {
    const char* name;
    const char* expression;
};
inline constexpr HostileViewValue kHostileViewValues[] = {
    {"edit()", "edit('x', 'touch MARKER')"},
    {"writefile()", "writefile('MARKER', 'x')"},
    {"readfile()", "readfile('OTHER')"},
    {"load_extension()", "load_extension('MARKER')"},
    {"fsdir", "(SELECT data FROM fsdir('OTHER'))"},
};

// A hostile SQL expression with MARKER standing for `marker`'s path (a file it would leave behind,
// were it carried out) and OTHER for `other`'s (a file it would read).
inline std::string withHostilePaths(std::string expression, const std::filesystem::path& marker,
                                    const std::filesystem::path& other) {
    for (const auto& [name, path] : {std::pair<std::string, std::string>{"MARKER", marker.string()}, {"OTHER", other.string()}}) {
        for (auto at = expression.find(name); at != std::string::npos; at = expression.find(name, at + path.size())) {
            expression.replace(at, name.size(), path);
        }
    }
    return expression;
}

// An executable shell script standing in for sqlite3.
inline std::filesystem::path writeSqliteStandIn(const std::filesystem::path& folder, const std::string& name,
                                                const std::string& body) {
    const auto program = folder / name;
    writeFile(program, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}
