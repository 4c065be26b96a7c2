#pragma once
// Acting on the captures "meeting-orphans" lists: recover one unsaved capture
// ("meeting-orphan-recover") or every recoverable one strictly one after another
// ("meeting-orphan-recover-all"), save one stranded capture as a meeting ("meeting-stranded-save")
// or every one that can be saved ("meeting-stranded-save-all"). The server does the work; nothing
// here deletes a capture's files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/command_arguments.h"
#include "meetings/capture/capture_calls.h"

class KivControlHelper;

struct CaptureOutcome {
    bool ok = false;
    std::string message;
    bool operator==(const CaptureOutcome&) const = default;
};

// What one recover answer means: "Recovery started", "Already saved", or the failure's sentence.
CaptureOutcome orphanRecoverOutcome(const CaptureCallResult& result);
// What one save answer means: "Saved capture as a meeting.", "Already saved", or the failure's sentence.
CaptureOutcome strandedSaveOutcome(const CaptureCallResult& result);

struct RecoverAllTally {
    std::int64_t recovered = 0;
    // Already saved, or busy with a recovery someone else started.
    std::int64_t skipped = 0;
    std::vector<std::string> failed;
};
// The message of a batch that went through every capture.
std::string recoverAllMessage(const RecoverAllTally& tally);
// The message of a batch whose wait before capture `next` of `total` failed with `sentence`.
std::string recoverAllStoppedMessage(const RecoverAllTally& tally, std::size_t next, std::size_t total,
                                     const std::string& sentence);
std::string strandedSaveAllMessage(std::int64_t saved, std::size_t failedCount);

void emitMeetingOrphanRecover(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingOrphanRecoverAll(const KivControlHelper& helper);
void emitMeetingStrandedSave(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingStrandedSaveAll(const KivControlHelper& helper);
