#pragma once
// The server's Claude Code hooks, which report session events to it: "session-hooks-status" tells
// an absent, silent or broken server apart by `state` without failing, and "session-hooks-install"
// asks the server to write them and confirms with a fresh status check.

class KivControlHelper;

void emitSessionHooksStatus(const KivControlHelper& helper);
// Runs inside the operation lock (the command table's row takes it).
void emitSessionHooksInstall(const KivControlHelper& helper);
