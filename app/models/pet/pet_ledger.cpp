// The ledger's counts and texts.
#include "models/pet/pet_ledger.h"

#include <QStringList>

PetLedger PetLedger::resolve(const QList<ClaudeSession>& sessions, const QList<PetCompletion>& completions) {
    PetLedger ledger;
    for (const ClaudeSession& row : sessions) {
        if (row.isPetWorking()) ++ledger.running;
        if (ClaudeSession::needsAPerson(row)) ++ledger.waiting;
    }
    ledger.done = static_cast<int>(completions.size());
    for (const PetCompletion& entry : completions)
        if (!entry.seen) ++ledger.unseen;
    return ledger;
}

QList<PetLedger::Segment> PetLedger::segments() const {
    QList<Segment> result;
    if (waiting > 0) result.append({SegmentKind::waiting, waiting});
    if (running > 0) result.append({SegmentKind::running, running});
    if (done > 0) result.append({SegmentKind::done, done});
    return result;
}

QString PetLedger::caption() const {
    if (isQuiet()) return QStringLiteral("IDLE");
    QStringList parts;
    if (waiting > 0) parts << QString::number(waiting) + QStringLiteral(" WAITING");
    if (running > 0) parts << QString::number(running) + QStringLiteral(" RUNNING");
    QString finished = QString::number(done) + QStringLiteral(" DONE");
    // Finished entries not yet opened are announced only while nothing else asks for attention,
    // as a share of the finished ones: "1 DONE · 1 NEW" read as two sessions.
    if (unseen > 0 && running == 0 && waiting == 0)
        finished += unseen >= done ? QStringLiteral(" (NEW)") : QStringLiteral(" (%1 NEW)").arg(unseen);
    if (done > 0) parts << finished;
    return parts.join(QStringLiteral(" \u00B7 "));
}
