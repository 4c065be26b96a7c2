// Today's conversation as one plain text for pasting into a coding agent.
#include <QStringList>

#include "controller/messages/recent_messages_state.h"

QString RecentMessagesState::plainTextHandoff(const QList<GlassesTurn>& turns, const std::optional<QString>& day,
                                              const QDateTime& now) {
    // The first ten characters of the instant in the internet date-time form: the date in UTC.
    const QString shownDay = day.value_or(now.toUTC().toString(Qt::ISODate).left(10));
    QStringList lines{QStringLiteral("Kiv Glasses handoff · ") + shownDay + QStringLiteral(" · last ") +
                          QString::number(turns.size()) + QStringLiteral(" turns"),
                      QStringLiteral("Continue from this context. Global msg numbers refer to glasses history."),
                      QString()};
    // The list holds the newest turn first; the text runs from the oldest.
    for (auto turn = turns.crbegin(); turn != turns.crend(); ++turn) {
        lines.append(turn->turnClipboardText());
        lines.append(QString());
    }
    return lines.join(QLatin1Char('\n'));
}

void RecentMessagesState::copyHandoff() {
    services_.desktop.clipboard.setPlainText(
        plainTextHandoff(recentMessages.get(), recentGlassesDate.get(), services_.clock.now()));
    core_.notice.set(copiedNotice);
}
