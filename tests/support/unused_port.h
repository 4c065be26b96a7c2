#pragma once
// A loopback port that nothing listens on and that no other program on the machine can be handed
// while the test process lives: the kernel's choice, kept bound (never listening) with address
// reuse. A port released at once could go to another test's server, or to a connection's local end,
// before the test's own server binds it; the test would then talk to a stranger. The test's servers
// take the port with SO_REUSEADDR (Node and Qt servers set it themselves), which the kernel grants
// beside a socket that does not listen; a plain bind, a pick of port 0 and a connection's local end
// are refused it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline int unusedLoopbackPort() {
    // Deliberately never closed: the reservation ends with the test process, which is what keeps the
    // port out of reach for every server, helper run and launchd job the test starts meanwhile.
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(descriptor, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}
