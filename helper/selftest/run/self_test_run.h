#pragma once
// One self-test run: the pass counter that every check goes through, the folders the fixtures
// make, and the clean-up steps that run however the run is left. Checks are evaluated strictly in
// order on one thread; a failing check ends the run with "self-test failed: " and its message.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/helper_error.h"

class KivControlHelper;

class SelfTestRun {
public:
    explicit SelfTestRun(KivControlHelper& helper);
    // Runs the armed clean-up steps: the later-armed first, the environment restore last.
    ~SelfTestRun();
    SelfTestRun(const SelfTestRun&) = delete;
    SelfTestRun& operator=(const SelfTestRun&) = delete;

    KivControlHelper& helper() const { return helper_; }
    std::int64_t passes() const { return passes_; }

    // Evaluates `condition` exactly once: true counts a pass, false ends the run. The message is
    // built by the caller before the condition runs, as some conditions change later fixtures.
    template <class Condition>
    void expect(Condition&& condition, const std::string& message) {
        static_assert(std::is_invocable_r_v<bool, Condition>, "a check's condition is evaluated by the run");
        if (!std::forward<Condition>(condition)()) throw HelperError("self-test failed: " + message);
        ++passes_;
    }

    // Creates `folder` and its missing parents; an existing folder is fine. Errors pass unchanged.
    static void makeDir(const std::filesystem::path& folder);

    // A new folder "<prefix><UUID><suffix>" in the system temporary folder, removed when the run
    // is left.
    std::filesystem::path makeTemporaryFolder(const std::string& prefix, const std::string& suffix = "");
    // The folder this run made last with `prefix`, for a later group that keeps filling it.
    std::optional<std::filesystem::path> temporaryFolder(const std::string& prefix) const;

    // Runs `step` when the run is left, before every step armed earlier.
    void atExit(std::function<void()> step);

    // Sets `key` in the helper's environment from now on; its earlier value, or its absence, is put
    // back as the very last clean-up step. One variable per run.
    void overrideEnvironment(const std::string& key, const std::string& value);

private:
    KivControlHelper& helper_;
    std::int64_t passes_ = 0;
    std::vector<std::function<void()>> cleanUps_;
    std::map<std::string, std::filesystem::path> temporaryFolders_;
    std::function<void()> environmentRestore_;
};

// The value of `operation`, or nothing when it throws: a helper call inside a condition that
// fails counts as no result.
template <class Operation>
auto resultOf(Operation&& operation) -> std::optional<std::invoke_result_t<Operation>> {
    try {
        return std::forward<Operation>(operation)();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The error text when `operation` throws, nothing when it succeeds: for checks that expect a refusal.
template <class Operation>
std::optional<std::string> errorTextOf(Operation&& operation) {
    try {
        std::forward<Operation>(operation)();
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}
