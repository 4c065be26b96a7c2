#pragma once
// The doctor: one call that checks, in a fixed order, everything the local server needs on this
// computer and returns a row per check with the status report; never fails, changes no setting.

#include <nlohmann/json.hpp>

class KivControlHelper;

// {"checks": [{name, state, detail}...], "status": statusDetails()}; in redacted mode without
// tool paths, configured folders, process ids, the owner's name and the graph owner's host.
nlohmann::json doctorDetails(const KivControlHelper& helper, bool redacted);
