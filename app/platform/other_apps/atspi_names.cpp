/*
 * Turns strings into other strings or an index and makes no bus calls of its own. A role name is
 * folded to lower case and looked up in a constant table, except that multi-line text is settled
 * before the lookup. The test for that exception, roleDependsOnLines, is also offered to callers,
 * so they can ask it first and fetch the multi-line state only when it can change the answer.
 * Choosing the press action is separate and shares nothing with the roles.
 */
#include "platform/other_apps/atspi_names.h"

#include <QHash>

namespace {

// AT-SPI role names as the accessibility bus gives them, and the jump's name for each. Tabs are
// radio buttons to the jump, as a tab strip's buttons are on the desktop whose names it uses.
const QHash<QString, QString>& atspiRoleTable() {
    // Keys must be lower case with no surrounding spaces, because the lookup folds its input that
    // way and then matches exactly; a key with a capital would never be found. The table is built
    // on the first call and only read afterwards.
    static const QHash<QString, QString> table{
        {QStringLiteral("application"), QStringLiteral("AXApplication")},
        {QStringLiteral("frame"), QStringLiteral("AXWindow")},
        {QStringLiteral("window"), QStringLiteral("AXWindow")},
        {QStringLiteral("dialog"), QStringLiteral("AXWindow")},
        {QStringLiteral("alert"), QStringLiteral("AXWindow")},
        {QStringLiteral("push button"), QStringLiteral("AXButton")},
        {QStringLiteral("button"), QStringLiteral("AXButton")},
        {QStringLiteral("toggle button"), QStringLiteral("AXButton")},
        {QStringLiteral("radio button"), QStringLiteral("AXRadioButton")},
        {QStringLiteral("page tab"), QStringLiteral("AXRadioButton")},
        {QStringLiteral("page tab list"), QStringLiteral("AXTabGroup")},
        {QStringLiteral("check box"), QStringLiteral("AXCheckBox")},
        {QStringLiteral("combo box"), QStringLiteral("AXComboBox")},
        {QStringLiteral("menu bar"), QStringLiteral("AXMenuBar")},
        {QStringLiteral("menu"), QStringLiteral("AXMenu")},
        {QStringLiteral("popup menu"), QStringLiteral("AXMenu")},
        {QStringLiteral("menu item"), QStringLiteral("AXMenuItem")},
        {QStringLiteral("check menu item"), QStringLiteral("AXMenuItem")},
        {QStringLiteral("radio menu item"), QStringLiteral("AXMenuItem")},
        {QStringLiteral("entry"), QStringLiteral("AXTextField")},
        {QStringLiteral("password text"), QStringLiteral("AXTextField")},
        {QStringLiteral("spin button"), QStringLiteral("AXTextField")},
        {QStringLiteral("text"), QStringLiteral("AXTextField")},
        {QStringLiteral("terminal"), QStringLiteral("AXTextArea")},
        {QStringLiteral("label"), QStringLiteral("AXStaticText")},
        {QStringLiteral("static"), QStringLiteral("AXStaticText")},
        {QStringLiteral("caption"), QStringLiteral("AXStaticText")},
        {QStringLiteral("link"), QStringLiteral("AXLink")},
        {QStringLiteral("list"), QStringLiteral("AXList")},
        {QStringLiteral("list box"), QStringLiteral("AXList")},
        {QStringLiteral("list item"), QStringLiteral("AXRow")},
        {QStringLiteral("table row"), QStringLiteral("AXRow")},
        {QStringLiteral("tree item"), QStringLiteral("AXRow")},
        {QStringLiteral("table"), QStringLiteral("AXTable")},
        {QStringLiteral("tree table"), QStringLiteral("AXOutline")},
        {QStringLiteral("tree"), QStringLiteral("AXOutline")},
        {QStringLiteral("table cell"), QStringLiteral("AXCell")},
        {QStringLiteral("tool bar"), QStringLiteral("AXToolbar")},
        {QStringLiteral("scroll pane"), QStringLiteral("AXScrollArea")},
        {QStringLiteral("scroll bar"), QStringLiteral("AXScrollBar")},
        {QStringLiteral("image"), QStringLiteral("AXImage")},
        {QStringLiteral("icon"), QStringLiteral("AXImage")},
        {QStringLiteral("heading"), QStringLiteral("AXHeading")},
        {QStringLiteral("document web"), QStringLiteral("AXWebArea")},
        {QStringLiteral("document frame"), QStringLiteral("AXWebArea")},
        {QStringLiteral("panel"), QStringLiteral("AXGroup")},
        {QStringLiteral("filler"), QStringLiteral("AXGroup")},
        {QStringLiteral("section"), QStringLiteral("AXGroup")},
        {QStringLiteral("grouping"), QStringLiteral("AXGroup")},
        {QStringLiteral("form"), QStringLiteral("AXGroup")},
        {QStringLiteral("landmark"), QStringLiteral("AXGroup")},
        {QStringLiteral("article"), QStringLiteral("AXGroup")},
    };
    return table;
}

}  // namespace

namespace atspi_names {

QString axRoleForAtspiRole(const QString& atspiRole, bool multiLine) {
    // This has to come before the table, which lists "text" as a single-line field. The flag
    // affects no other role: "entry" stays AXTextField even when multiLine is true, and "terminal"
    // is AXTextArea without it.
    if (multiLine && roleDependsOnLines(atspiRole)) return QStringLiteral("AXTextArea");
    // " Push Button " becomes "push button" and gives AXButton; an empty role name falls through
    // to AXUnknown.
    return atspiRoleTable().value(atspiRole.trimmed().toLower(), QStringLiteral("AXUnknown"));
}

bool roleDependsOnLines(const QString& atspiRole) {
    // Compares the whole name, so "password text" does not count, and ignores case and outer
    // spaces as the table lookup does.
    return atspiRole.trimmed().compare(QStringLiteral("text"), Qt::CaseInsensitive) == 0;
}

// The index is a position in the list as passed, so callers must hand over the element's full list
// in its own order; dropping entries first would shift the result onto another action.
std::optional<int> pressActionIndex(const QStringList& actionNames) {
    static const QStringList preferred{QStringLiteral("press"), QStringLiteral("click"), QStringLiteral("activate"),
                                       QStringLiteral("jump"), QStringLiteral("toggle")};
    // Preference is the outer loop, so it outranks the element's order: for "click", "press" the
    // answer is 1, not 0. When a name occurs twice, the lower index is returned.
    for (const QString& wanted : preferred)
        for (qsizetype index = 0; index < actionNames.size(); ++index)
            if (actionNames.at(index).compare(wanted, Qt::CaseInsensitive) == 0) return int(index);
    // An empty list ends here too. Since 0 is a valid index, callers must test whether there is a
    // value, not whether it is nonzero.
    return std::nullopt;
}

}  // namespace atspi_names
