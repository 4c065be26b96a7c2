// The review-audio route a command line names, and the held-voice member lists the voice commands
// accept: which server route the audio comes from, and which member lists are refused before any
// request is made.

#include <optional>
#include <string>

#include "meetings/audio/held_voice_groups.h"
#include "meetings/audio/review_audio_commands.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

// Runs two tables, one of command lines with the route each must give and one of member lists that
// must be refused. The calls go through resultOf, so a refusal reaches the checks as an empty
// result instead of an exception.
void reviewAudioRouteAndHeldMemberChecks(SelfTestRun& run) {
    struct RouteCase {
        const char* message;
        Arguments args;
        const char* route;
    };
    // The option decides both the route and where the number goes: --ext-chunk 5 becomes the query
    // "chunk=5" on the held-audio route, while --chunk 7 becomes the last path segment of the
    // archive route. A held chunk of -1 is left out, which gives the same route as naming the
    // session alone.
    const RouteCase routeCases[] = {
        {"review-audio --ext-chunk asks for one held chunk",
         {"review-audio", "--session", "meeting_1", "--ext-chunk", "5"},
         "/api/voice/ext-audio/meeting_1/sample?chunk=5"},
        {"review-audio --session alone asks for the newest held chunk",
         {"review-audio", "--session", "meeting_1"},
         "/api/voice/ext-audio/meeting_1/sample"},
        {"review-audio --chunk asks the meeting archive",
         {"review-audio", "--session", "meeting_1", "--chunk", "7"},
         "/api/meeting/meeting_1/audio/7"},
        {"a negative --ext-chunk falls back to the newest held chunk",
         {"review-audio", "--session", "meeting_1", "--ext-chunk", "-1"},
         "/api/voice/ext-audio/meeting_1/sample"},
    };
    for (const RouteCase& routeCase : routeCases) {
        const std::string message = routeCase.message;
        const CommandArguments args(routeCase.args);
        // An empty result never equals a route, so a command line that is refused by mistake fails
        // its case.
        run.expect([&] { return resultOf([&] { return reviewAudioRoute(args); }) == routeCase.route; }, message);
    }
    {
        const std::string message = "review-audio without --session or --speaker is refused";
        // A chunk number is given but nothing says whose audio it belongs to, so no route can be
        // built.
        const CommandArguments args({"review-audio", "--ext-chunk", "5"});
        run.expect([&] { return !resultOf([&] { return reviewAudioRoute(args); }); }, message);
    }

    {
        const std::string message = "voice-held --members parses and de-duplicates";
        run.expect(
            [&] {
                // Three members go in and two of them share both session and chunk, so two remain.
                // The last one uses chunk 0, which shows that zero is a valid index while -1 is
                // refused below.
                const auto members = resultOf([] {
                    return heldMembersPayload(
                        R"([{"sessionId":"meeting_1","chunkIndex":5},{"sessionId":"meeting_1","chunkIndex":5},)"
                        R"({"sessionId":"meeting_2","chunkIndex":0}])");
                });
                return members && members->is_array() && members->size() == 2;
            },
            message);
    }
    // The text is optional so that an option left out, std::nullopt, can be tested apart from one
    // given as an empty list, "[]".
    struct RefusedMembers {
        const char* message;
        std::optional<std::string> text;
    };
    const RefusedMembers refusedMembers[] = {
        {"voice-held --members refuses an empty list", "[]"},
        {"voice-held --members is required", std::nullopt},
        {"voice-held --members refuses a negative chunk", R"([{"sessionId":"meeting_1","chunkIndex":-1}])"},
        {"voice-held --members refuses a path-shaped session id", R"([{"sessionId":"../etc","chunkIndex":0}])"},
        {"voice-held --members refuses a member without a session id", R"([{"chunkIndex":0}])"},
    };
    for (const RefusedMembers& refused : refusedMembers) {
        const std::string message = refused.message;
        // Only the refusal itself is checked, not its wording, so the message of each case says
        // which rule was broken.
        run.expect([&] { return !resultOf([&] { return heldMembersPayload(refused.text); }); }, message);
    }
}
