#pragma once
// The pet card's send and queue tests: a model with the card open on a session whose probe and
// first queue load have been answered, and the replies the card's helper calls expect.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "controller/sessions/session_chat_state.h"
#include "app/controller/controller_fixture.h"

class PetMessageFixture : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
    SessionChatState& chat() { return model().sessionChat(); }
    PetMessageCardState& cardState() { return model().petMessageCard(); }

    static ClaudeSession messageRow(const QString& sessionId, const QString& provider = QStringLiteral("claude")) {
        const QJsonObject object{{"id", sessionId}, {"provider", provider}, {"state", "running"}, {"name", "Work"}};
        return ClaudeSession::decode(JSONValue::fromJson(object)).value();
    }
    static HelperResult messageReply(const QJsonObject& details) {
        return ScriptedHelperRunner::success(*JSONValue::fromJson(details).objectValue());
    }
    static HelperResult queueListReply(const QJsonArray& turns) {
        return messageReply({{"state", "listed"}, {"turns", turns}});
    }
    static QJsonObject waitingTurn(const QString& clientTurnId, const QString& status = QStringLiteral("waiting")) {
        return {{"clientTurnId", clientTurnId}, {"status", status}, {"preview", clientTurnId + " preview"}};
    }
    static HelperResult attachedReply(const QString& bindingId) {
        return messageReply({{"state", "attached"}, {"bindingId", bindingId}, {"epoch", 3}, {"boundTo", "owner"},
                             {"expiresAt", 4102444800000.0}});
    }

    // Opens the card on the session with an attachable probe and the given queue.
    void openOn(const ClaudeSession& row, const QJsonArray& queue = {}) {
        pet().composer.openPetComposer(row);
        answer("session-chat-attachability", messageReply({{"attachable", true}}));
        answer("session-chat-queued", queueListReply(queue));
    }
    void typeAndSend(const QString& text) {
        cardState().petComposeDraft.set(text);
        pet().send.sendPetMessage();
    }
    QString argumentAfter(const QString& subcommand, const QString& option) const {
        const QStringList arguments = helper.request(latestCall(subcommand)).arguments;
        const qsizetype at = arguments.indexOf(option);
        return at < 0 || at + 1 >= arguments.size() ? QString() : arguments.at(at + 1);
    }
};
