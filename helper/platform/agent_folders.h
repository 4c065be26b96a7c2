#pragma once
// Where the coding agents (Claude, Cursor) keep their per-user application data, and the sqlite3
// program that reads Cursor's state databases. On macOS that data lies in "Library/Application
// Support" of the home folder; other platforms put it in their own configuration folder.

#include <filesystem>

#include "frame/environment.h"

// The folder that holds the agents' "Claude" and "Cursor" folders.
std::filesystem::path agentApplicationSupportFolder(const std::filesystem::path& home, const Environment& environment);

// The system's sqlite3 program, always run by this path and never looked up through PATH.
std::filesystem::path sqlite3ProgramPath();
