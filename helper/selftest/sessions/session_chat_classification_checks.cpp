/*
 * Checks the rules that turn HTTP replies about a session chat turn into a few plain words, and
 * the shaping and validation of the data around them. Polling, queueing and cancelling each have a
 * classifier that takes an optional status plus optional text from the reply, where a missing
 * status stands for a server that did not answer. The recurring concern is that an unclear reply
 * must not be mistaken for a final one. The checks run in three independent groups with no state
 * shared between them, so their order does not matter.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/chat/session_chat_rules.h"

namespace {

// A canonical UUID of 36 characters, the length that appears in the expected target key below.
constexpr const char* kSessionChatFixtureId = "1c45222f-038d-460f-9a86-b8ea72c424ea";

// Only a 200 can end a turn, and then only with certain words in its body; every other reply
// leaves the turn pending so that polling goes on.
void turnPollChecks(SelfTestRun& run) {
    run.expect(
        [] {
            // Each part is preceded by its length, 6 for "claude" and 36 for the id, so the key
            // can be split without ambiguity even if a part contained a colon.
            return sessionChatTargetKey("claude", kSessionChatFixtureId) ==
                   "6:claude:36:1c45222f-038d-460f-9a86-b8ea72c424ea";
        },
        "session chat targetKey must be <len>:<provider>:<len>:<threadId>");
    run.expect([] { return classifyTurnPoll(404, std::nullopt) == "pending"; },
               "a 404 poll is a RUNNING turn and must classify pending");
    // The body does have text here, but with a 503 it must not be taken for a turn's status.
    run.expect([] { return classifyTurnPoll(503, "unavailable") == "pending"; },
               "a 503 poll (ledger read threw) must classify pending");
    run.expect([] { return classifyTurnPoll(std::nullopt, std::nullopt) == "pending"; },
               "an unreachable server must classify pending, never failed");
    run.expect([] { return classifyTurnPoll(400, std::nullopt) == "pending"; },
               "an unexpected status must classify pending; wall clock bounds it");
    run.expect([] { return classifyTurnPoll(200, "completed") == "completed"; }, "a 200 completed body is terminal");
    run.expect([] { return classifyTurnPoll(200, "refused") == "refused"; }, "a 200 refused body is terminal");
    run.expect([] { return classifyTurnPoll(200, "ambiguous") == "ambiguous"; }, "a 200 ambiguous body is terminal");
    // The same 200 that ended the turn in the three checks above must not end it here, so the word
    // in the body decides and not the status alone.
    run.expect([] { return classifyTurnPoll(200, "queued") == "pending"; },
               "queued is NOT terminal \u2014 treating it terminal skips the whole turn");
}

// Covers both parking a turn and taking it back. The two classifiers share status codes but not
// meanings: a 409 can be a refusal when queueing and a delivery already under way when cancelling.
void turnQueueChecks(SelfTestRun& run) {
    run.expect(
        [] {
            // Whole sets are compared, so an extra reason fails the check just as a missing one
            // does.
            return sessionChatQueueableReasons() ==
                   std::set<std::string>{"native_thread_working", "native_target_busy"};
        },
        "the queueable set must mirror the server's QUEUEABLE_REFUSALS exactly");
    run.expect([] { return classifySessionChatQueue(202, std::nullopt, std::nullopt) == "parked"; },
               "a 202 is a parked turn");
    // The reason is what separates this 409 from the next one, so a classifier that looked at the
    // status alone would fail one of the two.
    run.expect([] { return classifySessionChatQueue(409, "thread_free", "send_now") == "thread_free"; },
               "409 thread_free means the ordinary send path, now");
    run.expect([] { return classifySessionChatQueue(409, "duplicate_turn", std::nullopt) == "refused"; },
               "any other 409 is a refusal with the server's reason");
    run.expect([] { return classifySessionChatQueue(423, "unsupported_provider", std::nullopt) == "refused"; },
               "a 423 is structural: queueing can never clear it");
    run.expect([] { return classifySessionChatQueue(404, std::nullopt, std::nullopt) == "route_absent"; },
               "a 404 is a server before the queue route, never a refusal");
    run.expect(
        [] {
            // An error reply and no reply at all must give the same answer, since neither says
            // anything about the turn itself.
            return classifySessionChatQueue(503, std::nullopt, std::nullopt) == "unavailable" &&
                   classifySessionChatQueue(std::nullopt, std::nullopt, std::nullopt) == "unavailable";
        },
        "a 5xx or a dead server is unavailable, never a refusal the card would print");
    run.expect([] { return classifySessionChatCancel(200, std::nullopt) == "cancelled"; },
               "a 200 is cancelled, whatever final status rides along");
    run.expect([] { return classifySessionChatCancel(409, "already_delivering") == "already_delivering"; },
               "the adapter holds it: not recallable, and the client must say so");
    run.expect([] { return classifySessionChatCancel(404, "unknown_turn") == "unknown_turn"; },
               "an id the queue never held reads unknown_turn");
    // Compare with the check above: the same 404 means an unknown turn when a reason comes with it
    // and a missing route when none does.
    run.expect([] { return classifySessionChatCancel(404, std::nullopt) == "route_absent"; },
               "a bare 404 is a server before the queue route");
    run.expect([] { return classifySessionChatCancel(503, std::nullopt) == "unavailable"; },
               "a 5xx is unavailable, never a cancellation");
}

void queuedRowAndValidationChecks(SelfTestRun& run) {
    // The position is 0 on purpose: the front of the queue is a real value and must not be treated
    // as missing. The time goes in as an integer and is expected back as a floating-point number.
    const nlohmann::json queued{{"clientTurnId", "abc-123"}, {"status", "waiting"}, {"position", 0},
                                {"queuedAt", 1789690000000}, {"attempts", 0},       {"preview", "Ship it"}};
    const std::optional<nlohmann::json> row = queuedTurnRow(&queued);
    run.expect(
        [&] {
            // An empty result has to stop here, because reading through an empty optional is
            // undefined behaviour.
            if (!row) return false;
            // Looking the key up first lets a missing one fail the check; indexing a const JSON
            // object with an absent key is undefined. The exact comparison below is sound because
            // a double holds whole numbers of this size without rounding.
            const auto queuedAt = row->find("queuedAt");
            return textEntryIs(*row, "clientTurnId", "abc-123") && integerEntryIs(*row, "position", 0) &&
                   textEntryIs(*row, "preview", "Ship it") && queuedAt != row->end() && queuedAt->is_number_float() &&
                   queuedAt->get<double>() == 1789690000000.0;
        },
        "a queued row carries id, position, preview and an epoch-millis queuedAt");
    run.expect(
        [] {
            // The row needs a name of its own because the function takes a pointer to it.
            const nlohmann::json idless{{"status", "waiting"}};
            return !queuedTurnRow(&idless);
        },
        "a row without an id is dropped, not invented");
    // The function returns an error or nothing, so an empty result means the pair is valid.
    run.expect([] { return !sessionChatValidationError("claude", kSessionChatFixtureId); },
               "a bindable provider with a canonical UUID must validate");
    // The id is the valid one from the check above, so only the provider can cause the error.
    run.expect([] { return sessionChatValidationError("ollama", kSessionChatFixtureId).has_value(); },
               "a non-bindable provider must be rejected before the URL is built");
    // These are the first eight characters of the valid id, which shows that a correct beginning
    // is not enough.
    run.expect([] { return sessionChatValidationError("claude", "1c45222f").has_value(); },
               "the 8-char display form of a session id must never validate");
    run.expect([] { return sessionChatValidationError("claude", "../../etc/passwd").has_value(); },
               "a path-shaped id must be rejected before the URL is built");
}

}  // namespace

// Kept outside the unnamed namespace, unlike the three groups it runs, so that other source files
// can call it.
void sessionChatClassificationChecks(SelfTestRun& run) {
    turnPollChecks(run);
    turnQueueChecks(run);
    queuedRowAndValidationChecks(run);
}
