#pragma once
// Who listens on a TCP port, read in-process in place of lsof: the sockets in the LISTEN state come
// from the kernel's sock_diag dump (or, where it does not answer, /proc/net/tcp and /proc/net/tcp6),
// their holders from the links "socket:[inode]" in /proc/<pid>/fd. As with lsof, only processes whose descriptors this user may read are found.

#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/socket_diagnostics.h"

using ListenerMap = std::map<int, std::set<pid_t>>;
using ListeningSockets = std::vector<ListeningSocketRecord>;

// The sockets listening on one of `ports` that the helper's connection to 127.0.0.1 could reach
// (`reachableFromLoopback`), whoever holds them, read once: from the kernel's dump when it answers,
// else from /proc/net/tcp and tcp6 (an unreadable table reads as no socket). A socket on another
// address of the port answers none of the helper's requests and counts for nothing here. The
// questions below that take such a read answer from it, so that one moment is read once.
ListeningSockets readListeningSockets(const std::set<int>& ports);

// The holders of the sockets of a read the caller made of (at least) `ports`: every port asked for
// is a key; a port nothing (visible) listens on maps to the empty set. Never fails: an unreadable
// table reads as no listener. Where the caller knows which process the listeners are expected to
// be (`expectedHolder`: the server job's, as the service manager names it), that process and its
// descendants are looked through first. A socket none of them holds is sought among the processes
// of its owner alone, as the kernel's table names it (another user's, which this user could not
// read, not at all unless the helper runs as root), those with the fewest descriptors first, and
// no further once a holder is found; so the cost does not grow with the descriptors the machine's
// other programs hold, wherever the listener is.
ListenerMap listeningProcesses(const ListeningSockets& sockets, const std::vector<int>& ports,
                               std::optional<pid_t> expectedHolder = std::nullopt);

// Whether a socket the helper's connection could reach may listen on the port, whoever holds it:
// read from the kernel's tables alone, so a listener of another user counts too. True also when a
// table cannot be read, so that a false answer always means nothing can answer on the port.
bool portMayHaveListener(int port);

// Whether something listens on the port and every listening socket there belongs to `user`, as the
// kernel reports the owner of each socket. A listener of another user may be any program; it must
// not be handed secrets meant for the user's own server.
bool listenersBelongTo(int port, uid_t user);
// The same answered from a read the caller made.
bool listenersBelongTo(const ListeningSockets& sockets, int port, uid_t user);

// Whether some socket of the read listening on the port belongs to a user other than `user`, as
// the kernel reports its owner: a program this user's process table does not show (its descriptors
// cannot be read), yet one that holds the port.
bool anotherUserListensOn(const ListeningSockets& sockets, int port, uid_t user);

// The sockets of one /proc/net/tcp or tcp6 table that listen on one of `ports`, on any address,
// each with its reach ("::" of unknown reach: the table does not tell IPV6_V6ONLY).
ListeningSockets listeningSocketsOfTable(std::string_view table, const std::set<int>& ports);
