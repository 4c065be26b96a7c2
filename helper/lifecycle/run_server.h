#pragma once
// The "run-server" subcommand: runs the active managed generation in the foreground, in this very
// process, so that a person or a script can run exactly the managed server with its output on the
// terminal and without the service manager.

class KivControlHelper;

// Verifies the active generation, lays the server's launch environment over this process's own,
// enters the package root and replaces the process with node running the server entry through the
// TypeScript loader, with the launch agent's program arguments. Returns only by throwing:
// "No active server manifest.", the verification errors, "Node.js not found", the launch
// environment's errors, "Could not enter the managed package directory." or "Could not exec
// managed Node server (errno <errno>, result <result>).". Nothing it changed is undone.
void runServer(const KivControlHelper& helper);
