#include "jump/claude_desktop_jump.h"

#include <algorithm>
#include <memory>

#include "jump/element_labels.h"
#include "jump/session_title_match.h"

using element_labels::childrenOf;
using element_labels::labelsOf;
using element_labels::roleOf;

namespace {

const QString claudeJumpLogPrefix = QStringLiteral("KivControl claude-jump: ");

QString claudeQuoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool isClaudeSkippedRole(const QString& role) {
    static const QStringList skipped{QStringLiteral("AXMenuBar"), QStringLiteral("AXTextField"),
                                     QStringLiteral("AXTextArea"), QStringLiteral("AXSearchField"),
                                     QStringLiteral("AXPopUpButton")};
    return skipped.contains(role);
}

bool isClaudeContainerRole(const QString& role) {
    static const QStringList containers{QStringLiteral("AXWindow"), QStringLiteral("AXApplication"),
                                        QStringLiteral("AXStaticText"), QStringLiteral("AXRadioButton")};
    return containers.contains(role);
}

// The row's menu button and the new-session button carry the session's name too; they are never rows.
bool isClaudeRowControl(const QStringList& texts) {
    return std::any_of(texts.cbegin(), texts.cend(), [](const QString& text) {
        return text.contains(QStringLiteral("More options"), Qt::CaseInsensitive) ||
               text.contains(QStringLiteral("New session in"), Qt::CaseInsensitive);
    });
}

bool raiseFirstClaudeWindow(const JumpServices& jump, const HostApp& app) {
    const AccessibleElementPtr element = jump.application(app.pid);
    if (!element) return false;
    const std::optional<QList<AccessibleElementPtr>> windows = element->windows();
    if (!windows || windows->isEmpty() || !windows->first()) return false;
    windows->first()->raiseWindow();
    return true;
}

bool pressClaudeCodeTabOf(const JumpServices& jump, const HostApp& app) {
    const AccessibleElementPtr element = jump.application(app.pid);
    return element && claude_desktop_jump::pressClaudeCodeTab(*element);
}

void bringClaudeForward(const JumpServices& jump, const HostApp& app) {
    jump.apps.unhide(app);
    jump.apps.activate(app, false);
}

// One jump's steps, kept alive by the pauses that lead to the next one.
class ClaudeDesktopJump final : public std::enable_shared_from_this<ClaudeDesktopJump> {
public:
    ClaudeDesktopJump(JumpServices jump, std::optional<QString> appProgram, std::optional<QString> bundleId,
                      QString sessionName)
        : jump_(std::move(jump)), appProgram_(std::move(appProgram)), bundleId_(std::move(bundleId)),
          sessionName_(std::move(sessionName)) {}

    void start() {
        if (!running() && appProgram_) {
            // A start that fails shows as Claude not running after the pause.
            started_ = true;
            jump_.opener.launchProgram(*appProgram_, {});
            jump_.waits.after(startPause, [self = shared_from_this()] { self->prepare(); });
            return;
        }
        prepare();
    }

private:
    static constexpr int startPause = 800;
    static constexpr int afterActivation = 250;
    static constexpr int afterFirstTab = 350;
    static constexpr int afterFirstScan = 400;
    static constexpr int afterSecondTab = 250;

    std::optional<HostApp> running() const { return claude_desktop_jump::runningClaude(jump_.apps, bundleId_); }

    void prepare() {
        const std::optional<HostApp> app = running();
        if (!app) {
            // What went wrong and what the user can do: a start that came to nothing, or no Claude
            // this computer knows of.
            jump_.setNotice(started_ ? QStringLiteral("Could not open Claude: it did not start. Start Claude from your "
                                                      "applications, then try again.")
                                     : QStringLiteral("Could not open Claude: it is not running and this computer has "
                                                      "no Claude app to start. Install Claude or start it, then try "
                                                      "again."));
            return;
        }
        if (!jump_.ensureAccessibilityTrust()) return;
        app_ = *app;
        if (const AccessibleElementPtr element = jump_.application(app_.pid)) element->exposeContents();
        raiseFirstClaudeWindow(jump_, app_);
        bringClaudeForward(jump_, app_);
        jump_.waits.after(afterActivation, [self = shared_from_this()] { self->firstTab(); });
    }

    void firstTab() {
        firstTabPressed_ = pressClaudeCodeTabOf(jump_, app_);
        jump_.waits.after(afterFirstTab, [self = shared_from_this()] { self->firstScan(); });
    }

    void firstScan() {
        if (scan().pressed) return bringClaudeForward(jump_, app_);
        jump_.waits.after(afterFirstScan, [self = shared_from_this()] { self->secondTab(); });
    }

    void secondTab() {
        secondTabPressed_ = pressClaudeCodeTabOf(jump_, app_);
        jump_.waits.after(afterSecondTab, [self = shared_from_this()] { self->secondScan(); });
    }

    void secondScan() {
        const ClaudeRowScan record = scan();
        if (record.pressed) return bringClaudeForward(jump_, app_);
        if (!firstTabPressed_ && !secondTabPressed_ && record.windows > 0 && record.rowsSeen == 0) {
            jump_.log.writeLine(claudeJumpLogPrefix + QStringLiteral("no Code radio and no rows; sidebar likely not exposed"));
            jump_.setNotice(QStringLiteral("Opened Claude but could not read its sidebar. Toggle Kiv Control off and on "
                                           "under Accessibility, then reopen Claude."));
            return;
        }
        jump_.setNotice(record.notice(sessionName_.trimmed()));
    }

    ClaudeRowScan scan() const { return claude_desktop_jump::pressClaudeSessionRow(jump_, sessionName_, app_); }

    JumpServices jump_;
    std::optional<QString> appProgram_;
    std::optional<QString> bundleId_;
    QString sessionName_;
    HostApp app_;
    bool firstTabPressed_ = false;
    // Whether this jump started Claude itself.
    bool started_ = false;
    bool secondTabPressed_ = false;
};

}  // namespace

QString ClaudeRowScan::notice(const QString& want) const {
    if (nameTooShort)
        return claudeQuoted(want) + QStringLiteral(" is under the ") + QString::number(CursorAgentTabMatch::minimumCount) +
               QStringLiteral("-character floor the matcher needs.");
    if (windows == 0)
        return QStringLiteral("Claude returned no windows. Toggle Kiv Control off and on under Accessibility, then "
                              "reopen Claude.");
    if (pressRefused) return QStringLiteral("Found that session but Claude refused the click.");
    if (truncatedAtLimit)
        return QStringLiteral("Gave up ") + QString::number(deepestReached) +
               QStringLiteral(" levels into Claude's sidebar before finding ") +
               claudeQuoted(want) + QLatin1Char('.');
    return QStringLiteral("Opened Claude. Scanned ") + QString::number(rowsSeen) + QStringLiteral(" rows, none matched ") +
           claudeQuoted(want) +
           QLatin1Char('.');
}

namespace claude_desktop_jump {

std::optional<HostApp> runningClaude(const HostApps& apps, const std::optional<QString>& bundleId) {
    QStringList candidates;
    if (bundleId) candidates.append(*bundleId);
    candidates.append(claudeBundleId);
    for (const QString& candidate : candidates) {
        const QList<HostApp> found = apps.applicationsWithIdentifier(candidate);
        if (!found.isEmpty()) return found.first();
    }
    return std::nullopt;
}

bool pressClaudeCodeTab(AccessibleElement& element, int depth) {
    if (depth >= ClaudeRowScan::depthLimit) return false;
    const QString role = roleOf(element);
    if (role == QStringLiteral("AXMenuBar")) return false;
    for (const AccessibleElementPtr& child : childrenOf(element))
        if (pressClaudeCodeTab(*child, depth + 1)) return true;
    if (role != QStringLiteral("AXRadioButton")) return false;
    const QStringList labels = labelsOf(element);
    const bool isCode = std::any_of(labels.cbegin(), labels.cend(), [](const QString& label) {
        return label.compare(QStringLiteral("Code"), Qt::CaseInsensitive) == 0;
    });
    return isCode && element.press();
}

bool pressClaudeSessionRow(const QString& want, AccessibleElement& element, int depth, ClaudeRowScan& scan) {
    scan.deepestReached = std::max(scan.deepestReached, depth);
    if (depth >= ClaudeRowScan::depthLimit) {
        scan.truncatedAtLimit = true;
        return false;
    }
    const QString role = roleOf(element);
    if (isClaudeSkippedRole(role)) return false;
    for (const AccessibleElementPtr& child : childrenOf(element))
        if (pressClaudeSessionRow(want, *child, depth + 1, scan)) return true;
    if (isClaudeContainerRole(role)) return false;
    const QStringList texts = labelsOf(element);
    if (isClaudeRowControl(texts)) return false;
    const auto firstText = std::find_if(texts.cbegin(), texts.cend(), [](const QString& text) { return !text.isEmpty(); });
    if (firstText != texts.cend()) {
        ++scan.rowsSeen;
        if (scan.samples.size() < ClaudeRowScan::sampleLimit)
            scan.samples.append(ClaudeSessionRowMatch::displayLabel(*firstText));
    }
    const bool matches = std::any_of(texts.cbegin(), texts.cend(),
                                     [&want](const QString& text) { return ClaudeSessionRowMatch::matches(text, want); });
    if (!matches) return false;
    if (element.press()) return true;
    scan.pressRefused = true;
    return false;
}

ClaudeRowScan pressClaudeSessionRow(const JumpServices& jump, const QString& name, const HostApp& app) {
    ClaudeRowScan scan;
    const QString want = name.trimmed();
    if (user_perceived_text::count(want) < CursorAgentTabMatch::minimumCount) {
        scan.nameTooShort = true;
        jump.log.writeLine(claudeJumpLogPrefix + QStringLiteral("name ") + want + QStringLiteral(" is under the ") +
                           QString::number(CursorAgentTabMatch::minimumCount) +
                           QStringLiteral("-character match floor"));
        return scan;
    }
    const AccessibleElementPtr element = jump.application(app.pid);
    const std::optional<QList<AccessibleElementPtr>> windows =
        element ? element->windows() : std::optional<QList<AccessibleElementPtr>>();
    if (!windows) {
        jump.log.writeLine(claudeJumpLogPrefix + QStringLiteral("AX returned no windows for pid %1").arg(app.pid));
        return scan;
    }
    scan.windows = int(windows->size());
    for (const AccessibleElementPtr& window : *windows) {
        if (window && pressClaudeSessionRow(want, *window, 0, scan)) {
            scan.pressed = true;
            break;
        }
    }
    // Texts from the other application are joined, never used as a format.
    const auto yesNo = [](bool flag) { return flag ? QStringLiteral("YES") : QStringLiteral("no"); };
    jump.log.writeLine(claudeJumpLogPrefix + QStringLiteral("want=") + want + QStringLiteral(" windows=") +
                       QString::number(scan.windows) + QStringLiteral(" rows=") + QString::number(scan.rowsSeen) +
                       QStringLiteral(" deepest=") + QString::number(scan.deepestReached) + QStringLiteral(" truncated=") +
                       yesNo(scan.truncatedAtLimit) + QStringLiteral(" pressed=") + yesNo(scan.pressed) +
                       QStringLiteral(" samples=") + scan.samples.join(QStringLiteral(" | ")));
    return scan;
}

void revealClaudeSession(const JumpServices& jump, const std::optional<QString>& appProgram,
                         const std::optional<QString>& bundleId, const QString& sessionName) {
    std::make_shared<ClaudeDesktopJump>(jump, appProgram, bundleId, sessionName)->start();
}

}  // namespace claude_desktop_jump
