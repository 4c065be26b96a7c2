/*
 * Turns the helper's JSON reply into typed optional fields and follows one route to show the
 * clicked session. read() does the parsing; jumpFromReveal() then tests the open mode and hands
 * over to the Cursor, Codex or Claude modules or to the helpers above it. The order counts,
 * because the terminal route is tried before the session mode and may decline, after which the
 * later routes still get their turn. Nothing is returned, and the user learns the outcome through
 * notices, hints and errors.
 */
#include "jump/session_reveal_dispatch.h"

#include <QFileInfo>
#include <limits>

#include "jump/claude_desktop_jump.h"
#include "jump/codex_thread_jump.h"
#include "jump/cursor_agents_jump.h"
#include "jump/host_app_resolution.h"
#include "models/pet/pet_jump_route.h"
#include "models/pet/pet_row_identity.h"

namespace {

const QString terminalJumpLogPrefix = QStringLiteral("KivControl terminal-jump: ");

std::optional<QString> revealText(const JSONObject& details, const QString& key) {
    return details.value(key).stringValue();
}

std::optional<ProcessID> revealProcessID(const JSONObject& details) {
    const std::optional<qint64> pid = details.value(QStringLiteral("pid")).intValue();
    // Ids below 1 name no process of the session (0 and -1 even mean groups to the kernel).
    if (!pid || *pid < 1 || *pid > std::numeric_limits<ProcessID>::max()) return std::nullopt;
    // The range was checked on the 64-bit value, so this narrowing cannot change it. With a 32-bit
    // ProcessID, 4294967301 has been rejected by now instead of turning into process 5.
    return ProcessID(*pid);
}

// The clicked agent's tab name and, when another pet row has its name and workspace, the hint that
// replaces the tab step.
struct CursorTabChoice {
    QString agentTab;
    std::optional<QString> clashHint;
};

// A session that stands apart keeps its name and gets no hint. A look-alike gets an empty tab
// name, so the shared name is not passed on to the tab steps, and a hint that gives the start time
// when it is known.
CursorTabChoice cursorTabChoice(const ClaudeSession& session, const QList<ClaudeSession>& petSessions) {
    QList<PetRowIdentity::Row> rows;
    for (const ClaudeSession& row : petSessions) rows.append({row.id, row.name, row.workspace});
    if (!PetRowIdentity::indistinguishable(rows).contains(session.id)) return {session.name, std::nullopt};
    if (const std::optional<QDateTime> created = session.createdDate())
        return {QString(), QStringLiteral("Opened Agents. Another agent shares this name — yours started ") +
                               PetRowIdentity::clockLabel(*created) + QLatin1Char('.')};
    return {QString(), QStringLiteral("Opened Agents. Another agent shares this name; pick it by hand.")};
}

// Makes an empty identifier count as absent, so that route() sees a single form of "no identifier"
// and the log prints "nil" for it.
std::optional<QString> revealNonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The terminal route of a command-line Claude session; true when it ended the jump.
bool revealInTerminal(const JumpServices& jump, const SessionRevealReply& reply, ProcessID pid) {
    const std::optional<HostApp> host = host_app_resolution::resolveHostApp(jump.processes, jump.apps, pid);
    const std::optional<QString> hostId = host ? revealNonEmpty(host->identifier) : std::nullopt;
    // The host is tested as well as the route because the code below dereferences it.
    if (pet_jump_route::route(reply.entrypoint, hostId) == PetJumpRoute::terminal && host) {
        // A process id can be reused after its process ends, so the start time in the reply is
        // compared with that of the process holding the id now.
        const std::optional<bool> gate =
            pet_jump_route::procStartMatches(reply.procStart, jump.processes.processStartSeconds(pid), 1.0);
        // True only for a definite mismatch: an empty optional, meaning no verdict, does not equal
        // false and lets the route go on. Writing `!gate` would instead catch the missing verdict
        // and let the mismatch through.
        if (gate == false) {
            jump.log.writeLine(terminalJumpLogPrefix + QStringLiteral("pid ") + QString::number(pid) +
                               QStringLiteral(" failed the procStart gate; falling to sidebar"));
            // The jump is not over: jumpFromReveal() goes on to the session mode or the
            // application route.
            return false;
        }
        const QString hostName = host->name.isEmpty() ? QStringLiteral("the terminal") : host->name;
        jump.log.writeLine(terminalJumpLogPrefix + QStringLiteral("pid=") + QString::number(pid) +
                           QStringLiteral(" entrypoint=") + reply.entrypoint.value_or(QStringLiteral("nil")) +
                           QStringLiteral(" host=") + hostId.value_or(QStringLiteral("nil")));
        // The quiet form sends no reopen event. Whether or not the activation succeeds, the user
        // is told and the jump ends here.
        if (host_app_resolution::activateHostAppQuietly(jump.apps, *host))
            jump.postTerminalHint(QStringLiteral("Opened ") + hostName + QStringLiteral(". That session is in one of its tabs."));
        else
            jump.setNotice(QStringLiteral("Could not bring ") + hostName + QStringLiteral(" forward."));
        return true;
    }
    // A command-line session with no application around it, for example under a remote login, has
    // no window to raise. The entrypoint is compared trimmed and in lower case, so " CLI " counts
    // too.
    if (reply.entrypoint.value_or(QString()).trimmed().toLower() == QStringLiteral("cli") && !host) {
        const QString ancestor =
            host_app_resolution::lastAncestorName(jump.processes, pid).value_or(QStringLiteral("its host"));
        jump.log.writeLine(terminalJumpLogPrefix + QStringLiteral("pid ") + QString::number(pid) +
                           QStringLiteral(" resolves no app; last ancestor ") + ancestor);
        jump.setNotice(QStringLiteral("That session runs under ") + ancestor + QStringLiteral(", which Control cannot raise."));
        // Counts as handled although nothing was raised, so that no later route opens an
        // application over this notice.
        return true;
    }
    return false;
}

// Only an absolute path: a relative one would be read against this process's folder, and as a
// program argument one beginning with "-" would read as an option.
bool isPresentAbsolutePath(const QString& path) {
    const QFileInfo entry(path);
    // Files and folders both pass, since the check serves the program as well as the session's
    // folder.
    return entry.isAbsolute() && entry.exists();
}

void failJump(const JumpServices& jump, const QString& text) {
    jump.setError(text);
    jump.setNotice(text);
}

void activateRunningByIdentifier(const JumpServices& jump, const QString& bundleId) {
    // Takes the first instance listed and does nothing, without a notice, when there is none; a
    // caller that needs a failure message has to check first.
    const QList<HostApp> running = jump.apps.applicationsWithIdentifier(bundleId);
    if (!running.isEmpty()) host_app_resolution::activateRunningApp(jump.apps, running.first());
}

// Any other open mode: the process's application, else the session's application started (with
// its folder when there is one), else a running one by its identifier.
void revealApplication(const JumpServices& jump, const SessionRevealReply& reply, const std::optional<QString>& appProgram) {
    // A refused activation falls through like a missing host, so the launch below is still tried.
    if (reply.pid && host_app_resolution::activateProcess(jump.processes, jump.apps, *reply.pid)) return;
    if (appProgram) {
        QStringList arguments;
        // A relative or vanished folder is left out and the application starts without it.
        if (reply.path && isPresentAbsolutePath(*reply.path)) arguments.append(*reply.path);
        // The opener returns a text only on failure, and that text is shown to the user as it is.
        if (const std::optional<QString> failure = jump.opener.launchProgram(*appProgram, arguments))
            return failJump(jump, *failure);
        // Brings forward an instance that is already listed, such as one that was running before
        // the launch. If the new process is not listed yet, this does nothing.
        if (reply.bundleId) activateRunningByIdentifier(jump, *reply.bundleId);
        return;
    }
    // Checked here because activateRunningByIdentifier() is silent on an empty list, and the user
    // should get the failure below instead.
    if (reply.bundleId && !jump.apps.applicationsWithIdentifier(*reply.bundleId).isEmpty())
        return activateRunningByIdentifier(jump, *reply.bundleId);
    failJump(jump, QStringLiteral("Could not open that session's app."));
}

}  // namespace

// The fields are read independently, so one bad value leaves the others usable.
SessionRevealReply SessionRevealReply::read(const JSONObject& details) {
    SessionRevealReply reply;
    reply.pid = revealProcessID(details);
    reply.path = revealText(details, QStringLiteral("path"));
    reply.app = revealText(details, QStringLiteral("app"));
    reply.bundleId = revealText(details, QStringLiteral("bundleId"));
    reply.openMode = revealText(details, QStringLiteral("openMode")).value_or(QStringLiteral("app"));
    reply.deepLink = revealText(details, QStringLiteral("deepLink"));
    reply.entrypoint = revealText(details, QStringLiteral("entrypoint"));
    reply.procStart = revealText(details, QStringLiteral("procStart"));
    return reply;
}

namespace session_reveal_dispatch {

void jumpFromReveal(const JumpServices& jump, const SessionRevealReply& reply, const ClaudeSession& session,
                    const QList<ClaudeSession>& petSessions) {
    // Clears what an earlier jump left behind; it must come before the routes, which set notices
    // of their own.
    jump.setNotice(std::nullopt);
    // On this desktop the application is its program; it counts only when it is there.
    const std::optional<QString> appProgram = reply.app && isPresentAbsolutePath(*reply.app) ? reply.app : std::nullopt;

    // The program is required up front because the cold start launches it and finds the
    // command-line tool beside it.
    if (reply.openMode == QStringLiteral("chat")) {
        if (!appProgram) {
            jump.setNotice(QStringLiteral("Agents miss (no Cursor program found; did not open the folder)."));
            return;
        }
        const CursorTabChoice choice = cursorTabChoice(session, petSessions);
        cursor_agents_jump::revealCursorAgentsWindow(jump, *appProgram, reply.bundleId, choice.agentTab, choice.clashHint);
        return;
    }
    if (reply.openMode == QStringLiteral("thread")) {
        // An absent result means there is nothing to tell, and the notice stays cleared.
        if (std::optional<QString> notice = codex_thread_jump::revealCodexThread(jump.opener, reply.deepLink, appProgram))
            jump.setNotice(std::move(notice));
        return;
    }
    // The call stands last because it acts on the desktop: it runs only for a Claude session with
    // a valid pid, and the test before it makes the dereference valid.
    if (session.provider == QStringLiteral("claude") && reply.pid && revealInTerminal(jump, reply, *reply.pid)) return;
    if (reply.openMode == QStringLiteral("session")) {
        claude_desktop_jump::revealClaudeSession(jump, appProgram, reply.bundleId, session.name);
        return;
    }
    // Takes the default mode "app" and also any mode not named above.
    revealApplication(jump, reply, appProgram);
}

}  // namespace session_reveal_dispatch
