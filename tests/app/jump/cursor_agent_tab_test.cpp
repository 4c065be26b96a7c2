/*
 * Exercises finding and pressing an agent's tab in Cursor's Agents window, both by scanning the
 * element tree and by typing the name into the window's search field. A world of fake elements
 * stands in for the app, and a search runs through timed waits that runOut plays out before the
 * outcome is read. The journal ties each action to its time in milliseconds, so the cases check
 * order and delays together. Typing depends on two pieces of shared state, the app's focused
 * element and the owner of the keyboard focus, and several cases disturb one of them.
 */
#include "jump/cursor_agent_tab.h"
#include "jump_route_fixture.h"

namespace {

using namespace cursor_agent_tab;

constexpr ProcessID cursorTabPid = 900;
const QString cursorTabWant = QStringLiteral("Refactor the billing module");

// Cursor with its Agents window: a Search button that focuses the window's search field, and a
// list that shows the agent's tab.
struct CursorTabWorld : JumpRouteWorld {
    // The editor window is added first, so code that simply took the first window would miss the
    // Agents window and its controls.
    CursorTabWorld() {
        app = elements.addApplication(cursorTabPid);
        elements.addWindow(app, QStringLiteral("notes.md - Cursor"));
        window = elements.addWindow(app, QStringLiteral("Cursor Agents"));
        searchButton = elements.element(QStringLiteral("search"), QStringLiteral("AXButton"), QStringLiteral("Search agents"));
        searchField = elements.element(QStringLiteral("field"), QStringLiteral("AXTextField"));
        list = elements.element(QStringLiteral("list"), QStringLiteral("AXList"));
        FakeAccessibilityElements::adopt(window, searchButton);
        FakeAccessibilityElements::adopt(window, searchField);
        FakeAccessibilityElements::adopt(window, list);
        // Pressing Search sets both the focused element and the keyboard owner, because the search
        // types only when both point at Cursor. Cases replace this handler to break one condition
        // at a time.
        searchButton->onPress = [this] {
            app->focused = searchField;
            keyboardFocus.owner = cursorTabPid;
        };
    }
    FakeElementPtr addTab(const QString& label) {
        FakeElementPtr tab = elements.element(QStringLiteral("tab ") + label, QStringLiteral("AXButton"), label);
        FakeAccessibilityElements::adopt(list, tab);
        return tab;
    }
    HostApp cursor() const { return HostApp{cursorTabPid, QStringLiteral("Cursor"), QStringLiteral("Cursor"), true}; }
    // The outcome stays empty if the callback does not run, so a comparison with true or false
    // also catches a search that never finishes.
    std::optional<bool> search(const QString& name) {
        std::optional<bool> outcome;
        searchAndPressCursorAgentTab(services(), name, cursor(), [&outcome](bool pressed) { outcome = pressed; });
        runOut();
        return outcome;
    }

    FakeElementPtr app, window, searchButton, searchField, list;
};

class CursorAgentTabTest : public testing::Test, public CursorTabWorld {};

// Either "cursor agents" or "agents window" must occur in the title; the bare word "Agents" is not
// enough. An application without windows gives null.
TEST_F(CursorAgentTabTest, TheAgentsWindowIsFoundByEitherTitleFragmentInAnyCase) {
    const struct {
        const char* title;
        bool found;
    } rows[] = {
        {"cursor agents - billing", true},
        {"Agents Window", true},
        {"Agents", false},
    };
    for (const auto& row : rows) {
        CursorTabWorld world;
        world.window->titleValue = QString::fromUtf8(row.title);
        EXPECT_EQ(cursorAgentsWindow(*world.app) == world.window, row.found) << row.title;
    }
    EXPECT_EQ(cursorAgentsWindow(*elements.element("plain", "AXApplication")), nullptr);
}

// The two windows carry different fragments, which shows that window order decides and not a
// preference for one fragment.
TEST_F(CursorAgentTabTest, TheFirstWindowBearingEitherFragmentWinsInWindowOrder) {
    CursorTabWorld world;
    world.window->titleValue = QStringLiteral("Agents Window");
    const FakeElementPtr later = world.elements.addWindow(world.app, QStringLiteral("Cursor Agents - billing"));
    EXPECT_EQ(cursorAgentsWindow(*world.app), world.window);
    EXPECT_NE(cursorAgentsWindow(*world.app), later);
}

TEST_F(CursorAgentTabTest, TheTabScanPressesTheDeepestMatchOutsideTextAndMenus) {
    FakeElementPtr row = addTab(cursorTabWant);
    FakeElementPtr inner = elements.element("inner", "AXStaticText");
    inner->textValue = cursorTabWant;
    // The inner text matches and lies deepest, so it is tried first. Its refusal must not end the
    // scan: the enclosing tab is pressed next, as the two journal entries show.
    inner->acceptsPress = false;
    FakeAccessibilityElements::adopt(row, inner);
    // The search field and the window title also contain the wanted name, yet neither may be
    // pressed. Otherwise the scan could hit the text just typed instead of the tab.
    searchField->textValue = cursorTabWant;
    window->titleValue = QStringLiteral("Cursor Agents ") + cursorTabWant;
    EXPECT_TRUE(pressCursorAgentTab(services(), QStringLiteral("  ") + cursorTabWant + QStringLiteral("\n"), cursor()));
    EXPECT_EQ(journal.entries, QStringList({"0 press inner refused", "0 press tab " + cursorTabWant}));
}

// "Add map" has 7 characters once trimmed and is refused although a tab with exactly that label
// exists.
TEST_F(CursorAgentTabTest, TheTabScanRefusesShortNamesAndDepthsFromTwentyFour) {
    addTab(QStringLiteral("Add map"));
    EXPECT_FALSE(pressCursorAgentTab(services(), QStringLiteral(" Add map "), cursor()));
    FakeElementPtr top = elements.element("top", "AXGroup");
    FakeElementPtr current = top;
    // With top at depth 0, the loop ends with current at depth 24, the first level the scan no
    // longer accepts. The wanted title is put there, so a scan one level deeper would find it.
    for (int depth = 1; depth <= 24; ++depth) {
        FakeElementPtr next = elements.element(QStringLiteral("level %1").arg(depth), "AXGroup");
        current->childList->append(next);
        current = next;
    }
    current->titleValue = cursorTabWant;
    EXPECT_FALSE(pressCursorAgentTab(cursorTabWant, *top));
    EXPECT_EQ(findCursorSearchButton(top), nullptr);
    EXPECT_TRUE(journal.entries.isEmpty());
}

// The Search button's title is matched with its case, so "search agents" is not found. Menu titles
// ignore case: "NEW AGENT" answers to "New Agent", and it is found one level below the File entry.
TEST_F(CursorAgentTabTest, TheSearchButtonAndMenuItemsAreFoundByTitle) {
    FakeElementPtr lower = elements.element("lower", "AXButton", "search agents");
    FakeElementPtr group = elements.element("group", "AXGroup");
    group->childList->append(lower);
    EXPECT_EQ(findCursorSearchButton(group), nullptr);
    EXPECT_EQ(findCursorSearchButton(window), searchButton);

    FakeElementPtr menuBar = elements.element("menu bar", "AXMenuBar");
    FakeElementPtr file = elements.element("file", "AXMenuBarItem", "File");
    FakeElementPtr item = elements.element("item", "AXMenuItem", "NEW AGENT");
    menuBar->childList->append(file);
    file->childList->append(item);
    EXPECT_TRUE(pressMenuItem({QStringLiteral("New Agent"), QStringLiteral("Cursor Agents")}, *menuBar));
    EXPECT_EQ(journal.entries, QStringList({"0 press item"}));
}

TEST_F(CursorAgentTabTest, ASuccessfulSearchTypesTheTrimmedNameAndClosesWithEscape) {
    addTab(cursorTabWant);
    EXPECT_EQ(search(QStringLiteral(" ") + cursorTabWant + QStringLiteral("\n")), true);
    EXPECT_EQ(journal.entries, QStringList({"0 press search", "0 type " + cursorTabWant, "600 press tab " + cursorTabWant,
                                            "850 escape"}));
    // There is no 100 ms focus wait here because the press moves the focus at once. The tab is
    // pressed 600 ms after typing, and Escape follows 250 ms later, at 850.
    EXPECT_EQ(waits(), QList<int>({600, 250}));
}

// Each row must end in false with no key typed. The log tells the cases apart: a focus owned by
// another application ends without a line, while a field in the wrong window or no focus at all
// runs into the timeout.
TEST_F(CursorAgentTabTest, TheSearchNeverTypesWhereTheKeysWouldNotReachItsField) {
    const struct {
        const char* name;
        std::function<void(CursorTabWorld&)> arrange;
        QStringList journal;
        QStringList logLines;
    } rows[] = {
        {"the keyboard focus is in another application",
         [](CursorTabWorld& w) { w.searchButton->onPress = [&w] { w.app->focused = w.searchField; w.keyboardFocus.owner = 1; }; },
         {"0 press search"}, {}},
        {"the focused text field lies in another window",
         [](CursorTabWorld& w) {
             FakeElementPtr other = w.elements.element("other field", "AXTextField");
             // This field belongs to the notes.md window. Cursor owns the keyboard and a text
             // field has the focus, so only the window check can stop the typing.
             other->containingWindow = w.app->windowList->first();
             w.searchButton->onPress = [&w, other] { w.app->focused = other; w.keyboardFocus.owner = cursorTabPid; };
         },
         {"0 press search"}, {"KivControl cursor-jump search-focus-timeout"}},
        {"the focus never comes",
         [](CursorTabWorld& w) { w.searchButton->onPress = {}; },
         {"0 press search"}, {"KivControl cursor-jump search-focus-timeout"}},
        {"no keystrokes on this desktop", [](CursorTabWorld& w) { w.addTab(cursorTabWant); }, {}, {}},
    };
    for (const auto& row : rows) {
        CursorTabWorld world;
        row.arrange(world);
        JumpServices jump = world.services();
        // The row with an empty journal is the one without a keystroke service. Even the Search
        // button must stay unpressed there, although a matching tab exists.
        if (row.journal.isEmpty()) jump.keys = nullptr;
        std::optional<bool> outcome;
        searchAndPressCursorAgentTab(jump, cursorTabWant, world.cursor(), [&outcome](bool pressed) { outcome = pressed; });
        world.runOut();
        EXPECT_EQ(outcome, false) << row.name;
        EXPECT_EQ(world.journal.entries, row.journal) << row.name;
        EXPECT_EQ(world.log.lines, row.logLines) << row.name;
        EXPECT_TRUE(world.keys.typedUnits.isEmpty()) << row.name;
    }
}

// Twelve waits of 100 ms give the focus 1.2 seconds to arrive. As no text was typed, no Escape is
// sent either.
TEST_F(CursorAgentTabTest, TheFocusWaitChecksTwelveTimesAHundredMillisecondsApart) {
    searchButton->onPress = {};
    EXPECT_EQ(search(cursorTabWant), false);
    EXPECT_EQ(waits(), QList<int>(12, 100));
    EXPECT_EQ(keys.escapes, 0);
}

// A combo box is accepted as a search field just like a text field, and the absence of 100 ms
// waits shows that the first check already passed.
TEST_F(CursorAgentTabTest, AComboBoxFocusCountsAtTheFirstCheck) {
    searchField->roleValue = QStringLiteral("AXComboBox");
    addTab(cursorTabWant);
    EXPECT_EQ(search(cursorTabWant), true);
    EXPECT_EQ(waits(), QList<int>({600, 250}));
}

// Escape comes at 600, right after the failed scan, so the typed search is not left open. The 250
// ms pause belongs only to a successful press.
TEST_F(CursorAgentTabTest, ANameWithoutAMatchAfterTypingClosesTheSearchAndFails) {
    EXPECT_EQ(search(cursorTabWant), false);
    EXPECT_EQ(journal.entries, QStringList({"0 press search", "0 type " + cursorTabWant, "600 escape"}));
}

// The rocket lies outside the basic plane and takes two UTF-16 units, so the name counts 9 + 2 + 7
// = 18 units. Both halves must be sent, in order, and no carriage return may follow them.
TEST_F(CursorAgentTabTest, TheKeysCarryEveryUtf16UnitAndNoEnter) {
    const QString name = QStringLiteral("Ship the \U0001F680 launch");
    addTab(name);
    EXPECT_EQ(search(name), true);
    QList<char16_t> expected;
    for (QChar unit : name) expected.append(unit.unicode());
    EXPECT_EQ(keys.typedUnits, expected);
    EXPECT_EQ(keys.typedUnits.size(), name.size());
    EXPECT_FALSE(keys.typedUnits.contains(u'\r'));
    EXPECT_EQ(keys.escapes, 1);
}

// The length check comes before the Search button is touched, so a name that is too short leaves
// the window as it was.
TEST_F(CursorAgentTabTest, AShortNameOpensNoSearch) {
    EXPECT_EQ(search(QStringLiteral(" Add map ")), false);
    EXPECT_TRUE(journal.entries.isEmpty());
}

}  // namespace
