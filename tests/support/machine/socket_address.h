#pragma once
// A numeric IPv4 or IPv6 address and a port as the socket calls take them, for the tests' own
// listeners on addresses other than 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    // "127.0.0.2", "::1", "::", "::ffff:127.0.0.1"...; port 0 leaves the choice to the kernel.
    SocketAddress(const std::string& text, int port) {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
        auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
        if (inet_pton(AF_INET, text.c_str(), &ipv4->sin_addr) == 1) {
            ipv4->sin_family = AF_INET;
            ipv4->sin_port = htons(static_cast<uint16_t>(port));
            length = sizeof(sockaddr_in);
        } else if (inet_pton(AF_INET6, text.c_str(), &ipv6->sin6_addr) == 1) {
            ipv6->sin6_family = AF_INET6;
            ipv6->sin6_port = htons(static_cast<uint16_t>(port));
            length = sizeof(sockaddr_in6);
        } else {
            throw std::invalid_argument("not a numeric address: " + text);
        }
    }

    int family() const { return storage.ss_family; }
    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&storage); }
};
