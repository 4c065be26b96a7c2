// The rules the chat commands share: which provider and thread id may reach a server path, the
// target key, the words the turn, queue and cancel answers are read as, and the queued-turn row.

#include <gtest/gtest.h>

#include <algorithm>

#include "sessions/commands/chat/session_chat_rules.h"

namespace {

using nlohmann::json;

// Contains the hex letters a to f in lower case, so turning it to capitals below really yields a
// different string.
const std::string kRulesThread = "0c6f8a2e-5b1d-4c3e-9f7a-2d8e4b6c1a90";

// A refusal of nullopt means the pair is accepted, which the comparison keeps apart from an empty
// sentence.
struct ValidationCase {
    std::string provider;
    std::string threadId;
    std::optional<std::string> refusal;
};

// The provider is judged first, so "ollama" with a path as its id gets the provider sentence.
// Nothing is trimmed or folded at this level: "Claude", an id in capitals, and ids with a space, a
// newline or braces around them are refused. Callers have to normalize beforehand, as
// sessionChatIds does for its options. The refusal repeats the provider exactly as it was given.
TEST(SessionChatRules, ValidationRefusesProvidersFirstThenAnythingButACanonicalLowerCaseUUID) {
    const std::string notContinuable = "That session id is not something KIV can continue.";
    std::string upper = kRulesThread;
    // Changes the letters alone, leaving digits and hyphens, so this remains a well-formed UUID
    // that is refused for its case.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    const std::vector<ValidationCase> cases{
        {"claude", kRulesThread, std::nullopt},
        {"codex", kRulesThread, std::nullopt},
        {"cursor", kRulesThread, std::nullopt},
        {"ollama", kRulesThread, "Continue is not available for ollama sessions."},
        {"Claude", kRulesThread, "Continue is not available for Claude sessions."},
        {"ollama", "../../etc/passwd", "Continue is not available for ollama sessions."},
        {"claude", kRulesThread.substr(0, 8), notContinuable},
        {"claude", "../../etc/passwd", notContinuable},
        {"claude", upper, notContinuable},
        {"claude", "{" + kRulesThread + "}", notContinuable},
        {"claude", kRulesThread + "\n", notContinuable},
        {"claude", " " + kRulesThread, notContinuable},
        {"claude", "", notContinuable},
    };
    for (const ValidationCase& rule : cases) {
        EXPECT_EQ(sessionChatValidationError(rule.provider, rule.threadId), rule.refusal)
            << rule.provider << " / " << rule.threadId;
    }
}

// The lengths make the split between the parts unambiguous. For "claude" the prefix "6:claude:36:"
// is 12 characters, and the 36 of the id bring the key to 48. The pair "cursor" and "ab" shows
// that the second number is counted from the text and that the key is built without validating the
// id.
TEST(SessionChatRules, TargetKeyCountsBothPartsBeforeThem) {
    EXPECT_EQ(sessionChatTargetKey("claude", kRulesThread), "6:claude:36:" + kRulesThread);
    EXPECT_EQ(sessionChatTargetKey("claude", kRulesThread).size(), 48u);
    EXPECT_EQ(sessionChatTargetKey("codex", kRulesThread), "5:codex:36:" + kRulesThread);
    EXPECT_EQ(sessionChatTargetKey("cursor", "ab"), "6:cursor:2:ab");
}

// A status of nullopt means that no answer came, and an outcome of nullopt that the answer named
// none.
struct TurnPollCase {
    std::optional<int> status;
    std::optional<std::string> outcome;
    std::string state;
};

// Status and outcome must both agree. A 400 with "refused" and a missing status with "completed"
// stay pending, so a failing server cannot end a turn, and a 200 with "queued" or no outcome keeps
// the poll going as well.
TEST(SessionChatRules, OnlyA200NamingASettledOutcomeEndsATurn) {
    const std::vector<TurnPollCase> cases{
        {200, "completed", "completed"},
        {200, "refused", "refused"},
        {200, "ambiguous", "ambiguous"},
        {200, "queued", "pending"},
        {200, std::nullopt, "pending"},
        {404, "completed", "pending"},
        {503, "unavailable", "pending"},
        {400, "refused", "pending"},
        {500, std::nullopt, "pending"},
        {std::nullopt, "completed", "pending"},
    };
    for (const TurnPollCase& poll : cases) {
        EXPECT_EQ(classifyTurnPoll(poll.status, poll.outcome), poll.state)
            << poll.status.value_or(0) << " " << poll.outcome.value_or("-");
    }
}

// The error and hint are separate because either one by itself can mark a 409 as a free thread.
struct QueueCase {
    std::optional<int> status;
    std::optional<std::string> error;
    std::optional<std::string> hint;
    std::string state;
};

// The status is weighed before the words. A 202 is parked even with "duplicate_turn" and
// "send_now", a 404 is route_absent even with "thread_free", and a 500 is unavailable whatever its
// error says. The words matter on a 409, where anything but the free-thread pair is a refusal. A
// plain 200 is not a known queue answer and counts as unavailable.
TEST(SessionChatRules, QueueAnswersTellParkedFreeRefusedAbsentAndUnavailableApart) {
    const std::vector<QueueCase> cases{
        {202, std::nullopt, std::nullopt, "parked"},
        {202, "duplicate_turn", "send_now", "parked"},
        {409, "thread_free", "send_now", "thread_free"},
        {409, "thread_free", std::nullopt, "thread_free"},
        {409, std::nullopt, "send_now", "thread_free"},
        {409, "duplicate_turn", std::nullopt, "refused"},
        {409, std::nullopt, std::nullopt, "refused"},
        {400, std::nullopt, std::nullopt, "refused"},
        {423, "unsupported_provider", std::nullopt, "refused"},
        {404, "thread_free", std::nullopt, "route_absent"},
        {404, std::nullopt, std::nullopt, "route_absent"},
        {503, std::nullopt, std::nullopt, "unavailable"},
        {500, "duplicate_turn", std::nullopt, "unavailable"},
        {200, std::nullopt, std::nullopt, "unavailable"},
        {std::nullopt, std::nullopt, std::nullopt, "unavailable"},
    };
    for (const QueueCase& queue : cases) {
        EXPECT_EQ(classifySessionChatQueue(queue.status, queue.error, queue.hint), queue.state)
            << queue.status.value_or(0) << " " << queue.error.value_or("-") << " " << queue.hint.value_or("-");
    }
}

// There is no field for the body's status word, since the classification takes the HTTP status and
// the error alone.
struct CancelCase {
    std::optional<int> status;
    std::optional<std::string> error;
    std::string state;
};

// A 200 means cancelled even if the body names an error, and a 409 means already_delivering even
// if it names none. The error decides only on a 404, where "unknown_turn" is told apart from a
// missing route. A 202 does not confirm anything and is unavailable.
TEST(SessionChatRules, CancelAnswersAreNeverACancellationUnlessThe200Came) {
    const std::vector<CancelCase> cases{
        {200, std::nullopt, "cancelled"},
        {200, "already_delivering", "cancelled"},
        {409, "already_delivering", "already_delivering"},
        {409, std::nullopt, "already_delivering"},
        {404, "unknown_turn", "unknown_turn"},
        {404, "not_found", "route_absent"},
        {404, std::nullopt, "route_absent"},
        {503, std::nullopt, "unavailable"},
        {202, std::nullopt, "unavailable"},
        {std::nullopt, std::nullopt, "unavailable"},
    };
    for (const CancelCase& cancel : cases) {
        EXPECT_EQ(classifySessionChatCancel(cancel.status, cancel.error), cancel.state)
            << cancel.status.value_or(0) << " " << cancel.error.value_or("-");
    }
}

// Comparing whole sets makes an added reason fail as well as a removed one.
TEST(SessionChatRules, QueueableReasonsAreExactlyTheTwoBusyThreadWords) {
    EXPECT_EQ(sessionChatQueueableReasons(), (std::set<std::string>{"native_thread_working", "native_target_busy"}));
}

// A row of nullopt means the turn is dropped from the list instead of being shown with a made-up
// id.
struct QueuedRowCase {
    json serverTurn;
    std::optional<json> row;
};

// The id must be a non-empty string; the number 12345678 is not converted, and its turn is
// dropped. Other fields fall back one by one when missing or of the wrong type: status to
// "waiting", position to -1, attempts to 0, texts to "" and times to 0.0. The -1 keeps an unknown
// position distinct from 0, the head of the queue. An attempts of 1.5 is not a whole number and
// becomes 0, not 1, and unknown keys such as "extra" are left out.
TEST(SessionChatRules, QueuedTurnRowsKeepEightKeysWithDefaultsAndNeverInventAnId) {
    const std::vector<QueuedRowCase> cases{
        {{{"status", "waiting"}}, std::nullopt},
        {{{"clientTurnId", ""}, {"status", "waiting"}}, std::nullopt},
        {{{"clientTurnId", 12345678}}, std::nullopt},
        {{{"clientTurnId", "abc-123"},
          {"status", "waiting"},
          {"position", 0},
          {"queuedAt", 1787000000000},
          {"attempts", 0},
          {"preview", "Ship it"},
          {"extra", true}},
         json{{"clientTurnId", "abc-123"},
              {"status", "waiting"},
              {"position", 0},
              {"queuedAt", 1787000000000.0},
              {"attempts", 0},
              {"preview", "Ship it"},
              {"reason", ""},
              {"settledAt", 0.0}}},
        {{{"clientTurnId", "only"}},
         json{{"clientTurnId", "only"},
              {"status", "waiting"},
              {"position", -1},
              {"queuedAt", 0.0},
              {"attempts", 0},
              {"preview", ""},
              {"reason", ""},
              {"settledAt", 0.0}}},
        {{{"clientTurnId", "typed"},
          {"status", 3},
          {"position", "2"},
          {"queuedAt", "soon"},
          {"attempts", 1.5},
          {"preview", false},
          {"reason", "delivered"},
          {"settledAt", 1787000000123.5}},
         json{{"clientTurnId", "typed"},
              {"status", "waiting"},
              {"position", -1},
              {"queuedAt", 0.0},
              {"attempts", 0},
              {"preview", ""},
              {"reason", "delivered"},
              {"settledAt", 1787000000123.5}}},
    };
    for (const QueuedRowCase& queued : cases) {
        EXPECT_EQ(queuedTurnRow(&queued.serverTurn), queued.row) << queued.serverTurn.dump();
    }
    // The function takes a pointer, and a null one gives no row, just like a turn without an id.
    EXPECT_EQ(queuedTurnRow(nullptr), std::nullopt);
    // Index 3 is the first case that yields a row; the three before it give nullopt, which must
    // not be dereferenced. A case inserted above it shifts this index.
    const json row = *queuedTurnRow(&cases[3].serverTurn);
    // The table cannot catch this, because 1787000000000 and 1787000000000.0 compare equal as
    // JSON. The type is checked separately: an integer from the server has to come out as a
    // floating-point number.
    EXPECT_TRUE(row["queuedAt"].is_number_float());
}

}  // namespace
