/*
 * Drives the open session's chat in short steps that the tests chain: set what the server allows,
 * open a row, answer the calls this causes, type and send. The answering steps complete calls
 * already made, so they follow the action that makes them: `open` before `answerProbe`, a send
 * before `answerAttach`. The steps share the base fixture's model, helper, clock and preferences.
 */
#pragma once
// The open session's chat on the scripted helper and the manual clock: a row, the helper's replies to
// the probe and the attach, a typed draft, a stored pending turn, and a send through a new attach.

#include <QJsonDocument>
#include <QJsonObject>

#include "app/controller/controller_fixture.h"
#include "controller/sessions/session_chat_context.h"

class SessionChatTest : public ControllerFixture {
protected:
    SessionChatState& chat() { return model().sessionChat(); }

    // Changes two fields of a copy of the held status, so the rest of it survives. An empty
    // `enabled` is a server that does not say.
    void allowThreads(QStringList providers = {}, std::optional<bool> enabled = true) {
        ServerStatus status = model().core().status.get();
        status.threadAttachProviders = std::move(providers);
        status.threadAttachEnabled = enabled;
        model().core().status.set(status);
    }

    static ClaudeSession chatRow(const char* sessionId, const char* provider = "claude") {
        const QJsonObject object{{QStringLiteral("id"), QString::fromUtf8(sessionId)},
                                 {QStringLiteral("provider"), QString::fromUtf8(provider)}};
        return ClaudeSession::decode(JSONValue::fromJson(object)).value();
    }

    // Text that does not parse gives an empty object, so a mistyped reply shows up as missing
    // details.
    static HelperResult chatReply(const QByteArray& detailsJSON) {
        return ScriptedHelperRunner::success(
            *JSONValue::fromJson(QJsonDocument::fromJson(detailsJSON).object()).objectValue());
    }

    void open(const ClaudeSession& row) { model().sessionDetail().openClaudeSession(row); }

    void answerProbe(const QByteArray& details = R"({"state":"ok","attachable":true,"ownerCount":0})") {
        answer(QStringLiteral("session-chat-attachability"), chatReply(details));
    }

    // `expiresAt` is in milliseconds. Fixed notation keeps its digits, where the default format
    // would round to six.
    void answerAttach(const char* bindingId = "bind-1", double expiresAt = 4e12) {
        answer(QStringLiteral("session-chat-attach"),
               chatReply(QByteArray(R"({"state":"attached","bindingId":")") + bindingId +
                         R"(","epoch":4,"boundTo":"target","expiresAt":)" + QByteArray::number(expiresAt, 'f', 0) +
                         "}"));
    }

    void type(const QString& text) { chat().chatDraft.set(text); }

    double nowSeconds() const { return clock.now().toMSecsSinceEpoch() / 1000.0; }

    // Gives an empty string when the option is missing or comes last.
    QString argumentAfter(qsizetype call, const QString& option) const {
        const QStringList arguments = helper.request(call).arguments;
        const qsizetype at = arguments.indexOf(option);
        return at < 0 ? QString() : arguments.value(at + 1);
    }

    // There is one record under the key, so a second call replaces the first.
    void storePendingTurn(const ClaudeSession& row, double sentAt, const QString& prompt = QStringLiteral("hello")) {
        const SessionChatPendingTurn turn{row.provider,    row.sessionId, QStringLiteral("bind-0"), 2,
                                          QStringLiteral("target"), QStringLiteral("C0FFEE00-0000-4000-8000-000000000001"),
                                          prompt, sentAt};
        preferences.setData(SessionChatContext::pendingTurnKey, turn.encode());
    }

    // Opens the row, answers its probe as attachable with no owner, and sends text through a new
    // attach; leaves the send's call open.
    void sendThroughAttach(const ClaudeSession& row, const QString& text) {
        open(row);
        answerProbe();
        type(text);
        const qsizetype attaches = callsOf(QStringLiteral("session-chat-attach"));
        chat().sendChatMessage();
        // A send that finds a usable binding, or stops earlier, makes no attach call to answer.
        if (callsOf(QStringLiteral("session-chat-attach")) > attaches) answerAttach();
    }
};
