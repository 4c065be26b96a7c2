// The projections of session rows that the session pet filters, orders, groups and captions by.
#include <QHash>

#include "models/claude_session.h"
#include "models/status_texts.h"

namespace PetProvider {

// The kind is hashed along with the name, so an asset and a symbol that share a name are told
// apart.
size_t qHash(const Mark& mark, size_t seed) {
    return qHashMulti(seed, static_cast<int>(mark.kind), mark.name);
}

// Case and surrounding spaces are ignored, so " Codex " finds the codex mark. A provider that
// matches none of the names, an empty one included, gets the claude mark.
Mark mark(const QString& provider) {
    const QString key = provider.trimmed().toLower();
    if (key == QLatin1String("codex")) return Mark::asset(QStringLiteral("mark-codex"));
    if (key == QLatin1String("cursor")) return Mark::asset(QStringLiteral("mark-cursor"));
    if (key == QLatin1String("local") || key == QLatin1String("ollama")) return Mark::symbol(QStringLiteral("cpu"));
    return Mark::asset(QStringLiteral("mark-claude"));
}

}  // namespace PetProvider

namespace {

// Must stay in lower case: isKeepWarmSessionTitle() compares it with a title it has already
// lower-cased.
const QString readinessCheckOpening = QStringLiteral("this is an automated local readiness check");

// Gives the trimmed text, or the fallback when only whitespace is left, so a blank summary never
// shows as an empty line.
QString trimmedOr(const QString& text, const QString& fallback) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

}  // namespace

// "ready" has to be the whole title, so "Ready to merge" is not matched, while the readiness
// sentence only has to open the title and may be followed by more text.
bool ClaudeSession::isKeepWarmSessionTitle(const QString& title) {
    const QString key = title.trimmed().toLower();
    return key == QLatin1String("ready") || key.startsWith(readinessCheckOpening);
}

// The order matters: a keep-warm row is hidden even when it is alive or failed. A live row then
// shows in whatever state it is, and a row that is not alive shows only while running, waiting or
// in error.
bool ClaudeSession::isPetVisible() const {
    if (isKeepWarm()) return false;
    if (alive) return true;
    return state == QLatin1String("running") || state == QLatin1String("waiting") || state == QLatin1String("error");
}

bool ClaudeSession::needsAPerson(const ClaudeSession& row) {
    return row.state == QLatin1String("waiting") || row.state == QLatin1String("error");
}

// Lower ranks come first in petVisibleSessions(): running, then rows that need a person, then the
// rest. The rank reads the state text alone, whereas petSections() asks isPetWorking().
int ClaudeSession::petLiveRank(const ClaudeSession& row) {
    if (row.state == QLatin1String("running")) return 0;
    if (needsAPerson(row)) return 1;
    return 2;
}

QList<ClaudeSession> ClaudeSession::petVisibleSessions(const QList<ClaudeSession>& rows) {
    QList<ClaudeSession> visible;
    for (const ClaudeSession& row : rows)
        if (row.isPetVisible()) visible.append(row);
    // Recent activity first, then the rank: the stable second sort keeps the first's order
    // within each rank.
    sortByRecentActivity(visible);
    std::stable_sort(visible.begin(), visible.end(), [](const ClaudeSession& left, const ClaudeSession& right) {
        return petLiveRank(left) < petLiveRank(right);
    });
    return visible;
}

// Puts each row in exactly one section and keeps the input order inside it. Working is tested
// first, so a row that is both working and in need of a person lands in running.
ClaudeSession::PetSections ClaudeSession::petSections(const QList<ClaudeSession>& rows) {
    PetSections sections;
    for (const ClaudeSession& row : rows) {
        if (row.isPetWorking())
            sections.running.append(row);
        else if (needsAPerson(row))
            sections.waiting.append(row);
        else
            sections.idle.append(row);
    }
    return sections;
}

// Gives a row only when exactly one needs a person. The second such row ends the search with
// nothing, since there is then no single place to jump to.
std::optional<ClaudeSession> ClaudeSession::petWaitingJumpTarget(const QList<ClaudeSession>& rows) {
    std::optional<ClaudeSession> target;
    for (const ClaudeSession& row : rows) {
        if (!needsAPerson(row)) continue;
        if (target) return std::nullopt;
        target = row;
    }
    return target;
}

// Picks in this order: the focused row if it is working, the first working row, the focused row
// though not working, the first row, and nothing for an empty list. With A idle and B and C
// working, focus on C gives C, but focus on A gives B.
std::optional<ClaudeSession> ClaudeSession::petPreferredFocus(const QList<ClaudeSession>& rows,
                                                              const std::optional<QString>& focusedID) {
    const ClaudeSession* firstWorking = nullptr;
    for (const ClaudeSession& row : rows) {
        if (!row.isPetWorking()) continue;
        if (focusedID && row.id == *focusedID) return row;
        // Only remembered, not returned, because the focused row may still turn up working further
        // down. The pointer refers into the caller's list, which does not change during the call.
        if (!firstWorking) firstWorking = &row;
    }
    if (firstWorking) return *firstWorking;
    if (focusedID)
        for (const ClaudeSession& row : rows)
            if (row.id == *focusedID) return row;
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QString ClaudeSession::petStateCaption() const {
    if (state == QLatin1String("running")) return QStringLiteral("Running");
    if (state == QLatin1String("waiting")) return QStringLiteral("Waiting");
    if (state == QLatin1String("stale")) return QStringLiteral("Stale");
    if (state == QLatin1String("error")) return QStringLiteral("Failed");
    return QStringLiteral("Idle");
}

// A scheduled job is handled before the state is looked at, so it shows its script even while
// waiting or failed. For other waiting rows the kind label wins over the name in waitingFor, and a
// blank name or "user" becomes "needs you".
QString ClaudeSession::petLiveLine() const {
    if (isScheduledJob()) return jobScript.isEmpty() ? QStringLiteral("running") : jobScript;
    if (state == QLatin1String("waiting")) {
        const QString kind = waitingKindLabel();
        if (!kind.isEmpty()) return kind.toLower();
        const QString whom = waitingFor.trimmed();
        if (whom.isEmpty() || whom == QLatin1String("user")) return QStringLiteral("needs you");
        return whom;
    }
    if (state == QLatin1String("error")) {
        if (failure.isEmpty()) return QStringLiteral("failed");
        // replace() edits in place, so it works on a copy and the row keeps its code. A failure of
        // "rate_limit" is shown as "rate limit" after the separator.
        return QStringLiteral("failed") + status_texts::separator +
               QString(failure).replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    return trimmedOr(discussionSummary, QStringLiteral("working"));
}

QString ClaudeSession::petIdleLine() const {
    return trimmedOr(discussionSummary, QStringLiteral("idle"));
}

QString ClaudeSession::petOutcomeLine() const {
    return trimmedOr(discussionSummary, QStringLiteral("Finished"));
}

std::optional<QString> ClaudeSession::compactAgeLabel(const QDateTime& now) const {
    const std::optional<QDateTime> updated = updatedDate();
    if (!updated) return std::nullopt;
    return compactAge(*updated, now);
}

// A date later than now counts as age 0 and reads "0s". Divisions cut off rather than round, so
// 119 seconds reads "1m", 3599 reads "59m" and 86399 reads "23h".
QString ClaudeSession::compactAge(const QDateTime& date, const QDateTime& now) {
    const qint64 age = std::max<qint64>(0, date.msecsTo(now) / 1000);
    if (age < 60) return QString::number(age) + QLatin1Char('s');
    if (age < 3600) return QString::number(age / 60) + QLatin1Char('m');
    if (age < 86400) return QString::number(age / 3600) + QLatin1Char('h');
    return QString::number(age / 86400) + QLatin1Char('d');
}

// Built on the first call and shared by reference afterwards. Lookups in the set are
// case-sensitive, so the mixed spelling of the entries matters.
const QSet<QString>& ClaudeSession::terminalHostBundleIds() {
    static const QSet<QString> ids = {
        QStringLiteral("com.googlecode.iterm2"), QStringLiteral("com.apple.Terminal"),
        QStringLiteral("XTerm"),                 QStringLiteral("Gnome-terminal"),
        QStringLiteral("konsole"),               QStringLiteral("Xfce4-terminal"),
        QStringLiteral("kitty"),                 QStringLiteral("Alacritty"),
        QStringLiteral("Tilix"),
    };
    return ids;
}
