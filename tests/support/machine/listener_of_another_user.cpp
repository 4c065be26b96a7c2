// The child forked for a listener of another user: it calls only what is safe after fork in a
// threaded process, lets go of the test's descriptors, drops to the user, listens, reports on a
// pipe and waits to be killed.

#include "support/machine/listener_of_another_user.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/machine/socket_address.h"

namespace {

constexpr int kReadyTimeoutMilliseconds = 5000;
// How long a child waiting for the port tries, one try a millisecond.
constexpr int kPortWaitTries = 60000;

// The child holds no descriptor of the test's but its report pipe, so that the sockets the test
// listens on are the test's alone.
void closeInheritedDescriptors(int report) {
    if (report > 3) close_range(3, static_cast<unsigned>(report) - 1, 0);
    close_range(static_cast<unsigned>(report) + 1, ~0U, 0);
}

[[noreturn]] void listenAsUser(const SocketAddress& address, std::optional<bool> v6Only, bool waitForThePort,
                               int report) {
    closeInheritedDescriptors(report);
    const gid_t group = ListenerOfAnotherUser::kUser;
    char status = 0;
    if (setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(ListenerOfAnotherUser::kUser) == 0 &&
        prctl(PR_SET_PDEATHSIG, SIGKILL) == 0) {
        const int listener = socket(address.family(), SOCK_STREAM, 0);
        const int on = 1;
        const int v6OnlyValue = v6Only.value_or(false) ? 1 : 0;
        const bool v6OnlySet = !v6Only || address.family() != AF_INET6 ||
                               setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &v6OnlyValue, sizeof v6OnlyValue) == 0;
        const bool prepared =
            listener >= 0 && v6OnlySet && setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
        bool bound = prepared && bind(listener, address.address(), address.length) == 0;
        for (int tries = 0; prepared && !bound && waitForThePort && errno == EADDRINUSE && tries < kPortWaitTries; ++tries) {
            usleep(1000);
            bound = bind(listener, address.address(), address.length) == 0;
        }
        if (bound && listen(listener, 8) == 0) status = 1;
    }
    (void)!write(report, &status, 1);
    if (status == 0) _exit(1);
    for (;;) pause();
}

}  // namespace

ListenerOfAnotherUser::ListenerOfAnotherUser(const std::string& address, int port, std::optional<bool> v6Only)
    : ListenerOfAnotherUser(address, port, v6Only, false) {
    if (!listening(kReadyTimeoutMilliseconds / 1000.0)) {
        stop();
        throw std::runtime_error("another user could not listen on " + address + " port " + std::to_string(port));
    }
}

std::unique_ptr<ListenerOfAnotherUser> ListenerOfAnotherUser::takingThePortOnceFree(const std::string& address, int port) {
    return std::unique_ptr<ListenerOfAnotherUser>(new ListenerOfAnotherUser(address, port, std::nullopt, true));
}

ListenerOfAnotherUser::ListenerOfAnotherUser(const std::string& address, int port, std::optional<bool> v6Only,
                                             bool waitForThePort) {
    const SocketAddress bound(address, port);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        close(report[0]);
        listenAsUser(bound, v6Only, waitForThePort, report[1]);
    }
    close(report[1]);
    report_ = report[0];
}

bool ListenerOfAnotherUser::listening(double seconds) {
    if (!listens_ && report_ >= 0) {
        pollfd ready{report_, POLLIN, 0};
        char status = 0;
        if (poll(&ready, 1, static_cast<int>(seconds * 1000)) == 1) {
            listens_ = read(report_, &status, 1) == 1 && status == 1;
            close(report_);
            report_ = -1;
        }
    }
    return listens_.value_or(false);
}

ListenerOfAnotherUser::~ListenerOfAnotherUser() { stop(); }

void ListenerOfAnotherUser::stop() {
    if (report_ >= 0) close(report_);
    report_ = -1;
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
