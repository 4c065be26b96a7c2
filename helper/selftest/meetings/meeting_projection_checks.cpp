// How the server's meeting objects become the rows of the meeting replies: the list row carries
// month, file name, source and the four counts as integers, drops an object without a session id,
// and passes a voice-review block on only when the server sent one; the library row keeps an object
// without a session id under a record id of domain, month and file name, and drops one without a
// file name.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "meetings/library/meeting_rows.h"
#include "json/meeting_score.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

using nlohmann::json;

// Projects one full meeting object and tests the resulting row entry by entry, then repeats this
// with a voice-review block added and with a library meeting that has no session id. Objects
// lacking the one field that each projection requires must give no row.
void meetingRowAndLibraryProjectionChecks(SelfTestRun& run) {
    // The four counts are all different, 4, 2, 1 and 3, so a projection that mixes up two of them
    // is caught.
    const json meeting = json::parse(R"json({"sessionId":"meeting_1","title":"Standoff (G2)","date":"2026-08-06",
        "domain":"personal","duration":"8 minutes","month":"2026-08","filename":"2026-08-06_Standoff_(G2).md",
        "source":"G2 Glasses","topicCount":4,"decisionCount":2,"actionCount":1,"attendeeCount":3})json");
    const std::optional<json> row = meetingRowProjection(meeting);
    // A dropped row becomes a JSON null here, so the entry checks below have a value to look at
    // instead of an empty optional. The reference keeps the temporary alive until the function
    // ends.
    const json& projected = row ? *row : json(nullptr);
    {
        const std::string message = "projection carries month";
        run.expect([&] { return textEntryIs(projected, "month", "2026-08"); }, message);
    }
    {
        const std::string message = "projection carries filename";
        run.expect([&] { return textEntryIs(projected, "filename", "2026-08-06_Standoff_(G2).md"); }, message);
    }
    // Pairs a key with its expected count and its own message, so a failure names the count that
    // went wrong.
    struct CountCase {
        const char* message;
        const char* key;
        std::int64_t count;
    };
    const CountCase countCases[] = {
        {"projection carries topicCount as a number", "topicCount", 4},
        {"projection carries decisionCount", "decisionCount", 2},
        {"projection carries actionCount", "actionCount", 1},
        {"projection carries attendeeCount", "attendeeCount", 3},
    };
    // The comparison is with an integer entry, so a count passed on as text is not what these
    // cases ask for.
    for (const CountCase& countCase : countCases) {
        const std::string message = countCase.message;
        run.expect([&] { return integerEntryIs(projected, countCase.key, countCase.count); }, message);
    }
    {
        const std::string message = "count accepts a number";
        run.expect(
            [&] {
                // The count is passed by pointer, which lets the same function take a number, a
                // text or no member at all.
                const json number = 7;
                return meetingCount(&number) == 7;
            },
            message);
    }
    {
        const std::string message = "count accepts a numeric string";
        run.expect(
            [&] {
                // The text "7" has to be converted to the number 7, not refused or counted as
                // zero.
                const json numericText = "7";
                return meetingCount(&numericText) == 7;
            },
            message);
    }
    {
        const std::string message = "count defaults to zero";
        // A null pointer stands for a member the server did not send.
        run.expect([&] { return meetingCount(nullptr) == 0; }, message);
    }
    {
        const std::string message = "projection carries source";
        run.expect([&] { return textEntryIs(projected, "source", "G2 Glasses"); }, message);
    }
    {
        const std::string message = "projection drops a row with no sessionId";
        // The object has a title but no session id, and the title alone must not be enough for a
        // list row.
        run.expect([&] { return !meetingRowProjection({{"title", "no session"}}); }, message);
    }

    // Works on a copy, so the original meeting stays without a voice-review block for the omission
    // case below.
    json reviewed = meeting;
    reviewed["voiceReview"] = json::parse(R"({"voices":4,"unattributedVoices":2,"namedVoices":2,"humanTouched":true})");
    const std::optional<json> reviewedRow = meetingRowProjection(reviewed);
    // The member pointer leads into the projected row, so that row has to stay alive while the
    // pointer is used.
    const json* voiceReview = reviewedRow ? objectMember(&*reviewedRow, "voiceReview") : nullptr;
    // A missing block also becomes a JSON null, so the two checks below can run without a pointer
    // test.
    const json& block = voiceReview ? *voiceReview : json(nullptr);
    {
        const std::string message = "projection carries unnamed count";
        run.expect([&] { return integerEntryIs(block, "unattributedVoices", 2); }, message);
    }
    {
        const std::string message = "projection carries humanTouched";
        run.expect([&] { return booleanEntryIs(block, "humanTouched", true); }, message);
    }
    {
        const std::string message = "older servers omit voiceReview rather than sending zeros";
        run.expect(
            [&] {
                // Projects the original again, without the block. The key itself must be absent,
                // since a block of zeros would read as a finished review with no voices.
                const std::optional<json> fresh = meetingRowProjection(meeting);
                return !fresh || !fresh->contains("voiceReview");
            },
            message);
    }

    // Kept in a variable because the file name is both an input and the last part of the expected
    // record id.
    const std::string libraryFile = "2026-08-12_Recorda_Import.md";
    // This object has every field the record id is built from, but no session id, which the list
    // projection would not accept.
    const json libraryMeeting = {{"title", "Recorda Import"}, {"date", "2026-08-12"}, {"domain", "loam"},
                                 {"month", "2026-08"},        {"filename", libraryFile}, {"duration", "16 minutes"},
                                 {"source", "Recorda"}};
    const std::optional<json> libraryRow = libraryMeetingProjection(libraryMeeting);
    const json& library = libraryRow ? *libraryRow : json(nullptr);
    {
        const std::string message = "library projection keeps a row with no sessionId";
        // Domain, month and file name are joined with colons, giving
        // loam:2026-08:2026-08-12_Recorda_Import.md.
        run.expect([&] { return textEntryIs(library, "recordId", "loam:2026-08:" + libraryFile); }, message);
    }
    {
        const std::string message = "library sessionId stays empty";
        run.expect([&] { return textEntryIs(library, "sessionId", ""); }, message);
    }
    {
        const std::string message = "library projection drops a row with no filename";
        // The month is present but the file name is not, so the record id would lack the part that
        // tells meetings of one month apart.
        run.expect([&] { return !libraryMeetingProjection({{"title", "no file"}, {"month", "2026-08"}}); }, message);
    }
}
