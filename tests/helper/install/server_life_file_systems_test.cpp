// A home on each file system users keep theirs on, through the whole life of its server.

#include "server_life_rows.h"

namespace {

class HomeFileSystemRows : public ServerLife {
public:
    using ServerLife::ServerLife;

    // --- Homes on the file systems users keep them on ---------------------------------------------
    // A home on a fresh file system of `type` with room to spare, through the whole life of its
    // server: every change finds the room it asks for, whatever the file system counts of it.
    InstallRun lifeOnAHomeOf(const std::string& type) {
        if (!mountHomeOn(type, kImageOfAHome)) return {};
        if (!requireFirstInstall()) return {};
        // A setting is changed while the server is stopped, where its manifest tells its version.
        const std::pair<Arguments, std::string> changes[] = {{{"stop"}, kStopped},
                                                             {{"set-background-jobs", "off"}, ""},
                                                             {{"start"}, kStarted},
                                                             {{"restart"}, "Kiv server restarted and verified"},
                                                             {{"repair"}, ""},
                                                             {{"update"}, installed(kNew)}};
        for (const auto& [change, reply] : changes) {
            settleRecoveryAgent();
            const InstallRun changed = helperRun(change);
            EXPECT_TRUE(changed.ok()) << change.front() << ": " << changed.program.standardOutput
                                      << changed.program.standardError;
            if (!reply.empty()) EXPECT_EQ(changed.message(), reply) << changed.program.standardError;
        }
        settleRecoveryAgent();
        return helperRun({"rollback"});
    }
    InstallRun lifeOnABtrfsHome() { return lifeOnAHomeOf("btrfs"); }
    InstallRun lifeOnAnXfsHome() { return lifeOnAHomeOf("xfs"); }
    InstallRun lifeOnAnExt4Home() { return lifeOnAHomeOf("ext4"); }
    // Sparse: only what the rows write takes room on the test machine.
    static constexpr std::uintmax_t kImageOfAHome = std::uintmax_t{1} << 30;
};

using ServerLifeOnHomeFileSystems = ServerLifeScenarios<HomeFileSystemRows>;

TEST_P(ServerLifeOnHomeFileSystems, EndWithOneHealthyServerAndNothingHalfWritten) { liveTheRow(); }

// A home path with blanks and letters beyond ASCII, as users name their folders.
constexpr std::string_view kHomeNamedByItsUser = "kiv home Zoë Ærøskøbing";

INSTANTIATE_TEST_SUITE_P(Rows, ServerLifeOnHomeFileSystems,
                         ::testing::Values(Scenario<HomeFileSystemRows>{.name = "lifeOnABtrfsHome",
                                                                        .live = &HomeFileSystemRows::lifeOnABtrfsHome,
                                                                        .serving = kOld,
                                                                        .reply = kRolledBack},
                                           Scenario<HomeFileSystemRows>{.name = "lifeOnAnXfsHome",
                                                                        .live = &HomeFileSystemRows::lifeOnAnXfsHome,
                                                                        .serving = kOld,
                                                                        .reply = kRolledBack,
                                                                        .home = kHomeNamedByItsUser},
                                           Scenario<HomeFileSystemRows>{.name = "lifeOnAnExt4Home",
                                                                        .live = &HomeFileSystemRows::lifeOnAnExt4Home,
                                                                        .serving = kOld,
                                                                        .reply = kRolledBack,
                                                                        .home = kHomeNamedByItsUser}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
