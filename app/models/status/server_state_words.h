#pragma once
// The words for what the status reply knows of the server, one set for every place that tells it:
// the panel's Server, Ownership and Recovery rows and the Activity window's bar. A server the reply
// finds neither installed by Kiv Control nor listening is "not installed" everywhere, one that is
// installed but not running is "stopped", and nothing asks for a repair before anything is there.

#include <QList>
#include <QString>
#include <optional>

#include "models/status/server_status.h"

namespace server_state_words {

// Every runtime state the status reply names, with the panel's Server row's word for it; the
// model's own "unknown" (no reply yet, or one that names no state) last.
struct RuntimeStateWords {
    QString state;
    QString label;
};
const QList<RuntimeStateWords>& runtimeStates();
// The runtime state as the panel's Server row names it ("Running · managed", "Stopped", "Not
// installed"...); "Unknown" for a state it does not know.
QString runtimeStateLabel(const QString& runtimeState);
// The panel's Server row: the runtime state's label, which for a server waiting for the login step
// says it starts at login ("Stopped · starts at login").
QString serverLabel(const ServerStatus& status);
// Nothing of the server is on this computer: no server was installed here and none listens.
bool nothingInstalled(const ServerStatus& status);
// The Activity window's bar: "Ownership conflict" while a server that is not this computer's job
// answers on the port (the panel's Server row's word), else "Server connected" while it runs,
// else what the reply knows of it ("Server not installed", "Server stopped"), else "Server
// offline" (no answer, or one that names no state).
QString barLine(const ServerStatus& status);
// What a section shows where the server's answer would stand, while the status knows the server
// does not run or is not ours: the bar's line as its title ("Server not installed", "Server
// stopped", "Ownership conflict"), what the user can do about it (for a conflict, Repair once the
// other program is gone), and the state alone for a home card's caption ("NOT INSTALLED",
// "STOPPED", "CONFLICT"). Nothing while it runs or when the status names no state ("Server
// offline"), where the section's own answer says more.
struct SectionWords {
    QString title;
    QString advice;
    QString caption;
    bool operator==(const SectionWords&) const = default;
};
std::optional<SectionWords> sectionWords(const ServerStatus& status);
// A call to the server that failed, as every surface and the app's log tell it: while the status
// knows the server is not there to answer (not installed, stopped, another program's), the bar's
// words for that state, whatever the helper's failure said ("Server stopped" from a server that
// is not installed); else the failure as given.
QString failureLine(const ServerStatus& status, const QString& failure);
// The server is in a state the panel shows as an ordinary one, not as trouble: not installed yet
// (the first state of every computer) or stopped. A call that fails then has failed for no fault.
bool restsQuietly(const ServerStatus& status);
// Another user's program on the server's ports, in the helper's words for it (its refusal of
// install, Start and Repair): "Ports 3141/3143 are held by a program of another user of this
// computer, which Kiv Control can neither see nor stop. Ask that user to stop it before starting
// the Kiv server." ("before installing Kiv Control." where nothing is installed). Nothing while
// the status names no such program.
std::optional<QString> anotherUsersPorts(const ServerStatus& status);
// The control panel's warning while another owner holds the server's ports: the words above for
// another user's program, else that Kiv Control will not stop or replace the unknown listener.
QString ownerConflictWarning(const ServerStatus& status);
// What brings the server back, said where the panel offers no button of the server's lifecycle
// (no Restart, Stop, Start, install or adoption): for a server run by hand, stopping it in its
// terminal; for another program on the port, quitting it and then Repair, and for another user's,
// asking that user to stop it (anotherUsersPorts); before any status
// names a state, a refresh; for a managed installation that is degraded or gone, Repair Managed
// Runtime, once the work under way on the server (meeting work, jobs) has finished; for a server
// managed in place that is not ready, its logs.
QString wayBack(const ServerStatus& status);
// The Recovery row: "Scheduled" ("Cannot run" where the loaded job's check cannot run), "Not
// installed" before there is a server to recover, "Starts at
// login" while the server waits for the login step, which loads the recovery job with it, "Not
// scheduled" while another user's program holds the ports (Repair refuses then), else "Needs
// repair".
QString recoveryLabel(const ServerStatus& status);

}  // namespace server_state_words
