// Decoding a session's transcript detail and its subtitle.
#include "models/sessions/claude_session_detail.h"

#include <QUuid>

#include "models/sessions/claude_command_tags.h"
#include "models/text/status_texts.h"

namespace {

// Builds a session's transcript detail from the helper's JSON reply and words the subtitle shown
// for it. ClaudeSessionDetail::decode hands each element of "turns" to ClaudeSessionTurn::decode
// and keeps what comes back, so an unreadable turn is dropped without refusing the others. Through
// textOr a missing or mistyped text takes its fallback, while an empty string that was sent stays
// empty. subtitle works from the decoded fields alone.
QString textOr(const JSONObject& object, const char* key, const QString& fallback = QString()) {
    return object.value(QLatin1String(key)).stringValue().value_or(fallback);
}

// The last component of a path, trailing slashes ignored; "/" for the root itself.
QString lastComponent(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char('/')) --end;
    if (end == 0) return QStringLiteral("/");
    // The search starts before the trailing slashes: for "/home/app/" the end is 9 and the slash
    // found is at 5, which leaves "app". Without a slash the result is -1, and the whole path is
    // taken.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

}  // namespace

std::optional<ClaudeSessionTurn> ClaudeSessionTurn::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    ClaudeSessionTurn turn;
    turn.text = textOr(*object, "text");
    // Tested before the tags are rewritten, which is enough: claudeCommandTagsReadable gives back
    // the original text when nothing readable is left, so it cannot empty a turn.
    if (turn.text.isEmpty()) return std::nullopt;
    // A made-up id is new on each decode, so a turn sent without one cannot be recognised by its
    // id when the detail is read again.
    if (const auto id = object->value(QStringLiteral("id")).stringValue())
        turn.id = *id;
    else
        turn.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Any role other than "assistant", a missing one included, becomes "user". This has to be
    // settled before the next step, which rewrites tags for user turns only and so leaves an
    // assistant's quoted tags as written.
    turn.role = textOr(*object, "role") == QLatin1String("assistant") ? QStringLiteral("assistant")
                                                                       : QStringLiteral("user");
    if (turn.isUser()) turn.text = claudeCommandTagsReadable(turn.text);
    turn.timestamp = textOr(*object, "timestamp");
    return turn;
}

std::optional<ClaudeSessionDetail> ClaudeSessionDetail::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    ClaudeSessionDetail detail;
    detail.copyText = textOr(*object, "copyText");
    if (const JSONArray* turns = object->value(QStringLiteral("turns")).arrayValue())
        for (const JSONValue& element : *turns)
            if (std::optional<ClaudeSessionTurn> turn = ClaudeSessionTurn::decode(element))
                detail.turns.append(std::move(*turn));
    // Copy text alone is enough to keep a detail, so turns may be empty in a valid result.
    if (detail.copyText.isEmpty() && detail.turns.isEmpty()) return std::nullopt;
    detail.title = textOr(*object, "title", QStringLiteral("Claude session"));
    detail.cwd = textOr(*object, "cwd");
    detail.branch = textOr(*object, "branch");
    detail.sessionId = textOr(*object, "sessionId");
    detail.provider = textOr(*object, "provider", QStringLiteral("claude"));
    // Has to follow the loop above: without a total from the helper, the number of turns that
    // decoded stands in, dropped ones not counted.
    detail.totalTurns = object->value(QStringLiteral("totalTurns")).intValue().value_or(detail.turns.size());
    detail.omittedTools = object->value(QStringLiteral("omittedTools")).intValue().value_or(0);
    detail.omittedSidechain = object->value(QStringLiteral("omittedSidechain")).intValue().value_or(0);
    detail.truncated = object->value(QStringLiteral("truncated")).boolValue().value_or(false);
    detail.windowed = object->value(QStringLiteral("windowed")).boolValue().value_or(false);
    return detail;
}

QString ClaudeSessionDetail::subtitle() const {
    QStringList pieces;
    if (provider == QLatin1String("codex"))
        pieces << QStringLiteral("Codex");
    else if (provider == QLatin1String("cursor"))
        pieces << QStringLiteral("Cursor");
    else
        pieces << QStringLiteral("Claude");
    if (!cwd.isEmpty()) pieces << lastComponent(cwd);
    if (!branch.isEmpty()) pieces << branch;
    // The first number is how many turns are held here, the second the session's total. Otherwise
    // the total stands alone, as "1 turn" or "2 turns".
    if (truncated)
        pieces << QStringLiteral("last %1 of %2 turns").arg(turns.size()).arg(totalTurns);
    else
        pieces << QString::number(totalTurns) + (totalTurns == 1 ? QStringLiteral(" turn") : QStringLiteral(" turns"));
    if (omittedTools > 0) pieces << QStringLiteral("tools omitted");
    // This piece holds the separator itself, so it reads as two entries in the joined line.
    if (windowed) pieces << QStringLiteral("large session") + status_texts::separator +
                                QStringLiteral("earlier turns skipped");
    return pieces.join(status_texts::separator);
}
