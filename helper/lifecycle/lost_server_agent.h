#pragma once
// The managed server down, its launch agent file gone, while the user wants it running: the login
// step loads the agents it finds, so nothing starts the server after a restart. The minute's check
// writes the agent again from the active manifest, as Start does, and the Doctor names the file.

class KivControlHelper;

// True when no file, not even a broken link, stands at the server's launch agent path.
bool serverAgentFileMissing(const KivControlHelper& helper);
// True when a file stands there that does not read as a property list (damaged, or refused by the
// reader's bounds): nothing can load the server from it, and no other installation is named by it.
bool serverAgentFileUnreadable(const KivControlHelper& helper);
// True when that file is missing, a server Kiv Control manages (not one adopted in place) has an
// active manifest that wants it running, and nothing listens on the server's ports.
bool serverDownForALostAgent(const KivControlHelper& helper);
