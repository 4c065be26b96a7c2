#pragma once
// Whether the helper's own connection to 127.0.0.1 could reach a listening socket, judged from the
// socket's local address and, for the IPv6 wildcard, whether it takes IPv4 connections too. A
// program on another address of the port (::1, 127.0.0.2, a network address) answers no request of
// the helper, so it neither owns the server's port nor stands in the way of the user's own server.

#include <cstdint>
#include <optional>
#include <vector>

struct ListeningSocketRecord;

enum class LoopbackReach {
    // 127.0.0.1 or 0.0.0.0, in IPv4 or in their IPv4-mapped IPv6 forms, or the IPv6 wildcard "::"
    // taking IPv4 connections (IPV6_V6ONLY off).
    reached,
    // Any other address, or "::" with IPV6_V6ONLY on.
    unreached,
    // "::" where the source does not tell IPV6_V6ONLY (/proc/net/tcp6 has no column for it).
    unknown,
};

// An IPv4 local address as the kernel stores it (network byte order).
LoopbackReach ipv4Reach(std::uint32_t networkOrderAddress);
// An IPv6 local address (16 bytes, network order) and, where known, its IPV6_V6ONLY flag.
LoopbackReach ipv6Reach(const std::uint8_t (&address)[16], std::optional<bool> v6Only);

// The sockets of a read that a connection to 127.0.0.1 could reach. A socket of unknown reach
// counts, as the careful answer, unless a socket of another owner that it reaches listens on the
// same port: Linux lets no socket of another user bind an address of the port that a dual-stack
// "::" covers, so beside such a socket the "::" can only be IPV6_V6ONLY.
std::vector<ListeningSocketRecord> reachableFromLoopback(const std::vector<ListeningSocketRecord>& sockets);
