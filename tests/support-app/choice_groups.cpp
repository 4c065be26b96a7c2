// Reading a choice group as assistive technology reads it, and moving along it by the arrows.
#include "support-app/choice_groups.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "design/buttons/kiv_choice_group.h"
#include "support-app/event_loop.h"

namespace {

// Looks among the shown groups only, so a hidden group of the same name is passed over; the first
// match wins. The pointer is good until the view builds its groups again, so callers look it up
// anew after running events.
KivChoiceGroup* shownGroupNamed(QWidget& root, const QString& name) {
    for (KivChoiceGroup* group : shownChoiceGroups(root))
        if (group->accessibleName() == name) return group;
    return nullptr;
}

// Where the keyboard stands in the group named `name`: its index there, -1 when it is elsewhere.
int focusedIndexIn(QWidget& root, const QString& name) {
    KivChoiceGroup* group = shownGroupNamed(root, name);
    if (!group) return -1;
    // A focus widget that is no button, or no focus widget at all, casts to null, which is not
    // among the choices and so gives -1.
    return int(group->choices().indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget())));
}

QString described(int index) { return index < 0 ? QStringLiteral("outside the group") : QString::number(index); }

}  // namespace

QList<KivChoiceGroup*> shownChoiceGroups(QWidget& root) {
    QList<KivChoiceGroup*> groups;
    // isVisibleTo also holds for a group whose window was never shown, as it asks only whether the
    // group would appear along with root; the window's own visibility settles the rest.
    for (KivChoiceGroup* group : root.findChildren<KivChoiceGroup*>())
        if (group->isVisibleTo(&root) && group->window()->isVisible()) groups << group;
    return groups;
}

QString choiceGroupReadingFault(KivChoiceGroup& group) {
    QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(&group);
    if (!whole || whole->role() != QAccessible::Grouping) return QStringLiteral("the group is no grouping");
    if (whole->text(QAccessible::Name).isEmpty()) return QStringLiteral("the group has no name");
    // With nothing chosen, chosen() is negative and the first button has to be the Tab stop,
    // although no button may then be checked.
    const int stop = group.chosen() >= 0 ? group.chosen() : 0;
    for (int index = 0; index < group.choices().size(); ++index) {
        QAbstractButton* choice = group.choices().at(index);
        const QString which = QStringLiteral("\"") + choice->text() + QStringLiteral("\" ");
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(choice);
        if (!read || read->role() != QAccessible::RadioButton) return which + QStringLiteral("is no radio button");
        if (read->parent() == nullptr || read->parent()->object() != &group)
            return which + QStringLiteral("stands outside its group");
        if (read->text(QAccessible::Name) != choice->text()) return which + QStringLiteral("is read by another name");
        const QAccessible::State state = read->state();
        // Checked has to agree with chosen in both directions: with choice 1 chosen, a checked
        // button 0 fails just as an unchecked button 1 does.
        if (!state.checkable || bool(state.checked) != (index == group.chosen()))
            return which + (index == group.chosen() ? QStringLiteral("is chosen and not checked")
                                                    : QStringLiteral("is checked and not chosen"));
        // Tests the Tab bit alone, so StrongFocus counts as a Tab stop and ClickFocus does not.
        if (bool(choice->focusPolicy() & Qt::TabFocus) != (index == stop))
            return which + (index == stop ? QStringLiteral("is no Tab stop") : QStringLiteral("is a second Tab stop"));
    }
    return QString();
}

QString choiceGroupArrowFault(QWidget& root, const QString& name) {
    KivChoiceGroup* group = shownGroupNamed(root, name);
    if (!group || group->choices().size() < 2) return QStringLiteral("no group of two choices or more");
    const int count = int(group->choices().size());
    // With nothing chosen the walk starts at button 0, so Right has to choose 1 and Left then
    // chooses 0.
    const int start = std::max(0, group->chosen());
    group->choices().at(start)->setFocus(Qt::TabFocusReason);
    processPendingEvents();
    const struct {
        Qt::Key key;
        const char* what;
        // Right wraps at the end: of three choices with the last chosen, start is 2, Right expects
        // (2 + 1) % 3 = 0 and Left expects 2 again.
        int expected;
    } steps[] = {{Qt::Key_Right, "Right", (start + 1) % count}, {Qt::Key_Left, "Left", start}};
    for (const auto& step : steps) {
        // Asked afresh at each step, since the key before may have led the view to replace the
        // button that held the keyboard.
        QWidget* focused = QApplication::focusWidget();
        if (!focused) return QStringLiteral("nothing holds the keyboard before ") + step.what;
        QTest::keyClick(focused, step.key);
        processPendingEvents();
        const int at = focusedIndexIn(root, name);
        // This check has to come before the group is used below: expected is never negative, and
        // focusedIndexIn gives -1 when the group is not found, so once past it the lookup cannot
        // return null.
        if (at != step.expected)
            return QStringLiteral("%1 left the keyboard at %2, not at %3").arg(step.what, described(at)).arg(step.expected);
        KivChoiceGroup* now = shownGroupNamed(root, name);
        if (now->chosen() != step.expected)
            return QStringLiteral("%1 moved to %2 without choosing it").arg(step.what).arg(step.expected);
        // The check mark and the Tab stop have to follow the choice, so the whole group is read
        // again after each key.
        if (const QString fault = choiceGroupReadingFault(*now); !fault.isEmpty())
            return QStringLiteral("after %1: ").arg(step.what) + fault;
    }
    return QString();
}
