// The status card's label functions: each first-match table, its fall-through text, and the edge
// cases where an absent value differs from a false or empty one.
#include <gtest/gtest.h>

#include "models/status/server_state_words.h"
#include "panel/server/agent_cli_labels.h"
#include "panel/server/context_labels.h"
#include "panel/server/status_labels.h"
#include "support-app/printers.h"

namespace {

using namespace status_labels;

// Compares the status card's label functions with their exact texts: the tests build a
// ServerStatus in place or pass bare arguments, so no model, widget or event loop takes part. Many
// tests walk a table of inputs and expected words, starting from a fresh status for each row.
// Others change one status step by step, so an expectation there depends on the assignments above
// it and the steps cannot be reordered. The expected strings are complete, so rewording a label
// means changing it here too.
TEST(StatusLabels, runtimeLabelNamesEveryStateAndCallsTheRestUnknown) {
    // The last row differs from "stopped" by its capital S alone and still gives "Unknown", so the
    // match is case-sensitive, and an unlisted state reads the same as the state named "unknown".
    const QList<std::pair<QString, QString>> cases{
        {"managedHealthy", "Running \u00B7 managed"},
        {"managedInPlace", "Running \u00B7 your server"},
        {"managedDegraded", "Managed \u00B7 degraded"},
        {"legacyService", "Legacy login service"},
        {"legacyStopped", "Legacy login service \u00B7 stopped"},
        {"legacyForeground", "Foreground process"},
        {"ownerConflict", "Ownership conflict"},
        {"stopped", "Stopped"},
        {"notInstalled", "Not installed"},
        {"unknown", "Unknown"},
        {"Stopped", "Unknown"},
    };
    for (const auto& [state, label] : cases) {
        ServerStatus status;
        status.runtimeState = state;
        EXPECT_EQ(runtimeLabel(status), label) << state.toStdString();
    }
}

// One set of words for the server across the panel's rows and the Activity window's bar: a fresh
// computer reads "not installed" everywhere and nothing asks for a repair; a stopped server reads
// stopped in both places.
TEST(StatusLabels, theServerIsToldInOneSetOfWords) {
    // Members with defaults stand last so that a row can stop early in aggregate initialization. A
    // row that needs recoveryCannotRun therefore has to spell out startsAtLogin, advice and
    // portsHeldByAnotherUser before it.
    struct Case {
        const char* name;
        QString runtimeState;
        bool installed;
        bool running;
        bool recoveryInstalled;
        bool recoveryLoaded;
        QString server, ownership, recovery, bar;
        bool startsAtLogin = false;
        QString advice = {};  // where a section would show the server's answer; none while it runs
        bool portsHeldByAnotherUser = false;
        std::optional<QString> recoveryCannotRun = {};
    };
    // Shared by the three stopped rows that do not start at login. The row with startsAtLogin set
    // expects its own advice instead.
    const QString startIt = "Start the Kiv server, then refresh.";
    // Several rows differ in one field to show what it decides. With recoveryInstalled true and
    // recoveryLoaded false, a stopped server reads "Needs repair", but the same row with
    // startsAtLogin set reads "Starts at login". Likewise a reason in recoveryCannotRun turns
    // "Scheduled" into "Cannot run", although the recovery is loaded.
    const QList<Case> cases{
        {"a fresh computer", "notInstalled", false, false, false, false, "Not installed", "Not installed",
         "Not installed", "Server not installed"},
        {"a server run by hand, now gone", "notInstalled", false, false, false, false, "Not installed",
         "Not installed", "Not installed", "Server not installed"},
        {"an installed server stopped", "stopped", true, false, true, true, "Stopped", "No login service", "Scheduled",
         "Server stopped", false, startIt},
        {"an installed server whose check cannot run", "stopped", true, false, true, true, "Stopped",
         "No login service", "Cannot run", "Server stopped", false, startIt, false,
         QStringLiteral("the copy of the helper it runs is missing")},
        {"an installed server whose recovery went", "stopped", true, false, true, false, "Stopped", "No login service",
         "Needs repair", "Server stopped", false, startIt},
        // After a reboot or a logout, before the login step has loaded the agents again.
        {"an installed server waiting for the login step", "stopped", true, false, true, false,
         "Stopped \u00B7 starts at login", "No login service", "Starts at login", "Server stopped", true,
         "The Kiv server starts when you next log in to this computer. Start it now, then refresh."},
        {"a server run by hand", "legacyForeground", false, true, false, false, "Foreground process",
         "No login service", "Needs repair", "Server connected"},
        {"no answer yet", "unknown", false, false, false, false, "Unknown", "No login service", "Needs repair",
         "Server offline"},
        // A server answers on the port that is not this computer's job: one word, and Repair to do.
        {"another program on the port", "ownerConflict", true, false, true, false, "Ownership conflict", "Conflict",
         "Needs repair", "Ownership conflict", false,
         "Another program answers on the Kiv server's port, and Kiv Control will not stop or replace it. Quit that "
         "program, then choose Repair Managed Runtime in the Kiv Control panel."},
        // The helper knows it is another user's program: the words are its refusal's, and Repair,
        // which refuses while that program holds the port, is nowhere.
        {"another user's server on the port", "ownerConflict", true, false, true, false, "Ownership conflict",
         "Another user's program", "Not scheduled", "Ownership conflict", false,
         "Ports 3141/3143 are held by a program of another user of this computer, which Kiv Control can neither see "
         "nor stop. Ask that user to stop it before starting the Kiv server.",
         true},
        {"another user's server before anything is installed", "ownerConflict", false, false, false, false,
         "Ownership conflict", "Another user's program", "Not installed", "Ownership conflict", false,
         "Ports 3141/3143 are held by a program of another user of this computer, which Kiv Control can neither see "
         "nor stop. Ask that user to stop it before installing Kiv Control.",
         true},
    };
    for (const Case& c : cases) {
        // ownershipVerified and launchAgentKind keep their defaults here, so the ownership words
        // expected in these rows do not depend on a verified owner or a named agent. Those fields
        // have their own table in the next test.
        ServerStatus status;
        status.runtimeState = c.runtimeState;
        status.installed = c.installed;
        status.running = c.running;
        status.recoveryInstalled = c.recoveryInstalled;
        status.recoveryLoaded = c.recoveryLoaded;
        status.startsAtLogin = c.startsAtLogin;
        // Derived from the state instead of listed in the row, so the flag and the state cannot
        // disagree. Both matter: the next test gets "Conflict" from the flag without setting a
        // state.
        status.ownerConflict = c.runtimeState == QLatin1String("ownerConflict");
        status.portsHeldByAnotherUser = c.portsHeldByAnotherUser;
        status.recoveryCannotRun = c.recoveryCannotRun;
        EXPECT_EQ(runtimeLabel(status), c.server) << c.name;
        EXPECT_EQ(ownershipLabel(status), c.ownership) << c.name;
        EXPECT_EQ(server_state_words::recoveryLabel(status), c.recovery) << c.name;
        EXPECT_EQ(server_state_words::barLine(status), c.bar) << c.name;
        // sectionWords may give nothing, so the result is tested before its advice is read.
        const auto section = server_state_words::sectionWords(status);
        // Advice is compared for stopped and conflict rows; for the others the table states none
        // and nothing is checked. An absent section counts as an empty string, and since these
        // rows all expect some advice, a missing section shows up as a text mismatch.
        if (c.runtimeState == QLatin1String("stopped") || status.ownerConflict)
            EXPECT_EQ(section ? section->advice : QString(), c.advice) << c.name;
    }
}

// The first row sets conflict and verified together, so the conflict is shown to win. The second
// and third share the agent "knownLegacy" and differ in the verified flag, which shows that a
// verified owner is named before the agent kind is looked at.
TEST(StatusLabels, ownershipLabelPutsAConflictFirst) {
    struct Case {
        bool conflict;
        bool verified;
        QString agent;
        QString label;
    };
    // "absent" and "unknown" must stay apart: the first says that there is no login service, the
    // second that the kind is not known.
    const QList<Case> cases{
        {true, true, "kivControl", "Conflict"},
        {false, true, "knownLegacy", "Verified direct PID"},
        {false, false, "knownLegacy", "Recognized legacy"},
        {false, false, "kivControl", "Managed \u00B7 unverified"},
        {false, false, "absent", "No login service"},
        {false, false, "unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        ServerStatus status;
        status.ownerConflict = c.conflict;
        status.ownershipVerified = c.verified;
        status.launchAgentKind = c.agent;
        EXPECT_EQ(ownershipLabel(status), c.label) << c.agent.toStdString();
    }
}

TEST(StatusLabels, whisperLabelIsReadyWhateverTheStartupStateSays) {
    // The first row pairs a ready flag with the state "failed" and expects "Ready", so the flag is
    // decided first. The reverse does not hold: the state "ready" without the flag reads
    // "Unavailable", just as an absent state does.
    const QList<std::tuple<bool, std::optional<QString>, QString>> cases{
        {true, "failed", "Ready"},          {false, "preflight", "Checking"},    {false, "loading", "Loading"},
        {false, "failed", "Failed"},        {false, "unavailable", "Not installed"}, {false, "stopped", "Stopped"},
        {false, "ready", "Unavailable"},    {false, std::nullopt, "Unavailable"},
    };
    for (const auto& [ready, state, label] : cases) {
        ServerStatus status;
        status.whisperReady = ready;
        status.whisperStartupState = state;
        // value_or serves the failure message alone, so that the row without a state can be
        // printed; the label function still receives the empty optional.
        EXPECT_EQ(whisperLabel(status), label) << state.value_or("absent").toStdString();
    }
}

TEST(StatusLabels, cursorLabelNamesThreeStatesAndCallsTheRestUnavailable) {
    // "Unavailable" is both the text of a named state and the fall-through. The "broken" row
    // covers the second case, a state the function does not know.
    const QList<std::pair<QString, QString>> cases{{"connected", "Connected"},
                                                   {"signInRequired", "Sign-in required"},
                                                   {"notInstalled", "Not installed"},
                                                   {"unavailable", "Unavailable"},
                                                   {"broken", "Unavailable"}};
    for (const auto& [state, label] : cases) {
        ServerStatus status;
        status.cursorState = state;
        EXPECT_EQ(cursorLabel(status), label);
    }
}

TEST(StatusLabels, transcriptionTierShowsTheFallbackOnlyWhenDegradedFromARequestedTier) {
    // The requested tier goes left of the arrow and the tier in use goes right. The next line
    // drops the request but keeps the degraded flag, and the arrow disappears because there is
    // nothing to put on its left.
    EXPECT_EQ(transcriptionTierLabel(QStringLiteral("max"), "balanced", true), "Max \u2192 Balanced");
    EXPECT_EQ(transcriptionTierLabel(std::nullopt, "balanced", true), "Balanced");
    // Requested and used tier are the same here, yet the arrow is still drawn: the degraded flag
    // decides, not a comparison of the two tiers.
    EXPECT_EQ(transcriptionTierLabel(QStringLiteral("balanced"), "balanced", true), "Balanced \u2192 Balanced");
    EXPECT_EQ(transcriptionTierLabel(QStringLiteral("max"), "max", false), "Max");
    // Without the degraded flag the request is ignored and the tier in use is matched exactly.
    // "Max" with a capital and the unlisted "turbo" therefore both end at "Balanced".
    EXPECT_EQ(transcriptionTierLabel(QStringLiteral("max"), "Max", false), "Balanced") << "only exactly max is Max";
    EXPECT_EQ(transcriptionTierLabel(std::nullopt, "turbo", false), "Balanced");
}

TEST(StatusLabels, transcriptionTierReasonNamesTheMissingWeights) {
    // An unlisted reason and an absent one share the general sentence, so a new reason code still
    // gives readable text until it gets its own row.
    const QList<std::pair<std::optional<QString>, QString>> cases{
        {"large_v3_model_missing",
         "Large-v3 is missing; live commit safely fell back to Turbo. Run Guided Setup, then Apply Max again."},
        {"turbo_model_missing", "Turbo fallback weights are missing. Run Guided Setup before changing tiers."},
        {"gpu_busy", "The requested tier could not be activated; the safe fallback remains in use."},
        {std::nullopt, "The requested tier could not be activated; the safe fallback remains in use."},
    };
    for (const auto& [reason, text] : cases) {
        ServerStatus status;
        status.transcriptionTierReason = reason;
        EXPECT_EQ(transcriptionTierReason(status), text);
    }
}

TEST(StatusLabels, transcriptionModelLabelNamesKnownModelsAndMarksFallbacks) {
    EXPECT_EQ(transcriptionModelLabel(QStringLiteral("small.en")), "Small.en");
    EXPECT_EQ(transcriptionModelLabel(QStringLiteral("large-v3-turbo")), "Large-v3-Turbo");
    EXPECT_EQ(transcriptionModelLabel(QStringLiteral("large-v3")), "Large-v3");
    // A model without a display name passes through unchanged, here as "base.en", while a missing
    // one becomes "Unreported".
    EXPECT_EQ(transcriptionModelLabel(QStringLiteral("base.en")), "base.en");
    EXPECT_EQ(transcriptionModelLabel(std::nullopt), "Unreported");
    // The word "fallback" is added after the name has been chosen, so it follows "Unreported" as
    // well as a known model.
    EXPECT_EQ(transcriptionModelLabel(std::nullopt, true), "Unreported fallback");
    EXPECT_EQ(transcriptionModelLabel(QStringLiteral("small.en"), true), "Small.en fallback");
}

TEST(StatusLabels, hqThreadSuffixIsEmptyWithoutACount) {
    // The suffix brings its own leading space and separator, so it can be appended directly to
    // another label; with no count it is empty and leaves no dangling dot.
    EXPECT_EQ(hqThreadSuffix(4), " \u00B7 4t");
    EXPECT_EQ(hqThreadSuffix(std::nullopt), "");
}

TEST(StatusLabels, meetingWorkCaptionPutsPendingSavesBeforeRecordingsAndRecordingsBeforeSync) {
    // One status is carried through the whole test and its fields pile up, which is how the
    // precedence between the captions is shown.
    ServerStatus status;
    EXPECT_EQ(meetingWorkBlockCaption(status), "Meeting work in progress.");
    status.meetingSyncBlocksRestart = true;
    EXPECT_EQ(meetingWorkBlockCaption(status), "Blocks Update / Restart until meeting work finishes.");
    // Recording and sync are both active now, and the caption stays with the sync.
    status.activeTranscriptionSessions = 1;
    status.meetingSyncActive = true;
    EXPECT_EQ(meetingWorkBlockCaption(status), "Blocks Update / Restart until meeting work finishes.")
        << "a recording during a sync falls through to the sync";
    // meetingSyncBlocksRestart is still true at this point, so the change of caption shows that a
    // recording without an active sync is decided before that flag.
    status.meetingSyncActive = false;
    EXPECT_EQ(meetingWorkBlockCaption(status), "Blocks Update / Restart until this recording is saved.");
    // The recording session is still counted as 1, so a pending save is shown to win over it.
    status.meetingFinalizationPending = 1;
    EXPECT_EQ(meetingWorkBlockCaption(status), "Blocks Update / Restart until the meeting is in the library.");
}

TEST(StatusLabels, retainedCapturesLabelCountsRecoverableBeforeRetained) {
    ServerStatus status;
    EXPECT_EQ(unsavedCapturesLabel(status, 0, 0), "None");
    EXPECT_EQ(unsavedCapturesLabel(status, 0, 2), "2 retained");
    // With a first argument of 0 the count comes from the status: 3 recoverable, ahead of the 2
    // retained. On the last line the argument is 1 and the label says 1, so a nonzero argument
    // replaces the status's 3 and is not added to it.
    status.unsavedCaptures = 3;
    EXPECT_EQ(unsavedCapturesLabel(status, 0, 2), "3 recoverable");
    EXPECT_EQ(unsavedCapturesLabel(status, 1, 2), "1 recoverable");
}

TEST(StatusLabels, shortPathKeepsTheLastTwoPieces) {
    const QList<std::pair<QString, QString>> cases{
        {"/Volumes/Data/Work/Notes", "\u2026/Work/Notes"}, {"/Volumes/Data", "/Volumes/Data"},
        {"a/b/c/", "\u2026/b/c"},                          {"/", "/"},
        {"", ""},                                          {"//a//b//c", "\u2026/b/c"},
    };
    for (const auto& [path, shown] : cases) EXPECT_EQ(shortPath(path), shown) << path.toStdString();
}

TEST(StatusLabels, contextLabelCountsWhenBothAreReadyAndOtherwiseSaysWhatIsMissing) {
    ServerStatus status;
    status.memoryAvailable = true;
    status.threadsAvailable = true;
    // The noun does not follow the number, so 1 gives "1 memories", and the thread count that was
    // never set reads as 0.
    status.memoryCount = 1;
    EXPECT_EQ(contextBrowserLabel(status), "1 memories \u00B7 0 threads");
    status.threadsAvailable = false;
    EXPECT_EQ(contextBrowserLabel(status), "Memory ready \u00B7 Threads unavailable");
    // Reset instead of set to false: a store that was not reported is worded as unavailable, like
    // the threads that were set to false above.
    status.memoryAvailable.reset();
    status.threadsAvailable = true;
    EXPECT_EQ(contextBrowserLabel(status), "Threads ready \u00B7 Memory unavailable");
    // With neither store available, the words now come from contextState. Even the state "ready"
    // ends at "Setup needed", because it does not stand in for the two flags.
    status.threadsAvailable.reset();
    status.contextState = "bridge_outdated";
    EXPECT_EQ(contextBrowserLabel(status), "Workspace update required");
    status.contextState = "bridge_error";
    EXPECT_EQ(contextBrowserLabel(status), "Temporarily unavailable");
    status.contextState = "ready";
    EXPECT_EQ(contextBrowserLabel(status), "Setup needed");
}

TEST(StatusLabels, contextHintSaysWhatToDoNext) {
    // Nothing is cleared between the steps, so each new field is shown to win over those set
    // before it: the suggested root over no root, the resolved root over the suggested one, and a
    // bridge state over both.
    ServerStatus status;
    EXPECT_EQ(contextBrowserHint(status), "Choose a Work Folder or Meetings Library first, then Create Folders.");
    status.contextSuggestedRoot = "/Users/mara/Documents/Kiv/context";
    EXPECT_EQ(contextBrowserHint(status),
              "No memory/ or threads/ folder yet. Create Folders makes them in \u2026/Kiv/context.");
    status.contextResolvedRoot = "/Users/mara/Kiv";
    EXPECT_EQ(contextBrowserHint(status),
              "The store resolved but holds no notes yet. Drop markdown files into memory/ or threads/.");
    status.contextState = "bridge_error";
    EXPECT_EQ(contextBrowserHint(status), "The workspace bridge failed. Open Logs, then choose Kiv Data again.");
    status.contextState = "bridge_outdated";
    EXPECT_EQ(contextBrowserHint(status), "Update your Kiv workspace, then choose Kiv Data again.");
}

TEST(StatusLabels, contextDetailShowsTheRootInFullOrTheShortenedCandidatesAndADormantBridge) {
    ServerStatus status;
    // A status that knows no roots and no bridge gives a detail equal to a default-constructed
    // one.
    EXPECT_EQ(contextDetail(status), ContextDetail{});
    status.contextCandidateRoots = {"/Users/mara/Kiv/context", "/Users/mara/Documents/Kiv"};
    EXPECT_EQ(contextDetail(status).rootLine, "Looked in: \u2026/Kiv/context, \u2026/Documents/Kiv");
    // The candidates are still set, so this shows that a resolved root replaces them. It is
    // printed in full, while the candidates and the bridge path are cut to their last two pieces.
    status.contextResolvedRoot = "/Users/mara/Kiv/context";
    status.dormantBridgeScripts = "/Users/mara/.kiv-glasses/scripts";
    const ContextDetail detail = contextDetail(status);
    EXPECT_EQ(detail.rootLine, "Root: /Users/mara/Kiv/context");
    EXPECT_EQ(detail.bridgeLine,
              "A Python bridge is installed but unused at \u2026/.kiv-glasses/scripts. Choose Kiv Data to switch to it, "
              "which replaces the file tier.");
}

TEST(StatusLabels, agentCliSummaryMarksReadySignedOutAndUnreported) {
    ServerStatus status;
    // Claude is true, Codex is left unset and Cursor keeps its default, which gives a tick, a
    // question mark and a cross. Cursor's default therefore counts as not ready, not as
    // unreported.
    status.claudeCliReady = true;
    EXPECT_EQ(agentCliSummary(status), "Claude \u2713 \u00B7 Codex ? \u00B7 Cursor \u2715");
    EXPECT_FALSE(agentCliAllReady(status));
    status.codexCliReady = true;
    status.cursorReady = true;
    EXPECT_TRUE(agentCliAllReady(status));
}

TEST(StatusLabels, agentCliDetailPrefersSignedOutThenUnreportedThenVersions) {
    ServerStatus status;
    status.claudeCliReady = false;
    status.cursorReady = true;
    EXPECT_EQ(agentCliDetail(status), "Not signed in: claude (run: claude auth login)")
        << "an unreported Codex waits behind the signed-out Claude";
    status.codexCliReady = false;
    status.cursorReady = false;
    status.cursorState = "signInRequired";
    EXPECT_EQ(agentCliDetail(status), "Not signed in: claude (run: claude auth login), codex (run: codex login), "
                                      "cursor (run: agent login)");
    status.claudeCliReady.reset();
    status.codexCliReady.reset();
    // cursorState still says "signInRequired" here, so the empty detail also shows that a ready
    // Cursor is not asked to sign in, whatever its state says.
    status.cursorReady = true;
    EXPECT_EQ(agentCliDetail(status), std::nullopt) << "no server answered, so none left a tool unreported";
    // The two unset tools are named once a server is running, since only then is there a server
    // that failed to report them.
    status.running = true;
    EXPECT_EQ(agentCliDetail(status), "Unreported by this server: Claude, Codex");
    status.claudeCliReady = true;
    status.codexCliReady = true;
    EXPECT_EQ(agentCliDetail(status), std::nullopt) << "all ready and no version known";
    // Codex is ready but has no version, so it is left out of the version line instead of
    // appearing with a blank.
    status.claudeCliVersion = "2.0.14";
    status.cursorCliVersion = "2026.07.23";
    EXPECT_EQ(agentCliDetail(status), "Claude 2.0.14 \u00B7 Cursor 2026.07.23");
}

// Signing in is offered only to a Cursor that asks for it: one that is missing or unavailable is
// said so by the Cursor CLI row beside the note, and the note explains the other tools' marks.
TEST(StatusLabels, agentCliDetailAsksCursorToSignInOnlyWhenItsStateSaysSo) {
    // Claude and Codex stay unset in these rows while the server runs. When Cursor's state asks
    // for no sign-in, the detail therefore falls through to the line about unreported tools.
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {"signInRequired", "Not signed in: cursor (run: agent login)"},
        {"notInstalled", "Unreported by this server: Claude, Codex"},
        {"unavailable", "Unreported by this server: Claude, Codex"},
    };
    for (const auto& [state, detail] : cases) {
        ServerStatus status;
        status.running = true;
        status.cursorReady = false;
        status.cursorState = state;
        EXPECT_EQ(agentCliDetail(status), detail) << state.toStdString();
    }
    // With Claude and Codex ready and no versions known, a missing Cursor is all that is left to
    // tell, and the detail stays empty.
    ServerStatus missing;
    missing.claudeCliReady = true;
    missing.codexCliReady = true;
    missing.cursorState = "notInstalled";
    EXPECT_EQ(agentCliDetail(missing), std::nullopt) << "the Cursor CLI row already says Not installed";
}

}  // namespace
