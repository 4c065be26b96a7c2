#pragma once
// The listening TCP sockets asked of the kernel over netlink (sock_diag). Reading /proc/net/tcp
// makes the kernel walk its whole connection table, which costs about a millisecond per file even
// when nothing listens; a dump restricted to the LISTEN state walks the listening sockets alone.

#include <map>
#include <optional>
#include <set>
#include <sys/types.h>

// The inodes of the IPv4 and IPv6 sockets that listen on one of `ports`, each with its port; nothing
// when the kernel does not answer (no sock_diag support), so that the caller reads /proc instead.
std::optional<std::map<unsigned long, int>> kernelListeningSockets(const std::set<int>& ports);

// The users that own the IPv4 and IPv6 sockets listening on `port`, as the kernel records them;
// nothing when the kernel does not answer.
std::optional<std::set<uid_t>> kernelListenerOwners(int port);
