#pragma once
// A Node program from tests/fakes that serves on a free loopback port: started with a lifeline on
// its standard input (it exits when the test process does), its port read from its first line
// "LISTENING <port>", stopped on destruction.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class NodeFakeProcess {
public:
    // Runs `node <the fakes folder>/<script> --exit-with-stdin <arguments...>` and waits for its
    // port; throws std::runtime_error when node is missing or the program reports no port.
    NodeFakeProcess(const std::string& script, const std::vector<std::string>& arguments);
    // SIGTERM, then SIGKILL when it lingers.
    ~NodeFakeProcess();
    NodeFakeProcess(const NodeFakeProcess&) = delete;
    NodeFakeProcess& operator=(const NodeFakeProcess&) = delete;

    int port() const { return port_; }

private:
    void stop();

    pid_t pid_ = -1;
    int lifeline_ = -1;
    int port_ = 0;
};

// The first executable `program` in the test process's own PATH.
std::optional<std::string> programOnPath(const std::string& program);
