#pragma once
// An X server of the test's own (Xvfb on a display number it picks), for helper tests that run
// the real clipboard program against a display no user sees.

#include <memory>
#include <string>
#include <sys/types.h>

class PrivateDisplay {
public:
    // Starts Xvfb and waits until it accepts clients (10 seconds at most); nothing, with the reason
    // in `failure`, when Xvfb is missing or does not start.
    static std::unique_ptr<PrivateDisplay> start(std::string& failure);
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    // Ends the server; the clients it served (a clipboard program holding a selection) end with it.
    ~PrivateDisplay();

    // The DISPLAY value (":<number>").
    const std::string& name() const { return name_; }

private:
    PrivateDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};
