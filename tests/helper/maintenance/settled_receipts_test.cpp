// The one rule every path asks of the server's answer: of the receipts on this computer (in the
// server's folder and in the runtime folder), the one whose operation the server holds is kept
// alone, wherever it lay; all are cleared only when a healthy server with open admissions holds none;
// anything else leaves both as they were.

#include <gtest/gtest.h>

#include <filesystem>

#include "lease_fixture.h"
#include "lease_calls/ended_receipt.h"
#include "server_answers/maintenance_status.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;

enum class Server { holdsTheCommitted, forgotItHealthy, forgotItStillStarting };
enum class Place { serversFolder, runtimeFolder };

struct SettleCase {
    const char* name;
    Server server;
    // Where the committed receipt lies; the other place holds a receipt of an operation the server
    // never held. Nothing: both places hold such receipts.
    std::optional<Place> committed;
    // The outcome: decided, and whether the committed receipt is the key.
    bool decided;
    bool committedIsTheKey;
};

void PrintTo(const SettleCase& settleCase, std::ostream* out) { *out << settleCase.name; }

class SettledReceipts : public LeaseServerTest, public ::testing::WithParamInterface<SettleCase> {
protected:
    static MaintenanceLease another(MaintenanceLease receipt, const char* operation) {
        receipt.operationId = operation;
        return receipt;
    }
    void place(const std::filesystem::path& file, const MaintenanceLease& receipt) {
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, receipt.toJSON().dump());
    }
};

TEST_P(SettledReceipts, TheServersAnswerKeepsTheOneItHoldsOrEndsThemAll) {
    const SettleCase& row = GetParam();
    shareToken();
    const MaintenanceLease committed = commitUpdate();
    const HelperPaths& paths = helper().paths();
    const MaintenanceLease first = row.committed == Place::serversFolder ? committed : another(committed, "earlier-1");
    const MaintenanceLease second = row.committed == Place::runtimeFolder ? committed : another(committed, "earlier-2");
    place(paths.maintenanceLeaseURL(), first);
    place(paths.runtimeFolderMaintenanceLeaseURL(), second);
    if (row.server != Server::holdsTheCommitted) {
        server.reset();
        shareToken();
    }
    if (row.server == Server::forgotItHealthy) {
        server.script(json::array({{{"path", "/api/health"},
                                    {"json", {{"status", "ok"}, {"server", "ok"}, {"features", {{"claude", true}}}}}}}));
    }
    const auto status = maintenanceStatus(helper());
    ASSERT_TRUE(status);

    SettledReceipt settled;
    const std::string progress = progressOf([&] { settled = settleReceipts(helper(), *status); });

    EXPECT_EQ(settled.decided, row.decided);
    EXPECT_EQ(settled.key, row.committedIsTheKey ? std::optional(committed) : std::nullopt);
    if (row.committedIsTheKey) {
        EXPECT_EQ(loadMaintenanceReceipts(helper()), std::vector<MaintenanceLease>{committed});
    } else if (row.decided) {
        EXPECT_TRUE(loadMaintenanceReceipts(helper()).empty());
        EXPECT_EQ(progress, "The server no longer holds the maintenance operation of the receipt on this computer; "
                            "the receipt was cleared.\n");
    } else {
        EXPECT_EQ(loadMaintenanceReceipts(helper()), (std::vector<MaintenanceLease>{first, second}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettledReceipts,
    ::testing::Values(
        SettleCase{"heldInTheServersFolder", Server::holdsTheCommitted, Place::serversFolder, true, true},
        SettleCase{"heldInTheRuntimeFolder", Server::holdsTheCommitted, Place::runtimeFolder, true, true},
        SettleCase{"neitherHeldWhileItHoldsAnother", Server::holdsTheCommitted, std::nullopt, false, false},
        SettleCase{"allEndedByAHealthyOpenServer", Server::forgotItHealthy, Place::serversFolder, true, false},
        SettleCase{"anOpenServerStillStartingEndsNone", Server::forgotItStillStarting, Place::runtimeFolder, false,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
