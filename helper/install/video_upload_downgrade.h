#pragma once
// Servers before 6.27.3 cannot read the Reliable video upload queue that later servers keep, so a
// downgrade across that version must not strand uploads the phone still counts on.

#include <string>

class KivControlHelper;

// Returns when installing `targetVersion` cannot lose queued video uploads: the target is 6.27.3
// or newer, the running (else the active) server is older or unknown, or the running server
// reports a queue that does not block the downgrade. Throws HelperError otherwise, naming what the
// queue still holds, or saying the queue could not be read.
void requireVideoUploadDowngradeSafe(const KivControlHelper& helper, const std::string& targetVersion);
