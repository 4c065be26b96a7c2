/*
 * Carries out a jump as a chain of delayed steps, where each callback holds a shared pointer to
 * one CursorAgentsJump object so that its state lasts between timer calls. start() splits the
 * path: a running application is raised, checked at the front and then searched for the tab, while
 * a missing one is launched and polled for in two phases. The free functions at the end do the
 * single steps, and both paths raise the window through the same one. Nothing is returned to the
 * caller; the outcome shows in notices and, for a running application, in a log line.
 */
#include "jump/cursor_agents_jump.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>

#include "jump/cursor_agent_tab.h"
#include "jump/session_title_match.h"

namespace {

const QString runningBranch = QStringLiteral("running-branch");
const QString coldStartBranch = QStringLiteral("cold-start");

// Together these cap the titles in a log line or notice at 240 user-perceived characters plus
// separators, however many windows are open.
constexpr int reportedTitles = 6;
constexpr int reportedTitleLength = 40;

// The false brings only the topmost window forward, so the other windows stay where they are. The
// result is not used, because verifyFrontmost() checks which application really is in front.
void activateCursorAgentsApp(const JumpServices& jump, const HostApp& cursor) {
    jump.apps.unhide(cursor);
    jump.apps.activate(cursor, false);
}

// The titles are read at the moment of logging, so they show the windows as they stand after the
// raise and the front check.
void logCursorJump(const JumpServices& jump, const QString& branch, bool raised, bool fronted, const QString& want,
                   const HostApp& cursor) {
    const QStringList titles = cursor_agents_jump::cursorWindowTitles(jump, cursor);
    jump.log.writeLine(QStringLiteral("KivControl cursor-jump ") + branch + QStringLiteral(" raised=") +
                       QString::number(raised ? 1 : 0) + QStringLiteral(" fronted=") + QString::number(fronted ? 1 : 0) +
                       QStringLiteral(" want=") + want + QStringLiteral(" windows=") + titles.join(QStringLiteral(" | ")));
}

// One jump's steps, kept alive by the pauses that lead to the next one.
class CursorAgentsJump final : public std::enable_shared_from_this<CursorAgentsJump> {
public:
    CursorAgentsJump(JumpServices jump, QString program, std::optional<QString> bundleId, QString agentTab,
                     std::optional<QString> clashHint)
        : jump_(std::move(jump)), program_(std::move(program)), bundleId_(std::move(bundleId)),
          agentTab_(std::move(agentTab)), clashHint_(std::move(clashHint)) {}

    // The object must already be owned by a shared_ptr, as revealCursorAgentsWindow() arranges,
    // because shared_from_this() throws std::bad_weak_ptr otherwise.
    void start() {
        if (const std::optional<HostApp> cursor = running()) return runningBranchStart(*cursor);
        // Polling begins whether or not the tool could be launched; if no window turns up and
        // Cursor is still not running, afterFirstPhase() launches the program itself.
        cursor_agents_jump::spawnCursorAgentsWindow(jump_, program_);
        poll(0, firstPhaseAttempts, [self = shared_from_this()] { self->afterFirstPhase(); });
    }

private:
    // Pauses are in milliseconds. The front check waits at most 8 x 120 = 960 ms; the cold start
    // waits 10 x 250 = 2500 ms and then 8 x 250 = 2000 ms, so its miss notice can take about 4.5
    // seconds.
    static constexpr int afterMenuPress = 700;
    static constexpr int frontmostAttempts = 8;
    static constexpr int frontmostPause = 120;
    static constexpr int beforeTabStep = 350;
    static constexpr int firstPhaseAttempts = 10;
    static constexpr int secondPhaseAttempts = 8;
    static constexpr int pollPause = 250;

    // Looked up afresh each time: Cursor may start or quit while the jump waits.
    std::optional<HostApp> running() const {
        // Without a bundle id there is nothing to look up, so Cursor counts as not running and
        // start() takes the launch path.
        if (!bundleId_) return std::nullopt;
        const QList<HostApp> found = jump_.apps.applicationsWithIdentifier(*bundleId_);
        return found.isEmpty() ? std::nullopt : std::optional<HostApp>(found.first());
    }

    void runningBranchStart(const HostApp& cursor) {
        if (!jump_.ensureAccessibilityTrust()) return;
        // This branch keeps the application found at the start: later steps use its pid and do not
        // look it up again.
        cursor_ = cursor;
        const AccessibleElementPtr application = jump_.application(cursor_.pid);
        // Read before the raise, because a false from the raise can also mean that the window
        // exists but the activation was refused. In that case no menu item may be pressed.
        const bool windowPresent = application && cursor_agent_tab::cursorAgentsWindow(*application);
        raised_ = cursor_agents_jump::raiseCursorAgentsWindow(jump_, cursor_);
        if (!windowPresent && cursor_agents_jump::pressCursorMenuItems(jump_, cursor_agents_jump::agentsMenuTitles, cursor_)) {
            // The window opened by the menu item needs time to appear, so the raise is repeated
            // after the pause and its result replaces the first one.
            jump_.waits.after(afterMenuPress, [self = shared_from_this()] {
                self->raised_ = cursor_agents_jump::raiseCursorAgentsWindow(self->jump_, self->cursor_);
                self->activateAndVerify();
            });
            return;
        }
        // Also reached when no window was found and no menu item could be pressed: Cursor is still
        // brought forward as far as possible.
        activateAndVerify();
    }

    void activateAndVerify() {
        activateCursorAgentsApp(jump_, cursor_);
        verifyFrontmost(0);
    }

    bool cursorInFront() const {
        const std::optional<HostApp> front = jump_.apps.frontmostApplication();
        return front && front->pid == cursor_.pid;
    }

    // Attempts 0 to 7 each check, and on a miss activate again and wait; attempt 8 takes a last
    // reading and reports it whatever it is. The recursion runs through the timer, so the stack
    // does not grow.
    void verifyFrontmost(int attempt) {
        if (attempt == frontmostAttempts) return afterVerification(cursorInFront());
        if (cursorInFront()) return afterVerification(true);
        activateCursorAgentsApp(jump_, cursor_);
        jump_.waits.after(frontmostPause, [self = shared_from_this(), attempt] { self->verifyFrontmost(attempt + 1); });
    }

    void afterVerification(bool fronted) {
        logCursorJump(jump_, runningBranch, raised_, fronted, agentTab_, cursor_);
        // One success is enough to go on: a raised window may still hold the tab even if another
        // application kept the front.
        if (!raised_ && !fronted) {
            jump_.setNotice(QStringLiteral("Could not bring the Agents window forward."));
            return;
        }
        jump_.waits.after(beforeTabStep, [self = shared_from_this()] { self->selectTab(); });
    }

    void selectTab() {
        if (clashHint_) {
            jump_.setNotice(*clashHint_);
            return;
        }
        // The direct press is tried first, and the search with its callback runs only when that
        // finds nothing to press.
        if (cursor_agent_tab::pressCursorAgentTab(jump_, agentTab_, cursor_)) return;
        cursor_agent_tab::searchAndPressCursorAgentTab(jump_, agentTab_, cursor_, [self = shared_from_this()](bool pressed) {
            if (pressed) return;
            // A shorter name can never satisfy CursorAgentTabMatch::matches(), so failing to find
            // it is expected and not reported.
            if (user_perceived_text::count(self->agentTab_.trimmed()) >= CursorAgentTabMatch::minimumCount)
                self->jump_.setNotice(QStringLiteral("Opened Agents. Could not select that tab."));
        });
    }

    // One polling phase of the cold start: each attempt after a pause; a raised window ends the
    // jump in the tab step, a phase that runs out goes on with `exhausted`.
    void poll(int attempt, int attempts, std::function<void()> exhausted) {
        // The pause comes before the look, so a freshly launched program gets time first. With 10
        // attempts the looks are numbered 0 to 9, and `exhausted` runs straight after the last one
        // fails.
        jump_.waits.after(pollPause, [self = shared_from_this(), attempt, attempts, exhausted] {
            const std::optional<HostApp> cursor = self->running();
            if (cursor && cursor_agents_jump::raiseCursorAgentsWindow(self->jump_, *cursor))
                return self->coldStartTab(*cursor);
            if (attempt + 1 < attempts) return self->poll(attempt + 1, attempts, exhausted);
            exhausted();
        });
    }

    void afterFirstPhase() {
        // Cursor came up but showed no Agents window: a second start would not help.
        if (running()) return missNotice();
        // The result is not examined; the second phase finds out whether the start worked.
        jump_.opener.launchProgram(program_, cursor_agents_jump::startArguments);
        poll(0, secondPhaseAttempts, [self = shared_from_this()] { self->missNotice(); });
    }

    void coldStartTab(const HostApp& cursor) {
        // The application is captured by value because the caller's copy is gone by the time the
        // pause ends.
        jump_.waits.after(beforeTabStep, [self = shared_from_this(), cursor] {
            cursor_agent_tab::pressCursorAgentTab(self->jump_, self->agentTab_, cursor);
        });
    }

    void missNotice() {
        const std::optional<HostApp> cursor = running();
        const QStringList titles = cursor ? cursor_agents_jump::cursorWindowTitles(jump_, *cursor) : QStringList();
        jump_.setNotice(cursor_agents_jump::cursorAgentsMissNotice(jump_.accessibilityTrusted(), titles, coldStartBranch, true));
    }

    JumpServices jump_;
    QString program_;
    std::optional<QString> bundleId_;
    QString agentTab_;
    std::optional<QString> clashHint_;
    // Set on the running branch only; the cold start hands its HostApp from step to step as an
    // argument.
    HostApp cursor_;
    bool raised_ = false;
};

}  // namespace

namespace cursor_agents_jump {

bool raiseCursorAgentsWindow(const JumpServices& jump, const HostApp& cursor) {
    const AccessibleElementPtr application = jump.application(cursor.pid);
    const AccessibleElementPtr window = application ? cursor_agent_tab::cursorAgentsWindow(*application) : nullptr;
    if (!window) return false;
    // Must come before the activation, which brings only the topmost window forward: the raise
    // makes that the Agents window.
    window->raiseWindow();
    return jump.apps.activate(cursor, false);
}

bool pressCursorMenuItems(const JumpServices& jump, const QStringList& titles, const HostApp& cursor) {
    const AccessibleElementPtr application = jump.application(cursor.pid);
    const AccessibleElementPtr menuBar = application ? application->menuBar() : nullptr;
    return menuBar && cursor_agent_tab::pressMenuItem(titles, *menuBar);
}

// An empty list has several causes: no application element, unreadable windows, or no window with
// a title.
QStringList cursorWindowTitles(const JumpServices& jump, const HostApp& cursor) {
    const AccessibleElementPtr application = jump.application(cursor.pid);
    const std::optional<QList<AccessibleElementPtr>> windows =
        application ? application->windows() : std::optional<QList<AccessibleElementPtr>>();
    QStringList titles;
    if (!windows) return titles;
    for (const AccessibleElementPtr& window : *windows) {
        const std::optional<QString> title = window ? window->title() : std::nullopt;
        if (!title || title->isEmpty()) continue;
        titles.append(session_title_text::leadingGraphemes(*title, reportedTitleLength));
        // Counts the titles kept, so windows without one do not use up a place.
        if (titles.size() == reportedTitles) break;
    }
    return titles;
}

// A cold start with trust but without titles reads "Agents miss (cold-start; AX on; no titles;
// spawned)".
QString cursorAgentsMissNotice(bool trusted, const QStringList& titles, const QString& branch, bool spawned) {
    const QStringList parts{branch, trusted ? QStringLiteral("AX on") : QStringLiteral("AX off"),
                            titles.isEmpty() ? QStringLiteral("no titles") : titles.join(QStringLiteral(" | ")),
                            spawned ? QStringLiteral("spawned") : QStringLiteral("not spawned")};
    return QStringLiteral("Agents miss (") + parts.join(QStringLiteral("; ")) + QLatin1Char(')');
}

void spawnCursorAgentsWindow(const JumpServices& jump, const QString& program) {
    // For a program at /opt/cursor/cursor this gives /opt/cursor/resources/app/bin/cursor.
    const QFileInfo tool(QFileInfo(program).absoluteDir().filePath(commandLineTool));
    if (!tool.isFile() || !tool.isExecutable()) return;
    // Whether the tool started is never known here: the polls that follow look for the window.
    jump.opener.launchProgram(tool.absoluteFilePath(), startArguments);
}

void revealCursorAgentsWindow(const JumpServices& jump, const QString& program, const std::optional<QString>& bundleId,
                              const QString& agentTab, const std::optional<QString>& clashHint) {
    // Once this returns, only the pending callback owns the object, so it is destroyed when a step
    // schedules nothing further.
    std::make_shared<CursorAgentsJump>(jump, program, bundleId, agentTab, clashHint)->start();
}

}  // namespace cursor_agents_jump
