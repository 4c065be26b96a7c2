#pragma once
// The stable helper copy in the support folder's "bin": the recovery agent runs it, so it must
// outlive application updates and moves of the application that shipped it.

#include <filesystem>
#include <optional>

class KivControlHelper;

// Copies the running helper executable to stableHelper, with the programs it needs beside it
// (helperCompanionPrograms), each through a "<name>.new" file beside the target that replaces the
// old copy in one rename, so an existing copy is never removed before its replacement is complete;
// a copy that already holds the same bytes is kept, so an update needs no room for the helper.
// Run from the stable copy itself, it only sets the mode 0700 again. Does not create "bin". Throws
// the file system's errors, a full disk as FullDiskError; no ".new" file outlives a failure.
void installStableHelper(const KivControlHelper& helper);

// The same with the running executable named by the caller.
void installStableHelper(const KivControlHelper& helper, const std::filesystem::path& runningExecutable);

// The helper copy a program started apart from the application runs (the recovery agent, the
// clipboard's expiry job, the application's updater): the stable copy, which outlives the
// application's folder, unless it stands there and this user cannot run it (a home mounted
// noexec); then the running helper's own executable, when that is a copy of the helper (named as
// the stable copy is, so that a program built from the helper's code is never handed on) and can
// run. The stable copy in every other case, so that where none can run it is the one named.
std::filesystem::path helperCopyToRun(const KivControlHelper& helper);

// The same with the running executable named by the caller (nothing: it cannot be told).
std::filesystem::path helperCopyToRun(const KivControlHelper& helper,
                                      const std::optional<std::filesystem::path>& runningExecutable);

// Whether this user can run the file: a regular file whose execution the kernel allows (its
// mode, and a file system not mounted noexec).
bool runnableProgram(const std::filesystem::path& program);
