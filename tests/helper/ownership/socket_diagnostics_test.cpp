// The kernel's dump of listening sockets names exactly the listening socket of this test, by the
// inode its descriptor has, its owner and whether the helper's connection to 127.0.0.1 could reach
// it, for every kind of local address, and forgets it once it is closed.

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

#include "ownership_test_support.h"
#include "platform/socket_diagnostics.h"

namespace {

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
        const int idle = freeLoopbackPort();
        auto found = kernelListeningSockets({port, idle});
        if (!found) GTEST_SKIP() << "the kernel does not answer sock_diag requests here";
        EXPECT_EQ(*found, (std::vector<ListeningSocketRecord>{{port, getuid(), inodeOf(listener->descriptor()), item.reach}}))
            << name;

        listener->stop();
        EXPECT_EQ(kernelListeningSockets({port}), (std::vector<ListeningSocketRecord>{})) << name;
    }
}

}  // namespace
