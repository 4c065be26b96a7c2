// The kernel's dump of listening sockets names exactly the listening socket of this test, by the
// inode its descriptor has and its owner, for either address family, and forgets it once it is closed.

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

class KernelListeningSockets : public testing::TestWithParam<int> {};

TEST_P(KernelListeningSockets, NamesTheListenerOfTheAskedPortOnly) {
    std::unique_ptr<ListeningSocket> listener;
    try {
        listener = std::make_unique<ListeningSocket>(GetParam());
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "this address family has no loopback here";
    }
    const int port = listener->port();
    const int idle = freeLoopbackPort();
    auto found = kernelListeningSockets({port, idle});
    if (!found) GTEST_SKIP() << "the kernel does not answer sock_diag requests here";
    EXPECT_EQ(*found, (std::vector<ListeningSocketRecord>{{port, getuid(), inodeOf(listener->descriptor())}}));

    listener->stop();
    EXPECT_EQ(kernelListeningSockets({port}), (std::vector<ListeningSocketRecord>{}));
}

INSTANTIATE_TEST_SUITE_P(AddressFamilies, KernelListeningSockets, testing::Values(AF_INET, AF_INET6));

}  // namespace
