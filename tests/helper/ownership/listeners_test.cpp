// The listeners on a port, found in /proc as lsof would find them: real sockets of this test and
// of a child, and the parsing of the kernel's socket tables.

#include <gtest/gtest.h>

#include "ownership_test_support.h"
#include "platform/listeners.h"

namespace {

// Who listens on the ports now, read as the snapshot reads them: the tables once, then the holders.
ListenerMap listenersOn(const std::vector<int>& ports) {
    return listeningProcesses(readListeningSockets(std::set<int>(ports.begin(), ports.end())), ports);
}

TEST(Listeners, FindsThisProcessOnItsOwnListeningSocket) {
    ListeningSocket ipv4;
    const int idle = freeLoopbackPort();
    ListenerMap found = listenersOn({ipv4.port(), idle});
    EXPECT_EQ(found, (ListenerMap{{ipv4.port(), {getpid()}}, {idle, {}}}));

    ipv4.stop();
    EXPECT_EQ(listenersOn({ipv4.port()}), (ListenerMap{{ipv4.port(), {}}}));
}

TEST(Listeners, FindsAnIPv6Listener) {
    std::unique_ptr<ListeningSocket> ipv6;
    try {
        ipv6 = std::make_unique<ListeningSocket>(AF_INET6);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    EXPECT_EQ(listenersOn({ipv6->port()}), (ListenerMap{{ipv6->port(), {getpid()}}}));
}

TEST(Listeners, AnAcceptedConnectionOnThePortIsNotListening) {
    ListeningSocket listener;
    const int port = listener.port();
    int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int accepted = accept4(listener.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);

    // The accepted socket keeps the port as its local port, but it is a connection.
    listener.stop();
    EXPECT_EQ(listenersOn({port}), (ListenerMap{{port, {}}}));
    close(accepted);
    close(client);
}

TEST(Listeners, NamesAnotherProcessThatListens) {
    const int port = freeLoopbackPort();
    ChildProcess server({"/usr/bin/node", "-e",
                         "require('net').createServer(() => {}).listen(" + std::to_string(port) + ", '127.0.0.1')"});
    ListenerMap found;
    ASSERT_TRUE(eventually([&] {
        found = listenersOn({port});
        return !found[port].empty();
    }));
    EXPECT_EQ(found[port], std::set<pid_t>{server.pid()});
}

TEST(Listeners, ParsesOnlyListeningRowsOfTheAskedPorts) {
    const std::string table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000:0C45 00000000:0000 0A 00000000:00000000 00:00000000 00000000   501        0 1111 1 0 100 0 0 10 0\n"
        "   1: 0100007F:0C47 00000000:0000 0A 00000000:00000000 00:00000000 00000000   501        0 2222 1 0 100 0 0 10 0\n"
        "   2: 0100007F:0C45 0100007F:D431 01 00000000:00000000 00:00000000 00000000   501        0 3333 1 0 100 0 0 10 0\n"
        "   3: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000   501        0 4444 1 0 100 0 0 10 0\n"
        "   4: 00000000000000000000000001000000:0C47 00000000000000000000000000000000:0000 0A 00000000:00000000 "
        "00:00000000 00000000   501        0 5555 1 0 100 0 0 10 0\n"
        "   5: 0100007F:0C45 00000000:0000 0A 00000000:00000000 00:00000000 00000000   501        0 0 1 0 100 0 0 10 0\n"
        "   6: garbage\n";
    // 0x0C45 is 3141, 0x0C47 is 3143; row 2 is a connection, row 3 another port, row 5 has no inode.
    EXPECT_EQ(listeningSocketInodes(table, {3141, 3143}),
              (std::map<unsigned long, int>{{1111, 3141}, {2222, 3143}, {5555, 3143}}));
    EXPECT_TRUE(listeningSocketInodes(table, {80}).empty());
    EXPECT_TRUE(listeningSocketInodes("", {3141}).empty());
}

}  // namespace
