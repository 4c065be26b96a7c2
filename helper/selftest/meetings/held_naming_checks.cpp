// The pure rules behind the held-voice commands: the summary line of the held groups, whether a
// server offers naming by preview, what a preview and an apply request carry, what a naming answer
// keeps for every status, and the sentence naming the server version the routes need.

#include <nlohmann/json.hpp>
#include <string>

#include "meetings/audio/held_voice_groups.h"
#include "meetings/audio/held_voice_naming.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

using nlohmann::json;

// Covers the summary line first, then the capability test, the request body and the answer's
// details, in the order a naming request would need them. Everything works on fixed values, with
// no server involved.
void heldGroupSummaryAndNamingChecks(SelfTestRun& run) {
    // The three counts stand in the order the summary function takes them, so swapping two fields
    // would mislabel the numbers.
    struct SummaryCase {
        const char* message;
        std::int64_t groups, loose, pending;
        const char* summary;
    };
    // Zero parts are left out of the line: 0 groups, 0 loose and 12 pending gives only "12 still
    // being read". The sentence for an empty window appears only when all three are zero.
    const SummaryCase summaryCases[] = {
        {"held-groups summary names voices and loose samples", 3, 7, 0, "3 voices \u00b7 7 loose samples"},
        {"held-groups summary for an empty window", 0, 0, 0, "No unrecognized audio is being held."},
        {"held-groups summary while decodes are pending", 0, 0, 12, "12 still being read"},
    };
    for (const SummaryCase& summaryCase : summaryCases) {
        const std::string message = summaryCase.message;
        run.expect(
            [&] {
                return heldGroupsSummary(summaryCase.groups, summaryCase.loose, summaryCase.pending) ==
                       summaryCase.summary;
            },
            message);
    }

    {
        const std::string message = "held naming explicit capabilities accepted";
        const json capabilities =
            json::parse(R"({"namingCapabilities":{"version":1,"preview":true,"apply":true,"undo":true}})");
        // Version 1 with preview, apply and undo all true is the full set; the two checks below
        // take parts away from it.
        run.expect([&] { return heldNamingSupported(capabilities); }, message);
    }
    {
        const std::string message = "old grouping server cannot receive preview POST";
        // A server that says nothing about naming counts as one that does not support it.
        run.expect([&] { return !heldNamingSupported(json::object()); }, message);
    }
    {
        const std::string message = "missing undo disables naming";
        // Preview and apply are both offered here, but a naming that could not be taken back must
        // not be started.
        run.expect(
            [&] {
                return !heldNamingSupported(
                    json::parse(R"({"namingCapabilities":{"version":1,"preview":true,"apply":true}})"));
            },
            message);
    }

    // Holds two letters outside ASCII, written as escapes so the text does not depend on the
    // source file's encoding.
    const std::string personName = "Ana N\u00fa\u00f1ez";
    const std::string initials = "AB";
    const std::string previewHash(64, 'a');
    {
        const std::string message = "preview strips confirmation; legacy enroll alias stays read-only";
        const json members = json::parse(R"([{"sessionId":"meeting_1","chunkIndex":7}])");
        // The fourth argument is false, which asks for a preview, while the fifth passes a
        // confirmation. The body must drop that confirmation, so a preview cannot be taken for an
        // apply. It is built outside the check's lambda, so an exception here would not be caught
        // as a failed check by the lambda's result.
        const json body = heldNamingPayload(personName, members, std::nullopt, false, true, true, true);
        run.expect([&] { return !body.contains("confirm") && !body.contains("previewHash"); }, message);
    }
    {
        const std::string message = "apply without preview hash refused before network";
        run.expect(
            [&] {
                // Apply and confirmation are both set and only the hash is missing. The payload
                // builder gives no usable result, so there is no body to send. The empty member
                // list is not the reason, since the complete apply below uses one too.
                return !resultOf(
                    [&] { return heldNamingPayload(initials, json::array(), std::nullopt, true, true, false, false); });
            },
            message);
    }
    {
        const std::string message = "apply requires explicit confirm";
        run.expect(
            [&] {
                // The reverse case: the hash from a preview is there, but the confirmation is
                // false. A hash alone does not count as consent.
                return !resultOf(
                    [&] { return heldNamingPayload(initials, json::array(), previewHash, true, false, false, false); });
            },
            message);
    }
    {
        const std::string message = "owner and listen acknowledgments preserved";
        // With hash, confirmation and both acknowledgments given, the builder must return a body
        // that carries all three flags as true.
        const json body = heldNamingPayload(initials, json::array(), previewHash, true, true, true, true);
        run.expect(
            [&] {
                return booleanEntryIs(body, "ownerAck", true) && booleanEntryIs(body, "listened", true) &&
                       booleanEntryIs(body, "confirm", true);
            },
            message);
    }

    // The audio behind the named samples is gone by now; only the outcome and the undo handle matter.
    const json namingAnswer = json::parse(R"({"kind":"applied","undoHandle":"batch-after-audio-delete",
        "meetings":[{"sessionId":"m","status":"failed","playback":[{"sessionId":"m","chunkIndex":7,"position":3}]}]})");
    // Success and failure statuses get the same answer body, and each must keep it. Dropping the
    // body on a 409 or 503 would lose the undo handle of a naming that was already applied.
    for (const int status : {200, 400, 409, 422, 503}) {
        const std::string message =
            "naming status " + std::to_string(status) + " preserves outcome and undo after audio deletion";
        const json details = heldNamingDetails(status, namingAnswer);
        run.expect(
            [&] {
                // The pointer leads into the details object, which outlives the lambda's use of
                // it. The single meeting must survive although its own status is "failed".
                const json* meetings = anyMember(&details, "meetings");
                return integerEntryIs(details, "httpStatus", status) &&
                       textEntryIs(details, "undoHandle", "batch-after-audio-delete") && meetings &&
                       isObjectArray(meetings) && meetings->size() == 1;
            },
            message);
    }

    {
        const std::string message = "a held-groups 404 names the route's own requirement";
        run.expect(
            [&] {
                // The caller's words complete the sentence after "to", so they have to start with
                // a verb and carry no full stop.
                return heldGroupsUpdateMessage("group held voices") ==
                       "Update the Kiv server to 6.46.0 or newer to group held voices.";
            },
            message);
    }
}
