#pragma once
// What the pairing-token copy tests share: a test home whose ".local/bin" holds the xclip
// stand-in (found there both by the helper and by the jobs kiv-launchd starts with its short
// PATH), a clipboard that is the stand-in's file, the pairing token in ".env", the real
// kiv-launchd as service manager, and the clean-up of every expiry job a test left behind.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "clipboard/clipboard_receipt.h"
#include "encoding/digests.h"
#include "launch/launchd_control.h"
#include "clipboard/pasteboard.h"
#include "frame/helper_error.h"
#include "support/manual_helper_clock.h"
#include "support/servers/node_fake_process.h"
#include "support/machine/private_display.h"
#include "support/stand_ins.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/build_tree.h"

class TokenCopyTest : public ::testing::Test {
public:
    static constexpr const char* kToken = "pairing-token-0123456789abcdef";

protected:
    TokenCopyTest() {
        linkStandIns(home.path() / ".local" / "bin", {"xclip"});
        environment_ = home.environment();
        // First on PATH, so that this process never finds a real clipboard program instead.
        environment_["PATH"] = (home.path() / ".local" / "bin").string() + ":/usr/bin:/bin";
        // No test may reach the desktop's real clipboard, nor hand a display to the jobs it starts.
        environment_.erase("DISPLAY");
        environment_.erase("WAYLAND_DISPLAY");
    }

    ~TokenCopyTest() override {
        // Asked of kiv-launchd itself: a test may have given the helper a service manager that fails.
        KivControlHelper launchd(environment_, Clock::system());
        launchd.useServiceManager(ServiceManager(kiv_build::launchdBinary));
        std::istringstream jobs(launchctl(launchd, {"list"}).output);
        for (std::string line; std::getline(jobs, line);) {
            const std::string label = line.substr(line.rfind('\t') + 1);
            if (label.starts_with(kClipboardExpiryLabelPrefix)) launchctl(launchd, {"remove", label});
        }
    }

    // Built on first use, so that a test can change the environment or the clock before.
    const KivControlHelper& helper() {
        if (!helper_) {
            helper_ = std::make_unique<KivControlHelper>(environment_, clock());
            helper_->useServiceManager(ServiceManager(serviceManagerProgram));
        }
        return *helper_;
    }
    virtual const Clock& clock() const { return manualClock; }

    std::filesystem::path clipboardFile() const { return home.path() / ".stand-in-clipboard"; }
    // The clipboard's text: the stand-in's file, or what the real program reads on the test's own
    // display (nothing while no client holds the selection).
    std::string clipboard() {
        if (!display_) return readFile(clipboardFile());
        try {
            return readPasteboard(helper());
        } catch (const HelperError&) {
            return {};
        }
    }
    void setClipboard(const std::string& text) {
        if (display_) writePasteboard(helper(), text);
        else writeFile(clipboardFile(), text);
    }

    // The jobs kiv-launchd starts search the system's folders first, where a machine set up by
    // make run's deps has the real clipboard programs, so the tests that run jobs copy with the
    // real xclip, on an X server of their own that no user sees, in place of the stand-in. Call
    // before the first helper(); skips where that cannot be done.
    void useRealClipboard() {
        if (!hostHasClipboardProgram()) return;
        if (!programOnPath("xclip")) GTEST_SKIP() << "this machine has wl-clipboard without xclip, and no Wayland session of the test's own";
        std::string failure;
        display_ = PrivateDisplay::start(failure);
        if (!display_) GTEST_SKIP() << failure;
        std::filesystem::remove(home.path() / ".local" / "bin" / "xclip");
        environment_["DISPLAY"] = display_->name();
    }

    void writeToken(const std::string& token = kToken) const {
        writeFile(home.path() / ".kiv-glasses" / ".env", "PORT=3141\nKIV_API_TOKEN=" + token + "\n");
    }

    std::filesystem::path receiptFile() { return helper().paths().clipboardReceiptURL(); }

    // A receipt for `token` under a new job label, expiring `secondsFromNow` after the clock's now.
    ClipboardReceipt receiptFor(const std::string& token, double secondsFromNow) {
        return {.digest = tokenDigest(token),
                .expiresAt = timestamps::secondsSince2001(clock().now()) + secondsFromNow,
                .launchdLabel = newClipboardExpiryLabel()};
    }

    void storeReceipt(const ClipboardReceipt& receipt) {
        helper().ensurePrivateDirectory(helper().paths().support());
        saveClipboardReceipt(helper(), receipt);
    }

    // kiv-launchd's report of one job; nothing when it has no such job.
    std::optional<std::string> printedJob(const std::string& label) {
        const CommandResult print = launchctl(helper(), {"print", launchDomain(helper()) + "/" + label});
        if (print.code != 0) return std::nullopt;
        return print.output;
    }

    // The argument lines of a printed job, in order.
    static std::vector<std::string> printedArguments(const std::string& print) {
        std::vector<std::string> arguments;
        std::istringstream lines(print);
        bool inside = false;
        for (std::string line; std::getline(lines, line);) {
            if (line == "\targuments = {") {
                inside = true;
            } else if (inside && line == "\t}") {
                break;
            } else if (inside) {
                arguments.push_back(line.substr(line.find_first_not_of('\t')));
            }
        }
        return arguments;
    }

    // Polls in real time: jobs of the service manager run in processes of their own.
    static bool eventually(const std::function<bool()>& condition, double seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Whether a clipboard program is installed where jobs with the default PATH would find it
    // before the stand-in; tests that run jobs use it then (useRealClipboard).
    static bool hostHasClipboardProgram() {
        for (const std::string& program : clipboardProgramCandidates())
            if (std::filesystem::is_regular_file(program)) return true;
        return false;
    }
    // Where the helper and the jobs look for a clipboard program outside the test's own PATH.
    static std::vector<std::string> clipboardProgramCandidates() {
        std::vector<std::string> candidates;
        for (const char* folder :
             {"/usr/local/bin/", "/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/", "/opt/homebrew/bin/"})
            for (const char* program : {"xclip", "wl-copy", "wl-paste"}) candidates.push_back(std::string(folder) + program);
        return candidates;
    }
    static std::string clipboardProgramPaths() {
        std::string paths;
        for (const std::string& program : clipboardProgramCandidates()) paths += (paths.empty() ? "" : " ") + program;
        return paths;
    }

    TempHome home;
    // The test's own X server while the real clipboard program serves (useRealClipboard).
    std::unique_ptr<PrivateDisplay> display_;
    ManualHelperClock manualClock;
    Environment environment_;
    std::filesystem::path serviceManagerProgram = kiv_build::launchdBinary;

private:
    std::unique_ptr<KivControlHelper> helper_;
};
