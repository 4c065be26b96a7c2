#pragma once
// A TCP socket listening as another user of this computer (the test must run as root): a child
// process takes that user's identity before it makes the socket, so that the kernel records the
// user as the socket's owner and this user's /proc cannot read its descriptors (unless root).

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

class ListenerOfAnotherUser {
public:
    // The user the tests listen as: "nobody", present on every Debian system.
    static constexpr uid_t kUser = 65534;

    // Listens on `address` (numeric, IPv4 or IPv6) at `port`, with IPV6_V6ONLY set as given for an
    // IPv6 socket (the system's default when not given) and SO_REUSEADDR, so that it may take a
    // port a test holds bound without listening (unusedLoopbackPort). Throws std::runtime_error
    // when the child cannot listen there.
    ListenerOfAnotherUser(const std::string& address, int port, std::optional<bool> v6Only = std::nullopt);
    // Another user's program that takes `address` at `port` the instant whatever holds it lets go:
    // the child tries to bind every millisecond (for at most a minute) and listens once it can.
    // Returns at once; `listening` tells when it took the port.
    static std::unique_ptr<ListenerOfAnotherUser> takingThePortOnceFree(const std::string& address, int port);
    // Kills and reaps the child.
    ~ListenerOfAnotherUser();
    ListenerOfAnotherUser(const ListenerOfAnotherUser&) = delete;
    ListenerOfAnotherUser& operator=(const ListenerOfAnotherUser&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the child listens by now, waiting up to `seconds` for it; false once it gave up.
    bool listening(double seconds);

private:
    ListenerOfAnotherUser(const std::string& address, int port, std::optional<bool> v6Only, bool waitForThePort);
    void stop();

    pid_t pid_ = -1;
    // The child's report, read once: 1 when it listens, 0 when it could not.
    int report_ = -1;
    std::optional<bool> listens_;
};
