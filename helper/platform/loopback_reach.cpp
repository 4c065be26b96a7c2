// Judges listening addresses against the helper's connection to 127.0.0.1.

#include "platform/loopback_reach.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

#include "platform/socket_diagnostics.h"

LoopbackReach ipv4Reach(std::uint32_t networkOrderAddress) {
    const bool reached = networkOrderAddress == htonl(INADDR_LOOPBACK) || networkOrderAddress == htonl(INADDR_ANY);
    return reached ? LoopbackReach::reached : LoopbackReach::unreached;
}

LoopbackReach ipv6Reach(const std::uint8_t (&address)[16], std::optional<bool> v6Only) {
    in6_addr ipv6{};
    std::memcpy(ipv6.s6_addr, address, sizeof address);
    if (IN6_IS_ADDR_V4MAPPED(&ipv6)) {
        std::uint32_t ipv4 = 0;
        // The last four of the 16 bytes hold the IPv4 address; copied unswapped, they stay in the
        // network order ipv4Reach compares in.
        std::memcpy(&ipv4, address + 12, sizeof ipv4);
        return ipv4Reach(ipv4);
    }
    if (!IN6_IS_ADDR_UNSPECIFIED(&ipv6)) return LoopbackReach::unreached;
    if (!v6Only) return LoopbackReach::unknown;
    return *v6Only ? LoopbackReach::unreached : LoopbackReach::reached;
}

std::vector<ListeningSocketRecord> reachableFromLoopback(const std::vector<ListeningSocketRecord>& sockets) {
    // Searches the whole input, so list order does not matter: an unknown "::" of owner 1000 on
    // port 8080 is dropped if owner 0 has a reached socket there, before or after it.
    const auto reachedByAnotherOwner = [&](const ListeningSocketRecord& doubtful) {
        return std::any_of(sockets.begin(), sockets.end(), [&](const ListeningSocketRecord& socket) {
            return socket.reach == LoopbackReach::reached && socket.port == doubtful.port &&
                   socket.owner != doubtful.owner;
        });
    };
    std::vector<ListeningSocketRecord> reachable;
    for (const ListeningSocketRecord& socket : sockets) {
        const bool counts = socket.reach == LoopbackReach::reached ||
                            (socket.reach == LoopbackReach::unknown && !reachedByAnotherOwner(socket));
        if (counts) reachable.push_back(socket);
    }
    return reachable;
}
