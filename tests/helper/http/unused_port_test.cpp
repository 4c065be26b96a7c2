// The port a test points the helper at belongs to that test until its own server takes it: no other
// program on the machine may bind it or be handed it meanwhile, else the helper would talk to a
// stranger (another test's server of the same generation, or nothing where a server was started).

#include <gtest/gtest.h>

#include <cerrno>

#include "support/unused_port.h"

namespace {

// A loopback TCP socket, closed when it goes out of scope.
class LoopbackSocket {
public:
    LoopbackSocket() : descriptor_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~LoopbackSocket() { close(descriptor_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    void reuseAddress() {
        const int on = 1;
        setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    // The errno of a failed bind, 0 on success.
    int bindTo(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    }
    bool listens() { return listen(descriptor_, 8) == 0; }

private:
    int descriptor_;
};

TEST(UnusedLoopbackPort, StaysOutOfOtherProgramsReachUntilTheTestsServerTakesIt) {
    const int port = unusedLoopbackPort();

    LoopbackSocket plain;
    EXPECT_EQ(plain.bindTo(port), EADDRINUSE) << "a program binding the port plainly was let in";

    LoopbackSocket server;
    server.reuseAddress();
    ASSERT_EQ(server.bindTo(port), 0);
    EXPECT_TRUE(server.listens());
}

}  // namespace
