/*
 * Works out the ledger bar's geometry, the three pills and the state of the two lists after a pill
 * is pressed. Functions take the present state and return a new value, so the caller has to store
 * the ListsState it gets back. Pressing RUNNING or DONE toggles its list, while WAITING either
 * yields a session to jump to or opens the session list.
 */
#include "pet/views/rules/pet_ledger_rules.h"

#include <algorithm>

#include "models/pet/pet_session_order.h"

namespace PetLedgerRules {

PetRowTint segmentTint(PetLedger::SegmentKind kind) {
    switch (kind) {
    case PetLedger::SegmentKind::waiting: return PetRowTint::amber;
    case PetLedger::SegmentKind::running: return PetRowTint::green;
    case PetLedger::SegmentKind::done: break;
    }
    return PetRowTint::gold;
}

QList<SegmentSpan> segmentSpans(const PetLedger& ledger, double barWidth, double gap) {
    const QList<PetLedger::Segment> segments = ledger.segments();
    const double total = std::max(1, ledger.running + ledger.waiting + ledger.done);
    const double spacing = segments.size() > 1 ? gap : 0;
    QList<SegmentSpan> spans;
    double x = 0;
    for (const PetLedger::Segment& segment : segments) {
        const double width = barWidth * segment.count / total;
        // Clips the segment at the bar's end, down to 0 once x is past it. Counts 1 and 2 on a bar
        // of 150 with gap 1 give widths 50 and 100; the second starts at 51, so 99 of it is
        // visible.
        const double visible = std::clamp(barWidth - x, 0.0, width);
        spans.append({segment.kind, x, width, visible});
        x += width + spacing;
    }
    return spans;
}

QList<Pill> pills(const PetLedger& ledger, const PillInputs& inputs) {
    const QString running = QStringLiteral("RUNNING");
    const QString done = QStringLiteral("DONE");
    const QString waiting = QStringLiteral("WAITING");
    // RUNNING is enabled by sessions or dismissals rather than by its count, so it can be pressed
    // while it reads 0. WAITING has no list of its own and is never marked open.
    return {
        {PillKind::running, PetRowTint::green, running, ledger.running, inputs.hasSessions || inputs.hasDismissals,
         inputs.listOpen, 0, pillHelp(running)},
        {PillKind::done, PetRowTint::gold, done, ledger.done, ledger.done > 0, inputs.finishedOpen, 1, pillHelp(done)},
        {PillKind::waiting, PetRowTint::amber, waiting, ledger.waiting, ledger.waiting > 0, false, 2,
         pillHelp(waiting)},
    };
}

QString pillText(const Pill& pill) { return pill.label + QLatin1Char(' ') + QString::number(pill.count); }

QString pillHelp(const QString& label) {
    // Matches the labels built in pills() letter by letter; a label changed only there would fall
    // through to the waiting text.
    if (label == QLatin1String("RUNNING")) return QStringLiteral("Live sessions");
    if (label == QLatin1String("DONE")) return QStringLiteral("Finished sessions");
    return QStringLiteral("Open the session waiting on you");
}

double pillRiseDelay(int index) { return index * pillRiseDelayStep; }

ListsState afterRunningPill(const ListsState& lists) {
    ListsState next = lists;
    next.listOpen = !lists.listOpen;
    if (next.listOpen) next.finishedOpen = false;
    // Remembered even when this press closes the list, so the last pill pressed decides which list
    // is reopened.
    next.lastOpen = PetListTab::running;
    return next;
}

ListsState afterDonePill(const ListsState& lists) {
    ListsState next = lists;
    next.finishedOpen = !lists.finishedOpen;
    if (next.finishedOpen) next.listOpen = false;
    next.lastOpen = PetListTab::done;
    return next;
}

WaitingPillOutcome afterWaitingPill(const QList<ClaudeSession>& sessions, const ListsState& lists) {
    if (std::optional<ClaudeSession> target = pet_session_order::waitingJumpTarget(sessions))
        return {std::move(target), lists};
    ListsState next = lists;
    // Set rather than toggled: pressing WAITING again with no single target leaves the session
    // list open.
    next.listOpen = true;
    next.finishedOpen = false;
    return {std::nullopt, next};
}

}  // namespace PetLedgerRules
