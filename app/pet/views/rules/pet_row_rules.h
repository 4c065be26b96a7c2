#pragma once
// What one row of the pet's lists shows and offers: a live session (mission and idle rows) or a
// finished entry, the provider's colour, the second line that tells look-alike rows apart, and
// which row the pointer is over. Pure: now, locale, zone and calendar come in as arguments.

#include <QCalendar>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/sessions/claude_session.h"
#include "models/pet/pet_completion.h"

// The colour a row, a section dot or a pill takes: the state colours, or the system's secondary.
enum class PetRowTint { green, amber, gold, secondary };

enum class PetRowAction { openInPlatform, openInControl, send, clear };

// A row's hover button and its context-menu item.
struct PetRowActionLook {
    QString symbol;
    QString help;  // tooltip and accessibility label
    QString menuLabel;
};

struct PetRowContent {
    QString id;
    QString outcome;  // the headline
    QString title;    // the detail line after the provider glyph
    PetProvider::Mark mark;
    QColor markTint;
    PetRowTint tint = PetRowTint::secondary;
    QString age;
    QString workspace;  // shown lower-cased
    bool breathing = false;
    bool dim = false;
    PetRowAction primary = PetRowAction::openInControl;
    QList<PetRowAction> actions;  // the present ones, in button and menu order
    QString clearLabel;
    QString clearHelp;

    friend bool operator==(const PetRowContent&, const PetRowContent&) = default;
};

namespace PetRowRules {

inline const QString rowHelp = QStringLiteral("Open in platform");
inline const QString sessionClearLabel = QStringLiteral("Drop from the list");
inline const QString sessionClearHelp = QStringLiteral("Drop from the pet list. The session keeps running.");
inline const QString completionClearLabel = QStringLiteral("Clear this entry");
inline const QString completionClearHelp = QStringLiteral("Clear this finished entry");

// What the model says about one session when its row is drawn.
struct SessionFacts {
    bool canMessage = false;  // the message card may open on it
    bool canDismiss = false;  // not running and quiet for 600 s
    // The jump to the session's own application is wired; without it the row offers no such
    // action and a click opens the session view instead.
    bool canJump = true;
};

PetRowActionLook actionLook(PetRowAction action, const PetRowContent& row);
// What a screen reader reads a row by: its headline, detail line and workspace, the empty left out.
QString accessibleRowName(const PetRowContent& row);

// Ids of rows sharing name and workspace with another row: the sessions by their titles, the
// finished entries by their names.
QSet<QString> indistinguishableSessionIDs(const QList<ClaudeSession>& sessions);
QSet<QString> indistinguishableCompletionIDs(const QList<PetCompletion>& completions);

// "Scheduled job" for a job; the start time for a look-alike with a readable start; else the
// workspace.
QString slotSecondLine(const ClaudeSession& session, const QSet<QString>& lookAlikes, const QLocale& locale,
                       const QTimeZone& zone);
// The finish time for a look-alike entry, else its workspace.
QString slotSecondLine(const PetCompletion& completion, const QSet<QString>& lookAlikes, const QLocale& locale,
                       const QTimeZone& zone);

// A running or waiting session, in its section's tint; breathing while it runs.
PetRowContent missionRow(const ClaudeSession& session, PetRowTint tint, const SessionFacts& facts,
                         const QDateTime& now, const QSet<QString>& lookAlikes, const QLocale& locale = QLocale(),
                         const QTimeZone& zone = QTimeZone::systemTimeZone());
// Any other session: dimmed, in the secondary colour, its summary as the detail line.
PetRowContent idleRow(const ClaudeSession& session, const SessionFacts& facts, const QDateTime& now,
                      const QSet<QString>& lookAlikes, const QLocale& locale = QLocale(),
                      const QTimeZone& zone = QTimeZone::systemTimeZone());
// A finished entry in gold, dimmed once seen; a job's detail line is its runs today.
PetRowContent completionRow(const PetCompletion& completion, const QDateTime& now, const QSet<QString>& lookAlikes,
                            bool canJump = true, const QLocale& locale = QLocale(),
                            const QTimeZone& zone = QTimeZone::systemTimeZone(), QCalendar calendar = QCalendar());

// The row under the pointer after it enters or leaves a row. A leave clears only the row it
// names, so moving from one row onto the next keeps the next hovered in either event order.
std::optional<QString> hoverAfterEnter(const std::optional<QString>& current, const QString& id);
std::optional<QString> hoverAfterLeave(const std::optional<QString>& current, const QString& id);

}  // namespace PetRowRules
