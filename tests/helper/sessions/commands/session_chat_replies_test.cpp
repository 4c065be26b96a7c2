// Each chat command's reply table, row by row, for answers built in the test: no answer at all,
// 401 and 403, 404 with and without a reason, bodies that are no JSON object, and the server's
// ordinary answers. The commands' runs against the fake server are in session_chat_commands_test.

#include <gtest/gtest.h>

#include "sessions/commands/chat/session_chat_attach_commands.h"
#include "sessions/commands/chat/session_chat_fork_command.h"
#include "sessions/commands/chat/session_chat_queue_command.h"
#include "sessions/commands/chat/session_chat_queued_commands.h"
#include "sessions/commands/chat/session_chat_send_command.h"
#include "sessions/commands/chat/session_chat_turn_commands.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;
using ChatAnswer = std::optional<HTTPResponse>;

// An answer as the loopback client hands it back: the body kept only when it is a JSON object.
ChatAnswer chatAnswer(int status, const json& body = json::object()) {
    HTTPResponse response;
    response.status = status;
    // The raw text is filled in for every body, so an array body still reaches the reply functions
    // as text and shows up in failure messages.
    response.data = body.dump();
    // For json::array() this leaves the parsed body unset, which is how the rows with an array get
    // the same treatment as an answer that is not JSON.
    if (body.is_object()) response.body = body;
    return response;
}

// The text is not parsed here, even when it happens to be valid JSON such as "[]", so the parsed
// body stays unset and the reply function sees a status with unreadable content.
ChatAnswer chatTextAnswer(int status, const std::string& text) {
    HTTPResponse response;
    response.status = status;
    response.data = text;
    return response;
}

// Stands for a request that got no response at all. Most reply functions turn it into the error
// "Server stopped"; the turn poll reads it as still pending.
const ChatAnswer kNoChatAnswer = std::nullopt;

// A row expects either a thrown sentence or a reply. With an error set, message and details are
// ignored. A null details checks the message alone, which suits rows whose details are covered by
// another row or by separate assertions.
struct ChatReplyCase {
    ChatAnswer answer;
    std::string error;  // the thrown sentence, "" for a reply
    std::string message;
    json details;       // checked whole when not null
};

// Runs a reply function over a table. It takes the callable as a template parameter so that both
// plain functions and lambdas that bind extra arguments fit, as long as they accept one answer.
// Each row first compares the thrown text, then the message, then the details. The checks are
// EXPECT, so one bad row does not hide the rows after it.
template <typename Reply>
void expectChatReplies(const std::vector<ChatReplyCase>& cases, Reply reply) {
    for (const ChatReplyCase& expected : cases) {
        // Labels a failure with the status and raw text, because the rows have no names. The test
        // on answer comes first since there is nothing to dereference when no answer came.
        const std::string where = expected.answer ? std::to_string(expected.answer->status) + " " +
                                                        expected.answer->data.value_or("")
                                                  : "no answer";
        // A fresh reply for each row, so a value left by the previous row cannot satisfy this one.
        SessionChatReply got;
        EXPECT_EQ(helperErrorOf([&] { got = reply(expected.answer); }), expected.error) << where;
        if (!expected.error.empty()) continue;
        EXPECT_EQ(got.message, expected.message) << where;
        // The comparison covers the whole object, so an extra key fails a row just as a missing
        // one does. Numbers compare by value in nlohmann::json, so 5 and 5.0 are equal here and a
        // change of number type would go unnoticed.
        if (!expected.details.is_null()) {
            EXPECT_EQ(got.details, expected.details) << where;
        }
    }
}

// Rows that must hold before a reply function looks at the body. The 401 row carries attached:
// true to show that the status wins over what the body claims. The tables copy these rows and
// append their own, except the one for turn polls, where no answer has another meaning.
const std::vector<ChatReplyCase> kRefusedBeforeReading{
    {kNoChatAnswer, "Server stopped", "", nullptr},
    {chatAnswer(401, {{"attached", true}}), "Unauthorized", "", nullptr},
    {chatAnswer(403), "Unauthorized", "", nullptr},
};

// Any JSON object with status 200 is a verdict, even an empty one. Fields that are missing or of
// the wrong type fall back instead of being converted: attachable "yes" becomes false and
// ownerCount "2" becomes 0. A 404 means the route is absent whether or not it gives a reason.
// Other failures put the status in the sentence, and so does a 200 whose body is not an object,
// which gives the odd-looking "failed (200)".
TEST(SessionChatReplies, AttachabilityReportsAVerdictOrNamesTheStatus) {
    std::vector<ChatReplyCase> cases = kRefusedBeforeReading;
    cases.insert(cases.end(), {
        {chatAnswer(200), "", "Attachability ready",
         {{"state", "verdict"}, {"attachable", false}, {"reason", ""}, {"reasonCopy", ""}, {"ownerCount", 0}}},
        {chatAnswer(200, {{"attachable", true}, {"reason", "owned"}, {"reasonCopy", "Open in Terminal"}, {"ownerCount", 2}}),
         "", "Attachability ready",
         {{"state", "verdict"}, {"attachable", true}, {"reason", "owned"}, {"reasonCopy", "Open in Terminal"},
          {"ownerCount", 2}}},
        {chatAnswer(200, {{"attachable", "yes"}, {"ownerCount", "2"}}), "", "Attachability ready",
         {{"state", "verdict"}, {"attachable", false}, {"reason", ""}, {"reasonCopy", ""}, {"ownerCount", 0}}},
        {chatAnswer(404, {{"reason", "x"}}), "", "Continue is not available on this server", {{"state", "route_absent"}}},
        {chatTextAnswer(404, "Not Found"), "", "Continue is not available on this server", {{"state", "route_absent"}}},
        {chatAnswer(500), "Attachability check failed (500)", "", nullptr},
        {chatTextAnswer(200, "<html>"), "Attachability check failed (200)", "", nullptr},
        {chatAnswer(200, json::array()), "Attachability check failed (200)", "", nullptr},
    });
    expectChatReplies(cases, sessionChatAttachabilityReply);
}

// Two things are needed to bind: status 201 and attached being the boolean true. The same full
// binding with a 200 is refused, and so is a 201 with the string "true". A 404 is decided before
// the body is read and means disabled, even with a reason. On other statuses a body that is not a
// JSON object, such as the cut-off one with a 201, throws instead of being reported as a refusal.
TEST(SessionChatReplies, AttachBindsOnlyOnA201SayingSo) {
    // The fields come from two levels: expiresAt is read from the nested binding object, the rest
    // from the top level.
    const json binding{{"attached", true}, {"bindingId", "bind-1"}, {"epoch", 4}, {"boundTo", "pty:7"},
                       {"revision", "r9"}, {"binding", {{"expiresAt", 1787000000000.5}}}};
    // Without the nested object the reply still counts as attached, and expiresAt falls back to
    // 0.0.
    json withoutNested = binding;
    withoutNested.erase("binding");
    // The nested bindingId "inner" and epoch 9 must not be picked up: the row expects "" and 0 for
    // them, while the nested expiresAt 5 is used.
    const json nestedOnly{{"attached", true}, {"binding", {{"bindingId", "inner"}, {"epoch", 9}, {"expiresAt", 5}}}};
    std::vector<ChatReplyCase> cases = kRefusedBeforeReading;
    cases.insert(cases.end(), {
        {chatAnswer(201, binding), "", "Attached",
         {{"state", "attached"}, {"bindingId", "bind-1"}, {"epoch", 4}, {"boundTo", "pty:7"}, {"revision", "r9"},
          {"expiresAt", 1787000000000.5}}},
        {chatAnswer(201, withoutNested), "", "Attached",
         {{"state", "attached"}, {"bindingId", "bind-1"}, {"epoch", 4}, {"boundTo", "pty:7"}, {"revision", "r9"},
          {"expiresAt", 0.0}}},
        {chatAnswer(201, nestedOnly), "", "Attached",
         {{"state", "attached"}, {"bindingId", ""}, {"epoch", 0}, {"boundTo", ""}, {"revision", ""},
          {"expiresAt", 5.0}}},
        {chatAnswer(200, binding), "", "Attach refused", {{"state", "refused"}, {"reason", ""}, {"reasonCopy", ""}}},
        {chatAnswer(201, {{"attached", false}, {"reason", "owned_elsewhere"}, {"reasonCopy", "Close it first."}}), "",
         "Attach refused", {{"state", "refused"}, {"reason", "owned_elsewhere"}, {"reasonCopy", "Close it first."}}},
        {chatAnswer(201, {{"attached", "true"}}), "", "Attach refused", nullptr},
        {chatAnswer(423, {{"reason", "native_thread_working"}}), "", "Attach refused",
         {{"state", "refused"}, {"reason", "native_thread_working"}, {"reasonCopy", ""}}},
        {chatAnswer(503, json::object()), "", "Attach refused", nullptr},
        {chatAnswer(404, {{"reason", "binding_expired"}}), "", "Continue agent threads is off", {{"state", "disabled"}}},
        {chatTextAnswer(404, "Not Found"), "", "Continue agent threads is off", {{"state", "disabled"}}},
        {chatTextAnswer(409, "busy"), "Server stopped", "", nullptr},
        {chatTextAnswer(201, "{\"attached\":"), "Server stopped", "", nullptr},
    });
    expectChatReplies(cases, sessionChatAttachReply);
}

// A 202 is queued, and a 200 counts as recorded if its outcome is completed, ambiguous or refused.
// A 200 with outcome "queued" is none of these and falls through to a refusal with empty fields.
// The 404 splits on its reason: without one the feature is off, with one such as "binding_expired"
// it is an ordinary refusal. Apart from a 404, text that is not JSON throws, even with a 202,
// since nothing in it confirms the turn.
TEST(SessionChatReplies, SendTellsQueuedSettledRefusedAndDisabledApart) {
    // The id the command itself sent. It fills clientTurnId when the 202 does not echo one; an
    // echoed id takes precedence.
    const std::string option = "TURN-0001";
    // The refusal with every field at its fallback. It also serves the row with changed "true" and
    // retryable 1, because neither is a JSON boolean and both must read as false.
    const json refusedNothing{{"state", "refused"}, {"reason", ""},       {"reasonCopy", ""},
                              {"changed", false},   {"revision", ""},     {"retryable", false}};
    std::vector<ChatReplyCase> cases = kRefusedBeforeReading;
    cases.insert(cases.end(), {
        {chatAnswer(202, {{"clientTurnId", "server-echo"}}), "", "Sent", {{"state", "queued"}, {"clientTurnId", "server-echo"}}},
        {chatAnswer(202), "", "Sent", {{"state", "queued"}, {"clientTurnId", option}}},
        {chatAnswer(200, {{"outcome", "completed"}, {"via", "live_session"}, {"reason", "r"}, {"reasonCopy", "c"}}), "",
         "Already recorded", {{"state", "completed"}, {"reason", "r"}, {"reasonCopy", "c"}, {"via", "live_session"}}},
        {chatAnswer(200, {{"outcome", "ambiguous"}}), "", "Already recorded",
         {{"state", "ambiguous"}, {"reason", ""}, {"reasonCopy", ""}, {"via", ""}}},
        {chatAnswer(200, {{"outcome", "refused"}}), "", "Already recorded", nullptr},
        {chatAnswer(200, {{"outcome", "queued"}}), "", "Turn refused", refusedNothing},
        {chatAnswer(404), "", "Continue agent threads is off", {{"state", "disabled"}}},
        {chatTextAnswer(404, "Not Found"), "", "Continue agent threads is off", {{"state", "disabled"}}},
        {chatAnswer(404, {{"reason", "binding_expired"}}), "", "Turn refused",
         {{"state", "refused"}, {"reason", "binding_expired"}, {"reasonCopy", ""}, {"changed", false}, {"revision", ""},
          {"retryable", false}}},
        {chatAnswer(409, {{"reason", "native_thread_working"}, {"changed", true}, {"revision", "r2"}, {"retryable", true},
                          {"reasonCopy", "Busy."}}),
         "", "Turn refused",
         {{"state", "refused"}, {"reason", "native_thread_working"}, {"reasonCopy", "Busy."}, {"changed", true},
          {"revision", "r2"}, {"retryable", true}}},
        {chatAnswer(409, {{"changed", "true"}, {"retryable", 1}}), "", "Turn refused", refusedNothing},
        {chatAnswer(500, {{"reason", "internal"}}), "", "Turn refused", nullptr},
        {chatTextAnswer(500, "<html>oops</html>"), "Server stopped", "", nullptr},
        {chatTextAnswer(202, "accepted"), "Server stopped", "", nullptr},
    });
    // The table runner passes one argument, so the lambda supplies the sent id as the second.
    expectChatReplies(cases, [&](const ChatAnswer& answer) { return sessionChatSendReply(answer, option); });
}

// Here the 202 is enough by itself: an unreadable body still means parked, with the sent id,
// position 0 and nothing to wait on, where the send reply would throw. On a 409 either the error
// "thread_free" or the hint "send_now" says the thread is free. A refusal takes its reason from
// error first, then from reason, then the word "refused", so "duplicate_turn" beats "ignored". A
// 404 wins over any error word, and a 200 or 5xx is no usable answer and throws.
TEST(SessionChatReplies, QueueParksRefusesOrSaysTheServerCannotAnswer) {
    const std::string option = "QUEUE-0001";
    std::vector<ChatReplyCase> cases = kRefusedBeforeReading;
    cases.insert(cases.end(), {
        {chatAnswer(202, {{"position", 2}, {"waitingOn", "turn-7"}}), "", "Queued",
         {{"state", "parked"}, {"clientTurnId", option}, {"position", 2}, {"waitingOn", "turn-7"}}},
        {chatAnswer(202, {{"clientTurnId", "echo"}, {"position", "2"}}), "", "Queued",
         {{"state", "parked"}, {"clientTurnId", "echo"}, {"position", 0}, {"waitingOn", ""}}},
        {chatTextAnswer(202, "queued"), "", "Queued",
         {{"state", "parked"}, {"clientTurnId", option}, {"position", 0}, {"waitingOn", ""}}},
        {chatAnswer(409, {{"error", "thread_free"}}), "", "Thread is free", {{"state", "thread_free"}}},
        {chatAnswer(409, {{"hint", "send_now"}}), "", "Thread is free", {{"state", "thread_free"}}},
        {chatAnswer(409, {{"error", "duplicate_turn"}, {"reason", "ignored"}, {"queueable", true}}), "", "Queue refused",
         {{"state", "refused"}, {"reason", "duplicate_turn"}, {"queueable", true}}},
        {chatAnswer(423, {{"reason", "unsupported_provider"}}), "", "Queue refused",
         {{"state", "refused"}, {"reason", "unsupported_provider"}, {"queueable", false}}},
        {chatAnswer(400), "", "Queue refused", {{"state", "refused"}, {"reason", "refused"}, {"queueable", false}}},
        {chatTextAnswer(409, "conflict"), "", "Queue refused",
         {{"state", "refused"}, {"reason", "refused"}, {"queueable", false}}},
        {chatAnswer(404, {{"error", "thread_free"}}), "", "Queue not available", {{"state", "route_absent"}}},
        {chatTextAnswer(404, "Not Found"), "", "Queue not available", {{"state", "route_absent"}}},
        {chatAnswer(503, {{"error", "duplicate_turn"}}), "Server stopped", "", nullptr},
        {chatTextAnswer(500, "oops"), "Server stopped", "", nullptr},
        {chatAnswer(200), "Server stopped", "", nullptr},
    });
    expectChatReplies(cases, [&](const ChatAnswer& answer) { return sessionChatQueueReply(answer, option); });
}

// A row without an id is left out and the count in the message follows what remains, so three
// entries give "2 queued". An entry that is not an object is treated more strictly: "stray"
// empties the list, including the good row beside it. A turns value that is not an array, or a
// body that is not an object, also lists nothing. The route_absent reply still carries an empty
// turns array, so readers of that key find one in both states.
TEST(SessionChatReplies, QueuedListsTheServersTurnsInOrderDroppingRowsWithoutAnId) {
    // Has no status, so the reply must supply "waiting" for it, as the last assertion below
    // checks.
    const json first{{"clientTurnId", "first-0001"}, {"position", 0}};
    const json second{{"clientTurnId", "second-001"}, {"position", 1}, {"status", "delivering"}};
    std::vector<ChatReplyCase> cases = kRefusedBeforeReading;
    cases.insert(cases.end(), {
        {chatAnswer(200, {{"turns", {first, {{"status", "waiting"}}, second}}}), "", "2 queued", nullptr},
        {chatAnswer(200), "", "0 queued", {{"state", "listed"}, {"turns", json::array()}}},
        {chatAnswer(200, {{"turns", {first, "stray"}}}), "", "0 queued", {{"state", "listed"}, {"turns", json::array()}}},
        {chatAnswer(200, {{"turns", first}}), "", "0 queued", {{"state", "listed"}, {"turns", json::array()}}},
        {chatTextAnswer(200, "[]"), "", "0 queued", {{"state", "listed"}, {"turns", json::array()}}},
        {chatAnswer(404, {{"turns", {first}}}), "", "Queue not available", {{"state", "route_absent"}, {"turns", json::array()}}},
        {chatTextAnswer(404, "Not Found"), "", "Queue not available", nullptr},
        {chatAnswer(500, {{"turns", {first}}}), "Server stopped", "", nullptr},
        {chatAnswer(202), "Server stopped", "", nullptr},
    });
    expectChatReplies(cases, sessionChatQueuedReply);

    // The turns are sent with position 1 ahead of position 0 to show that the server's order is
    // kept and nothing sorts by position.
    const json turns = sessionChatQueuedReply(chatAnswer(200, {{"turns", {second, {{"status", "waiting"}}, first}}})).details["turns"];
    // This has to be an ASSERT: the lines below index a const array, and going on with fewer than
    // two rows would read past its end.
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0]["clientTurnId"], "second-001");
    EXPECT_EQ(turns[0]["status"], "delivering");
    EXPECT_EQ(turns[1]["clientTurnId"], "first-0001");
    EXPECT_EQ(turns[1]["status"], "waiting");
}

// Status 200 alone means cancelled, so even the text "ok" counts, with the sent id and an empty
// status. A 500 whose body says "cancelled" must throw, and so must a 202. A 404 is about the turn
// if its error is "unknown_turn"; with any other error, or none, it is about the route. The three
// states that did not cancel share the message "Not cancelled", so a caller has to read state to
// tell them apart.
TEST(SessionChatReplies, CancelTellsItsStateAndNeverCallsAFailureACancellation) {
    const std::string option = "CANCEL-001";
    std::vector<ChatReplyCase> cases = kRefusedBeforeReading;
    cases.insert(cases.end(), {
        {chatAnswer(200, {{"clientTurnId", "echo"}, {"status", "cancelled"}}), "", "Cancelled",
         {{"state", "cancelled"}, {"clientTurnId", "echo"}, {"status", "cancelled"}}},
        {chatTextAnswer(200, "ok"), "", "Cancelled", {{"state", "cancelled"}, {"clientTurnId", option}, {"status", ""}}},
        {chatAnswer(409, {{"error", "already_delivering"}, {"status", "delivering"}}), "", "Not cancelled",
         {{"state", "already_delivering"}, {"clientTurnId", option}, {"status", "delivering"}}},
        {chatAnswer(404, {{"error", "unknown_turn"}}), "", "Not cancelled",
         {{"state", "unknown_turn"}, {"clientTurnId", option}, {"status", ""}}},
        {chatAnswer(404, {{"error", "missing"}}), "", "Not cancelled",
         {{"state", "route_absent"}, {"clientTurnId", option}, {"status", ""}}},
        {chatTextAnswer(404, "Not Found"), "", "Not cancelled", {{"state", "route_absent"}, {"clientTurnId", option}, {"status", ""}}},
        {chatAnswer(500, {{"status", "cancelled"}}), "Server stopped", "", nullptr},
        {chatAnswer(202), "Server stopped", "", nullptr},
    });
    expectChatReplies(cases, [&](const ChatAnswer& answer) { return sessionChatQueueCancelReply(answer, option); });
}

// A poll is expected to be repeated, so trouble reads as pending and not as an error: no answer, a
// 404, a 503 and an HTML page all give "Still working", with http recording the status, or 0 when
// there was none. A settled outcome counts with status 200 alone; the same body with a 404 stays
// pending. Pending replies keep the reason but blank reasonCopy, so "Not yet." is not passed on.
// Only 401 and 403 throw.
TEST(SessionChatReplies, TurnPollsReadNoAnswerAsPendingAndCarryTheServersStatus) {
    const json settled{{"outcome", "completed"}, {"reason", "delivered"}, {"reasonCopy", "Done."}};
    // Built without kRefusedBeforeReading, because its first row expects "Server stopped" for no
    // answer, while a poll must return pending there.
    const std::vector<ChatReplyCase> cases{
        {chatAnswer(200, settled), "", "Turn completed",
         {{"state", "completed"}, {"reason", "delivered"}, {"reasonCopy", "Done."}, {"http", 200}}},
        {chatAnswer(200, {{"outcome", "refused"}, {"reasonCopy", "No."}}), "", "Turn refused",
         {{"state", "refused"}, {"reason", ""}, {"reasonCopy", "No."}, {"http", 200}}},
        {chatAnswer(200, {{"outcome", "ambiguous"}}), "", "Turn ambiguous",
         {{"state", "ambiguous"}, {"reason", ""}, {"reasonCopy", ""}, {"http", 200}}},
        {chatAnswer(200, {{"outcome", "queued"}, {"reason", "waiting"}, {"reasonCopy", "Not yet."}}), "", "Still working",
         {{"state", "pending"}, {"reason", "waiting"}, {"reasonCopy", ""}, {"http", 200}}},
        {chatAnswer(200, {{"reasonCopy", "Not yet."}}), "", "Still working",
         {{"state", "pending"}, {"reason", ""}, {"reasonCopy", ""}, {"http", 200}}},
        {chatAnswer(404, settled), "", "Still working",
         {{"state", "pending"}, {"reason", "delivered"}, {"reasonCopy", ""}, {"http", 404}}},
        {chatAnswer(503, {{"outcome", "unavailable"}}), "", "Still working",
         {{"state", "pending"}, {"reason", ""}, {"reasonCopy", ""}, {"http", 503}}},
        {chatTextAnswer(500, "<html>"), "", "Still working",
         {{"state", "pending"}, {"reason", ""}, {"reasonCopy", ""}, {"http", 500}}},
        {kNoChatAnswer, "", "Still working", {{"state", "pending"}, {"reason", ""}, {"reasonCopy", ""}, {"http", 0}}},
        {chatAnswer(401), "Unauthorized", "", nullptr},
        {chatAnswer(403, settled), "Unauthorized", "", nullptr},
    };
    expectChatReplies(cases, sessionChatTurnReply);
}

// Apart from 401 and 403 the status plays no part: a 500 with text in latest_reply is still "Reply
// ready". The text is passed on untrimmed, with its leading spaces and final newline. An empty
// string, a number or an unreadable body all end as "empty" and not as an error, so a failed
// request and a thread without a reply look the same here.
TEST(SessionChatReplies, LatestReplyIsTheServersTextWhateverTheStatus) {
    std::vector<ChatReplyCase> cases = kRefusedBeforeReading;
    cases.insert(cases.end(), {
        {chatAnswer(200, {{"latest_reply", "  All done.\n"}}), "", "Reply ready",
         {{"state", "reply"}, {"reply", "  All done.\n"}}},
        {chatAnswer(500, {{"latest_reply", "Still here"}}), "", "Reply ready", {{"state", "reply"}, {"reply", "Still here"}}},
        {chatAnswer(200, {{"latest_reply", 42}}), "", "No reply on record yet", {{"state", "empty"}, {"reply", ""}}},
        {chatAnswer(200, {{"latest_reply", ""}}), "", "No reply on record yet", {{"state", "empty"}, {"reply", ""}}},
        {chatAnswer(404), "", "No reply on record yet", {{"state", "empty"}, {"reply", ""}}},
        {chatTextAnswer(200, "reply"), "", "No reply on record yet", {{"state", "empty"}, {"reply", ""}}},
    });
    expectChatReplies(cases, sessionChatLatestReply);
}

// A fork needs forked to be the boolean true, and both 200 and 201 are accepted; the string "true"
// is a refusal. Refusals default retryable to true and orphanPossible to false, whereas a refused
// send defaults retryable to false. A 404 without a reason means the route is absent, one with a
// reason is a refusal, and unreadable text on other statuses throws. A forkRef that resolves to
// nothing is still reported as given, with forkSession null.
TEST(SessionChatReplies, ForkReportsTheChildRefusalsAndAMissingRoute) {
    TempHome home;
    // Builds a one-argument reply function for a provider. The inner lambda copies provider,
    // because the parameter may refer to a temporary string made from a literal, while home is a
    // local of the test and can be held by reference.
    const auto fork = [&](const std::string& provider) {
        return [&, provider](const ChatAnswer& answer) { return sessionChatForkReply(answer, provider, home.path()); };
    };
    std::vector<ChatReplyCase> cases = kRefusedBeforeReading;
    cases.insert(cases.end(), {
        {chatAnswer(200, {{"forked", true}, {"forkRef", "not-a-reference"}, {"reasonCopy", "Copied."},
                          {"sourceIntegrity", "intact"}}),
         "", "Forked",
         {{"state", "forked"}, {"forkRef", "not-a-reference"}, {"forkSession", nullptr}, {"reasonCopy", "Copied."},
          {"sourceIntegrity", "intact"}}},
        {chatAnswer(201, {{"forked", true}}), "", "Forked",
         {{"state", "forked"}, {"forkRef", ""}, {"forkSession", nullptr}, {"reasonCopy", ""}, {"sourceIntegrity", ""}}},
        {chatAnswer(500), "", "Fork refused",
         {{"state", "refused"}, {"reason", ""}, {"reasonCopy", ""}, {"orphanPossible", false}, {"retryable", true}}},
        {chatAnswer(200, {{"forked", "true"}, {"reason", "copy_failed"}, {"orphanPossible", true}, {"retryable", false},
                          {"reasonCopy", "Try again."}}),
         "", "Fork refused",
         {{"state", "refused"}, {"reason", "copy_failed"}, {"reasonCopy", "Try again."}, {"orphanPossible", true},
          {"retryable", false}}},
        {chatAnswer(404), "", "Fork is not available on this server", {{"state", "route_absent"}}},
        {chatTextAnswer(404, "Not Found"), "", "Fork is not available on this server", {{"state", "route_absent"}}},
        {chatAnswer(404, {{"reason", "unknown_thread"}}), "", "Fork refused",
         {{"state", "refused"}, {"reason", "unknown_thread"}, {"reasonCopy", ""}, {"orphanPossible", false},
          {"retryable", true}}},
        {chatTextAnswer(200, "forked"), "Server stopped", "", nullptr},
        {chatTextAnswer(500, "<html>"), "Server stopped", "", nullptr},
    });
    // The temporary home holds no transcripts set up by this test, so forkSession is expected to
    // be null in each forked row.
    expectChatReplies(cases, fork("claude"));
    // Only Claude Code and Codex transcripts are looked for.
    expectChatReplies({{chatAnswer(200, {{"forked", true}, {"forkRef", std::string(32, 'a')}}), "", "Forked",
                        {{"state", "forked"}, {"forkRef", std::string(32, 'a')}, {"forkSession", nullptr},
                         {"reasonCopy", ""}, {"sourceIntegrity", ""}}}},
                      fork("cursor"));
}

}  // namespace
