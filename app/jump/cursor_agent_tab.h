#pragma once
// Selecting an agent's tab in Cursor's Agents window: a scan of the window's tree for the element
// that names the agent, and, when the agent is not in view, the window's search. The name is typed
// only into the search field that this route's Search press focused, and only while the keyboard
// focus is in one of Cursor's own windows, checked right before the keys; Escape goes only there
// too, and Enter is never sent. Also the lookup of the Agents window and the menu-item press that
// the window jump uses.

#include <QString>
#include <QStringList>
#include <functional>

#include "jump/jump_services.h"

namespace cursor_agent_tab {

// Depth limits: the tab and Search-button scans examine depths 0 to 23, the menu walk 0 to 4.
inline constexpr int scanDepthLimit = 24;
inline constexpr int menuDepthLimit = 5;

// The first window titled with "Cursor Agents", else the first with "Agents Window" (any case).
AccessibleElementPtr cursorAgentsWindow(const AccessibleElement& application);
// The tab scan of the Agents window; false without a window or for a name under 8 characters.
bool pressCursorAgentTab(const JumpServices& jump, const QString& name, const HostApp& cursor);
// Children before the element itself; text fields, search fields and the menu bar are never entered.
bool pressCursorAgentTab(const QString& want, AccessibleElement& element, int depth = 0);
// The first button in tree order whose title begins with "Search".
AccessibleElementPtr findCursorSearchButton(const AccessibleElementPtr& element, int depth = 0);
// Presses the first element whose title equals one of the titles, ignoring case.
bool pressMenuItem(const QStringList& titles, AccessibleElement& element, int depth = 0);

// The search fallback; `done` receives whether the agent's tab was pressed.
void searchAndPressCursorAgentTab(const JumpServices& jump, const QString& name, const HostApp& cursor,
                                  std::function<void(bool)> done);

}  // namespace cursor_agent_tab
