/*
 * Runs the recover and save commands for captures and words their replies. The single commands
 * make one server call, map its answer to an outcome, and either throw the failure sentence or
 * emit the server's body. The batch commands first read the capture list, fix the ids to work on,
 * and then go through them in order, recording a failed id instead of giving up. Recovering a
 * batch also waits for the server's recovery slot around each capture, while saving a batch has no
 * such wait.
 */
#include "meetings/capture/capture_recovery_commands.h"

#include <optional>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "meetings/capture/capture_list.h"
#include "frame/whitespace_trim.h"

using nlohmann::json;

namespace {

constexpr const char* kNothingDeleted = " Session files were not deleted.";

// Trimming comes before the test, so an option of only spaces is refused like a missing one. The
// id's own format is checked later, by the server call.
std::string requiredCaptureSession(const CommandArguments& args) {
    const std::string session = trimWhitespaceAndNewlines(args.option("--session").value_or(""));
    if (session.empty()) throw HelperError("--session is required");
    return session;
}

// The answer's `key` text; an empty one says nothing and counts as absent.
std::optional<std::string> captureAnswerText(const CaptureCallResult& result, const char* key) {
    auto text = stringMember(&result.body, key);
    if (!text || text->empty()) return std::nullopt;
    return text;
}

// The server's own sentence for a failure (its error, else its reason), else `fallback`.
std::string captureFailureSentence(const CaptureCallResult& result, const std::string& fallback) {
    // An empty `error` counts as absent, so the `reason` still gets its turn before the fallback.
    return captureAnswerText(result, "error").value_or(captureAnswerText(result, "reason").value_or(fallback));
}

// Both the status and the flag are needed. A 202 without `accepted` true is no start, and
// orphanRecoverOutcome reports it as "Recovery failed (202)" unless the body has a sentence of its
// own.
bool captureAccepted(const CaptureCallResult& result) {
    return result.status == 202 && boolMember(&result.body, "accepted") == true;
}

bool captureAlreadySaved(const CaptureCallResult& result) {
    return result.status == 200 && boolMember(&result.body, "alreadySaved") == true;
}

bool captureSaved(const CaptureCallResult& result) {
    return result.status == 200 && stringMember(&result.body, "filename").has_value();
}

// `index` counts from 1: 2 and 5 give "2 of 5…".
std::string captureOrdinal(std::size_t index, std::size_t total) {
    return std::to_string(index) + " of " + std::to_string(total) + "\u2026";
}

json recoverAllDetails(const RecoverAllTally& tally) {
    return {{"recovered", tally.recovered}, {"skipped", tally.skipped}, {"failed", tally.failed}};
}

// Adds the id to the failed ones when it does not leave the slot in time.
void waitForCaptureToLeaveSlot(const KivControlHelper& helper, const std::string& id, const std::string& label,
                               RecoverAllTally& tally) {
    // Waits for this one id to leave the list of running recoveries, not for the slot to be free
    // of others. The caller has already counted the id as recovered or skipped, so after a failed
    // wait it stands in `failed` too, and the three tallies need not add up to the number of
    // captures.
    try {
        waitForOrphanSlot(helper, id, kOrphanSlotWaitSeconds, label);
    } catch (const HelperError&) {
        tally.failed.push_back(id);
    }
}

// Handles one capture without letting a HelperError out, so the batch can go on to the next. An
// accepted or busy capture is also waited for here, which keeps the recoveries one after another.
void recoverOneOfBatch(const KivControlHelper& helper, const std::string& id, const std::string& label,
                       RecoverAllTally& tally) {
    CaptureCallResult result;
    try {
        result = postOrphanRecover(helper, id);
    } catch (const HelperError&) {
        tally.failed.push_back(id);
        return;
    }
    if (captureAccepted(result)) {
        ++tally.recovered;
        waitForCaptureToLeaveSlot(helper, id, label, tally);
    } else if (captureAlreadySaved(result)) {
        ++tally.skipped;
    } else if (result.status == 409) {
        // A 409 means this capture is already being recovered, so nothing was started here. The
        // wait is still needed, because that recovery occupies the slot the next capture wants.
        ++tally.skipped;
        waitForCaptureToLeaveSlot(helper, id, "Waiting for " + id + "\u2026", tally);
    } else {
        // Everything else lands here, including a 503 for a busy server; the batch does not try
        // the same id again.
        tally.failed.push_back(id);
    }
}

}  // namespace

CaptureOutcome orphanRecoverOutcome(const CaptureCallResult& result) {
    // The two successes are tested before the switch because they depend on the body as well as
    // the status. A 200 without `alreadySaved` true falls through to the default and becomes a
    // failure.
    if (captureAccepted(result)) return {true, "Recovery started"};
    if (captureAlreadySaved(result)) return {true, "Already saved"};
    switch (result.status) {
        case 409: return {false, "Recovery already in progress for this capture."};
        case 404: return {false, std::string("No quarantined audio for this capture.") + kNothingDeleted};
        case 503:
            return {
                false,
                captureAnswerText(result, "error").value_or("Server is busy with another recovery. Wait, then retry.")};
        default:
            return {false, captureFailureSentence(result, "Recovery failed (" + std::to_string(result.status) + ")")};
    }
}

CaptureOutcome strandedSaveOutcome(const CaptureCallResult& result) {
    if (captureSaved(result)) return {true, "Saved capture as a meeting."};
    if (captureAlreadySaved(result)) return {true, "Already saved"};
    switch (result.status) {
        case 409: return {false, "Save already in progress for this capture."};
        case 404:
            return {false,
                    captureAnswerText(result, "error").value_or(std::string("No transcript for this capture.") + kNothingDeleted)};
        // A 500 with an empty body gives "Save failed (500)"; with a non-empty `error` or
        // `reason`, that text replaces the whole sentence.
        default: return {false, captureFailureSentence(result, "Save failed (" + std::to_string(result.status) + ")")};
    }
}

std::string recoverAllMessage(const RecoverAllTally& tally) {
    // Failures take precedence over the other wordings. With 2 recovered, 1 skipped and 1 failed
    // the message is "Recovered 2. 1 failed. Session files were not deleted."; the skipped one
    // shows only in the details.
    if (!tally.failed.empty()) {
        return "Recovered " + std::to_string(tally.recovered) + ". " + std::to_string(tally.failed.size()) +
               " failed." + kNothingDeleted;
    }
    if (tally.recovered == 0) {
        return "No recovery started: " + std::to_string(tally.skipped) +
               " capture(s) already saved or being recovered.";
    }
    if (tally.recovered == 1) return "Started recovery for 1 capture.";
    return "Started recovery for " + std::to_string(tally.recovered) + " capture(s).";
}

std::string recoverAllStoppedMessage(const RecoverAllTally& tally, std::size_t next, std::size_t total,
                                     const std::string& sentence) {
    return "Recovered " + std::to_string(tally.recovered) + ". Stopped before capture " + std::to_string(next) +
           " of " + std::to_string(total) + ": " + sentence + kNothingDeleted;
}

std::string strandedSaveAllMessage(std::int64_t saved, std::size_t failedCount) {
    if (failedCount > 0) {
        return "Saved " + std::to_string(saved) + ". " + std::to_string(failedCount) + " failed." + kNothingDeleted;
    }
    if (saved == 1) return "Saved 1 capture as a meeting.";
    return "Saved " + std::to_string(saved) + " captures as meetings.";
}

void emitMeetingOrphanRecover(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string session = requiredCaptureSession(args);
    const CaptureCallResult result = postOrphanRecover(helper, session);
    const CaptureOutcome outcome = orphanRecoverOutcome(result);
    // A failed outcome leaves as an exception, so the emit below is reached only for a start or an
    // already saved capture.
    if (!outcome.ok) throw HelperError(outcome.message);
    helper.emit(true, outcome.message, result.body);
}

void emitMeetingStrandedSave(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string session = requiredCaptureSession(args);
    const CaptureCallResult result = postMeetingSave(helper, session);
    const CaptureOutcome outcome = strandedSaveOutcome(result);
    if (!outcome.ok) throw HelperError(outcome.message);
    helper.emit(true, outcome.message, result.body);
}

void emitMeetingOrphanRecoverAll(const KivControlHelper& helper) {
    json list = meetingOrphansBody(helper);
    if (!recoveringSessionIds(list).empty()) {
        const std::string label = "Waiting for the current recovery to finish\u2026";
        helper.progress(label);
        // The wait can last up to 20 minutes, so the ids are chosen from the list it read last and
        // not from the one fetched before it.
        list = waitForOrphanSlot(helper, std::nullopt, kOrphanSlotWaitSeconds, label);
    }
    // The batch is fixed at this point: captures that become recoverable while it runs are not
    // added.
    const std::vector<std::string> ids = recoverableOrphanSessionIds(objectArrayMember(&list, "items"));
    RecoverAllTally tally;
    if (ids.empty()) {
        helper.emit(true, "No recoverable captures", recoverAllDetails(tally));
        return;
    }
    const std::size_t total = ids.size();
    for (std::size_t index = 1; index <= total; ++index) {
        // The first capture skips this wait because the list was looked at just above. Before each
        // later one, any recovery at all must be over, since the wait after the previous capture
        // watched only that capture's id.
        if (index > 1) {
            const std::string label = "Waiting before capture " + captureOrdinal(index, total);
            helper.progress(label);
            try {
                waitForOrphanSlot(helper, std::nullopt, kOrphanSlotWaitSeconds, label);
            } catch (const HelperError& error) {
                // The recoveries already started keep running on the server; say what they were.
                helper.emit(true, recoverAllStoppedMessage(tally, index, total, error.description()),
                            recoverAllDetails(tally));
                // Ending here leaves this capture and the ones after it untried. They are not put
                // in `failed`; the message names the position where the batch stopped.
                return;
            }
        }
        const std::string label = "Recovering " + captureOrdinal(index, total);
        helper.progress(label);
        recoverOneOfBatch(helper, ids[index - 1], label, tally);
    }
    helper.emit(true, recoverAllMessage(tally), recoverAllDetails(tally));
}

void emitMeetingStrandedSaveAll(const KivControlHelper& helper) {
    const json list = meetingOrphansBody(helper);
    std::vector<std::string> ids;
    for (const json& element : objectArrayMember(&list, "stranded")) {
        auto row = strandedItemProjection(element);
        // The projection has already settled `canSave`: the server's value if it sent one,
        // otherwise whether the capture has chunks.
        if (row && (*row)["canSave"] == true) ids.push_back((*row)["sessionId"].get<std::string>());
    }
    if (ids.empty()) {
        helper.emit(true, "No still-live captures", {{"saved", 0}, {"failed", json::array()}});
        return;
    }
    std::int64_t saved = 0;
    std::vector<std::string> failed;
    for (std::size_t index = 1; index <= ids.size(); ++index) {
        const std::string& id = ids[index - 1];
        helper.progress("Saving " + captureOrdinal(index, ids.size()));
        try {
            const CaptureCallResult result = postMeetingSave(helper, id);
            // An already saved capture counts as saved here, whereas recovering a batch puts it
            // under `skipped`.
            if (captureSaved(result) || captureAlreadySaved(result)) {
                ++saved;
            } else {
                failed.push_back(id);
            }
        } catch (const HelperError&) {
            // A call that throws costs only this id, and the loop goes on with the next one.
            failed.push_back(id);
        }
    }
    helper.emit(true, strandedSaveAllMessage(saved, failed.size()), {{"saved", saved}, {"failed", failed}});
}
