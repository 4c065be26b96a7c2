#pragma once
// What the ownership tests share: a TCP socket listening on a loopback port of the kernel's
// choosing, a child process that the test owns, and a clock that moves only when slept on.

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/manual_helper_clock.h"
#include "support/machine/socket_address.h"

// Listens on 127.0.0.1 (or ::1) at a free port until destroyed.
class ListeningSocket {
public:
    explicit ListeningSocket(int family = AF_INET) : ListeningSocket(family == AF_INET ? "127.0.0.1" : "::1") {}
    // On a numeric address of the caller's, with IPV6_V6ONLY set as given for an IPv6 socket.
    explicit ListeningSocket(const std::string& address, std::optional<bool> v6Only = std::nullopt) {
        SocketAddress bound(address, 0);
        descriptor_ = socket(bound.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor_ < 0) throw std::runtime_error("socket failed");
        const int v6OnlyValue = v6Only.value_or(false) ? 1 : 0;
        if (v6Only && setsockopt(descriptor_, IPPROTO_IPV6, IPV6_V6ONLY, &v6OnlyValue, sizeof v6OnlyValue) != 0) {
            close(descriptor_);
            throw std::runtime_error("could not set IPV6_V6ONLY");
        }
        if (bind(descriptor_, bound.address(), bound.length) != 0 || listen(descriptor_, 4) != 0 ||
            getsockname(descriptor_, reinterpret_cast<sockaddr*>(&bound.storage), &bound.length) != 0) {
            close(descriptor_);
            throw std::runtime_error("could not listen on " + address);
        }
        port_ = ntohs(bound.family() == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound.storage)->sin_port
                                                : reinterpret_cast<sockaddr_in6*>(&bound.storage)->sin6_port);
    }
    ~ListeningSocket() { stop(); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    int port() const { return port_; }
    int descriptor() const { return descriptor_; }
    void stop() {
        if (descriptor_ >= 0) close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
    int port_ = 0;
};

// One address of a table of listening cases: numeric, with IPV6_V6ONLY as given for an IPv6 one.
struct ListeningAddress {
    const char* address;
    std::optional<bool> v6Only;

    std::string name() const { return std::string(address) + (v6Only == true ? " v6only" : ""); }
    // A socket listening there; null, with the test failed, where this machine cannot listen there.
    std::unique_ptr<ListeningSocket> listen() const {
        try {
            return std::make_unique<ListeningSocket>(address, v6Only);
        } catch (const std::runtime_error&) {
            ADD_FAILURE() << "cannot listen on " << name() << " here";
            return nullptr;
        }
    }
};

// Polls `condition` every 10 ms until it holds or `seconds` have passed; whether it held.
inline bool eventually(const std::function<bool()>& condition, double seconds = 5) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A port nothing listens on right now.
inline int freeLoopbackPort() { return ListeningSocket().port(); }

// A child program of the test, killed and reaped when destroyed.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("could not start " + arguments.front());
        }
    }
    ~ChildProcess() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The spawner resumes while the child is still inside exec, before its new arguments are in place.
inline bool finishedExec(pid_t pid, const std::string& program) {
    return eventually([&] {
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        std::string first;
        std::getline(cmdline, first, '\0');
        return first == program;
    });
}

