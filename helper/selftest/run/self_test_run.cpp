#include "selftest/run/self_test_run.h"

#include "frame/environment.h"
#include "frame/kiv_control_helper.h"
#include "encoding/secure_random.h"

SelfTestRun::SelfTestRun(KivControlHelper& helper) : helper_(helper) {}

SelfTestRun::~SelfTestRun() {
    for (auto step = cleanUps_.rbegin(); step != cleanUps_.rend(); ++step) {
        try {
            (*step)();
        } catch (...) {
            // A clean-up that cannot finish must not hide the run's own reply or error.
        }
    }
    if (environmentRestore_) environmentRestore_();
}

void SelfTestRun::makeDir(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
}

std::filesystem::path SelfTestRun::makeTemporaryFolder(const std::string& prefix, const std::string& suffix) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / (prefix + randomUUID() + suffix);
    std::filesystem::create_directory(folder);
    atExit([folder] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    temporaryFolders_[prefix] = folder;
    return folder;
}

std::optional<std::filesystem::path> SelfTestRun::temporaryFolder(const std::string& prefix) const {
    const auto found = temporaryFolders_.find(prefix);
    if (found == temporaryFolders_.end()) return std::nullopt;
    return found->second;
}

void SelfTestRun::atExit(std::function<void()> step) { cleanUps_.push_back(std::move(step)); }

void SelfTestRun::overrideEnvironment(const std::string& key, const std::string& value) {
    if (environmentRestore_) throw HelperError("self-test failed: the run overrides one environment variable only");
    std::optional<std::string> saved = environmentValue(helper_.environment(), key);
    environmentRestore_ = [this, key, saved] { helper_.setEnvironmentValue(key, saved); };
    helper_.setEnvironmentValue(key, value);
}
