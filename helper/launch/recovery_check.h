#pragma once
// Whether the minute's recovery check can run, read from what the service manager holds of the
// recovery job (the program it runs and how its last run ended), and the one clause every sentence
// that counts on the check is made with: none promises a check that cannot run.

#include <optional>
#include <string>
#include <string_view>

class KivControlHelper;

// The exit status of a run the service manager could not start as the job (its program could not
// be run, its working folder entered): launchd's EX_CONFIG, which kiv-launchd gives too. The
// check's own runs end 0 or 1.
inline constexpr int kJobCouldNotStartStatus = 78;

// Why the loaded recovery job's check cannot run, in the user's words: the program it runs cannot
// be run by this user (it lies on a file system mounted noexec, it is missing, or its mode forbids
// it), or its last run could not start. Nothing when it can, or when the job is not loaded (the
// Doctor's row and the status's "recoveryLoaded" say that).
std::optional<std::string> recoveryCheckCannotRun(const KivControlHelper& helper);

// "Kiv Control <does> within a minute, or <otherwise>", or, where the check cannot run,
// "<otherwise>, as the minute's recovery check cannot run: <why>" (Repair writes the recovery agent
// again for a copy of the helper that can run).
std::string byTheMinutesCheck(const KivControlHelper& helper, std::string_view does, std::string_view otherwise);
