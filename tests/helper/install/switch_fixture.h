#pragma once
// What the restore and commit tests share: the managed runtime of the lifecycle tests (real
// generations whose server is the scriptable fake under kiv-launchd), a switch record as a failed
// install leaves it, and a lease receipt on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "helper/lifecycle/managed_runtime_fixture.h"
#include "records/runtime_records.h"
#include "state/state_files.h"
#include "verbs/switch_recovery.h"
#include "support/test_files.h"

namespace switching {

class SwitchTest : public lifecycle::ManagedRuntimeTest {
protected:
    using ManagedRuntimeTest::ManagedRuntimeTest;

    // The record as the install saved it when the switch began; saved to disk and returned.
    RuntimeTransaction recordSwitch(const RuntimeManifest& candidate, const std::optional<RuntimeManifest>& previous,
                                    const std::optional<std::string>& legacyPlist = std::nullopt) const {
        RuntimeTransaction transaction{.previous = previous,
                                       .candidate = candidate,
                                       .previousLaunchAgentPlist = legacyPlist,
                                       .phase = "switching",
                                       .startedAt = "2026-05-01T09:30:00Z"};
        saveTransaction(helper(), transaction);
        return transaction;
    }

    // A receipt of a granted lease whose server has gone, as a crashed switch leaves it.
    void leaveReceipt() const {
        saveMaintenanceLease(helper(), MaintenanceLease{.id = "lease-1",
                                                        .operationId = "operation-1",
                                                        .nonce = "nonce-1",
                                                        .nonceSha256 = "digest",
                                                        .operationKind = "server_update",
                                                        .scope = "cross_boot",
                                                        .postcondition = "authorized_successor_adopted",
                                                        .authorizedSuccessorGenerations = {"generation"},
                                                        .serverInstanceId = "server-1",
                                                        .sourceBootId = "boot-1",
                                                        .sourceGenerationId = "generation-0",
                                                        .bootId = "boot-1",
                                                        .generationId = "generation-0"});
    }

    // Whether the server side still holds a committed drain: the fake servers that launchd runs keep
    // it in their state file, as a real server carries it to every later start.
    bool drainCommittedOnServer() const {
        const std::filesystem::path state = helper().paths().configDir() / "fake-server-state.json";
        if (!std::filesystem::exists(state)) return false;
        const auto parsed = nlohmann::json::parse(readFile(state), nullptr, false);
        return parsed.is_discarded() || !parsed.value("operation", nlohmann::json()).is_null();
    }

    bool transactionOnDisk() const { return std::filesystem::exists(helper().paths().transactionURL()); }
    bool receiptOnDisk() const { return std::filesystem::exists(helper().paths().maintenanceLeaseURL()); }
};

}  // namespace switching
