#pragma once
// The listening TCP sockets asked of the kernel over netlink (sock_diag). Reading /proc/net/tcp
// makes the kernel walk its whole connection table, which costs about a millisecond per file even
// when nothing listens; a dump restricted to the LISTEN state walks the listening sockets alone.

#include <optional>
#include <set>
#include <sys/types.h>
#include <vector>

#include "platform/loopback_reach.h"

// One socket in the LISTEN state, as the kernel's tables record it.
struct ListeningSocketRecord {
    int port = 0;
    uid_t owner = 0;
    // 0 for a socket no descriptor names any more.
    unsigned long inode = 0;
    // Whether the helper's connection to 127.0.0.1 could reach it, by its local address.
    LoopbackReach reach = LoopbackReach::reached;

    bool operator==(const ListeningSocketRecord&) const = default;
};

// The IPv4 and IPv6 sockets that listen on one of `ports`, on whatever address, each with its
// reach (the dump tells IPV6_V6ONLY of every IPv6 listener); nothing when the kernel does not
// answer (no sock_diag support), so that the caller reads /proc instead.
std::optional<std::vector<ListeningSocketRecord>> kernelListeningSockets(const std::set<int>& ports);
