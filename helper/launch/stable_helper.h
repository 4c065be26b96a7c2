#pragma once
// The stable helper copy in the support folder's "bin": the recovery agent runs it, so it must
// outlive application updates and moves of the application that shipped it.

#include <filesystem>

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
