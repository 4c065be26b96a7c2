// The accessible interfaces of marked lists and rows, and the factory that gives them.
#include "design/access/kiv_accessible_rows.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char roleProperty[] = "kivAccessibleRole";
constexpr char listRole[] = "list";
constexpr char rowRole[] = "row";
constexpr char dialogRole[] = "dialog";
constexpr char alertRole[] = "alert";
constexpr char pageRole[] = "page";
constexpr char tabListRole[] = "tabList";
constexpr char tabRole[] = "tab";
constexpr char choiceGroupRole[] = "choiceGroup";
constexpr char choiceRole[] = "choice";
constexpr char foldRole[] = "fold";
constexpr char selectedProperty[] = "kivTabSelected";
constexpr char openProperty[] = "kivFoldOpen";
// A row's name is read out whole at every focus: its texts are bounded, as what the row shows is.
constexpr qsizetype shownTextLimit = 240;
constexpr qsizetype rowNameLimit = 600;
constexpr int rowNameDepth = 8;

QString bounded(const QString& text, qsizetype limit) {
    const QString simplified = text.simplified();
    return simplified.size() <= limit ? simplified : simplified.left(limit - 1) + QChar(0x2026);
}

// A text with no letter or digit ("—" where a time is unknown) stands for a missing value: read
// out, it would be a bare "dash" between the row's words.
bool saysSomething(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar character) { return character.isLetterOrNumber(); });
}

// The texts the row shows, depth first: labels' names, and none of its own controls' names (a
// button inside a row says what it does, not what the row is).
void collectShownTexts(QAccessibleInterface* node, int depth, QStringList& texts) {
    if (!node || depth > rowNameDepth) return;
    for (int index = 0; index < node->childCount(); ++index) {
        QAccessibleInterface* child = node->child(index);
        if (!child || child->state().invisible) continue;
        if (child->role() == QAccessible::StaticText) {
            const QString text = bounded(child->text(QAccessible::Name), shownTextLimit);
            if (saysSomething(text)) texts << text;
        } else if (child->role() != QAccessible::Button && child->role() != QAccessible::CheckBox) {
            collectShownTexts(child, depth + 1, texts);
        }
    }
}

class KivAccessibleList final : public QAccessibleWidget {
public:
    explicit KivAccessibleList(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}
};

// A widget pressed through its `click()` slot: by Space, Return and the "Press" action.
class KivAccessiblePressable : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled() && widget()->focusPolicy() != Qt::NoFocus) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        if (action == pressAction() && actionNames().contains(action)) {
            QMetaObject::invokeMethod(widget(), "click", Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction()) return {QStringLiteral("Space"), QStringLiteral("Return")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

// A button pressed as a row is, named by its words (its accessible name, else its text).
class KivAccessibleWordedButton : public KivAccessiblePressable {
public:
    using KivAccessiblePressable::KivAccessiblePressable;

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(kind);
        const auto* button = qobject_cast<const QAbstractButton*>(widget());
        return button ? QString(button->text()).remove(QLatin1Char('&')) : QString();
    }
};

class KivAccessibleRow final : public KivAccessiblePressable {
public:
    explicit KivAccessibleRow(QWidget* widget) : KivAccessiblePressable(widget, QAccessible::ListItem) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(kind);
        QStringList texts;
        collectShownTexts(const_cast<KivAccessibleRow*>(this), 0, texts);
        return bounded(texts.join(QStringLiteral(", ")), rowNameLimit);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = false;
        return state;
    }
};

class KivAccessibleTab final : public KivAccessiblePressable {
public:
    explicit KivAccessibleTab(QWidget* widget) : KivAccessiblePressable(widget, QAccessible::PageTab) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = widget()->property(selectedProperty).toBool();
        return state;
    }

    // A screen reader reads a key binding after the tab's name at every move along the rail:
    // "return" there says nothing a tab does not.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// One button of a choice of several: a radio button, checked while chosen, named by its words.
class KivAccessibleChoice final : public KivAccessibleWordedButton {
public:
    explicit KivAccessibleChoice(QWidget* widget) : KivAccessibleWordedButton(widget, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto* button = qobject_cast<const QAbstractButton*>(widget());
        state.checkable = true;
        state.checked = button && button->isChecked();
        return state;
    }

    // Pressed from assistive technology whether or not Tab stops at it: one choice of the group
    // is the Tab stop, and the arrows reach the others.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }

    // "space" after every choice's name says nothing a radio button does not.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A fold's header: a button that says whether its group is open, so that a screen reader reads
// "expanded" or "collapsed" with its name and tells when it changes.
class KivAccessibleFold final : public KivAccessibleWordedButton {
public:
    explicit KivAccessibleFold(QWidget* widget) : KivAccessibleWordedButton(widget, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const bool open = widget()->property(openProperty).toBool();
        state.expandable = true;
        state.expanded = open;
        state.collapsed = !open;
        return state;
    }

    // "return" after the fold's name and state says nothing a button does not.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A sheet inside a window (or a page opened in it): its title is its name, so that a screen reader
// says which dialog or page opened.
class KivAccessibleTitled final : public QAccessibleWidget {
public:
    KivAccessibleTitled(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(kind);
        QStringList texts;
        collectShownTexts(const_cast<KivAccessibleTitled*>(this), 0, texts);
        return texts.isEmpty() ? QString() : texts.first();
    }
};

KivAccessibleStateTeller stateTeller = nullptr;

QAccessibleInterface* kivAccessibleRowsFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QByteArray role = object->property(roleProperty).toByteArray();
    auto* widget = static_cast<QWidget*>(object);
    if (role == listRole) return new KivAccessibleList(widget);
    if (role == rowRole) return new KivAccessibleRow(widget);
    if (role == tabListRole) return new QAccessibleWidget(widget, QAccessible::PageTabList);
    if (role == tabRole) return new KivAccessibleTab(widget);
    if (role == choiceGroupRole) return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (role == choiceRole) return new KivAccessibleChoice(widget);
    if (role == foldRole) return new KivAccessibleFold(widget);
    if (role == dialogRole) return new KivAccessibleTitled(widget, QAccessible::Dialog);
    if (role == alertRole) return new KivAccessibleTitled(widget, QAccessible::AlertMessage);
    if (role == pageRole) return new KivAccessibleTitled(widget, QAccessible::Pane);
    return nullptr;
}

}  // namespace

void installKivAccessibleRows() { QAccessible::installFactory(kivAccessibleRowsFactory); }

void kivMarkAccessibleList(QWidget* list) { list->setProperty(roleProperty, QByteArray(listRole)); }

void kivMarkAccessibleRow(QWidget* row) { row->setProperty(roleProperty, QByteArray(rowRole)); }

void kivMarkAccessibleDialog(QWidget* sheet, bool alert) {
    sheet->setProperty(roleProperty, QByteArray(alert ? alertRole : dialogRole));
}

// The window marks a page once it has built it, and a screen reader's bridge may have read the page
// while it was built (Qt 6.11's does): the nameless filler that reading made is forgotten.
void kivMarkAccessiblePage(QWidget* page) {
    page->setProperty(roleProperty, QByteArray(pageRole));
    kivRemakeAccessibleInterface(page);
}

void kivMarkAccessibleTabList(QWidget* tabs) { tabs->setProperty(roleProperty, QByteArray(tabListRole)); }

void kivMarkAccessibleTab(QWidget* tab) { tab->setProperty(roleProperty, QByteArray(tabRole)); }

void kivSetAccessibleTabSelected(QWidget* tab, bool selected) {
    if (tab->property(selectedProperty).toBool() == selected) return;
    tab->setProperty(selectedProperty, selected);
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(tab, changed);
    QAccessible::updateAccessibility(&event);
}

void kivMarkAccessibleFold(QWidget* header) {
    header->setProperty(roleProperty, QByteArray(foldRole));
    kivRemakeAccessibleInterface(header);
}

void kivSetAccessibleFoldOpen(QWidget* header, bool open) {
    if (header->property(openProperty).isValid() && header->property(openProperty).toBool() == open) return;
    header->setProperty(openProperty, open);
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(header, changed);
    QAccessible::updateAccessibility(&event);
    // Only a fold on screen is read, and only an active bridge has made its interface. Both states
    // are told, "expanded" last, which a screen reader speaks: what it keeps of the header's states
    // then holds neither the old one nor a stale "collapsed".
    if (stateTeller != nullptr && header->isVisible() && QAccessible::isActive()) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(header);
        stateTeller(read, QStringLiteral("collapsed"), !open);
        stateTeller(read, QStringLiteral("expanded"), open);
    }
}

void setKivAccessibleStateTeller(KivAccessibleStateTeller teller) { stateTeller = teller; }

void kivRemakeAccessibleInterface(QWidget* widget) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void kivMarkAccessibleChoiceGroup(QWidget* group) {
    group->setProperty(roleProperty, QByteArray(choiceGroupRole));
    kivRemakeAccessibleInterface(group);
}

void kivMarkAccessibleChoice(QWidget* choice) {
    choice->setProperty(roleProperty, QByteArray(choiceRole));
    kivRemakeAccessibleInterface(choice);
}
