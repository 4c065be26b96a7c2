#pragma once
// What the pet's ledger bar counts (sessions working, sessions waiting on the person, finished and
// unseen finished entries), its coloured segments and its one-line caption.

#include <QList>
#include <QString>

#include "models/sessions/claude_session.h"
#include "models/pet/pet_completion.h"

struct PetLedger {
    int running = 0;
    int waiting = 0;
    int done = 0;
    int unseen = 0;

    enum class SegmentKind { waiting, running, done };
    struct Segment {
        SegmentKind kind = SegmentKind::waiting;
        int count = 0;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    friend bool operator==(const PetLedger&, const PetLedger&) = default;

    static PetLedger resolve(const QList<ClaudeSession>& sessions, const QList<PetCompletion>& completions);
    // Nothing runs, waits or is finished; unseen entries alone do not count.
    bool isQuiet() const { return running + waiting + done == 0; }
    // Waiting, running and done, each only when above 0.
    QList<Segment> segments() const;
    // "2 WAITING · 1 RUNNING · 3 DONE"; "3 DONE (2 NEW)" (finished entries not yet opened)
    // while nothing runs or waits; "IDLE".
    QString caption() const;
};
