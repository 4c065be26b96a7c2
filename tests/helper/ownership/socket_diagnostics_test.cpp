// The kernel's dump of listening sockets names the listening socket of this test, by the inode its
// descriptor has, its owner and whether the helper's connection to 127.0.0.1 could reach it, for
// every kind of local address, names no port it was not asked for, and forgets the socket once it is
// closed. A port number is taken per address, so another program (a test running beside this one)
// may listen on the same number at another address: its record is rightly in the dump too, and
// the test judges this socket's own record, found by its inode.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>
#include <sys/stat.h>

#include "ownership_test_support.h"
#include "platform/socket_diagnostics.h"

namespace {

// The records of `found` for the socket whose inode is `inode`; each record is of an asked port.
std::vector<ListeningSocketRecord> recordsOf(unsigned long inode, const std::vector<ListeningSocketRecord>& found,
                                             const std::set<int>& asked) {
    std::vector<ListeningSocketRecord> records;
    for (const ListeningSocketRecord& record : found) {
        EXPECT_TRUE(asked.contains(record.port)) << "port " << record.port;
        if (record.inode == inode) records.push_back(record);
    }
    return records;
}

unsigned long inodeOf(int descriptor) {
    struct stat status {};
    EXPECT_EQ(fstat(descriptor, &status), 0);
    return static_cast<unsigned long>(status.st_ino);
}

struct AddressCase {
    ListeningAddress where;
    LoopbackReach reach;
};

TEST(KernelListeningSockets, NamesTheListenerOfTheAskedPortOnlyWithItsReach) {
    using enum LoopbackReach;
    const AddressCase cases[] = {
        {{"127.0.0.1", std::nullopt}, reached},
        {{"0.0.0.0", std::nullopt}, reached},
        {{"127.0.0.2", std::nullopt}, unreached},
        {{"::1", std::nullopt}, unreached},
        {{"::", false}, reached},
        {{"::", true}, unreached},
        {{"::ffff:127.0.0.1", std::nullopt}, reached},
        {{"::ffff:0.0.0.0", std::nullopt}, reached},
    };
    for (const AddressCase& item : cases) {
        const std::string name = item.where.name();
        const std::unique_ptr<ListeningSocket> listener = item.where.listen();
        if (!listener) continue;
        const int port = listener->port();
        const std::set<int> asked{port, freeLoopbackPort()};
        const unsigned long inode = inodeOf(listener->descriptor());
        auto found = kernelListeningSockets(asked);
        if (!found) GTEST_SKIP() << "the kernel does not answer sock_diag requests here";
        EXPECT_EQ(recordsOf(inode, *found, asked), (std::vector<ListeningSocketRecord>{{port, getuid(), inode, item.reach}}))
            << name;

        listener->stop();
        const auto after = kernelListeningSockets({port});
        ASSERT_TRUE(after) << name;
        EXPECT_EQ(recordsOf(inode, *after, {port}), (std::vector<ListeningSocketRecord>{})) << name;
    }
}

}  // namespace
