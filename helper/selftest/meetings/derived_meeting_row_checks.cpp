/*
 * Checks how merged, split and ordinary meetings differ once they are turned into rows, and which
 * server answers mean that a route does not exist. The row checks feed records through the field
 * mapping and through the review and library projections, which accept different rows. The route
 * checks pair a status with an optional JSON body, since the status alone does not settle the
 * question.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "meetings/capture/meeting_recorders.h"
#include "meetings/library/meeting_rows.h"
#include "meetings/sync/merge_route.h"
#include "selftest/fixtures/derived_meeting_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

void derivedMeetingRowChecks(SelfTestRun& run) {
    const nlohmann::json merged = meetingRowFields(selfTestMergedMeetingRecord());
    run.expect(
        [&] { return booleanEntryIs(merged, "mutable", false) && textEntryIs(merged, "librarySource", "blended"); },
        "a derived row arrives immutable and says which library it came from");
    // Demands exactly two captures, each a string, so a list cut to its first entry fails, and so
    // does one whose ids were turned into objects.
    run.expect(
        [&] {
            const auto captures = merged.find("g2SessionIds");
            if (captures == merged.end() || !captures->is_array() || captures->size() != 2) return false;
            for (const auto& capture : *captures) {
                if (!capture.is_string()) return false;
            }
            return true;
        },
        "every capture a merged record holds survives, not just the first");

    // An ordinary record carries no "mutable" member, yet its row must say true: the mapping
    // supplies that default. The derived fields get no such default and must be absent, not null
    // or empty.
    const nlohmann::json ordinary = meetingRowFields({{"sessionId", "meeting_1"}, {"title", "T"}});
    for (const std::string key :
         {"derivedKind", "actionId", "g2SessionIds", "sourceSessionId", "pieceIndex", "originDomain", "sources"}) {
        run.expect([&] { return !ordinary.contains(key); }, "an ordinary capture claims nothing about " + key);
    }
    run.expect([&] { return booleanEntryIs(ordinary, "mutable", true); }, "an ordinary capture stays correctable");

    // A piece has no "sessionId" of its own, only the "sourceSessionId" of the recording it was
    // cut from. The two projections below treat that gap differently.
    const nlohmann::json piece{{"title", "Piece 2"},
                               {"month", "2026-09"},
                               {"filename", "2026-09-10_piece_0123456789abcdef.md"},
                               {"domain", "imported"},
                               {"recordId", "blended:0123456789abcdef"},
                               {"librarySource", "blended"},
                               {"derivedKind", "split"},
                               {"sourceSessionId", "meeting_1789_abc"},
                               {"pieceIndex", 2},
                               {"mutable", false}};
    run.expect([&] { return !meetingRowProjection(piece); },
               "the review list keeps its session requirement, so a piece is not offered for speaker review");
    const std::optional<nlohmann::json> pieceRow = libraryMeetingProjection(piece);
    run.expect([&] { return pieceRow && textEntryIs(*pieceRow, "recordId", "blended:0123456789abcdef"); },
               "the library keeps a piece row, identified by its own record id");
    run.expect(
        [&] {
            return pieceRow && integerEntryIs(*pieceRow, "pieceIndex", 2) &&
                   textEntryIs(*pieceRow, "sourceSessionId", "meeting_1789_abc");
        },
        "a piece says which piece it is and what it came out of");
    // This row has no title or record id either; month, filename and domain are enough for the
    // library to keep it. Testing the index for truth instead of presence would lose the 0.
    run.expect(
        [] {
            const auto row = libraryMeetingProjection(
                {{"month", "2026-09"}, {"filename", "a.md"}, {"domain", "imported"}, {"pieceIndex", 0}});
            return row && integerEntryIs(*row, "pieceIndex", 0);
        },
        "piece 0 is a piece; a present zero must not read as absent");
}

void recorderAndMissingRouteChecks(SelfTestRun& run) {
    run.expect(
        [] {
            // Passes on the first match anywhere in the table, so adding or reordering recorders
            // does not disturb it.
            for (const auto& recorder : knownMeetingRecorders) {
                if (std::string(recorder.bundleId) == "ai.fireflies.desktop") return true;
            }
            return false;
        },
        "Fireflies is the recorder this release detects");
    run.expect([] { return isRouteAbsent({404, std::nullopt}); }, "an unmounted route has no JSON to parse");
    run.expect(
        [] {
            return isRouteAbsent({404, nlohmann::json{{"message", "Not Found"}}});
        },
        "a 404 with no error block is still a missing route");
    run.expect(
        [] {
            // Here the 404 comes from a route that exists and answers with its own error code.
            // Reading it as a missing route would tell the user to update a server that is
            // current.
            return !isRouteAbsent(
                {404, nlohmann::json{
                          {"error", {{"code", "suggestion_not_found"}, {"message", "That suggestion is gone."}}}}});
        },
        "a suggestion that is gone must never read as a server that needs updating");
    run.expect(
        [] {
            return !isRouteAbsent(
                {404, nlohmann::json{{"error", {{"code", "action_not_found"}, {"message", "That action is gone."}}}}});
        },
        "neither must an action that is gone");
    // The 409 has no body and the 200 an empty object, neither with an error block, so the status
    // has to be tested as well as the body.
    run.expect(
        [] {
            return !isRouteAbsent({409, std::nullopt}) && !isRouteAbsent({200, nlohmann::json::object()});
        },
        "only a 404 can be a missing route");
}
