/*
 * Builds the content of one row in the pet's lists from a session or a finished entry. The id sets
 * of look-alike rows are computed first over a whole list and then handed to each row builder,
 * where slotSecondLine() uses them to show a time instead of the workspace. Mission and idle rows
 * start from one shared base and then set their own detail line and tint; completion rows are
 * built separately. The hover functions keep no state and return the id the caller should hold
 * next.
 */
#include "pet/views/rules/pet_row_rules.h"

#include "design/look/kiv_palette.h"
#include "models/sessions/claude_session.h"
#include "models/pet/pet_row_identity.h"
#include "models/pet/pet_session_lines.h"

namespace PetRowRules {

PetRowActionLook actionLook(PetRowAction action, const PetRowContent& row) {
    switch (action) {
    case PetRowAction::openInPlatform:
        return {QStringLiteral("arrow.up.forward.app"), QStringLiteral("Open in platform"),
                QStringLiteral("Open in platform")};
    case PetRowAction::openInControl:
        return {QStringLiteral("text.alignleft"), QStringLiteral("Open the session view in Kiv Control"),
                QStringLiteral("Open the session view")};
    case PetRowAction::send:
        return {QStringLiteral("paperplane"), QStringLiteral("Message this session"),
                QStringLiteral("Message this session")};
    case PetRowAction::clear:
        break;
    }
    // Clearing is the one action whose words come from the row, because dropping a live session
    // and clearing a finished entry are described differently. The row builders must therefore
    // fill both clear texts.
    return {QStringLiteral("xmark"), row.clearHelp, row.clearLabel};
}

QString accessibleRowName(const PetRowContent& row) {
    QStringList parts;
    // Parts are trimmed and blank ones skipped, so no stray comma is read out: headline "Build", a
    // blank detail line and workspace "app" give "Build, app".
    for (const QString& part : {row.outcome, row.title, row.workspace})
        if (!part.trimmed().isEmpty()) parts << part.trimmed();
    return parts.join(QStringLiteral(", "));
}

QSet<QString> indistinguishableSessionIDs(const QList<ClaudeSession>& sessions) {
    QList<PetRowIdentity::Row> rows;
    rows.reserve(sessions.size());
    // Uses title(), the same text the row shows as its headline, so rows count as alike when they
    // look alike on screen.
    for (const ClaudeSession& session : sessions) rows.append({session.id, session.title(), session.workspace});
    return PetRowIdentity::indistinguishable(rows);
}

QSet<QString> indistinguishableCompletionIDs(const QList<PetCompletion>& completions) {
    QList<PetRowIdentity::Row> rows;
    rows.reserve(completions.size());
    for (const PetCompletion& completion : completions)
        rows.append({completion.id, completion.name, completion.workspace});
    return PetRowIdentity::indistinguishable(rows);
}

QString slotSecondLine(const ClaudeSession& session, const QSet<QString>& lookAlikes, const QLocale& locale,
                       const QTimeZone& zone) {
    // Tested before the look-alikes, so a scheduled job keeps this text even when another row
    // shares its name and workspace.
    if (session.isScheduledJob()) return QStringLiteral("Scheduled job");
    // A look-alike whose start cannot be read falls through to the workspace rather than showing
    // an empty line.
    if (lookAlikes.contains(session.id))
        if (const std::optional<QDateTime> created = session.createdDate())
            return PetRowIdentity::clockLabel(*created, locale, zone);
    return session.workspace;
}

QString slotSecondLine(const PetCompletion& completion, const QSet<QString>& lookAlikes, const QLocale& locale,
                       const QTimeZone& zone) {
    // An invalid finish time has no clock label to show, so such an entry keeps its workspace.
    if (lookAlikes.contains(completion.id) && completion.finishedAt.isValid())
        return PetRowIdentity::clockLabel(completion.finishedAt, locale, zone);
    return completion.workspace;
}

namespace {

// What mission and idle rows share: identity, glyph, age, second line and actions.
PetRowContent petSessionRowBase(const ClaudeSession& session, const SessionFacts& facts, const QDateTime& now,
                                const QSet<QString>& lookAlikes, const QLocale& locale, const QTimeZone& zone) {
    PetRowContent row;
    row.id = session.id;
    row.outcome = session.title();
    row.mark = session.petProviderMark();
    row.markTint = kivProviderTint(session.provider);
    // A session without an age label gets an empty string, not a missing field.
    row.age = pet_session_lines::compactAgeLabel(session, now).value_or(QString());
    row.workspace = slotSecondLine(session, lookAlikes, locale, zone);
    // A scheduled job gets no jump even when jumping is wired. The same flag decides the click and
    // the first button, so a click never leads to an action the row does not list.
    const bool jumps = facts.canJump && !session.isScheduledJob();
    row.primary = jumps ? PetRowAction::openInPlatform : PetRowAction::openInControl;
    if (jumps) row.actions.append(PetRowAction::openInPlatform);
    // The order of these appends is the order of the buttons and the menu. The session view is
    // added unconditionally, so the list is never empty and the fallback click action is in it.
    row.actions.append(PetRowAction::openInControl);
    if (facts.canMessage) row.actions.append(PetRowAction::send);
    if (facts.canDismiss) row.actions.append(PetRowAction::clear);
    row.clearLabel = sessionClearLabel;
    row.clearHelp = sessionClearHelp;
    return row;
}

}  // namespace

PetRowContent missionRow(const ClaudeSession& session, PetRowTint tint, const SessionFacts& facts,
                         const QDateTime& now, const QSet<QString>& lookAlikes, const QLocale& locale,
                         const QTimeZone& zone) {
    PetRowContent row = petSessionRowBase(session, facts, now, lookAlikes, locale, zone);
    row.title = pet_session_lines::liveLine(session);
    row.tint = tint;
    // Follows the session's own state, not the tint passed in, so a caller's choice of tint cannot
    // start the breathing.
    row.breathing = session.isPetWorking();
    return row;
}

PetRowContent idleRow(const ClaudeSession& session, const SessionFacts& facts, const QDateTime& now,
                      const QSet<QString>& lookAlikes, const QLocale& locale, const QTimeZone& zone) {
    PetRowContent row = petSessionRowBase(session, facts, now, lookAlikes, locale, zone);
    row.title = pet_session_lines::idleLine(session);
    // Must come after the base row has set the provider's colour. It replaces the alpha with 0.75
    // instead of scaling the one already there.
    row.markTint.setAlphaF(0.75);
    row.tint = PetRowTint::secondary;
    row.dim = true;
    return row;
}

PetRowContent completionRow(const PetCompletion& completion, const QDateTime& now, const QSet<QString>& lookAlikes,
                            bool canJump, const QLocale& locale, const QTimeZone& zone, QCalendar calendar) {
    const QString finished = QStringLiteral("Finished");
    PetRowContent row;
    row.id = completion.id;
    // Named as the session's row names it, so that one session reads the same in both places.
    const std::optional<QString> named = ClaudeSession::titleOfName(completion.name);
    // The headline falls back from the name to the summary and then to "Finished". An unnamed
    // entry with a summary therefore shows it in both lines, unless it is a job, whose detail line
    // is its runs.
    row.outcome = named ? *named : !completion.summary.isEmpty() ? completion.summary : finished;
    row.title = completion.isScheduledJob() ? completion.runsLabel(now, zone, calendar)
                : !completion.summary.isEmpty() ? completion.summary
                                                : finished;
    row.mark = PetProvider::mark(completion.provider);
    row.markTint = kivProviderTint(completion.provider);
    row.tint = PetRowTint::gold;
    row.age = PetCompletion::compactAge(completion.finishedAt, now);
    row.workspace = slotSecondLine(completion, lookAlikes, locale, zone);
    row.dim = completion.seen;
    // Unlike a session row, a finished entry opens the session view on a click even when the jump
    // is offered as a button.
    row.primary = PetRowAction::openInControl;
    if (canJump && !completion.isScheduledJob()) row.actions.append(PetRowAction::openInPlatform);
    row.actions.append(PetRowAction::openInControl);
    row.actions.append(PetRowAction::clear);
    row.clearLabel = completionClearLabel;
    row.clearHelp = completionClearHelp;
    return row;
}

// The previous row does not matter: the row just entered replaces it, even if its leave has not
// arrived yet.
std::optional<QString> hoverAfterEnter(const std::optional<QString>&, const QString& id) { return id; }

std::optional<QString> hoverAfterLeave(const std::optional<QString>& current, const QString& id) {
    // Going from A to B, a late leave of A finds B as current and keeps it. If the leave comes
    // first, the result is empty until B is entered.
    if (current == id) return std::nullopt;
    return current;
}

}  // namespace PetRowRules
