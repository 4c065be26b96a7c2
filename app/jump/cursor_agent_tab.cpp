#include "jump/cursor_agent_tab.h"

#include <algorithm>
#include <memory>

#include "jump/element_labels.h"
#include "jump/session_title_match.h"

using element_labels::childrenOf;
using element_labels::labelsOf;
using element_labels::roleOf;

namespace {

bool isCursorScanSkippedRole(const QString& role) {
    static const QStringList skipped{QStringLiteral("AXMenuBar"), QStringLiteral("AXTextField"),
                                     QStringLiteral("AXTextArea"), QStringLiteral("AXSearchField")};
    return skipped.contains(role);
}

bool isCursorTextRole(const QString& role) {
    static const QStringList text{QStringLiteral("AXTextField"), QStringLiteral("AXTextArea"),
                                  QStringLiteral("AXSearchField"), QStringLiteral("AXComboBox")};
    return text.contains(role);
}

bool isLongEnoughAgentName(const QString& want) {
    return user_perceived_text::count(want) >= CursorAgentTabMatch::minimumCount;
}

// One search: press Search, wait for its field to take the focus, type the name, press the match
// and close the search. Kept alive by the pauses that lead to the next step.
class CursorTabSearch final : public std::enable_shared_from_this<CursorTabSearch> {
public:
    CursorTabSearch(JumpServices jump, QString want, HostApp cursor, std::function<void(bool)> done)
        : jump_(std::move(jump)), want_(std::move(want)), cursor_(std::move(cursor)), done_(std::move(done)) {}

    void start() {
        // Without keys, or without a way to tell where they would land, the search is never opened.
        if (!isLongEnoughAgentName(want_) || !jump_.keys || !jump_.keyboardFocus) return done_(false);
        application_ = jump_.application(cursor_.pid);
        const AccessibleElementPtr window = application_ ? cursor_agent_tab::cursorAgentsWindow(*application_) : nullptr;
        if (!window) return done_(false);
        const AccessibleElementPtr button = cursor_agent_tab::findCursorSearchButton(window);
        if (!button || !button->press()) return done_(false);
        window_ = window;
        awaitFocus(0);
    }

private:
    static constexpr int focusChecks = 12;
    static constexpr int focusPause = 100;
    static constexpr int afterTyping = 600;
    static constexpr int beforeEscape = 250;

    // The focused element is a text field of the Agents window.
    AccessibleElementPtr focusedSearchField() const {
        const AccessibleElementPtr focused = application_->focusedElement();
        if (!focused || !isCursorTextRole(roleOf(*focused))) return nullptr;
        const AccessibleElementPtr window = focused->window();
        return window && window->isSameElement(*window_) ? focused : nullptr;
    }

    // Typed keys would land in the field the Search press focused: it still holds Cursor's focus
    // and the keyboard focus is in one of Cursor's windows.
    bool keysReachSearchField() const {
        const AccessibleElementPtr focused = application_->focusedElement();
        return focused && focused->isSameElement(*field_) &&
               jump_.keyboardFocus->focusedWindowProcess() == std::optional<ProcessID>(cursor_.pid);
    }

    void awaitFocus(int check) {
        if (const AccessibleElementPtr field = focusedSearchField()) {
            field_ = field;
            return type();
        }
        if (check + 1 < focusChecks) {
            jump_.waits.after(focusPause, [self = shared_from_this(), check] { self->awaitFocus(check + 1); });
            return;
        }
        jump_.waits.after(focusPause, [self = shared_from_this()] {
            self->jump_.log.writeLine(QStringLiteral("KivControl cursor-jump search-focus-timeout"));
            self->done_(false);
        });
    }

    void type() {
        if (!keysReachSearchField()) return done_(false);
        if (!jump_.keys->typeText(want_)) return finish(false);
        jump_.waits.after(afterTyping, [self = shared_from_this()] { self->pressFound(); });
    }

    void pressFound() {
        const AccessibleElementPtr window = cursor_agent_tab::cursorAgentsWindow(*application_);
        if (!window || !cursor_agent_tab::pressCursorAgentTab(want_, *window)) return finish(false);
        jump_.waits.after(beforeEscape, [self = shared_from_this()] { self->finish(true); });
    }

    // Closes the search with Escape, only while the keys would still land in its field.
    void finish(bool pressed) {
        if (keysReachSearchField()) jump_.keys->pressEscape();
        done_(pressed);
    }

    JumpServices jump_;
    QString want_;
    HostApp cursor_;
    std::function<void(bool)> done_;
    AccessibleElementPtr application_;
    AccessibleElementPtr window_;
    AccessibleElementPtr field_;
};

}  // namespace

namespace cursor_agent_tab {

AccessibleElementPtr cursorAgentsWindow(const AccessibleElement& application) {
    const std::optional<QList<AccessibleElementPtr>> windows = application.windows();
    if (!windows) return nullptr;
    // One pass in window order: the frontmost window bearing either fragment is the Agents window.
    for (const AccessibleElementPtr& window : *windows) {
        if (!window) continue;
        const std::optional<QString> title = window->title();
        if (title && (title->contains(QStringLiteral("Cursor Agents"), Qt::CaseInsensitive) ||
                      title->contains(QStringLiteral("Agents Window"), Qt::CaseInsensitive)))
            return window;
    }
    return nullptr;
}

bool pressCursorAgentTab(const JumpServices& jump, const QString& name, const HostApp& cursor) {
    const QString want = name.trimmed();
    if (!isLongEnoughAgentName(want)) return false;
    const AccessibleElementPtr application = jump.application(cursor.pid);
    const AccessibleElementPtr window = application ? cursorAgentsWindow(*application) : nullptr;
    return window && pressCursorAgentTab(want, *window);
}

bool pressCursorAgentTab(const QString& want, AccessibleElement& element, int depth) {
    if (depth >= scanDepthLimit) return false;
    const QString role = roleOf(element);
    if (isCursorScanSkippedRole(role)) return false;
    for (const AccessibleElementPtr& child : childrenOf(element))
        if (pressCursorAgentTab(want, *child, depth + 1)) return true;
    if (role == QStringLiteral("AXWindow") || role == QStringLiteral("AXApplication")) return false;
    const QStringList labels = labelsOf(element);
    const bool matches = std::any_of(labels.cbegin(), labels.cend(),
                                     [&want](const QString& label) { return CursorAgentTabMatch::matches(label, want); });
    return matches && element.press();
}

AccessibleElementPtr findCursorSearchButton(const AccessibleElementPtr& element, int depth) {
    if (depth >= scanDepthLimit) return nullptr;
    if (roleOf(*element) == QStringLiteral("AXButton")) {
        const std::optional<QString> title = element->title();
        if (title && title->startsWith(QStringLiteral("Search"))) return element;
    }
    for (const AccessibleElementPtr& child : childrenOf(*element))
        if (AccessibleElementPtr found = findCursorSearchButton(child, depth + 1)) return found;
    return nullptr;
}

bool pressMenuItem(const QStringList& titles, AccessibleElement& element, int depth) {
    if (depth >= menuDepthLimit) return false;
    if (const std::optional<QString> title = element.title();
        title && titles.contains(*title, Qt::CaseInsensitive))
        return element.press();
    for (const AccessibleElementPtr& child : childrenOf(element))
        if (pressMenuItem(titles, *child, depth + 1)) return true;
    return false;
}

void searchAndPressCursorAgentTab(const JumpServices& jump, const QString& name, const HostApp& cursor,
                                  std::function<void(bool)> done) {
    std::make_shared<CursorTabSearch>(jump, name.trimmed(), cursor, std::move(done))->start();
}

}  // namespace cursor_agent_tab
