// Loading today's glasses turns in request order, copying one turn, and today's conversation as one
// plain text for pasting into a coding agent.
#include "controller/messages/recent_messages_state.h"

#include <QStringList>

// Keeps the list of recent turns, its day and its status in step with the helper's replies, and
// turns that list into clipboard text. A refresh announces itself, takes a number and starts a
// call; its callback passes the reply to applyReply or applyFailure only if nothing newer has been
// shown. The list and day published there are what copyHandoff later formats, so copying sends no
// request of its own.
RecentMessagesState::RecentMessagesState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent), services_(services), core_(core) {}

RecentMessagesState::~RecentMessagesState() {
    for (const HelperCall& call : std::as_const(calls_)) call.cancel();
}

// The status rests on the wording of the error text, so rewording those messages changes what the
// list shows. A text holding both phrases, such as "Unauthorized, server stopped", gives
// serverStopped because that test comes first.
RecentGlassesStatus RecentMessagesState::failureStatus(const QString& message) {
    if (message.contains(QLatin1String("Server stopped"), Qt::CaseInsensitive)) return RecentGlassesStatus::serverStopped;
    if (message.contains(QLatin1String("Unauthorized"), Qt::CaseInsensitive)) return RecentGlassesStatus::unauthorized;
    return RecentGlassesStatus::error;
}

void RecentMessagesState::refreshRecentMessages(bool quiet, std::function<void()> done) {
    emit refreshStarting();
    if (!quiet) recentGlassesStatus.set(RecentGlassesStatus::loading);
    // With refreshes 1 and 2 under way, reply 2 raises shown_ to 2 and reply 1 is then dropped, as
    // 1 is not greater than 2. If reply 1 comes first, both are applied in turn.
    const quint64 request = ++requested_;
    HelperRequest helperRequest({QStringLiteral("recent-messages"), QStringLiteral("--limit"), QStringLiteral("30")},
                                std::nullopt);
    calls_.removeIf([](const HelperCall& call) { return call.isFinished(); });
    calls_.append(services_.helper.run(helperRequest, this,
                                       [this, request, quiet, done = std::move(done)](const HelperResult& result) {
                                           // A reply older than the list on show would bring back
                                           // turns a later refresh has already replaced.
                                           if (request > shown_ && !result.wasCancelled()) {
                                               // Raised for failures as well, so a late success of
                                               // an older refresh does not replace the newer
                                               // failure.
                                               shown_ = request;
                                               if (result.succeeded())
                                                   applyReply(result.response().details, quiet);
                                               else
                                                   applyFailure(result.error().errorDescription(), quiet);
                                           }
                                           // Outside the test above, so a caller waiting on a
                                           // dropped refresh is still told. An empty function must
                                           // be skipped, since calling one throws.
                                           if (done) done();
                                       }));
}

void RecentMessagesState::applyReply(const JSONObject& details, bool quiet) {
    QList<GlassesTurn> turns = GlassesTurn::list(details.value(QStringLiteral("messages")));
    // Worked out before the list is moved from on the next line. The status is empty when no turns
    // came or when the reply's state says so, even if it lists some.
    const bool empty = turns.isEmpty() || details.value(QStringLiteral("state")).stringValue() == QLatin1String("empty");
    recentMessages.setKeepingEqual(std::move(turns));
    // Sends the published list, because the local one has been moved from.
    emit turnsLoaded(recentMessages.get());
    // A reply without a date clears the day, and the handoff text then falls back to the UTC date.
    recentGlassesDate.set(details.value(QStringLiteral("date")).stringValue());
    recentGlassesStatus.set(empty ? RecentGlassesStatus::empty : RecentGlassesStatus::ready);
    if (!quiet) core_.error.set(std::nullopt);
}

// Empties the list but leaves the day alone, and does not emit turnsLoaded.
void RecentMessagesState::applyFailure(const QString& message, bool quiet) {
    recentMessages.set({});
    recentGlassesStatus.set(failureStatus(message));
    if (!quiet) core_.notice.set(CoreNotice::failed(message));
}

void RecentMessagesState::copyTurn(const GlassesTurn& turn) {
    services_.desktop.clipboard.setPlainText(turn.turnClipboardText());
    core_.notice.set(copiedNotice);
}

QString RecentMessagesState::plainTextHandoff(const QList<GlassesTurn>& turns, const std::optional<QString>& day,
                                              const QDateTime& now) {
    // The first ten characters of the instant in the internet date-time form: the date in UTC.
    const QString shownDay = day.value_or(now.toUTC().toString(Qt::ISODate).left(10));
    // Three entries come first, the last one empty to set the header apart. Each turn adds two
    // more, so 2 turns make 7 entries; the final one is empty and the text ends in a line break.
    // Without turns the header still stands, with a count of 0.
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
