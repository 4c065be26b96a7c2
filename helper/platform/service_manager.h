#pragma once
// The per-user service manager the helper drives: a program that takes launchctl's verbs and
// arguments and prints launchctl's report formats, in the logged-in user's "gui/<uid>" domain.
// Each platform supplies only where that program lies (macOS: /bin/launchctl).

#include <filesystem>
#include <string>

class ServiceManager {
public:
    // The platform's own program. Nothing in the environment can change it: whoever could would
    // choose what every lifecycle command runs.
    static ServiceManager platform();
    // Tests name the program explicitly.
    explicit ServiceManager(std::filesystem::path program) : program_(std::move(program)) {}

    // Empty when the platform cannot say where its program lies.
    const std::filesystem::path& program() const { return program_; }
    // "gui/" followed by the real user id of this process.
    std::string domain() const;
    // The domain, "/" and the job's label.
    std::string serviceTarget(const std::string& label) const;

private:
    std::filesystem::path program_;
};
