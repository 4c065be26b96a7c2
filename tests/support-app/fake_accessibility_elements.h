#pragma once
// A scripted element tree of other applications, keystrokes and keyboard focus for the jump's
// tests. Elements are built as plain values (role, labels, children); every press, raise and key
// is written to one journal, so that a test reads what the jump did and in which order.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/other_apps/accessibility_elements.h"
#include "platform/other_apps/key_sink.h"
#include "platform/other_apps/keyboard_focus.h"

// Every fake of one test writes here; `stamp` may prefix each entry (a manual clock's time).
struct FakeJumpJournal {
    QStringList entries;
    std::function<QString()> stamp;

    void record(const QString& entry) { entries.append(stamp ? stamp() + QLatin1Char(' ') + entry : entry); }
};

class FakeElement final : public AccessibleElement {
public:
    FakeElement(FakeJumpJournal& journal, QString name) : journal_(journal), name_(std::move(name)) {}

    std::optional<QString> roleValue;
    std::optional<QString> titleValue;
    std::optional<QString> descriptionValue;
    std::optional<QString> textValue;
    // None stands for children that cannot be read.
    std::optional<QList<AccessibleElementPtr>> childList = QList<AccessibleElementPtr>();
    std::optional<QList<AccessibleElementPtr>> windowList;
    AccessibleElementPtr menuBarElement;
    AccessibleElementPtr focused;
    std::weak_ptr<AccessibleElement> containingWindow;
    bool acceptsPress = true;
    int presses = 0;

    const QString& name() const { return name_; }

    std::optional<QString> role() const override { return roleValue; }
    std::optional<QString> title() const override { return titleValue; }
    std::optional<QString> description() const override { return descriptionValue; }
    std::optional<QString> value() const override { return textValue; }
    std::optional<QList<AccessibleElementPtr>> children() const override { return childList; }
    std::optional<QList<AccessibleElementPtr>> windows() const override { return windowList; }
    AccessibleElementPtr menuBar() const override { return menuBarElement; }
    AccessibleElementPtr focusedElement() const override { return focused; }
    AccessibleElementPtr window() const override { return containingWindow.lock(); }
    bool isSameElement(const AccessibleElement& other) const override { return &other == this; }
    bool press() override {
        ++presses;
        journal_.record(QStringLiteral("press ") + name_ + (acceptsPress ? QString() : QStringLiteral(" refused")));
        if (acceptsPress && onPress) onPress();
        return acceptsPress;
    }
    void raiseWindow() override { journal_.record(QStringLiteral("raise ") + name_); }
    void exposeContents() override { journal_.record(QStringLiteral("expose ") + name_); }

    // What an accepted press changes in the tree (a Search button focusing its field).
    std::function<void()> onPress;

private:
    FakeJumpJournal& journal_;
    QString name_;
};

using FakeElementPtr = std::shared_ptr<FakeElement>;

// The trees of the applications by process id, and builders for their elements.
class FakeAccessibilityElements final : public AccessibilityElements {
public:
    explicit FakeAccessibilityElements(FakeJumpJournal& journal) : journal_(journal) {}

    QHash<ProcessID, FakeElementPtr> applications;

    AccessibleElementPtr application(ProcessID pid) const override { return applications.value(pid); }

    // An element named for the journal, with a role and a title.
    FakeElementPtr element(const QString& name, const QString& role, std::optional<QString> title = std::nullopt) {
        auto made = std::make_shared<FakeElement>(journal_, name);
        made->roleValue = role;
        made->titleValue = std::move(title);
        return made;
    }
    // The application element of `pid`, with an empty window list.
    FakeElementPtr addApplication(ProcessID pid) {
        FakeElementPtr app = element(QStringLiteral("app %1").arg(pid), QStringLiteral("AXApplication"));
        app->windowList = QList<AccessibleElementPtr>();
        applications.insert(pid, app);
        return app;
    }
    // A window of the application, among its windows and its children; every element adopted
    // below it knows it as its window.
    FakeElementPtr addWindow(const FakeElementPtr& app, const QString& title) {
        FakeElementPtr window = element(QStringLiteral("window ") + title, QStringLiteral("AXWindow"), title);
        window->containingWindow = window;
        app->windowList->append(window);
        app->childList->append(window);
        return window;
    }
    static void adopt(const FakeElementPtr& parent, const FakeElementPtr& child) {
        child->containingWindow = parent->containingWindow;
        parent->childList->append(child);
    }

private:
    FakeJumpJournal& journal_;
};

// Keys as the jump sends them: the typed UTF-16 units and every Escape.
class FakeKeySink final : public KeySink {
public:
    explicit FakeKeySink(FakeJumpJournal& journal) : journal_(journal) {}

    QList<char16_t> typedUnits;
    int escapes = 0;
    bool accepts = true;

    bool typeText(const QString& text) override {
        for (QChar unit : text) typedUnits.append(unit.unicode());
        journal_.record(QStringLiteral("type ") + text);
        return accepts;
    }
    bool pressEscape() override {
        ++escapes;
        journal_.record(QStringLiteral("escape"));
        return accepts;
    }

private:
    FakeJumpJournal& journal_;
};

struct FakeKeyboardFocus final : KeyboardFocus {
    std::optional<ProcessID> owner;
    std::optional<ProcessID> focusedWindowProcess() const override { return owner; }
};
