// The status card as a table of elements: the whole card for the default status and a running
// managed server, each runtime state, and the feature combinations where an absent flag, a count
// or the busy state changes what shows.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "panel/server/status_card.h"
#include "status_card_printer.h"
#include "support-app/printers.h"
#include "support-app/supported_status.h"
#include "support/build_tree.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// A line of the card that contains the text.
MATCHER_P(Mentions, part, "") {
    // Looks for a case-sensitive piece of one line. Wrapped in Contains it asks whether some line
    // of the card has it, and with Not around that, that no line has it.
    return arg.contains(QString(part));
}

// A fixed clock in UTC, so that no expected text depends on when or where the tests run.
const QDateTime morning(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc());

// Fills in the status and the three inputs that affect how times read. The busy flags, capture
// lists, audio watches and alert setting keep their defaults, so a test that needs them sets them
// on the returned value.
StatusCardInputs inputsFor(const ServerStatus& status) {
    StatusCardInputs inputs;
    inputs.status = status;
    inputs.now = morning;
    inputs.zone = QTimeZone::utc();
    // A 24-hour locale, so the times read 09:30 whatever the platform's day-period spacing.
    inputs.locale = QLocale(QLocale::German, QLocale::Germany);
    return inputs;
}

// Builds the card and prints it, so the tests cover the order of the elements as well as their
// text.
QStringList card(const StatusCardInputs& inputs) {
    return describeCard(buildStatusCard(inputs));
}

// Shorthand for tests that vary the status alone. It makes new inputs on each call, so a busy flag
// set on another StatusCardInputs does not carry over.
QStringList card(const ServerStatus& status) {
    return card(inputsFor(status));
}

// Reads the "details" object of the golden file and decodes it with ServerStatus::decode, so the
// tests built on it start from JSON and not from fields set by hand.
ServerStatus goldenStatus() {
    QFile file(QString::fromUtf8(kiv_build::fixturesFolder) + QStringLiteral("/status-golden.json"));
    // An EXPECT records the failure but does not leave the function. With no file the read gives
    // no bytes, the details object is empty, and the comparisons that follow fail as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject details = QJsonDocument::fromJson(file.readAll()).object().value("details").toObject();
    return ServerStatus::decode(*JSONValue::fromJson(details).objectValue());
}

// Counts the lines printed for single meetings. The summary line starts with "row Meeting sync",
// so the prefix check leaves it out.
qsizetype syncLines(const QStringList& shown) {
    return std::count_if(shown.cbegin(), shown.cend(), [](const QString& line) { return line.startsWith("sync "); });
}

MeetingSyncRow syncRow(int index) {
    MeetingSyncRow row;
    // The index is padded to two digits with zeros, so 1 gives "meeting_1741948200001_abc" and
    // each row gets its own id of the same length.
    row.meetingId = QStringLiteral("meeting_17419482000%1_abc").arg(index, 2, 10, QLatin1Char('0'));
    row.phase = "transcribing";
    row.percent = 10;
    // The index also stands in the label, which lets a test tell which meeting was left out.
    row.label = QStringLiteral("Transcribing %1").arg(index);
    return row;
}

// This is the baseline: nothing is reported, so what remains is shown for any status that adds
// nothing. Other tests compare against this same card, by its lines or by its size. Whole lists
// are compared, so an extra line, a missing one or a changed order fails.
TEST(StatusCard, theDefaultStatusShowsOnlyTheAlwaysPresentElements) {
    EXPECT_EQ(card(ServerStatus{}),
              (QStringList{
                  "row Server = Unknown [not good]",
                  "row Ownership = No login service [not good]",
                  "row Recovery = Needs repair [not good]",
                  "row Local Whisper = Unavailable [not good]",
                  "row Meeting sync = Idle [good]",
                  "button [Run sync now small disabled]",
                  "note(secondary) Start the Kiv server to run meeting sync.",
                  "row Agent CLIs = Claude ? \u00B7 Codex ? \u00B7 Cursor \u2715 [not good]",
                  "row Cursor CLI = Unavailable [not good]",
                  "row Version = Not installed [not good]",
                  "divider",
                  "folder Work folder = Default Kiv context",
                  "folder Meetings library = Not set (standalone recordings)",
              }));
}

// Pins the text and order of a full card in one comparison. It also shows the traits combined, as
// in the root path note, which is limited to one line, selectable and cut in the middle. A new row
// in the card has to be added here at its exact place.
TEST(StatusCard, aRunningManagedServerShowsEveryReportedFeature) {
    EXPECT_EQ(card(goldenStatus()),
              (QStringList{
                  "row Server = Running \u00B7 managed [good]",
                  "row Ownership = Verified direct PID [good]",
                  "row Recovery = Scheduled [good]",
                  "row Local Whisper = Ready [good]",
                  "row Memory & Threads = 1843 memories \u00B7 57 threads [good]",
                  "note(secondary, 1 lines, selectable, middle cut) Root: /Users/mara/Kiv/context",
                  "row Background jobs = Allowed [good]",
                  "row Meeting preview = Turbo \u00B7 On [good]",
                  "row Continue threads = claude \u00B7 codex [good]",
                  "row Video uploads = 1 active [not good]",
                  "row Idle GPU HQ = On \u00B7 preemptible [good]",
                  "row Audio cleanup = Adaptive replay [good]",
                  "row Transcription tier = Balanced [good]",
                  "row Preview, while dictating = base.en [good]",
                  "row Commit, live meeting = turbo [good]",
                  "row Polish, on save = Large-v3 [good]",
                  "row Meeting sync = Syncing 2 meetings \u00B7 do not update/restart [not good]",
                  "sync 09:30 meeting | Transcribing 16/25",
                  "sync 10:30 meeting | Waiting \u00B7 3 min of audio (waiting)",
                  "button [Run sync now small disabled]",
                  "note(amber) Blocks Update / Restart until meeting work finishes.",
                  "row Early meeting sync = Claiming \u00B7 1 pending [good]",
                  "row HQ prefill = 3/10 sealed \u00B7 Max \u00B7 6t [good]",
                  "note(secondary) Max CPU guardrail \u00B7 6t \u00B7 canonical meeting text is unchanged.",
                  "row Agent CLIs = Claude \u2713 \u00B7 Codex \u2713 \u00B7 Cursor \u2715 [not good]",
                  "note(amber, 2 lines, selectable) Not signed in: cursor (run: agent login)",
                  "row Cursor CLI = Sign-in required [not good]",
                  "row Ollama = llama3.1:8b [good]",
                  "row Version = 6.28.1 [good]",
                  "divider",
                  "folder Work folder = /Users/mara/Kiv",
                  "folder Meetings library = /Users/mara/Kiv/operations / One folder \u00B7 128 meeting(s)",
                  "alert(amber lock.fill) 1 job(s), 0 recording(s) active. Restart is locked.",
              }));
}

// A loaded recovery job whose check cannot run is no scheduled check: the row says so, and the
// helper's reason stands under it with the way to mend it.
TEST(StatusCard, aRecoveryCheckThatCannotRunSaysWhyAndWhatToDo) {
    ServerStatus status = goldenStatus();
    // Overrides a status whose recovery row otherwise reads "Scheduled [good]", so the change in
    // the row comes from this field alone.
    status.recoveryCannotRun = QStringLiteral(
        "the copy of the helper it runs lies on a file system mounted noexec, where no program may run");
    const QStringList shown = card(status);
    const auto row = std::find(shown.cbegin(), shown.cend(), QStringLiteral("row Recovery = Cannot run [not good]"));
    // The ASSERT leaves the test before the iterator is dereferenced, and prints the whole card to
    // show what stood there instead.
    ASSERT_NE(row, shown.cend()) << shown.join('\n').toStdString();
    // The row must have a line after it, or reading the next one would go past the end.
    ASSERT_NE(row + 1, shown.cend());
    // The reason is set into a sentence, so it is given above without a capital or a full stop.
    // The note must come directly under the row.
    EXPECT_EQ(*(row + 1), QStringLiteral("note(amber, 4 lines, selectable) The minute's recovery check cannot run: the "
                                         "copy of the helper it runs lies on a file system mounted noexec, where no "
                                         "program may run. Choose Repair Managed Runtime below."));
}

// One runtime state with the two versions that may be reported beside it, and the two complete
// lines expected. An empty optional means the version was not reported.
struct RuntimeCase {
    const char* state;
    bool installed;
    std::optional<QString> version;
    std::optional<QString> installedVersion;
    const char* serverRow;
    const char* versionRow;
};

// Walks the states through both rows. With 6.30.1 running and 6.30.0 installed, the row shows
// 6.30.1; with nothing running, as in "stopped", it falls back to the installed 6.30.0 and is not
// good. A server in "managedInPlace" reads "Self-managed" although it reports a version.
TEST(StatusCard, theServerAndVersionRowsFollowTheRuntimeState) {
    const QList<RuntimeCase> cases{
        {"notInstalled", false, {}, {}, "row Server = Not installed [not good]", "row Version = Not installed [not good]"},
        {"managedHealthy", true, "6.30.1", "6.30.0", "row Server = Running \u00B7 managed [good]",
         "row Version = 6.30.1 [good]"},
        {"managedDegraded", true, "6.30.1", "6.30.1", "row Server = Managed \u00B7 degraded [not good]",
         "row Version = 6.30.1 [good]"},
        {"stopped", true, {}, "6.30.0", "row Server = Stopped [not good]", "row Version = 6.30.0 [not good]"},
        {"managedInPlace", false, "6.30.1", {}, "row Server = Running \u00B7 your server [not good]",
         "row Version = Self-managed [good]"},
        {"legacyService", false, "6.29.0", {}, "row Server = Legacy login service [not good]",
         "row Version = 6.29.0 [not good]"},
        {"legacyStopped", false, {}, {}, "row Server = Legacy login service \u00B7 stopped [not good]",
         "row Version = Not installed [not good]"},
        {"legacyForeground", false, "6.29.0", {}, "row Server = Foreground process [not good]",
         "row Version = 6.29.0 [not good]"},
        {"ownerConflict", true, {}, "6.30.0", "row Server = Ownership conflict [not good]",
         "row Version = 6.30.0 [not good]"},
        {"unknown", false, {}, {}, "row Server = Unknown [not good]", "row Version = Not installed [not good]"},
    };
    for (const RuntimeCase& c : cases) {
        // A fresh status for each case, so no field leaks from one state into the next.
        ServerStatus status;
        status.runtimeState = c.state;
        status.installed = c.installed;
        status.version = c.version;
        status.installedVersion = c.installedVersion;
        const QStringList shown = card(status);
        // The server row has to be the first line of the card, so its place is checked along with
        // its text. The state is printed on failure because all cases share these assertions.
        EXPECT_EQ(shown.first(), c.serverRow) << c.state;
        // The version row stands further down, so it is looked for anywhere in the card.
        EXPECT_THAT(shown, Contains(QString(c.versionRow))) << c.state;
    }
}

// The same pending change gives two different alerts: red with a call for Repair when nothing is
// running, amber and in progress while the panel is busy. Both are read from the end of the card,
// after the folder rows.
TEST(StatusCard, aPendingServerChangeIsInProgressWhileBusyAndNeedsRepairOtherwise) {
    ServerStatus status;
    status.transactionPending = true;
    StatusCardInputs inputs = inputsFor(status);
    EXPECT_EQ(card(inputs).last(), "alert(red wrench.and.screwdriver.fill) An interrupted server change needs Repair.");
    inputs.busy = true;
    EXPECT_EQ(card(inputs).last(),
              "alert(amber arrow.trianglehead.2.clockwise.rotate.90) Server change in progress \u00B7 recovery is armed");
}

// An unreported count is not the same as zero. One job with no session count gives no lock; one
// job with a reported 0 sessions does; and 0 with 0 does not, since nothing is active.
TEST(StatusCard, theRestartLockNeedsBothCountsReported) {
    ServerStatus status;
    status.activeJobs = 1;
    EXPECT_THAT(card(status), Not(Contains(Mentions("Restart is locked"))));
    status.activeTranscriptionSessions = 0;
    EXPECT_THAT(card(status), Contains(QString("alert(amber lock.fill) 1 job(s), 0 recording(s) active. Restart is locked.")));
    status.activeJobs = 0;
    EXPECT_THAT(card(status), Not(Contains(Mentions("Restart is locked"))));
}

TEST(StatusCard, folderAlertsShowThePendingWorkFolderAndAnyLibraryWarningEvenAnEmptyOne) {
    ServerStatus status;
    status.workDirectoryPending = true;
    // Set but empty, which is different from not set: the alert still appears, with no text after
    // its symbol. That is why the last expected line ends in a space.
    status.meetingLibraryWarning = "";
    status.operationsDirectory = "/srv/meetings";
    status.meetingLibraryLayout = "nested";
    status.meetingLibraryCount = 2;
    const QStringList shown = card(status);
    const qsizetype divider = shown.indexOf("divider");
    // Takes everything after the divider, so the check covers the order of the two folders, the
    // alert under each one, and that nothing else follows.
    EXPECT_EQ(shown.mid(divider + 1),
              (QStringList{"folder Work folder = Default Kiv context",
                           "alert(amber clock.badge.exclamationmark) Saved to the login service \u00B7 pending a safe server "
                           "restart",
                           "folder Meetings library = /srv/meetings / Multiple folders \u00B7 2 meeting(s)",
                           "alert(amber exclamationmark.triangle.fill) "}));
}

// Checks both sides of the limit. Four meetings give four lines and no remainder note; a fifth
// keeps the four lines and adds "+1 more", and its own label does not appear.
TEST(StatusCard, fourSyncMeetingsAreListedAndAFifthOnlyCounted) {
    ServerStatus status;
    status.meetingSyncMeetings = {syncRow(1), syncRow(2), syncRow(3), syncRow(4)};
    EXPECT_EQ(syncLines(card(status)), 4);
    EXPECT_THAT(card(status), Not(Contains(Mentions("more"))));
    status.meetingSyncMeetings.append(syncRow(5));
    const QStringList shown = card(status);
    EXPECT_EQ(syncLines(shown), 4);
    // Shows that the meeting left out is the last one added and not an earlier one.
    EXPECT_THAT(shown, Not(Contains(Mentions("Transcribing 5"))));
    EXPECT_THAT(shown, Contains(QString("note(secondary) +1 more")));
}

// The active figure is the sum of receiving and finalising uploads, while the button to clear them
// depends on receiving alone. With 2 finalising the row says 2 active and has no button; 1 more
// receiving makes it 3 active and brings the button.
TEST(StatusCard, videoUploadsCountFinalisingAsActiveButOfferClearingOnlyForReceiving) {
    ServerStatus status;
    status.videoUploadV2Supported = true;
    status.videoUploadV2Enabled = true;
    EXPECT_THAT(card(status), Contains(QString("row Video uploads = Resumable \u00B7 On [good]")));
    status.videoUploadV2Finalizing = 2;
    EXPECT_THAT(card(status), Contains(QString("row Video uploads = 2 active [not good]")));
    EXPECT_THAT(card(status), Not(Contains(Mentions("Clear stranded"))));
    status.videoUploadV2Receiving = 1;
    status.videoUploadV2Unacknowledged = 2;
    StatusCardInputs inputs = inputsFor(status);
    QStringList shown = card(inputs);
    const qsizetype row = shown.indexOf("row Video uploads = 3 active [not good]");
    // A missing row gives -1, and the slice below would then start at the top of the card, so the
    // test stops here.
    ASSERT_GE(row, 0);
    // The button and the receipt note must follow the row directly, in this order. The 2
    // unacknowledged receipts get their own note and are not part of the 3 active.
    EXPECT_EQ(shown.mid(row + 1, 2),
              (QStringList{"button Sideload or a killed upload can sit here for 4 hours and block Repair. "
                           "[Clear stranded regular]",
                           "note(amber) 2 completed video receipt(s) await companion acknowledgment."}));
    // Busy work keeps the clear button in place but disables it.
    inputs.busy = true;
    EXPECT_THAT(card(inputs), Contains(Mentions("[Clear stranded regular disabled]")));
    // Both counts go back to zero with the switch, so the row has no activity to report and reads
    // "Off".
    status.videoUploadV2Enabled = false;
    status.videoUploadV2Receiving = 0;
    status.videoUploadV2Finalizing = 0;
    EXPECT_THAT(card(status), Contains(QString("row Video uploads = Off [not good]")));
}

// Two things are needed for a row: the feature is supported and its switch is reported.
TEST(StatusCard, aFeatureWithoutAReportedSwitchIsHiddenEvenWhenSupported) {
    ServerStatus status = support_app::everySwitchableFeatureSupported();
    status.backgroundJobsEnabled = false;  // reported, but not supported: still hidden below
    // Reporting a single switch, even as off, adds exactly one line to the default card. The other
    // supported features have no reported switch and stay hidden.
    EXPECT_EQ(card(status).size(), card(ServerStatus{}).size() + 1);
    status.backgroundJobsSupported = false;
    // With support withdrawn the reported switch no longer counts, and the card is equal to the
    // default one line by line.
    EXPECT_EQ(card(status), card(ServerStatus{}));
}

// Being switched off marks Idle GPU HQ and Meeting preview as not good, but not Audio cleanup,
// where "Raw replay" is a valid choice. Continue threads reads a plain "On" here, since no agent
// names are given.
TEST(StatusCard, featureRowsSayOnOrOffAndAudioCleanupIsGoodEitherWay) {
    ServerStatus status;
    status.threadAttachSupported = true;
    status.threadAttachEnabled = true;
    status.idleMetalHqSupported = true;
    status.idleMetalHqEnabled = false;
    status.idleMetalHqForceCpu = true;
    status.adaptiveAudioCleanupSupported = true;
    status.adaptiveAudioCleanupEnabled = false;
    status.meetingPreviewSupported = true;
    status.meetingPreviewEnabled = false;
    const QStringList shown = card(status);
    EXPECT_THAT(shown, Contains(QString("row Continue threads = On [good]")));
    EXPECT_THAT(shown, Contains(QString("row Idle GPU HQ = Force CPU [not good]")));
    EXPECT_THAT(shown, Contains(QString("row Audio cleanup = Raw replay [good]")));
    EXPECT_THAT(shown, Contains(QString("row Meeting preview = Off [not good]")));
    // With the override no longer reported the row goes back to the plain off text, so "Force CPU"
    // above came from this flag and not from the switch.
    status.idleMetalHqForceCpu.reset();
    EXPECT_THAT(card(status), Contains(QString("row Idle GPU HQ = Off \u00B7 CPU [not good]")));
}

// One store is ready and the other is not reported, which counts as unavailable and brings the
// hint.
TEST(StatusCard, theMemoryHintShowsUnlessBothStoresAreReady) {
    ServerStatus status;
    status.contextBrowserSupported = true;
    status.memoryAvailable = true;
    status.dormantBridgeScripts = "/a/b/c";
    // IsSupersetOf asks for these lines in any order and ignores the rest of the card, so the test
    // does not depend on other rows.
    EXPECT_THAT(card(status),
                testing::IsSupersetOf({QString("row Memory & Threads = Memory ready \u00B7 Threads unavailable [not good]"),
                                       QString("note(amber, trailing wrap) Choose a Work Folder or Meetings Library "
                                               "first, then Create Folders."),
                                       QString("note(amber, trailing wrap) A Python bridge is installed but unused at "
                                               "\u2026/b/c. Choose Kiv Data to switch to it, which replaces the file "
                                               "tier.")}));
    // With both stores ready the hint to choose a folder goes away.
    status.threadsAvailable = true;
    EXPECT_THAT(card(status), Not(Contains(Mentions("Choose a Work Folder"))));
}

// An empty error must leave the card exactly as it is by default, without a blank note.
TEST(StatusCard, aRecognitionErrorShowsOnlyWhileWhisperIsNotReadyAndTheErrorIsNotEmpty) {
    ServerStatus status;
    status.whisperError = "";
    EXPECT_EQ(card(status), card(ServerStatus{}));
    status.whisperError = "model file missing";
    EXPECT_THAT(card(status), Contains(QString("note(amber, 2 lines, selectable) model file missing")));
    // The error text is still set at this point; readiness alone hides it.
    status.whisperReady = true;
    EXPECT_THAT(card(status), Not(Contains(Mentions("model file missing"))));
}

TEST(StatusCard, theTranscriptionGroupShowsTheTierModelsAndTheVocabularyHint) {
    ServerStatus status;
    // Zero terms would call for the vocabulary hint, but no model or tier is reported yet, so
    // there is no group for it to stand in.
    status.transcriptionVocabularyTerms = 0;
    EXPECT_THAT(card(status), Not(Contains(Mentions("specialist terms")))) << "only inside the transcription group";

    status.liveCommitModel = "large-v3-turbo";
    status.transcriptionRequestedTier = "max";
    status.transcriptionEffectiveTier = "balanced";
    status.transcriptionTierDegraded = true;
    status.transcriptionTierReason = "large_v3_model_missing";
    status.whisperReady = true;
    QStringList shown = card(status);
    const qsizetype tier = shown.indexOf("row Transcription tier = Max \u2192 Balanced [not good]");
    ASSERT_GE(tier, 0);
    // No preview model is reported, so the commit row comes straight after the tier's note, and
    // the vocabulary hint follows it.
    EXPECT_EQ(shown.mid(tier + 1, 3),
              (QStringList{"note(amber) Large-v3 is missing; live commit safely fell back to Turbo. Run Guided Setup, "
                           "then Apply Max again.",
                           "row Commit, live meeting = Large-v3-Turbo [good]",
                           "note(amber) Add names and specialist terms in the setup wizard to improve accuracy."}));

    // Any count above zero would do to show that the hint depends on having no terms; five makes
    // it go.
    status.transcriptionVocabularyTerms = 5;
    status.livePreviewModel.reset();
    status.livePreviewDegraded = true;
    EXPECT_THAT(card(status), Not(Contains(Mentions("specialist terms"))));
    // With the degraded flag still set from above, naming a model gives a row that adds "fallback"
    // and is not good.
    status.livePreviewModel = "small.en";
    EXPECT_THAT(card(status), Contains(QString("row Preview, while dictating = Small.en fallback [not good]")));
}

// Goes through the order in which the row picks its text. A request that is reported as
// unavailable wins over the switch being off; with availability unreported the same off switch
// reads "Off". Work in flight wins over the last outcome in the text, yet after a failed outcome
// the row is still not good.
TEST(StatusCard, earlySyncReadsUnavailableEvenWhenSwitchedOff) {
    struct Case {
        std::optional<bool> enabled;
        std::optional<bool> requested;
        std::optional<bool> available;
        std::optional<QString> reason;
        std::optional<QString> outcome;
        bool inFlight;
        QString row;
    };
    // The first two cases differ in the reason alone: one known code has its own wording, and any
    // other, such as "other", reads "Unavailable".
    const QList<Case> cases{
        {false, true, false, "sync_script_upgrade_required", {}, false,
         "row Early meeting sync = Workspace update required [not good]"},
        {false, true, false, "other", {}, false, "row Early meeting sync = Unavailable [not good]"},
        {false, true, std::nullopt, {}, {}, false, "row Early meeting sync = Off [not good]"},
        {true, true, true, {}, "failed", true, "row Early meeting sync = Claiming \u00B7 0 pending [not good]"},
        {true, {}, {}, {}, "failed", false, "row Early meeting sync = Final sync pending [not good]"},
        {true, {}, {}, {}, "finalized", false, "row Early meeting sync = Final sync verified [good]"},
        {true, {}, {}, {}, "claimed", false, "row Early meeting sync = Claim verified [good]"},
        {true, {}, {}, {}, "synced", false, "row Early meeting sync = Ready [good]"},
    };
    for (const Case& c : cases) {
        ServerStatus status;
        status.earlyMeetingSyncEnabled = c.enabled;
        status.earlyMeetingSyncRequested = c.requested;
        status.earlyMeetingSyncAvailable = c.available;
        status.earlyMeetingSyncReason = c.reason;
        status.earlyMeetingSyncLastOutcome = c.outcome;
        status.earlyMeetingSyncInFlight = c.inFlight;
        EXPECT_THAT(card(status), Contains(c.row)) << c.row.toStdString();
    }
    // A request without a reported switch is not enough to show the row.
    ServerStatus absent;
    absent.earlyMeetingSyncRequested = true;
    EXPECT_THAT(card(absent), Not(Contains(Mentions("Early meeting sync"))));

    // The last error of a failed sync gets a note of its own, limited to two lines.
    ServerStatus failed;
    failed.earlyMeetingSyncEnabled = true;
    failed.earlyMeetingSyncLastOutcome = "failed";
    failed.earlyMeetingSyncLastError = "claim rejected";
    EXPECT_THAT(card(failed), Contains(QString("note(amber, 2 lines) claim rejected")));
}

// The row reads "Unavailable" throughout, while the note under it changes. First it gives the
// reason, then a general sentence when the reason is gone, and while the work is active the
// guardrail note replaces both.
TEST(StatusCard, hqPrefillShowsTheGuardrailWhileActiveEvenWhenNotAdmitted) {
    ServerStatus status;
    status.progressiveHqEnabled = false;
    status.progressiveHqRequested = true;
    status.progressiveHqReason = "hq_unavailable";
    QStringList shown = card(status);
    qsizetype row = shown.indexOf("row HQ prefill = Unavailable [not good]");
    ASSERT_GE(row, 0);
    EXPECT_EQ(shown.at(row + 1), "note(amber) Large-v3 HQ is unavailable; live transcription remains unchanged.");

    status.progressiveHqReason.reset();
    EXPECT_THAT(card(status), Contains(QString("note(amber) Progressive HQ was not admitted on this server.")));

    // Nothing else changes here: the feature is still off and requested, so the new note comes
    // from this flag alone.
    status.progressiveHqActive = true;
    shown = card(status);
    row = shown.indexOf("row HQ prefill = Unavailable [not good]");
    // No tier is reported in this status, and the note names the Balanced guardrail.
    EXPECT_EQ(shown.at(row + 1), "note(secondary) Balanced CPU guardrail \u00B7 canonical meeting text is unchanged.");
    EXPECT_THAT(shown, Not(Contains(Mentions("not admitted"))));
}

// Failures do not open the group by themselves. Once one meeting is pending, the 2 failures decide
// the wording, "2 retrying", and a malformed meeting overrides that with "Repair required".
TEST(StatusCard, librarySavingOpensForPendingOrMalformedMeetingsOnly) {
    ServerStatus status;
    status.meetingFinalizationFailed = 2;
    EXPECT_THAT(card(status), Not(Contains(Mentions("Finalization recovery")))) << "failures alone";
    status.meetingFinalizationPending = 1;
    status.meetingFinalizationLastError = "disk full";
    QStringList shown = card(status);
    const qsizetype row = shown.indexOf("row Finalization recovery = 2 retrying [not good]");
    ASSERT_GE(row, 0);
    EXPECT_EQ(shown.at(row + 1), "note(amber, 2 lines) disk full");
    status.meetingFinalizationMalformed = 1;
    EXPECT_THAT(card(status), Contains(QString("row Finalization recovery = Repair required [not good]")));
    // With failures, malformed meetings and the error cleared, the same pending meeting is
    // ordinary progress: the row changes its name to "Library save" and is good.
    status.meetingFinalizationFailed = 0;
    status.meetingFinalizationMalformed = 0;
    status.meetingFinalizationLastError.reset();
    EXPECT_THAT(card(status), Contains(QString("row Library save = 1 pending [good]")));
}

// Both conditions are tested one at a time: a ready server with an empty model name shows no row,
// and neither does a named model once readiness is no longer reported.
TEST(StatusCard, ollamaNeedsAReadyServerAndANonEmptyModel) {
    ServerStatus status;
    status.ollamaReady = true;
    status.ollamaModel = "";
    EXPECT_THAT(card(status), Not(Contains(Mentions("Ollama"))));
    status.ollamaModel = "qwen3:4b";
    EXPECT_THAT(card(status), Contains(QString("row Ollama = qwen3:4b [good]")));
    status.ollamaReady.reset();
    EXPECT_THAT(card(status), Not(Contains(Mentions("Ollama"))));
}

// A recoverable capture with fixed chunks, so the lines differ just by id and by whether recovery
// is already under way.
OrphanCapture orphan(const QString& id, bool recovering = false) {
    OrphanCapture capture;
    capture.sessionId = id;
    capture.chunkFiles = 3;
    capture.recoverable = true;
    capture.recovering = recovering;
    return capture;
}

// One flag sets three fields that belong together: a saveable capture has 4 chunks and a ready
// transcript, the other has none and an unknown state.
StrandedCapture strandedCapture(const QString& id, bool canSave) {
    StrandedCapture capture;
    capture.sessionId = id;
    capture.chunks = canSave ? 4 : 0;
    capture.canSave = canSave;
    capture.idleMinutes = 7;
    capture.transcriptState = canSave ? "ready" : "unknown";
    return capture;
}

// With a single capture its own button does the whole job, so the heading "captures(secondary)"
// prints without one.
TEST(StatusCard, oneRecoverableCaptureHasNoRecoverAllButton) {
    StatusCardInputs inputs = inputsFor(ServerStatus{});
    inputs.recoverableOrphans = {orphan("a")};
    const QStringList shown = card(inputs);
    const qsizetype row = shown.indexOf("row Retained captures = 1 recoverable [not good]");
    ASSERT_GE(row, 0);
    EXPECT_EQ(shown.mid(row + 1, 3),
              (QStringList{"note(amber, 3 lines) Retained captures on this computer. Save available transcripts or recover "
                           "quarantined audio before retention expires.",
                           "captures(secondary)", "  a \u00B7 3 chunks [Recover mini]"}));
}

// A capture under recovery loses its own button, while its neighbour and "Recover all" stay
// enabled. The shared busy flag set below disables them as well.
TEST(StatusCard, recoverButtonsWaitForBusyWorkAndForACaptureAlreadyRecovering) {
    StatusCardInputs inputs = inputsFor(ServerStatus{});
    inputs.recoverableOrphans = {orphan("a"), orphan("b", true)};
    EXPECT_THAT(card(inputs), testing::IsSupersetOf({QString("captures(secondary) [Recover all small]"),
                                                    QString("  a \u00B7 3 chunks [Recover mini]"),
                                                    QString("  b \u00B7 recovering \u00B7 3 chunks [Recover mini disabled]")}));
    inputs.orphanBusy = true;
    EXPECT_THAT(card(inputs), testing::IsSupersetOf({QString("captures(secondary) [Recover all small disabled]"),
                                                    QString("  a \u00B7 3 chunks [Recover mini disabled]")}));
}

// Captures keep the order they were given, whether or not they can be saved. Just one of the three
// can be, so the heading has no "Save all" button.
TEST(StatusCard, everyStrandedCaptureIsListedButOnlySaveableOnesGetAButton) {
    StatusCardInputs inputs = inputsFor(ServerStatus{});
    inputs.strandedCaptures = {strandedCapture("x", false), strandedCapture("y", true), strandedCapture("z", false)};
    QStringList shown = card(inputs);
    const qsizetype row = shown.indexOf("row Retained captures = 3 retained [not good]");
    ASSERT_GE(row, 0);
    // Starts two lines after the row, passing over the line directly under it, and runs to the end
    // of the card, so it also shows that the usual rows follow the list unchanged.
    EXPECT_EQ(shown.mid(row + 2),
              (QStringList{"note(secondary) A retained server session does not mean the phone has a pending meeting. "
                           "Save is available only when a transcript exists.",
                           "captures(tertiary)", "  x \u00B7 Transcript unavailable; audio retained",
                           "  y \u00B7 7 min idle \u00B7 ready to save [Save mini]",
                           "  z \u00B7 Transcript unavailable; audio retained",
                           "row Agent CLIs = Claude ? \u00B7 Codex ? \u00B7 Cursor \u2715 [not good]",
                           "row Cursor CLI = Unavailable [not good]", "row Version = Not installed [not good]", "divider",
                           "folder Work folder = Default Kiv context",
                           "folder Meetings library = Not set (standalone recordings)"}));
    // A second saveable capture brings "Save all". Busy work then disables it together with the
    // single buttons.
    inputs.strandedCaptures.append(strandedCapture("w", true));
    inputs.busy = true;
    EXPECT_THAT(card(inputs), testing::IsSupersetOf({QString("captures(tertiary) [Save all small disabled]"),
                                                    QString("  w \u00B7 7 min idle \u00B7 ready to save [Save mini disabled]")}));
}

// The server's count opens the group and gives the number in the row, but it names no captures, so
// no list is printed.
TEST(StatusCard, unsavedCapturesAloneOpenTheGroupWithoutLists) {
    ServerStatus status;
    status.unsavedCaptures = 2;
    const QStringList shown = card(status);
    EXPECT_THAT(shown, Contains(QString("row Retained captures = 2 recoverable [not good]")));
    EXPECT_THAT(shown, Not(Contains(Mentions("captures("))));
}

// The silence is fixed at 180 seconds, which the stopped row shows as "3 min ago". The state and
// the alert flag are given apart, so a test can combine them freely.
MeetingAudioWatch audio(const QString& id, const QString& state, bool alert) {
    MeetingAudioWatch watch;
    watch.sessionId = id;
    watch.state = state;
    watch.alert = alert;
    watch.silenceSeconds = 180;
    return watch;
}

TEST(StatusCard, meetingAudioRowsAreGoodOnlyWhileReachingAndAlertingRowsExplain) {
    StatusCardInputs inputs = inputsFor(ServerStatus{});
    inputs.meetingAudio = {audio("a", "reaching", false), audio("b", "ending", false), audio("c", "stopped", true)};
    const QStringList shown = card(inputs);
    // The slice starts at 4 because the server, ownership, recovery and Whisper rows come first.
    // Three watches give four lines, since the alerting one adds its explanation.
    EXPECT_THAT(shown.mid(4, 4),
                ElementsAre("row Meeting audio = Reaching this computer [good]", "row Meeting audio = Ending [not good]",
                            "row Meeting audio = Stopped 3 min ago [not good]",
                            "note(amber) No audio has reached this computer since the last chunk. Unlock the phone and open "
                            "Kiv to reconnect."));
    // Alerts are not reported as off yet, so live captures alone do not bring the row.
    EXPECT_THAT(shown, Not(Contains(Mentions("Meeting alerts"))));

    inputs.meetingAlertsOff = true;
    EXPECT_THAT(card(inputs), testing::IsSupersetOf({QString("row Meeting alerts = Off for Kiv Control [not good]"),
                                                    QString("button [Notification settings small]")}));
    // The alert setting is still off, but with no audio watch left the row and its button have no
    // reason to show.
    inputs.meetingAudio.clear();
    EXPECT_THAT(card(inputs), Not(Contains(Mentions("Meeting alerts")))) << "only while a capture is live";
}

// One active session is enough to change the sync row to a recording in progress, without any sync
// meeting in the status.
TEST(StatusCard, meetingWorkDisablesRunSyncNowAndExplainsTheBlock) {
    ServerStatus status;
    status.activeTranscriptionSessions = 1;
    QStringList shown = card(status);
    const qsizetype row = shown.indexOf("row Meeting sync = Recording in progress [not good]");
    ASSERT_GE(row, 0);
    // The note about the block stands directly under the button, where the default card has the
    // note about starting the server.
    EXPECT_EQ(shown.mid(row + 1, 2), (QStringList{"button [Run sync now small disabled]",
                                                  "note(amber) Blocks Update / Restart until this recording is saved."}));
    StatusCardInputs busy = inputsFor(ServerStatus{});
    busy.busy = true;
    EXPECT_THAT(card(busy), Contains(QString("button [Run sync now small disabled]")));
}

}  // namespace
