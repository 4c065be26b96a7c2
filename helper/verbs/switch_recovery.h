#pragma once
// Settling a generation switch that did not end normally: undo it (put the previous runtime back),
// or finish it when the candidate already runs healthy; and prune generations no manifest keeps.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/helper_error.h"
#include "records/runtime_records.h"

class KivControlHelper;

// A restore stopped by what the helper cannot change now (a full disk, another user's program on
// the server's ports): its sentence says where the server stands, why, and what brings it back
// (byTheMinutesCheck: the minute's check, or Repair where the check cannot run).
class RestoreStoppedError : public HelperError {
public:
    using HelperError::HelperError;
};

// Puts the previous managed generation back and proves it, or removes the candidate when there was
// none (once it has released a drain the switch was granted, which only it may take over); returns
// the sentence the caller's reply carries. Throws HelperError; the record then stays. When the disk
// is full, or another user's program holds the ports, it throws RestoreStoppedError, which says
// whether anything serves and that freeing the space or the ports, then the minute's check or
// Repair, brings the server back.
std::string restoreAfterFailedSwitch(KivControlHelper& helper, const RuntimeTransaction& transaction);

// What putting the previous runtime back after a failed change achieved, for the change's sentence
// (failedChangeMessage): the restore's sentence (`restored` true), or, where a RestoreStoppedError
// stopped it, that error's sentence (the record stays). Any other failure of the restore is thrown.
struct SwitchRestore {
    std::string sentence;
    bool restored = false;
};
SwitchRestore restoreOrSayWhereTheServerStands(KivControlHelper& helper, const RuntimeTransaction& transaction);

// The commit sentence when the candidate already runs healthy (then committed); nothing otherwise,
// with nothing changed. Throws only when writing the manifest or the launch agent fails.
std::optional<std::string> commitHealthyCandidateIfPresent(KivControlHelper& helper,
                                                           const RuntimeTransaction& transaction);

// Deletes generation folders outside `keeping` (full paths) and staging leftovers older than a day.
void cleanupGenerations(const KivControlHelper& helper, const std::set<std::string>& keeping);

// The generation identifiers a drain lease lets take the server over, `first`'s then `second`'s,
// each only when that manifest is there and has one.
std::vector<std::string> authorizedSuccessors(const std::optional<RuntimeManifest>& first,
                                              const std::optional<RuntimeManifest>& second);
