// What the recovery job's minute-by-minute run does: in place it only restores a settings change
// or revives the adopted server, never running reconcile; otherwise interrupted work goes to
// reconcile; and with nothing interrupted it clears a copied token whose expiry job never ran.
// Each run prints exactly one reply line (outcomeOf parses standard output as one JSON value).

#include <gtest/gtest.h>

#include <functional>

#include "helper/in_place/in_place_fixture.h"
#include "helper/token_copy/token_copy_fixture.h"
#include "lifecycle/automatic_reconcile.h"
#include "clipboard/clipboard_receipt.h"
#include "in_place/in_place_record.h"
#include "lifecycle/reconcile.h"
#include "state/state_files.h"
#include "support/unused_port.h"
#include "text/timestamps.h"
#include "support/build_tree.h"
#include "status/status_report.h"

namespace {

using nlohmann::json;

// The reply of an in-place run that had no settings change to restore. The tests expect this same
// sentence whether the server was listening, had to be started or failed to start.
constexpr const char* kInPlaceChecked = "In-place recovery check complete";
// Carries no closing period because the set-aside test appends ". The receipt of…" to it. A run
// that clears a due token also answers with this plain sentence.
constexpr const char* kNothingFound = "Recovery check complete; no interrupted lifecycle work found";

// Shared base of the in-place, revival and managed tests. Adoption is a call each test makes, not
// part of the set-up, so AutomaticManaged inherits the same helpers and simply never calls
// adoptInPlace.
class AutomaticInPlace : public InPlaceTest {
protected:
    void adoptInPlace() {
        writeLegacyAgent();
        // The record names the very plist written just before, so the two agree. A test that wants
        // a changed agent has to overwrite the plist after this call.
        saveInPlace(helper(), InPlaceRecord{.plistPath = plist().string(), .adoptedAt = "2026-05-01T09:30:00Z"});
    }

    // A drain receipt beside the adopted server: in place, it is not the automatic run's business.
    void leaveReceipt() {
        // With scope same_boot and expiresAt 0 this counts as expired: outside in-place
        // management, reconcile clears it at once (see InterruptedWorkGoesToReconcile). That is
        // what makes it a useful witness in place, where a receipt still on disk after the run
        // shows that reconcile did not run.
        saveMaintenanceLease(helper(), MaintenanceLease{.id = "lease-1",
                                                        .operationId = "operation-1",
                                                        .nonce = "nonce-1",
                                                        .nonceSha256 = "digest",
                                                        .operationKind = "server_restart",
                                                        .scope = "same_boot",
                                                        .postcondition = "same_boot_idle",
                                                        .authorizedSuccessorGenerations = {},
                                                        .serverInstanceId = "server-1",
                                                        .sourceBootId = "boot-1",
                                                        .sourceGenerationId = "generation-1",
                                                        .bootId = "boot-1",
                                                        .generationId = "generation-1",
                                                        .expiresAt = 0});
    }

    // The launchctl runs that change something, in order.
    std::vector<std::string> changes() const {
        std::vector<std::string> runs;
        for (const auto& call : calls()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "print" followed by a target is dropped, as is "print-disabled", while
            // "kickstart -k …" and "bootstrap …" are kept.
            if (call.rfind("print", 0) != 0) runs.push_back(call);
        }
        return runs;
    }

    CallOutcome runAutomatic() {
        // Runs in the test's own process, so what the test arranged on helper() applies to this
        // run, and a refusal comes back in the outcome's error instead of ending the test.
        return outcomeOf([&] { automaticReconcile(helper()); });
    }
};

TEST_F(AutomaticInPlace, AnInterruptedSettingsChangeIsRestoredAndNothingElseIsTouched) {
    writeToken();
    adoptInPlace();
    // Read before writeAgent replaces the file, since this text serves twice: as the previousPlist
    // of the record and as what the plist must hold again at the end.
    const std::string previousAgent = readFile(plist());
    // The extra argument makes the file on disk differ from previousAgent. Without a difference,
    // the final comparison would hold even if nothing had been restored.
    writeAgent({"/bin/bash", (appFolder() / "start-server.sh").string(), "--changed"});
    // The state of a change cut off halfway: the phase is still "switching" and the candidate is
    // already the plist on disk, so a restore has to write the previous text back.
    saveInPlaceConfigurationTransaction(helper(), InPlaceConfigurationTransaction{.previousPlist = previousAgent,
                                                                                  .candidatePlist = readFile(plist()),
                                                                                  .previousPermissions = 0600,
                                                                                  .phase = "switching",
                                                                                  .startedAt = "2026-05-01T09:29:00Z"});
    leaveReceipt();
    const auto receipt = loadMaintenanceLease(helper());

    const CallOutcome outcome = runAutomatic();

    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.value("message", ""), "The previous LaunchAgent configuration was restored and verified.");
    EXPECT_EQ(readFile(plist()), previousAgent);
    EXPECT_FALSE(loadInPlaceConfigurationTransaction(helper()).has_value());
    EXPECT_EQ(loadMaintenanceLease(helper()), receipt) << "reconcile is never run in place";
}

// One state of the adopted server and the launchctl changes it calls for. The changes are a
// function rather than a list because the commands contain the fixture's target, domain and plist
// path, and the rows are built before any fixture exists.
struct RevivalCase {
    const char* name;
    bool listening;
    // Decides how a silent server is started: a loaded job is restarted with kickstart -k, one
    // that is not loaded is bootstrapped from its plist. A listening server gets neither.
    bool jobLoaded;
    // The launchctl changes the run makes.
    std::function<std::vector<std::string>(AutomaticInPlace&)> expectedChanges;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RevivalCase. Failures then show the row's name instead of the raw bytes of the struct.
void PrintTo(const RevivalCase& row, std::ostream* out) { *out << row.name; }

// The two command builders are public because the row lambdas, which stand outside the class, call
// them.
class AdoptedServerRevival : public AutomaticInPlace, public ::testing::WithParamInterface<RevivalCase> {
public:
    std::string kickstart() { return "kickstart -k " + target(); }
    std::string bootstrap() { return "bootstrap " + domain() + " " + plist().string(); }
};

TEST_P(AdoptedServerRevival, StartsWhatDoesNotListenAndRepliesOnceWhateverHappened) {
    const RevivalCase& row = GetParam();
    if (!row.listening) pointAtNothing();
    adoptInPlace();
    leaveReceipt();
    if (row.jobLoaded) markLoaded(std::nullopt);
    // Read after the arrangement, so the difference taken at the end covers the run alone.
    const double started = clock.uptime();

    const CallOutcome outcome = runAutomatic();

    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.value("message", ""), kInPlaceChecked);
    EXPECT_EQ(outcome.reply.value("ok", false), true);
    EXPECT_EQ(changes(), row.expectedChanges(*this));
    EXPECT_TRUE(loadMaintenanceLease(helper()).has_value()) << "reconcile is never run in place";
    if (row.listening) {
        EXPECT_EQ(clock.uptime(), started) << "nothing is awaited for a server that listens";
    } else {
        // The health wait of the revival; a quiet start that fails first waits its own minute.
        EXPECT_GE(clock.uptime() - started, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdoptedServerRevival,
    ::testing::Values(
        RevivalCase{"Listening", true, true, [](AutomaticInPlace&) { return std::vector<std::string>{}; }},
        RevivalCase{"LoadedButSilent", false, true,
                    [](AutomaticInPlace& test) {
                        // The row's function takes the base class because this fixture is declared
                        // only after RevivalCase. The cast down holds because the test passes
                        // *this, which is always an AdoptedServerRevival.
                        return std::vector<std::string>{static_cast<AdoptedServerRevival&>(test).kickstart()};
                    }},
        RevivalCase{"NotLoaded", false, false,
                    [](AutomaticInPlace& test) {
                        return std::vector<std::string>{static_cast<AdoptedServerRevival&>(test).bootstrap()};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The wait for a revived adopted server to answer is a step the check may stop at: a command that
// asks for its lock meanwhile has it at the first look, the server started once.
TEST_F(AutomaticInPlace, TheRevivalsHealthWaitGivesWayToACommandThatAsksForTheLock) {
    pointAtNothing();
    adoptInPlace();
    markLoaded(std::nullopt);
    // The condition is true from the start, so the run meets a waiting command the first time it
    // looks, without the test needing a second process or thread.
    helper().giveWayWhen({[] { return true; }, {}});
    const double started = clock.uptime();

    const CallOutcome outcome = runAutomatic();
    // Withdraws the condition before the assertions, so that it covers the one run and no later
    // use of helper().
    helper().giveWayWhen({});

    EXPECT_EQ(outcome.error, "The recovery check gave way to a command that asked for the lifecycle lock; that "
                             "command goes on from where the check stopped.");
    // The start itself is not skipped: the run gives way only after the single kickstart, in the
    // wait that follows.
    EXPECT_EQ(changes(), std::vector<std::string>{"kickstart -k " + target()});
    // The same 30 seconds that AdoptedServerRevival demands as a minimum for a silent server is
    // the upper bound here, so a run that sat through the whole wait would fail.
    EXPECT_LT(clock.uptime() - started, 30) << "the check waited out the server's health";
}

TEST_F(AutomaticInPlace, AFailedQuietStartIsNotTheReply) {
    pointAtNothing();
    adoptInPlace();
    // Nothing marks the job as loaded, so bootstrap is the command the run chooses, as in the
    // NotLoaded row.
    failing("bootstrap");

    const CallOutcome outcome = runAutomatic();

    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.value("message", ""), kInPlaceChecked);
    // The failed attempt is listed once and alone: it is neither repeated nor followed by a
    // kickstart.
    EXPECT_EQ(changes(), std::vector<std::string>{"bootstrap " + domain() + " " + plist().string()});
}

// Outside in-place management the stand-in launchctl and the fake server answer for an idle Mac.
class AutomaticManaged : public AutomaticInPlace {};

TEST_F(AutomaticManaged, InterruptedWorkGoesToReconcile) {
    pointAtNothing();
    leaveReceipt();

    EXPECT_EQ(runAutomatic().reply.value("message", ""), "Expired lifecycle receipt cleared");
    // The receipt must be gone before the second half begins, so that the transaction saved below
    // is the only interrupted work the next run can find.
    EXPECT_FALSE(loadMaintenanceLease(helper()).has_value());

    // A first install killed before its candidate served: undone by repair, which reconcile runs.
    const auto candidateFolder = helper().paths().generations() / "6.29.0-0123456789ab";
    writeFile(candidateFolder / "package.json", "{}");
    // No previous manifest is given, which is why the expected reply says there was no prior
    // generation to go back to and the candidate folder is removed.
    saveTransaction(helper(), RuntimeTransaction{.candidate = RuntimeManifest{.version = "6.29.0",
                                                                              .generationPath = candidateFolder.string(),
                                                                              .installedAt = "2026-05-01T09:30:00Z",
                                                                              .previousVersions = {}},
                                                 .phase = "staged",
                                                 .startedAt = "2026-05-01T09:30:00Z"});

    const CallOutcome repaired = runAutomatic();

    EXPECT_EQ(repaired.error, "");
    EXPECT_EQ(repaired.reply.value("message", ""),
              "No prior managed generation existed; the failed candidate was stopped and removed.");
    // A prefix test again: progress has to begin with these two lines in this order, and whatever
    // repair prints after them is left open.
    EXPECT_EQ(repaired.progress.rfind("Inspecting managed runtime…\nRecovering an interrupted update…\n", 0), 0u)
        << repaired.progress;
    EXPECT_FALSE(loadTransaction(helper()).has_value());
    EXPECT_FALSE(std::filesystem::exists(candidateFolder));
}

TEST_F(AutomaticManaged, AnAdoptedServersSettingsChangeOutsideInPlaceManagementIsLeftAlone) {
    pointAtNothing();
    const InPlaceConfigurationTransaction pending{.previousPlist = "previous",
                                                  .candidatePlist = "candidate",
                                                  .previousPermissions = 0600,
                                                  .phase = "staged",
                                                  .startedAt = "2026-05-01T09:29:00Z"};
    saveInPlaceConfigurationTransaction(helper(), pending);

    EXPECT_EQ(runAutomatic().reply.value("message", ""), kNothingFound);
    // An explicit reconcile is asked as well, which shows that the pending record is passed over
    // by reconcile itself and not just by the automatic run. The comparison below then covers both
    // runs.
    EXPECT_EQ(outcomeOf([&] { reconcile(helper()); }).reply.value("message", ""),
              "No interrupted lifecycle change needs reconciliation");
    EXPECT_EQ(loadInPlaceConfigurationTransaction(helper()), pending);
}

// The overdue pasteboard check, on the clipboard stand-in with the helper's clock standing still.
class OverdueClipboard : public TokenCopyTest {
protected:
    // Set in the constructor because runAutomatic builds its helper from environment_, and a value
    // added after that would come too late.
    OverdueClipboard() { environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort()); }

    // Builds a new helper for each call, so a second run in the same test knows only what the
    // first left on disk and on the clipboard, as a separate process would.
    CallOutcome runAutomatic() {
        KivControlHelper helper(environment_, manualClock);
        helper.answerStatusWith(statusDetails);
        helper.useServiceManager(ServiceManager(kiv_build::launchdBinary));
        return outcomeOf([&] { automaticReconcile(helper); });
    }
};

struct ClipboardCase {
    const char* name;
    // Counted from the test's clock, which stands still: -90 is a minute and a half overdue, 30 is
    // still ahead, and 0 falls exactly on the expiry, which already counts as due.
    double expiresInSeconds;
    const char* clipboardBefore;
    bool cleared;
};

void PrintTo(const ClipboardCase& row, std::ostream* out) { *out << row.name; }

class OverdueClipboardCases : public OverdueClipboard, public ::testing::WithParamInterface<ClipboardCase> {};

TEST_P(OverdueClipboardCases, OnlyADueCopyOfTheTokenIsCleared) {
    const ClipboardCase& row = GetParam();
    const ClipboardReceipt receipt = receiptFor(kToken, row.expiresInSeconds);
    storeReceipt(receipt);
    setClipboard(row.clipboardBefore);

    const CallOutcome outcome = runAutomatic();

    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.value("message", ""), kNothingFound);
    EXPECT_EQ(clipboard(), row.cleared ? "" : row.clipboardBefore);
    // Receipt and clipboard go together: the receipt is deleted only where the token was cleared.
    // In UserCopiedSomethingElse it is 90 seconds overdue, yet both the shopping list and the
    // receipt stay.
    EXPECT_EQ(loadClipboardReceipt(helper()), row.cleared ? std::nullopt : std::optional(receipt));
    EXPECT_EQ(manualClock.sleeps(), 0) << "a due copy is cleared at once and a later one never awaited";
}

INSTANTIATE_TEST_SUITE_P(Cases, OverdueClipboardCases,
                         ::testing::Values(ClipboardCase{"Overdue", -90, TokenCopyTest::kToken, true},
                                           ClipboardCase{"DueExactlyNow", 0, TokenCopyTest::kToken, true},
                                           ClipboardCase{"NotYetDue", 30, TokenCopyTest::kToken, false},
                                           ClipboardCase{"UserCopiedSomethingElse", -90, "a shopping list", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A receipt no expiry can ever carry out (a job label no copy made, a digest of no token) would end
// every check with its refusal: it is set aside beside itself, said once in the check's reply, and
// the clipboard left alone; the checks after it find nothing.
TEST_F(OverdueClipboard, AReceiptThatCanNeverBeCarriedOutIsSetAsideAndSaidOnce) {
    // A sound, overdue receipt from which each case changes a single field, so the label or the
    // digest alone accounts for the refusal, not the expiry time.
    const ClipboardReceipt due = receiptFor(kToken, -90);
    const struct {
        const char* name;
        ClipboardReceipt receipt;
    } cases[] = {
        {"a job that is no expiry job", {.digest = due.digest, .expiresAt = due.expiresAt, .launchdLabel = "com.example.other"}},
        {"a digest of no token", {.digest = "not a digest", .expiresAt = due.expiresAt, .launchdLabel = due.launchdLabel}},
    };
    const std::filesystem::path aside = receiptFile().string() + ".set-aside";
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Removes what the previous pass set aside, so the file compared below is one that this
        // pass produced.
        std::filesystem::remove(aside);
        storeReceipt(item.receipt);
        // Taken before the run, which moves the file away; the comparison then shows that it was
        // moved with its content unchanged.
        const std::string stored = readFile(receiptFile());
        setClipboard(kToken);

        const CallOutcome first = runAutomatic();
        EXPECT_EQ(first.error, "");
        EXPECT_EQ(first.reply.value("message", ""),
                  std::string(kNothingFound) +
                      ". The receipt of a copied pairing token names no expiry Kiv Control can carry out, so it was "
                      "moved to ~/Library/Application Support/Kiv Control/clipboard-receipt.json.set-aside, which "
                      "you may remove.");
        EXPECT_FALSE(std::filesystem::exists(receiptFile()));
        EXPECT_EQ(readFile(aside), stored);
        EXPECT_EQ(clipboard(), kToken);

        const CallOutcome next = runAutomatic();
        EXPECT_EQ(next.error, "");
        EXPECT_EQ(next.reply.value("message", ""), kNothingFound);
    }
}

TEST_F(OverdueClipboard, AnUnreadableReceiptIsSkipped) {
    // Broken JSON, unlike the receipts of the test above, which can be read but hold a wrong
    // field. Here the reply stays the plain sentence, with no word about a file being set aside.
    writeFile(receiptFile(), "{ not a receipt");
    setClipboard(kToken);

    const CallOutcome outcome = runAutomatic();

    EXPECT_EQ(outcome.reply.value("message", ""), kNothingFound);
    EXPECT_EQ(clipboard(), kToken);
}

}  // namespace
