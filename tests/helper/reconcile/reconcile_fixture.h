#pragma once
// What the reconcile tests share: the managed runtime of the lifecycle tests (real generations
// whose server is the scriptable fake under kiv-launchd, the pairing token on disk), reconcile
// called in-process with its reply and progress captured, drain receipts as a crash leaves them,
// and the judgement every recovery ends with: the manifest's generation serves, healthy, under
// the launch agent that names it, with no receipt or switch record left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "records/maintenance_lease.h"
#include "helper/in_place/in_place_fixture.h"
#include "helper/lifecycle/managed_runtime_fixture.h"
#include "http/loopback_http.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "lease_opening/maintenance_lease_client.h"
#include "lifecycle/reconcile.h"
#include "state/state_files.h"
#include "support/test_files.h"
#include "text/timestamps.h"

namespace reconciling {

using lifecycle::json;

// The request paths a fake server received, one a line.
inline std::string pathsOf(const json& requests) {
    std::string paths;
    for (const json& request : requests) paths += request.at("path").get<std::string>() + "\n";
    return paths;
}

// Why the manifest's generation is not the one serving as a finished lifecycle change leaves it;
// nothing when it is. Read afresh: launchd, the launch agent on disk, the server's own account,
// its health, and the runtime files.
inline std::optional<std::string> managedRuntimeDisagreement(KivControlHelper& helper) {
    const auto manifest = loadManifest(helper);
    if (!manifest) return "no active manifest";
    if (std::filesystem::exists(helper.paths().transactionURL())) return "a switch record is left";
    if (std::filesystem::exists(helper.paths().maintenanceLeaseURL())) return "a drain receipt is left";
    const std::string agent = readFile(helper.paths().plistURL());
    if (agent.find(manifest->generationPath + "/") == std::string::npos) {
        return "the launch agent does not run the manifest's generation";
    }
    if (loadedEnvironmentValue(helper, "KIV_SERVER_GENERATION_ID") != manifest->generationID) {
        return "launchd runs another generation than the manifest's";
    }
    const auto status = maintenanceStatus(helper);
    if (!status) return "the server gives no maintenance status";
    if (status->value("generationId", "") != manifest->generationID.value_or("")) {
        return "the server reports generation " + status->value("generationId", "");
    }
    if (status->value("/lifecycle/state"_json_pointer, "") != "accepting") return "admissions are closed";
    HTTPRequestOptions options;
    const auto health = localServerRequest(helper, "/api/health", options);
    if (!health || health->status != 200) return "GET /api/health is not ok";
    return std::nullopt;
}

// One row of a crash table: the point the helper was killed at, what serves after reconcile, how
// long the row took and reconcile's reply.
struct CrashRow {
    std::string point;
    std::string serving{};
    std::string reply{};
    double seconds = 0;
};

inline void printCrashTable(const std::string& title, const std::vector<CrashRow>& rows) {
    std::ostringstream table;
    table << "\n" << title << "\n";
    table << std::left << std::setw(24) << "phase" << std::setw(20) << "serving after" << std::setw(8) << "secs"
          << "reconcile's reply\n";
    for (const auto& row : rows) {
        table << std::left << std::setw(24) << row.point << std::setw(20) << row.serving << std::setw(8) << std::fixed
              << std::setprecision(1) << row.seconds << row.reply << "\n";
    }
    std::cout << table.str() << std::flush;
}

// Public, so that the rows of a table of cases can arrange and inspect through it.
class ReconcileTest : public lifecycle::ManagedRuntimeTest {
public:
    using ManagedRuntimeTest::activate;
    using ManagedRuntimeTest::control;
    using ManagedRuntimeTest::helper;
    using ManagedRuntimeTest::listening;
    using ManagedRuntimeTest::makeGeneration;
    using ManagedRuntimeTest::manifestFor;
    using ManagedRuntimeTest::run;
    using ManagedRuntimeTest::runServer;
    using ManagedRuntimeTest::serverPID;

    // One in-process reconcile: its reply, progress and error.
    CallOutcome reconcileNow() {
        return outcomeOf([&] { reconcile(helper()); });
    }

    // The active generation 6.30.0, served by launchd and healthy.
    RuntimeManifest runningManagedServer() {
        const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
        runServer(manifest);
        return manifest;
    }

    // Commits a cross-boot drain on the running server that its own generation may adopt, as an
    // interrupted restart or update leaves it; the receipt is on disk.
    MaintenanceLease commitDrain(const RuntimeManifest& manifest, const std::string& kind = "server_restart") {
        std::optional<MaintenanceLease> lease;
        outcomeOf([&] {
            lease = acquireMaintenanceLeaseIfNeeded(helper(), ownershipSnapshot(helper()), kind,
                                                    {manifest.generationID.value()});
        });
        if (!lease) throw std::runtime_error("the running server granted no drain");
        return *lease;
    }

    // A receipt the running server knows nothing of (its release was lost, or it never was).
    MaintenanceLease leaveReceipt(const std::string& scope = "cross_boot", std::optional<double> expiresAt = {}) {
        MaintenanceLease receipt{.id = "lease-1",
                                 .operationId = "operation-1",
                                 .nonce = "nonce-1",
                                 .nonceSha256 = "digest",
                                 .operationKind = "server_restart",
                                 .scope = scope,
                                 .postcondition = scope == "cross_boot" ? "authorized_successor_adopted" : "same_boot_idle",
                                 .authorizedSuccessorGenerations = {"6.30.0-0123456789ab"},
                                 .serverInstanceId = "server-1",
                                 .sourceBootId = "boot-1",
                                 .sourceGenerationId = "6.30.0-0123456789ab",
                                 .bootId = "boot-1",
                                 .generationId = "6.30.0-0123456789ab",
                                 .expiresAt = expiresAt};
        saveMaintenanceLease(helper(), receipt);
        return receipt;
    }

    double secondsFromNow(double seconds) const {
        return timestamps::secondsSince2001(helper().clock().now()) + seconds;
    }

    std::optional<MaintenanceLease> receipt() const { return loadMaintenanceLease(helper()); }
    bool transactionOnDisk() const { return std::filesystem::exists(helper().paths().transactionURL()); }

    // Waits until launchd runs a process other than `previous` that answers for the server.
    bool restartedFrom(std::optional<pid_t> previous) const {
        return lifecycle::eventually([&] {
            const auto pid = serverPID();
            return pid && pid != previous && listening() && maintenanceStatus(helper()).has_value();
        });
    }
};

}  // namespace reconciling
