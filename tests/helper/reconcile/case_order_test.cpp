// Reconcile's cases in their order, one row each: what a crash left (a switch record, a drain
// receipt of some kind, a server in some state), the one sentence reconcile answers or refuses
// with, and what stays on disk afterwards. Reconcile runs in-process against the managed fake
// server under kiv-launchd; a row that begins from a real stop runs the stop through the helper.

#include <gtest/gtest.h>

#include <functional>

#include "reconcile_fixture.h"
#include "launch/service_loading.h"

namespace reconciling {
namespace {

constexpr const char* kReconciled = "Interrupted lifecycle change reconciled";
constexpr const char* kStopped = "Stopped state reconciled; Kiv remains disabled until Start";
constexpr const char* kServesWithoutTheReceiptsOperation =
    "The server serves without the operation of the receipt on this computer; the receipt is cleared once the "
    "server answers healthy";
constexpr const char* kOpenGateRefused =
    "Server reports an open gate, but exact managed runtime proof failed. Receipt preserved.";

class CaseOrder;

struct ReconcileCase {
    const char* name;
    // Leaves the state a crash would have left.
    std::function<void(CaseOrder&)> arrange;
    // The reply's message, or the refusal's sentence.
    const char* sentence;
    bool refused;
    // What must hold on disk and in launchd afterwards.
    std::function<void(CaseOrder&)> expectAfter;
};

void PrintTo(const ReconcileCase& row, std::ostream* out) { *out << row.name; }

class CaseOrder : public ReconcileTest, public ::testing::WithParamInterface<ReconcileCase> {
public:
    void startManagedServer() {
        manifest = runningManagedServer();
        pidBefore = serverPID();
    }
    void keepReceipt() { receiptBefore = receipt(); }

    // The server is exactly as it was: same process, same manifest, admissions as they were.
    void expectServerUntouched() {
        EXPECT_EQ(serverPID(), pidBefore);
        EXPECT_EQ(loadManifest(helper()), manifest);
    }
    void expectReceiptKept() {
        ASSERT_TRUE(receiptBefore.has_value());
        EXPECT_EQ(receipt(), receiptBefore);
    }
    void expectServing() { EXPECT_EQ(managedRuntimeDisagreement(helper()), std::nullopt); }
    // The new server took the operation over and opened admissions again.
    void expectAdoptedAndReleased() {
        const std::string asked = pathsOf(control().requests());
        EXPECT_NE(asked.find("/api/maintenance/drain/adopt\n"), std::string::npos) << asked;
        EXPECT_NE(asked.find("/api/maintenance/drain/release\n"), std::string::npos) << asked;
    }
    void expectStoppedByUser() {
        expectReceiptKept();
        EXPECT_EQ(loadManifest(helper())->desiredState, "stopped");
        EXPECT_TRUE(serviceDisabled(helper()));
        EXPECT_FALSE(serviceLoaded(helper()));
        EXPECT_FALSE(listening());
    }

    RuntimeManifest manifest;
    std::optional<pid_t> pidBefore;
    std::optional<MaintenanceLease> receiptBefore;
};

TEST_P(CaseOrder, TheFirstCaseThatAppliesDecides) {
    const ReconcileCase& row = GetParam();
    row.arrange(*this);

    const CallOutcome outcome = reconcileNow();

    if (row.refused) {
        EXPECT_EQ(outcome.error, row.sentence);
        EXPECT_TRUE(outcome.reply.is_null()) << outcome.reply.dump();
    } else {
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.reply.value("message", ""), row.sentence);
        EXPECT_EQ(outcome.reply.value("ok", false), true);
        EXPECT_TRUE(outcome.reply.value("details", json()).contains("runtimeState"));
    }
    row.expectAfter(*this);
}

// A closed gate whose operation the receipt does not describe.
void receiptOfAnotherOperation(CaseOrder& test) {
    test.startManagedServer();
    MaintenanceLease other = test.commitDrain(test.manifest);
    other.operationId = "an-operation-the-server-never-committed";
    saveMaintenanceLease(test.helper(), other);
    test.keepReceipt();
}

// A running server that reopened its admissions, set by `settings`, with a receipt left on disk.
std::function<void(CaseOrder&)> openGateWith(const json& settings) {
    return [settings](CaseOrder& test) {
        test.startManagedServer();
        test.control().configure(settings);
        test.leaveReceipt();
        test.keepReceipt();
    };
}

// A stop's receipt beside a running server that opened its admissions, set by `settings`: the
// receipt of a Start killed before its deletion, or one restored from a backup.
std::function<void(CaseOrder&)> openGateWithAStopReceipt(const json& settings) {
    return [settings](CaseOrder& test) {
        openGateWith(settings)(test);
        MaintenanceLease stop = test.leaveReceipt();
        stop.operationKind = "server_stop";
        saveMaintenanceLease(test.helper(), stop);
        test.keepReceipt();
    };
}

void endedReceiptClearedAndServerUntouched(CaseOrder& test) {
    EXPECT_EQ(test.receipt(), std::nullopt);
    test.expectServerUntouched();
    test.expectServing();
}

void openGateRefusedAndKept(CaseOrder& test) {
    test.expectReceiptKept();
    test.expectServerUntouched();
}

void answerHealthUnhealthy(CaseOrder& test) {
    test.control().script(json::array({{{"path", "/api/health"}, {"status", 503}, {"json", {{"status", "starting"}}}}}));
}

void receiptKeptAndServerLeftServing(CaseOrder& test) {
    openGateRefusedAndKept(test);
    EXPECT_EQ(maintenanceStatus(test.helper())->value("/lifecycle/state"_json_pointer, ""), "accepting");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseOrder,
    ::testing::Values(
        ReconcileCase{
            "SwitchRecordComesBeforeAnyReceipt",
            [](CaseOrder& test) {
                // An install killed once its candidate served, with an expired receipt beside it.
                const GenerationRecord older = test.makeGeneration("6.29.0");
                test.manifest = test.manifestFor(test.makeGeneration("6.30.0"), {older});
                test.runServer(test.manifest);
                const RuntimeManifest previous = test.activate(older);
                writeLaunchAgent(test.helper(), previous);
                saveTransaction(test.helper(), RuntimeTransaction{.previous = previous,
                                                                  .candidate = test.manifest,
                                                                  .phase = "switching",
                                                                  .startedAt = "2026-05-01T09:30:00Z"});
                test.leaveReceipt("same_boot", test.secondsFromNow(-60));
            },
            "Interrupted update recovered: managed server 6.30.0 was already healthy and is now committed.", false,
            [](CaseOrder& test) {
                EXPECT_EQ(loadManifest(test.helper()), test.manifest);
                test.expectServing();
            }},
        ReconcileCase{"NothingInterrupted", [](CaseOrder& test) { test.startManagedServer(); },
                      "No interrupted lifecycle change needs reconciliation", false,
                      [](CaseOrder& test) {
                          test.expectServerUntouched();
                          test.expectServing();
                      }},
        ReconcileCase{"ExpiredSameBootReceipt",
                      [](CaseOrder& test) {
                          test.startManagedServer();
                          test.leaveReceipt("same_boot", test.secondsFromNow(-5));
                      },
                      "Expired lifecycle receipt cleared", false,
                      [](CaseOrder& test) {
                          EXPECT_EQ(test.receipt(), std::nullopt);
                          test.expectServerUntouched();
                      }},
        ReconcileCase{"SameBootReceiptWithoutExpiry",
                      [](CaseOrder& test) {
                          test.startManagedServer();
                          test.leaveReceipt("same_boot");
                      },
                      "Expired lifecycle receipt cleared", false,
                      [](CaseOrder& test) {
                          EXPECT_EQ(test.receipt(), std::nullopt);
                          test.expectServerUntouched();
                      }},
        ReconcileCase{"ExpiryComesBeforeTheMissingManifest",
                      [](CaseOrder& test) { test.leaveReceipt("same_boot", test.secondsFromNow(-5)); },
                      "Expired lifecycle receipt cleared", false,
                      [](CaseOrder& test) {
                          EXPECT_EQ(test.receipt(), std::nullopt);
                          EXPECT_EQ(loadManifest(test.helper()), std::nullopt);
                      }},
        ReconcileCase{"CrossBootReceiptWithoutManifest",
                      [](CaseOrder& test) {
                          test.leaveReceipt();
                          test.keepReceipt();
                      },
                      "A committed cross-boot operation exists without an active manifest. Receipt preserved; manual "
                      "recovery is required.",
                      true,
                      [](CaseOrder& test) {
                          test.expectReceiptKept();
                          EXPECT_EQ(loadManifest(test.helper()), std::nullopt);
                      }},
        ReconcileCase{"StoppedByTheUser",
                      [](CaseOrder& test) {
                          test.startManagedServer();
                          const auto stopped = test.run("stop");
                          ASSERT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
                          test.keepReceipt();
                      },
                      kStopped, false,
                      [](CaseOrder& test) {
                          test.expectStoppedByUser();
                          // Every later run comes back to the same case and changes nothing.
                          EXPECT_EQ(test.reconcileNow().reply.value("message", ""), kStopped);
                          test.expectStoppedByUser();
                      }},
        ReconcileCase{"ManifestStoppedWithAReceiptOfAnotherKind",
                      [](CaseOrder& test) {
                          test.startManagedServer();
                          test.commitDrain(test.manifest);
                          RuntimeManifest stopped = test.manifest;
                          stopped.desiredState = "stopped";
                          saveManifest(test.helper(), stopped);
                          test.keepReceipt();
                      },
                      kStopped, false, [](CaseOrder& test) { test.expectStoppedByUser(); }},
        ReconcileCase{"SuccessorNeverCameUp",
                      [](CaseOrder& test) {
                          // Killed between taking the drained server out and loading its successor.
                          test.startManagedServer();
                          test.commitDrain(test.manifest, "server_update");
                          unloadService(test.helper());
                          waitForPortsClear(test.helper(), 12);
                          std::filesystem::remove(test.helper().paths().plistURL());
                      },
                      kReconciled, false,
                      [](CaseOrder& test) {
                          test.expectServing();
                          test.expectAdoptedAndReleased();
                      }},
        ReconcileCase{"DrainedServerWasNeverRestarted",
                      [](CaseOrder& test) {
                          test.startManagedServer();
                          test.commitDrain(test.manifest);
                      },
                      kReconciled, false,
                      [](CaseOrder& test) {
                          EXPECT_NE(test.serverPID(), test.pidBefore);
                          test.expectServing();
                          test.expectAdoptedAndReleased();
                      }},
        ReconcileCase{"SuccessorAlreadyUpHoldingTheOperation",
                      [](CaseOrder& test) {
                          test.startManagedServer();
                          test.commitDrain(test.manifest);
                          launchctl(test.helper(), {"kickstart", "-k", serviceTarget(test.helper())});
                          ASSERT_TRUE(test.restartedFrom(test.pidBefore));
                          test.pidBefore = test.serverPID();
                      },
                      kReconciled, false,
                      [](CaseOrder& test) {
                          EXPECT_EQ(test.serverPID(), test.pidBefore) << "nothing is restarted a second time";
                          test.expectServing();
                          test.expectAdoptedAndReleased();
                      }},
        ReconcileCase{"ClosedGateHoldingAnotherOperation", receiptOfAnotherOperation,
                      "Running server has a different committed operation. Receipt preserved for manual recovery.",
                      true,
                      [](CaseOrder& test) {
                          test.expectReceiptKept();
                          test.expectServerUntouched();
                          EXPECT_EQ(maintenanceStatus(test.helper())->value("/lifecycle/state"_json_pointer, ""),
                                    "draining");
                      }},
        ReconcileCase{"ServerWithoutTheLifecycleContract", openGateWith({{"status", {{"contractVersion", 1}}}}),
                      "Persisted lifecycle receipt could not be matched to the running server.", true,
                      openGateRefusedAndKept},
        ReconcileCase{"ReleaseReachedTheServerButTheReceiptStayed", openGateWith(json::object()),
                      "Completed maintenance release reconciled", false,
                      [](CaseOrder& test) {
                          EXPECT_EQ(test.receipt(), std::nullopt);
                          test.expectServerUntouched();
                          test.expectServing();
                      }},
        // The server's answer comes before the receipt's kind: a serving managed server that holds
        // no such operation has ended the stop, which must not stop it.
        ReconcileCase{"StopReceiptTheServingServerDoesNotHold", openGateWithAStopReceipt(json::object()),
                      "Completed maintenance release reconciled", false, endedReceiptClearedAndServerUntouched},
        ReconcileCase{"ManifestStoppedWhileTheServingServerHoldsNoOperation",
                      [](CaseOrder& test) {
                          openGateWith(json::object())(test);
                          RuntimeManifest stopped = test.manifest;
                          stopped.desiredState = "stopped";
                          saveManifest(test.helper(), stopped);
                          test.manifest = stopped;
                      },
                      "Completed maintenance release reconciled", false, endedReceiptClearedAndServerUntouched},
        // An open server not proved to be the managed runtime says nothing for the stop.
        ReconcileCase{"StopReceiptBesideAnOpenGateOfAnotherGeneration",
                      openGateWithAStopReceipt({{"generationId", "6.30.0-ffffffffffff"}}), kStopped, false,
                      [](CaseOrder& test) { test.expectStoppedByUser(); }},
        ReconcileCase{"OpenGateOfAnotherGeneration", openGateWith({{"generationId", "6.30.0-ffffffffffff"}}),
                      kOpenGateRefused, true, openGateRefusedAndKept},
        ReconcileCase{"OpenGateOfAnotherVersion", openGateWith({{"serverVersion", "6.30.9"}}), kOpenGateRefused,
                      true, openGateRefusedAndKept},
        // Open admissions alone do not end a receipt: the managed runtime that still holds its
        // operation is asked, as every path asks, and the receipt stays.
        ReconcileCase{"OpenGateStillHoldingTheOperation",
                      [](CaseOrder& test) {
                          test.startManagedServer();
                          test.commitDrain(test.manifest);
                          json life = maintenanceStatus(test.helper())->at("lifecycle");
                          life["state"] = "accepting";
                          test.control().configure({{"status", {{"lifecycle", life}}}});
                          test.keepReceipt();
                      },
                      kOpenGateRefused, true, openGateRefusedAndKept},
        // A serving managed server that holds no operation of the receipt is taken at its word only
        // once healthy: until then the receipt stays for a later check, and whatever its kind
        // (a stop's included), the server is neither stopped nor closed.
        ReconcileCase{"OpenGateOfAnUnhealthyServer",
                      [](CaseOrder& test) {
                          openGateWith(json::object())(test);
                          answerHealthUnhealthy(test);
                      },
                      kServesWithoutTheReceiptsOperation, false, receiptKeptAndServerLeftServing},
        ReconcileCase{"StopReceiptBesideAnOpenGateOfAnUnhealthyServer",
                      [](CaseOrder& test) {
                          openGateWithAStopReceipt(json::object())(test);
                          answerHealthUnhealthy(test);
                      },
                      kServesWithoutTheReceiptsOperation, false, receiptKeptAndServerLeftServing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reconciling
