#pragma once
// Bringing Cursor's Agents window forward and selecting the clicked agent's tab. A running Cursor
// has its window raised (opened through the menu bar when missing), is brought to the front and
// checked there; a Cursor that does not run is started through its own command-line tool, else
// its program, and polled until the window can be raised.

#include <QString>
#include <QStringList>
#include <optional>

#include "jump/jump_services.h"

namespace cursor_agents_jump {

inline const QStringList agentsMenuTitles{QStringLiteral("New Agent"), QStringLiteral("Cursor Agents")};
inline const QStringList startArguments{QStringLiteral("--glass"), QStringLiteral("--new-window")};
// Where Cursor keeps its command-line tool, beside its program.
inline const QString commandLineTool = QStringLiteral("resources/app/bin/cursor");

// Raises the Agents window and activates Cursor; true when the window exists and the activation
// was accepted.
bool raiseCursorAgentsWindow(const JumpServices& jump, const HostApp& cursor);
bool pressCursorMenuItems(const JumpServices& jump, const QStringList& titles, const HostApp& cursor);
// Up to six non-empty window titles, each cut to 40 characters.
QStringList cursorWindowTitles(const JumpServices& jump, const HostApp& cursor);
QString cursorAgentsMissNotice(bool trusted, const QStringList& titles, const QString& branch, bool spawned);
// Starts the command-line tool beside `program` when it is executable; nothing otherwise.
void spawnCursorAgentsWindow(const JumpServices& jump, const QString& program);

// The whole jump; `program` is Cursor's executable, `clashHint` replaces the tab step when the
// clicked agent cannot be told apart by its name.
void revealCursorAgentsWindow(const JumpServices& jump, const QString& program, const std::optional<QString>& bundleId,
                              const QString& agentTab, const std::optional<QString>& clashHint);

}  // namespace cursor_agents_jump
