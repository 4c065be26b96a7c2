#pragma once
// Putting an adopted server's launch agent back as it was before a settings change that failed or
// was cut short by a crash ("in-place-configuration.json"), and proving that the same server runs
// again. The restore acts the same whatever phase the change had reached.

#include <string>

#include "records/lifecycle_records.h"

class KivControlHelper;

// Unloads the job, writes the previous property list back with its recorded mode and, when the
// server was running before, loads it again and waits for the recorded version and generation
// (adopting and releasing a lease whose receipt is on disk). Clears the transaction only at the
// end and returns "The previous LaunchAgent configuration was restored and verified.". Every error
// passes on and keeps the transaction, so the next reconcile repeats the whole restore; a
// transaction without the server's identity ends in "The previous LaunchAgent was restored, but
// its lifecycle identity is missing.".
std::string restoreInPlaceConfiguration(KivControlHelper& helper, const InPlaceConfigurationTransaction& transaction);
