// The listeners on a port, found in /proc as lsof would find them: real sockets of this test and
// of a child, and the parsing of the kernel's socket tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "ownership_test_support.h"
#include "platform/listeners.h"
#include "support/machine/listener_of_another_user.h"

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

// Only a socket the helper's own connection to 127.0.0.1 could reach listens as far as the helper
// is concerned: one on another address of the port answers none of its requests.
TEST(Listeners, CountOnlyASocketAConnectionTo127001CouldReach) {
    const struct {
        ListeningAddress where;
        bool counts;
    } cases[] = {
        {{"127.0.0.1", std::nullopt}, true},
        {{"0.0.0.0", std::nullopt}, true},
        {{"::", false}, true},
        {{"::ffff:127.0.0.1", std::nullopt}, true},
        {{"127.0.0.2", std::nullopt}, false},
        {{"::1", std::nullopt}, false},
        {{"::", true}, false},
    };
    for (const auto& item : cases) {
        const std::string name = item.where.name();
        const std::unique_ptr<ListeningSocket> listener = item.where.listen();
        if (!listener) continue;
        const int port = listener->port();
        const std::set<pid_t> expected = item.counts ? std::set<pid_t>{getpid()} : std::set<pid_t>{};
        EXPECT_EQ(listenersOn({port}), (ListenerMap{{port, expected}})) << name;
        EXPECT_EQ(portMayHaveListener(port), item.counts) << name;
        EXPECT_EQ(listenersBelongTo(port, geteuid()), item.counts) << name;
    }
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

// The holders of a socket as a walk of every process's every descriptor finds them, as lsof does:
// the answer the helper's shorter looks must give.
std::set<pid_t> holdersByAWholeWalk(unsigned long inode) {
    std::set<pid_t> holders;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;
        for (const auto& descriptor : std::filesystem::directory_iterator(process.path() / "fd", unreadable)) {
            std::error_code gone;
            if (std::filesystem::read_symlink(descriptor.path(), gone).string() == wanted) holders.insert(std::stoi(name));
        }
    }
    return holders;
}

// Looked for first among the processes of the job that is expected to listen (a shell whose child
// listens: its descendants count), then among the processes of the socket's owner, the lightest
// first: whose the listener is and which process holds it are what the walk of every process
// gives, wherever the listener is, also beside a program of this user holding many descriptors.
TEST(Listeners, TheAnswerIsTheSameWhereverTheListenerIs) {
    const int jobPort = freeLoopbackPort();
    // The trailing command keeps the shell alive as the job's own process, the listener its child.
    ChildProcess job({"/bin/sh", "-c",
                      "/usr/bin/node -e \"require('net').createServer(() => {}).listen(" + std::to_string(jobPort) +
                          ", '127.0.0.1')\"; exit 0"});
    ASSERT_TRUE(eventually([&] { return !listenersOn({jobPort})[jobPort].empty(); }, 10));
    // The job's shell is killed at the end, its child here, so that none outlives the test.
    const struct KilledAtTheEnd {
        pid_t pid;
        ~KilledAtTheEnd() { kill(pid, SIGKILL); }
    } server{*listenersOn({jobPort})[jobPort].begin()};
    // A program of this user beside them with many descriptors, looked through after lighter ones.
    ChildProcess heavy({"/usr/bin/python3", "-c",
                        "import os, signal\nheld = [os.open('/dev/null', os.O_RDONLY) for _ in range(900)]\nsignal.pause()"});
    const int otherPort = freeLoopbackPort();
    ChildProcess other({"/usr/bin/node", "-e",
                        "require('net').createServer(() => {}).listen(" + std::to_string(otherPort) + ", '127.0.0.1')"});
    ASSERT_TRUE(eventually([&] { return !listenersOn({otherPort})[otherPort].empty(); }, 10));
    const ListeningSocket ours;
    const int idle = freeLoopbackPort();
    std::unique_ptr<ListenerOfAnotherUser> theirs;
    int theirPort = 0;
    if (geteuid() == 0) {
        theirPort = freeLoopbackPort();
        theirs = std::make_unique<ListenerOfAnotherUser>("127.0.0.1", theirPort);
    }
    const struct {
        const char* name;
        int port;
        uid_t owner;
    } cases[] = {
        {"in the job's processes", jobPort, geteuid()},
        {"in another program of this user", otherPort, geteuid()},
        {"in this process", ours.port(), geteuid()},
        {"in another user's process", theirPort, ListenerOfAnotherUser::kUser},
        {"nowhere", idle, 0},
    };
    for (const auto& item : cases) {
        if (item.port == 0) continue;  // only root can listen as another user
        SCOPED_TRACE(item.name);
        const ListeningSockets sockets = readListeningSockets({item.port});
        std::set<pid_t> everywhere;
        for (const ListeningSocketRecord& socket : sockets) {
            EXPECT_EQ(socket.owner, item.owner);
            const std::set<pid_t> holders = holdersByAWholeWalk(socket.inode);
            everywhere.insert(holders.begin(), holders.end());
        }
        EXPECT_EQ(everywhere.empty(), item.port == idle);
        EXPECT_EQ(listeningProcesses(sockets, {item.port}, job.pid()).at(item.port), everywhere);
        EXPECT_EQ(listeningProcesses(sockets, {item.port}).at(item.port), everywhere);
    }
    EXPECT_EQ(listeningProcesses(readListeningSockets({ours.port()}), {ours.port()}, job.pid()).at(ours.port()),
              std::set<pid_t>{getpid()});
}

TEST(Listeners, ParsesOnlyListeningRowsOfTheAskedPortsWithTheirReach) {
    using enum LoopbackReach;
    const std::string columns =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const std::string rest = " 00000000:00000000 00:00000000 00000000   501        0 ";
    const std::string ipv4 =
        columns + "   0: 00000000:0C45 00000000:0000 0A" + rest + "1111 1 0 100 0 0 10 0\n" +
        "   1: 0100007F:0C47 00000000:0000 0A" + rest + "2222 1 0 100 0 0 10 0\n" +
        "   2: 0100007F:0C45 0100007F:D431 01" + rest + "3333 1 0 100 0 0 10 0\n" +
        "   3: 0100007F:1F90 00000000:0000 0A" + rest + "4444 1 0 100 0 0 10 0\n" +
        "   4: 0200007F:0C45 00000000:0000 0A" + rest + "6666 1 0 100 0 0 10 0\n" +
        "   5: 0100007F:0C45 00000000:0000 0A" + rest + "0 1 0 100 0 0 10 0\n" + "   6: garbage\n";
    const std::string zero = "00000000000000000000000000000000:0000";
    const std::string ipv6 =
        columns + "   0: 00000000000000000000000001000000:0C47 " + zero + " 0A" + rest + "5555 1 0 100 0 0 10 0\n" +
        "   1: 00000000000000000000000000000000:0C45 " + zero + " 0A" + rest + "7777 1 0 100 0 0 10 0\n" +
        "   2: 0000000000000000FFFF00000100007F:0C45 " + zero + " 0A" + rest + "8888 1 0 100 0 0 10 0\n" +
        "   3: 0000000000000000FFFF00000200007F:0C47 " + zero + " 0A" + rest + "9999 1 0 100 0 0 10 0\n";
    // 0x0C45 is 3141, 0x0C47 is 3143: ipv4 row 2 is a connection, row 3 another port, row 5 has no
    // inode (kept, it names no holder); 0200007F is 127.0.0.2. In IPv6, ::1, ::, ::ffff:127.0.0.1
    // and ::ffff:127.0.0.2; the table does not tell whether "::" takes IPv4 connections.
    EXPECT_EQ(listeningSocketsOfTable(ipv4, {3141, 3143}), (ListeningSockets{{3141, 501, 1111, reached},
                                                                             {3143, 501, 2222, reached},
                                                                             {3141, 501, 6666, unreached},
                                                                             {3141, 501, 0, reached}}));
    EXPECT_EQ(listeningSocketsOfTable(ipv6, {3141, 3143}), (ListeningSockets{{3143, 501, 5555, unreached},
                                                                             {3141, 501, 7777, unknown},
                                                                             {3141, 501, 8888, reached},
                                                                             {3143, 501, 9999, unreached}}));
    EXPECT_TRUE(listeningSocketsOfTable(ipv4, {80}).empty());
    EXPECT_TRUE(listeningSocketsOfTable("", {3141}).empty());
}

// A "::" whose IPV6_V6ONLY is not known counts, unless a socket of another owner that the
// connection reaches listens on its port: Linux binds no such socket beside a dual-stack "::".
TEST(Listeners, ASocketOfUnknownReachCountsUnlessTheKernelRulesItOut) {
    using enum LoopbackReach;
    const ListeningSocketRecord doubtful{3141, 1001, 10, unknown};
    const struct {
        const char* name;
        ListeningSockets sockets;
        ListeningSockets reachable;
    } cases[] = {
        {"alone", {doubtful}, {doubtful}},
        {"beside a reached socket of another owner", {doubtful, {3141, 1000, 11, reached}}, {{3141, 1000, 11, reached}}},
        {"beside a reached socket of its owner", {doubtful, {3141, 1001, 11, reached}}, {doubtful, {3141, 1001, 11, reached}}},
        {"beside another owner's socket on another port", {doubtful, {3143, 1000, 11, reached}},
         {doubtful, {3143, 1000, 11, reached}}},
        {"beside another owner's socket out of reach", {doubtful, {3141, 1000, 11, unreached}}, {doubtful}},
        {"an unreached socket alone", {{3141, 1000, 11, unreached}}, {}},
    };
    for (const auto& item : cases) EXPECT_EQ(reachableFromLoopback(item.sockets), item.reachable) << item.name;
}

}  // namespace
