// Whether anything can answer on a port, read from the kernel's socket tables alone: a listening
// socket counts while it listens, and a port whose listener has gone does not.

#include <gtest/gtest.h>

#include "ownership_test_support.h"
#include "platform/listeners.h"

namespace {

TEST(PortListener, OnlyAListeningSocketCounts) {
    ListeningSocket socket;
    const int port = socket.port();
    EXPECT_TRUE(portMayHaveListener(port));
    socket.stop();
    EXPECT_FALSE(portMayHaveListener(port));
    EXPECT_FALSE(portMayHaveListener(freeLoopbackPort()));
}

}  // namespace
