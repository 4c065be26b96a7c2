// Chat values: binding expiry, the caution rule, the pet send phases and the stored pending turn.
#include <gtest/gtest.h>

#include "models/sessions/session_chat.h"
#include "support-app/printers.h"

namespace {

// Checks the small values behind a session's chat: when a binding expires, when a verdict asks for
// caution, what a send phase answers, how messages are told apart and how a pending turn is
// stored. The first three walk tables of inputs and expected answers. A pending turn goes out
// through encode and back through decode, which must give an equal value and refuse bytes that
// lack a field or hold one of the wrong type. newClientTurnId supplies the sample turn's id and
// has its own check.
TEST(SessionChatBindingExpiry, expiresAtOrBeforeTheCurrentMillisecond) {
    const struct {
        // Zero is an ordinary expiry time and no mark for "never": it has passed at 0 and at
        // 1.7e12 but not yet at -5.
        double expiresAt;
        double now;
        bool expired;
    } expiryRows[] = {
        {1000, 999, false}, {1000, 1000, true}, {1000, 1001, true}, {0, 0, true}, {0, -5, false},
        {0, 1.7e12, true},
    };
    for (const auto& row : expiryRows) {
        const SessionChatBinding binding{QStringLiteral("b"), 1, QStringLiteral("t"), row.expiresAt};
        EXPECT_EQ(binding.expired(row.now), row.expired) << row.expiresAt << " at " << row.now;
    }
}

TEST(SessionChatVerdictCaution, onlyAnAttachableThreadHeldBySomeoneElse) {
    const struct {
        // Both conditions are needed: one owner is enough for an attachable thread, while three
        // owners of a thread that cannot be attached raise no caution.
        bool attachable;
        qint64 owners;
        bool caution;
    } cautionRows[] = {{true, 0, false}, {true, 1, true}, {true, 4, true}, {false, 3, false}, {false, 0, false}};
    for (const auto& row : cautionRows) {
        const SessionChatVerdict verdict{row.attachable, QString(), QString(), row.owners};
        EXPECT_EQ(verdict.caution(), row.caution) << row.attachable << " " << row.owners;
    }
}

TEST(SessionSendPhaseQuestions, answerPerCase) {
    const struct {
        SessionSendPhase phase;
        // Queued counts as accepted just like landed, so a caller that needs to know which of the
        // two happened must look at the kind.
        bool accepted;
        bool sending;
        bool blocked;
        // No line and an empty line are different answers: idle gives nullopt, while a failure
        // without text still gives a string, an empty one.
        std::optional<QString> line;
    } phaseRows[] = {
        {SessionSendPhase::idle(), false, false, false, std::nullopt},
        {SessionSendPhase::sending(), false, true, false, QStringLiteral("Sending\u2026")},
        {SessionSendPhase::landed(QStringLiteral("Sent.")), true, false, false, QStringLiteral("Sent.")},
        {SessionSendPhase::queued(QStringLiteral("Queued.")), true, false, false, QStringLiteral("Queued.")},
        {SessionSendPhase::failed(QString()), false, false, false, QString()},
        {SessionSendPhase::blocked(QStringLiteral("Busy")), false, false, true, QStringLiteral("Busy")},
    };
    for (const auto& row : phaseRows) {
        // The kind is printed as a number so that a failure inside the loop can be traced to its
        // row.
        EXPECT_EQ(row.phase.accepted(), row.accepted) << int(row.phase.kind());
        EXPECT_EQ(row.phase.isSending(), row.sending) << int(row.phase.kind());
        EXPECT_EQ(row.phase.isBlocked(), row.blocked) << int(row.phase.kind());
        EXPECT_EQ(row.phase.statusLine(), row.line) << int(row.phase.kind());
    }
    EXPECT_DOUBLE_EQ(SessionSendPhase::settleSeconds, 2.8);
}

TEST(SessionSendPhaseEquality, comparesCaseAndPayload) {
    EXPECT_EQ(SessionSendPhase::idle(), SessionSendPhase::idle());
    EXPECT_NE(SessionSendPhase::idle(), SessionSendPhase::sending());
    EXPECT_NE(SessionSendPhase::blocked(QStringLiteral("a")), SessionSendPhase::blocked(QStringLiteral("b")));
    // The same text in two different cases must not compare equal, so the kind takes part as well
    // as the payload.
    EXPECT_NE(SessionSendPhase::landed(QStringLiteral("x")), SessionSendPhase::queued(QStringLiteral("x")));
    EXPECT_EQ(SessionSendPhase::failed(QStringLiteral("x")), SessionSendPhase::failed(QStringLiteral("x")));
}

TEST(SessionChatMessageIdentity, equalLinesAreStillTwo) {
    const SessionChatMessage first(SessionChatMessage::Role::user, QStringLiteral("hi"));
    const SessionChatMessage second(SessionChatMessage::Role::user, QStringLiteral("hi"));
    // The id is made anew for a message and not derived from its role and text, so a user who
    // sends "hi" twice gets two entries.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.role, SessionChatMessage::Role::user);
}

// The values are picked to reveal loss on the way: a time with a fraction, which a double holds
// exactly, and an accented letter followed by a combining accent, which would change if the text
// were normalised.
SessionChatPendingTurn samplePendingTurn() {
    return {QStringLiteral("codex"), QStringLiteral("s-1"), QStringLiteral("bind"), 7, QStringLiteral("target"),
            newClientTurnId(),       QStringLiteral("fix it \u00E9\u0301"), 1765000000.25};
}

TEST(SessionChatPendingTurnCoding, roundTripsTheEightValues) {
    const SessionChatPendingTurn turn = samplePendingTurn();
    const std::optional<SessionChatPendingTurn> decoded = SessionChatPendingTurn::decode(turn.encode());
    // Stops the test here on failure, since the next line reads the optional's value.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, turn);
}

TEST(SessionChatPendingTurnCoding, refusesAnythingButTheStrictForm) {
    // The closing brace is left off so that the two checks below can end the object at once or add
    // another key first. The second shows that an unknown key is ignored.
    const char* const good = R"({"provider":"claude","sessionId":"s","bindingId":"b","epoch":3,)"
                             R"("boundTo":"t","clientTurnId":"C","prompt":"p","sentAt":12.5)";
    ASSERT_TRUE(SessionChatPendingTurn::decode(QByteArray(good) + "}"));
    ASSERT_TRUE(SessionChatPendingTurn::decode(QByteArray(good) + R"(,"extra":[1]})"));
    const struct {
        // The first five rows spoil one field of an otherwise complete object; the last three are
        // no object at all. An epoch of 3.5 is refused and not cut to 3, unlike the position of a
        // queued turn.
        const char* why;
        QByteArray bytes;
    } badRows[] = {
        {"no sentAt", R"({"provider":"claude","sessionId":"s","bindingId":"b","epoch":3,"boundTo":"t",)"
                      R"("clientTurnId":"C","prompt":"p"})"},
        {"epoch as string", R"({"provider":"claude","sessionId":"s","bindingId":"b","epoch":"3","boundTo":"t",)"
                            R"("clientTurnId":"C","prompt":"p","sentAt":1})"},
        {"epoch with fraction", R"({"provider":"claude","sessionId":"s","bindingId":"b","epoch":3.5,)"
                                R"("boundTo":"t","clientTurnId":"C","prompt":"p","sentAt":1})"},
        {"sentAt as string", R"({"provider":"claude","sessionId":"s","bindingId":"b","epoch":3,"boundTo":"t",)"
                             R"("clientTurnId":"C","prompt":"p","sentAt":"1"})"},
        {"prompt null", R"({"provider":"claude","sessionId":"s","bindingId":"b","epoch":3,"boundTo":"t",)"
                        R"("clientTurnId":"C","prompt":null,"sentAt":1})"},
        {"an array", "[1,2]"},
        {"no JSON", "sessionChatPendingTurn"},
        {"empty", ""},
    };
    for (const auto& row : badRows) EXPECT_FALSE(SessionChatPendingTurn::decode(row.bytes)) << row.why;
}

TEST(SessionChatClientTurnId, isUpperCaseUuidText) {
    const QString id = newClientTurnId();
    // 32 hex digits and four hyphens make 36, so the braces that QUuid adds by default must be
    // absent.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    // QUuid::fromString gives a null id for text it cannot read, so this proves the form and not
    // just the length.
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_NE(id, newClientTurnId());
}

}  // namespace
