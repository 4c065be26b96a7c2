#pragma once
// The proof that a generation folder is a complete, unaltered installation of the expected server
// release: nothing is run, loaded or restored from a folder that has not passed it.

#include <filesystem>
#include <optional>
#include <string>

#include "records/runtime_records.h"

class KivControlHelper;

// Checks the folder's launcher, "package.json", server entry and TypeScript loader (present,
// readable, regular files), the package's name and version, the registry tarball's integrity
// string and the launcher and package digests; each absent expectation is not checked. Returns
// the folder's record: its standardised absolute path, the version of its "package.json", the
// integrity string when one was expected (and so proven) and both digests. Reads only.
// Throws HelperError "The staged server is incomplete (missing <file name>).", the error of
// validatePrivateRegularFile, "The staged npm package identity/version does not match the
// requested release.", "The installed package does not match the immutable npm registry
// artifact." or "The active server generation failed its integrity check."; a "package.json"
// that cannot be read or parsed, a tarball that cannot be read and a digest that cannot be
// computed throw their own errors.
GenerationRecord verifyGeneration(const KivControlHelper& helper, const std::filesystem::path& folder,
                                  const std::optional<std::string>& expectedVersion,
                                  const std::optional<std::string>& expectedIntegrity,
                                  const std::optional<std::string>& expectedLauncherHash = std::nullopt,
                                  const std::optional<std::string>& expectedPackageHash = std::nullopt);

// The same check for a generation a record describes: its version, integrity string and digests.
GenerationRecord verifyGeneration(const KivControlHelper& helper, const GenerationRecord& expected);
