/*
 * Turns one row of a server's queue into a value and answers from that value how the row is
 * listed, worded and ordered. decode fills the members once; the display methods then read them
 * without changing them, and they share the waiting and delivering tests of the type. A status
 * outside the known words is kept as it came: it stays out of the queue and the card, yet still
 * gets a line of text. cancelVerdict stands apart and works on the two texts of a reply alone.
 */
#include "models/sessions/queued_session_turn.h"

#include <algorithm>
#include <limits>

std::optional<QueuedSessionTurn> QueuedSessionTurn::decode(const std::optional<JSONValue>& row) {
    if (!row) return std::nullopt;
    const JSONObject* object = row->objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> clientTurnId = object->value(QStringLiteral("clientTurnId")).stringValue();
    // id() hands out this text as the row's identity, so a row without it is dropped rather than
    // given a default like the members below.
    if (!clientTurnId || clientTurnId->isEmpty()) return std::nullopt;
    auto member = [object](const char* key) { return object->value(QLatin1String(key)); };

    QueuedSessionTurn turn;
    turn.clientTurnId = *clientTurnId;
    turn.status = member("status").stringValue().value_or(QStringLiteral("waiting"));
    // Positions count from 0, so -1 can stand for "not given"; stateLine then says plain
    // "Waiting".
    turn.position = member("position").intValue().value_or(-1);
    turn.queuedAt = member("queuedAt").doubleValue().value_or(0);
    turn.attempts = member("attempts").intValue().value_or(0);
    turn.preview = member("preview").stringValue().value_or(QString());
    turn.reason = member("reason").stringValue().value_or(QString());
    turn.settledAt = member("settledAt").doubleValue().value_or(0);
    return turn;
}

bool QueuedSessionTurn::showsInQueue() const {
    return isWaiting() || isDelivering() || status == QLatin1String("refused") || status == QLatin1String("expired");
}

namespace {

// Each white-space separated word with its first character raised and the rest lowered; the white
// space itself is kept as it was.
QString capitalisedWords(const QString& text) {
    QString result;
    result.reserve(text.size());
    // The flag stays set across a run of white space. An underscore is no word break: "on_HOLD
    // now" becomes "On_hold Now".
    bool atWordStart = true;
    for (const QChar character : text) {
        if (character.isSpace()) {
            result += character;
            atWordStart = true;
        } else {
            result += atWordStart ? character.toUpper() : character.toLower();
            atWordStart = false;
        }
    }
    return result;
}

}  // namespace

QString QueuedSessionTurn::stateLine() const {
    if (isWaiting()) {
        if (position < 0) return QStringLiteral("Waiting");
        if (position == 0) return QStringLiteral("Next");
        if (position == 1) return QStringLiteral("2nd in line");
        if (position == 2) return QStringLiteral("3rd in line");
        // The last place the server can name stays the last place rather than overflowing.
        const qint64 place = position == std::numeric_limits<qint64>::max() ? position : position + 1;
        // A position of 3 reads "4th in line".
        return QString::number(place) + QStringLiteral("th in line");
    }
    if (isDelivering()) return QStringLiteral("Delivering\u2026");
    if (status == QLatin1String("refused")) {
        if (reason.isEmpty()) return QStringLiteral("Refused");
        // The replacement works on a copy, so reason keeps its underscores: "too_long" is shown as
        // "Refused · too long".
        return QStringLiteral("Refused \u00B7 ") + QString(reason).replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    if (status == QLatin1String("expired")) return QStringLiteral("Expired \u00B7 not delivered");
    return capitalisedWords(status);
}

QString QueuedSessionTurn::cancelVerdict(const QString& state, const QString& status) {
    if (state == QLatin1String("cancelled")) {
        // The two texts must agree before a cancel counts as done: state "cancelled" with status
        // "delivering" gives "already_delivering", while an empty status is no objection.
        return status.isEmpty() || status == QLatin1String("cancelled") ? QStringLiteral("cancelled")
                                                                        : QStringLiteral("already_delivering");
    }
    if (state == QLatin1String("already_delivering")) return QStringLiteral("already_delivering");
    if (state == QLatin1String("unknown_turn")) return QStringLiteral("unknown_turn");
    return QStringLiteral("unavailable");
}

QList<QueuedSessionTurn> QueuedSessionTurn::cardRows(const QList<QueuedSessionTurn>& turns, qsizetype limit) {
    QList<QueuedSessionTurn> rows;
    for (const QueuedSessionTurn& turn : turns) {
        if (turn.isWaiting() || turn.isDelivering()) rows.append(turn);
    }
    // A waiting row without a position holds -1 and so comes before position 0. Rows equal in
    // rank, position and queue time keep the order they had in turns.
    std::stable_sort(rows.begin(), rows.end(), [](const QueuedSessionTurn& left, const QueuedSessionTurn& right) {
        const int leftRank = left.isWaiting() ? 0 : 1;
        const int rightRank = right.isWaiting() ? 0 : 1;
        if (leftRank != rightRank) return leftRank < rightRank;
        if (left.position != right.position) return left.position < right.position;
        return left.queuedAt < right.queuedAt;
    });
    if (limit < 0) limit = 0;
    // The cut comes after the sort, so with a limit of 3 and three waiting rows the delivering one
    // is not on the card.
    if (rows.size() > limit) rows.resize(limit);
    return rows;
}
