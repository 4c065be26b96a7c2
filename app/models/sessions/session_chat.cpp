// The pending turn is read back from the preferences file after a restart, so its decoder accepts
// only the exact stored form: any missing or mistyped key means no turn is pending.
#include "models/sessions/session_chat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>

#include "models/json/json_value.h"

namespace {

// A prompt is at most 32,000 graphemes; a grapheme with many combining marks may be long, so the
// bound is generous, but a record beyond it is corrupt, not a turn.
constexpr qsizetype kPendingTurnMaxBytes = 4 * 1024 * 1024;

}  // namespace

std::optional<QString> SessionSendPhase::statusLine() const {
    switch (kind_) {
    case Kind::idle:
        return std::nullopt;
    case Kind::sending:
        return QStringLiteral("Sending\u2026");
    case Kind::landed:
    case Kind::queued:
    case Kind::failed:
    case Kind::blocked:
        return payload_;
    }
    return std::nullopt;
}

QByteArray SessionChatPendingTurn::encode() const {
    const QJsonObject object{
        {QLatin1String("provider"), provider},   {QLatin1String("sessionId"), sessionId},
        {QLatin1String("bindingId"), bindingId}, {QLatin1String("epoch"), epoch},
        {QLatin1String("boundTo"), boundTo},     {QLatin1String("clientTurnId"), clientTurnId},
        {QLatin1String("prompt"), prompt},       {QLatin1String("sentAt"), sentAt},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SessionChatPendingTurn> SessionChatPendingTurn::decode(const QByteArray& bytes) {
    if (bytes.size() > kPendingTurnMaxBytes) return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const JSONValue root = JSONValue::fromJson(document.object());
    const JSONObject& object = *root.objectValue();
    auto member = [&object](const char* key) { return object.value(QLatin1String(key)); };

    SessionChatPendingTurn turn;
    for (auto [key, field] : {std::pair{"provider", &turn.provider},
                              std::pair{"sessionId", &turn.sessionId},
                              std::pair{"bindingId", &turn.bindingId},
                              std::pair{"boundTo", &turn.boundTo},
                              std::pair{"clientTurnId", &turn.clientTurnId},
                              std::pair{"prompt", &turn.prompt}}) {
        const std::optional<QString> text = member(key).stringValue();
        if (!text) return std::nullopt;
        *field = *text;
    }
    // "epoch" must be a JSON integer: a fraction is a different number, not the binding's epoch.
    const std::optional<double> epoch = member("epoch").doubleValue();
    const std::optional<qint64> wholeEpoch = member("epoch").intValue();
    if (!epoch || !wholeEpoch || std::trunc(*epoch) != *epoch) return std::nullopt;
    turn.epoch = *wholeEpoch;
    const std::optional<double> sentAt = member("sentAt").doubleValue();
    if (!sentAt) return std::nullopt;
    turn.sentAt = *sentAt;
    return turn;
}

QString newClientTurnId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
