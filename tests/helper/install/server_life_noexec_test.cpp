// A home mounted noexec, where no program in it may run, as on hardened machines and on removable or
// encrypted homes: the minute's check runs a copy of the helper that can run, and where the one it
// runs cannot, the Doctor and the status say so, why, and what to do.

#include <unistd.h>

#include "server_life_rows.h"
#include "support/machine/listener_of_another_user.h"

namespace {

constexpr const char* kStableCopyCannotRun =
    "the copy of the helper it runs lies on a file system mounted noexec, where no program may run";

class NoexecHomeRows : public ServerLife {
public:
    using ServerLife::ServerLife;

    // Another user's program takes the port the instant the update lets it go; once it ends, the
    // recovery job's next run, started as its interval would, brings the previous server back:
    // its check runs the helper from where this build keeps it, not the copy in the home.
    InstallRun updateOnANoexecHomeThatLosesThePortToAnotherUser() {
        if (geteuid() != 0) {
            [] { GTEST_SKIP() << "only root can listen as another user"; }();
            return {};
        }
        if (!mountHomeForbiddingPrograms() || !requireFirstInstall()) return {};
        settleRecoveryAgent();
        auto theirs = ListenerOfAnotherUser::takingThePortOnceFree("127.0.0.1", port);
        const InstallRun update = helperRun({"update"});
        EXPECT_TRUE(theirs->listening(0)) << "the other user never took the port";
        EXPECT_NE(update.message().find("Kiv Control then restores it within a minute"), std::string::npos)
            << update.message();
        // The update loaded the recovery job again, whose first run met that program.
        waitForRecoveryRun();
        theirs.reset();
        runTheMinutesCheck();
        EXPECT_EQ(doctorRow("Recovery controller").value("state", ""), "ok");
        return helperRun({"status"});
    }

    // The home is mounted noexec after the recovery job was installed to run the stable copy in
    // it: each of its runs now fails to start, which the Doctor's row and the status read from the
    // job's last exit and its program; Repair writes the job again for a copy that can run.
    InstallRun homeMountedNoexecUnderItsCheck() {
        if (!mountSmallHome(kHomeBytes) || !requireFirstInstall()) return {};
        waitForRecoveryRun();
        std::string whyNot;
        if (!disk->forbidPrograms(whyNot)) {
            [&] { GTEST_SKIP() << whyNot; }();
            return {};
        }
        const std::string printed = kickstartTheMinutesCheck();
        EXPECT_NE(printed.find("\tlast exit code = 78\n"), std::string::npos) << printed;
        const json row = doctorRow("Recovery controller");
        EXPECT_EQ(row.value("state", ""), "error");
        EXPECT_EQ(row.value("detail", ""),
                  "Loaded \u00b7 cannot run: " + std::string(kStableCopyCannotRun) + " \u00b7 run Repair");
        const json status = helperRun({"status"}).reply.value("details", json::object());
        EXPECT_EQ(status.value("recoveryCannotRun", json()), kStableCopyCannotRun);

        const InstallRun repaired = helperRun({"repair"});
        EXPECT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
        waitForRecoveryRun();
        runTheMinutesCheck();
        EXPECT_EQ(doctorRow("Recovery controller").value("state", ""), "ok");
        return helperRun({"status"});
    }

private:
    // Room for two generations, npm's cache and the stable copies.
    static constexpr std::uintmax_t kHomeBytes = std::uintmax_t{512} << 20;

    // The test's stand-ins (its openssl) stand in a folder of the home that runs programs, a disk of
    // their own: on the home itself the machine's own would run in their place.
    bool mountHomeForbiddingPrograms() {
        if (!mountSmallHome(kHomeBytes)) return false;
        std::string whyNot;
        if (disk->forbidPrograms(whyNot)) {
            standIns_ = SmallDisk::tryMount(home.path() / "tools", kStandInBytes, whyNot);
            if (standIns_) return true;
        }
        [&] { GTEST_SKIP() << whyNot; }();
        return false;
    }
    static constexpr std::uintmax_t kStandInBytes = std::uintmax_t{1} << 20;
    std::unique_ptr<SmallDisk> standIns_;
};

using ServerLifeOnANoexecHome = ServerLifeScenarios<NoexecHomeRows>;

TEST_P(ServerLifeOnANoexecHome, EndWithOneHealthyServerAndNothingHalfWritten) {
    liveTheRow();
    const json status = this->helperRun({"status"}).reply.value("details", json::object());
    if (!this->IsSkipped()) EXPECT_EQ(status.value("recoveryCannotRun", json()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerLifeOnANoexecHome,
    ::testing::Values(Scenario<NoexecHomeRows>{"updateOnANoexecHomeThatLosesThePortToAnotherUser",
                                               &NoexecHomeRows::updateOnANoexecHomeThatLosesThePortToAnotherUser,
                                               kOld, ""},
                      Scenario<NoexecHomeRows>{"homeMountedNoexecUnderItsCheck",
                                               &NoexecHomeRows::homeMountedNoexecUnderItsCheck, kOld, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
