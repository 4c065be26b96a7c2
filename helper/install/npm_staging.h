#pragma once
// Installing a server release from npm as an immutable generation: which release the registry
// offers, then the download, its proof against the registry's integrity string, the installation
// without package scripts, and the move into the generations folder. Called only by install and
// update, under the mutation lock.

#include <string>

#include "records/runtime_records.h"
#include "install/npm_answers.h"

class KivControlHelper;

// Child-program time-outs, in seconds.
inline constexpr double npmQueryTimeout = 30;
inline constexpr double npmPackTimeout = 120;
inline constexpr double npmInstallTimeout = 900;

// The release to install for `requested` ("latest" or a server version) and its integrity
// string, asked of the registry with `npm view`. Throws HelperError "invalid server version"
// before running anything for any other request, "Node/npm not found. Install Node.js 20.11 or
// newer." without the tools, the error of execute for a failed run, and "Could not resolve the
// latest npm server release." or "Server <version> is not published on npm yet." for an answer
// that does not name a server version with a sha512 integrity string.
RegistryRelease resolveVersion(const KivControlHelper& helper, const std::string& requested);

// Stages `version` (with the `integrity` resolveVersion gave) in a fresh private folder of the
// staging root, verifies it (this version and integrity string, no digests expected) and moves it
// to "<version>-<12 hex of the launcher digest>" in the generations folder; when that folder is
// in place already, verifies it instead, drops the new staging and returns the existing folder's
// record. Writes the progress lines "Downloading server <version>…" and "Verifying staged
// package…". Throws "invalid server version" for a version of another form, "npm not found",
// "Node.js not found", "npm could not download the immutable registry artifact.", "Downloaded npm
// artifact failed registry SRI verification.", "npm server installation failed. Open the Kiv
// Control log for details.", and passes on the errors of execute, verification and the file
// system. A failure leaves the staging folder behind for the generation clean-up and never
// touches the active generation.
GenerationRecord stageGeneration(const KivControlHelper& helper, const std::string& version,
                                 const std::string& integrity);
