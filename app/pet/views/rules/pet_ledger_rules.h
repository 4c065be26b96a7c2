#pragma once
// What the pet's ledger slot shows: the stacked bar's segments and its caption colour at rest,
// the three pills while revealed, and what pressing each pill does to the two lists. Pure.

#include <QList>
#include <QString>
#include <optional>

#include "models/sessions/claude_session.h"
#include "models/pet/pet_ledger.h"
#include "models/pet/pet_list_tab.h"
#include "pet/views/rules/pet_row_rules.h"

namespace PetLedgerRules {

// Design lengths of the slot.
constexpr double slotHeight = 42;
constexpr double barWidth = 150;
constexpr double trackHeight = 7;
constexpr double segmentGap = 1;
constexpr double disabledPillOpacity = 0.45;
constexpr double pillRiseDelayStep = 0.04;  // seconds per pill, left to right

PetRowTint segmentTint(PetLedger::SegmentKind kind);

// One segment of the track: its place and width along the bar, and the part of it left after
// the track's trailing end clips what runs past the bar.
struct SegmentSpan {
    PetLedger::SegmentKind kind = PetLedger::SegmentKind::waiting;
    double x = 0;
    double width = 0;
    double visibleWidth = 0;
    friend bool operator==(const SegmentSpan&, const SegmentSpan&) = default;
};

// Widths share the bar by count (the total at least 1, so an idle ledger divides by nothing);
// two or three segments stand `gap` apart, the gaps adding to the length rather than taking
// from the segments.
QList<SegmentSpan> segmentSpans(const PetLedger& ledger, double barWidth, double gap);

enum class PillKind { running, done, waiting };

struct Pill {
    PillKind kind = PillKind::running;
    PetRowTint dot = PetRowTint::green;
    QString label;
    int count = 0;
    bool enabled = false;
    bool open = false;
    int index = 0;
    QString help;
    friend bool operator==(const Pill&, const Pill&) = default;
};

// What the pills read besides the ledger.
struct PillInputs {
    bool hasSessions = false;
    bool hasDismissals = false;
    bool listOpen = false;      // the session list
    bool finishedOpen = false;  // the finished list
};

// RUNNING, DONE and WAITING, left to right.
QList<Pill> pills(const PetLedger& ledger, const PillInputs& inputs);
// "RUNNING 3".
QString pillText(const Pill& pill);
// "Live sessions", "Finished sessions", else "Open the session waiting on you".
QString pillHelp(const QString& label);
// Seconds before a pill rises when the pills are revealed.
double pillRiseDelay(int index);

// The two lists and the one the sprite's double-click reopens.
struct ListsState {
    bool listOpen = false;
    bool finishedOpen = false;
    PetListTab lastOpen = PetListTab::running;
    friend bool operator==(const ListsState&, const ListsState&) = default;
};

// Opening one list through a pill closes the other.
ListsState afterRunningPill(const ListsState& lists);
ListsState afterDonePill(const ListsState& lists);

// The one session waiting on the person is jumped to; with none or several, the session list
// opens instead and the remembered list stays.
struct WaitingPillOutcome {
    std::optional<ClaudeSession> jumpTo;
    ListsState lists;
};
WaitingPillOutcome afterWaitingPill(const QList<ClaudeSession>& sessions, const ListsState& lists);

}  // namespace PetLedgerRules
