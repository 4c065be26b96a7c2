// A stop's receipt deleted outright while the server keeps its admissions closed for that stop:
// whichever locked command a user tries, its refusal ends with what opens the server (the receipt
// put back), since every locked command passes the one place that adds it. Each row of the real
// command table that takes the lock runs with its own locking (its input read before the lock, or
// not) and a step that refuses.

#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "frame/helper_error.h"
#include "reconcile_fixture.h"
#include "server_answers/maintenance_status.h"
#include "support/servers/fake_server_control.h"
#include "support/machine/read_only_folder.h"

namespace reconciling {
namespace {

constexpr const char* kTheLostKey =
    "The server keeps its admissions closed for a Stop made earlier, and this computer no longer holds the receipt "
    "that reopens them. Put maintenance-lease.json back into ~/.kiv-glasses from the Trash or from a backup of your "
    "home folder, then try again.";

class LostReceiptRefusals : public ReconcileTest {
protected:
    // The server closed by a Stop whose receipt is then deleted; nothing else on this computer names it.
    MaintenanceLease serverClosedForALostStop() {
        const RuntimeManifest manifest = runningManagedServer();
        const MaintenanceLease stop = commitDrain(manifest, "server_stop");
        clearMaintenanceLease(helper());
        return stop;
    }

    // `row` as the table has it, its step (inside the lock, its input read first where it reads
    // any) replaced by one that refuses with `refusal`.
    static CommandRow refusing(CommandRow row, const std::string& refusal) {
        const LockedStep refuse = [refusal](KivControlHelper&) { throw HelperError(refusal); };
        row.run = [refuse](KivControlHelper& helper, const CommandArguments&) { refuse(helper); };
        if (row.beforeLock) row.beforeLock = [refuse](KivControlHelper&, const CommandArguments&) { return refuse; };
        return row;
    }

    std::string refusalOf(const CommandRow& row, const std::string& refusal) {
        return outcomeOf([&] { runCommandRow(helper(), refusing(row, refusal), CommandArguments({row.name})); }).error;
    }
};

TEST_F(LostReceiptRefusals, EveryLockedCommandsRefusalNamesTheLostReceipt) {
    serverClosedForALostStop();
    for (const CommandRow& row : commandTable()) {
        if (!row.takesLock) continue;
        const std::string refusal = "The " + row.name + " was refused.";
        EXPECT_EQ(refusalOf(row, refusal), refusal + " " + kTheLostKey) << row.name;
    }
}

// The receipt back, or a refusal that already says what opens the server, and nothing is added.
TEST_F(LostReceiptRefusals, NothingIsAddedOnceTheReceiptIsBackOrTheRefusalSaysIt) {
    const MaintenanceLease stop = serverClosedForALostStop();
    const CommandRow& start = *findCommand("start");
    const std::string alreadySaid = std::string("Nothing was changed: t") + (kTheLostKey + 1);
    EXPECT_EQ(refusalOf(start, alreadySaid), alreadySaid);

    saveMaintenanceLease(helper(), stop);
    EXPECT_EQ(refusalOf(start, "The start was refused."), "The start was refused.");
}

// A Stop the server committed whose receipt never reached this computer (its save refused, the
// answer lost, the helper stopped first): what the helper kept when it asked for it is all there is.
// The refusal says there is no receipt to put back; where the server names the lease it granted and
// the home takes writes, the receipt is made again from that, so that trying again opens the
// server; otherwise it says which of the two is missing, and makes nothing.
TEST_F(LostReceiptRefusals, AReceiptNeverSavedIsSaidSoAndMadeAgainWhereItCanBe) {
    constexpr const char* kNeverSaved =
        "The server keeps its admissions closed for a Stop made earlier, and its receipt was never saved on this "
        "computer (the disk refused it, or Kiv Control was stopped before it could save it), so there is none to "
        "put back";
    struct Row {
        const char* name;
        bool leaseNamed;
        bool homeTakesWrites;
        std::string ending;
    };
    const std::vector<Row> rows = {
        {"made again", true, true, ". Kiv Control made it again from what it kept when it asked for the change: try again."},
        {"the server names no lease", false, true,
         ", and the server does not name the lease it granted, so Kiv Control cannot make it again."},
        {"the home refuses writes", true, false,
         ". Kiv Control kept what it needs to make it, but ~/.kiv-glasses does not take writes now: once it does, try "
         "again."},
    };
    const MaintenanceLease stop = serverClosedForALostStop();
    MaintenanceLease asked = stop;
    asked.id.clear();
    const CommandRow& restart = *findCommand("restart");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearMaintenanceLease(helper());
        saveAskedOperation(helper(), asked);
        nlohmann::json lifecycle = maintenanceStatus(helper()).value().at("lifecycle");
        if (!row.leaseNamed) lifecycle["operation"].erase("leaseId");
        control().configure({{"status", {{"lifecycle", lifecycle}}}});
        std::string whyNot;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (!row.homeTakesWrites) {
            readOnly = ReadOnlyFolder::tryBind(helper().paths().configDir(), whyNot);
            if (!readOnly) GTEST_SKIP() << whyNot;
        }

        EXPECT_EQ(refusalOf(restart, "The restart was refused."),
                  "The restart was refused. " + std::string(kNeverSaved) + row.ending);
        readOnly.reset();
        const bool made = row.leaseNamed && row.homeTakesWrites;
        EXPECT_EQ(loadMaintenanceLease(helper()), made ? std::optional(stop) : std::nullopt);
        EXPECT_EQ(loadAskedOperation(helper()).has_value(), !made);
        control().configure({{"status", nlohmann::json::object()}});
    }
}

// An open server holds no operation: a refusal met there is about something else.
TEST_F(LostReceiptRefusals, AServerThatServesAddsNothing) {
    runningManagedServer();
    EXPECT_EQ(refusalOf(*findCommand("stop"), "The stop was refused."), "The stop was refused.");
}

}  // namespace
}  // namespace reconciling
