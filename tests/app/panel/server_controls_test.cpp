// The server controls per runtime state: the button row's two groups and their enabled rules, the
// restart decision for a server managed in place, the situation notes with their buttons, the
// ownership warning and the progress and result lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "models/status/server_state_words.h"
#include "panel/server/server_controls.h"
#include "support-app/printers.h"

namespace {

// Turns a button into text so that a whole row can be compared as one string. The words follow a
// fixed order, prominent, destructive, small, disabled, and the expected strings below must keep
// it. An enabled button gets no word, so a missing "disabled" is itself a check.
QString describe(const ServerControlButton& button) {
    QString text = button.label;
    if (button.look == ServerControlButton::Look::prominent) text += QStringLiteral(" prominent");
    if (button.destructive) text += QStringLiteral(" destructive");
    if (button.small) text += QStringLiteral(" small");
    if (!button.enabled) text += QStringLiteral(" disabled");
    return text;
}

// Keeps the order of the buttons, so a comparison also fails when two of them change places.
QStringList describe(const QList<ServerControlButton>& buttons) {
    QStringList texts;
    for (const ServerControlButton& button : buttons) texts << describe(button);
    return texts;
}

// "Restart, Stop destructive | Update Server".
QString buttonRow(const ServerControls& controls) {
    // An empty group leaves its side of the bar empty: " | " means no buttons at all, and " |
    // Update Server" means no leading ones.
    return describe(controls.leadingButtons).join(", ") + " | " + describe(controls.trailingButtons).join(", ");
}

// Gives the note's text, with its buttons in brackets when it has some. A state without a note
// reads "none", which keeps it apart from a note whose text is empty.
QString situation(const ServerControls& controls) {
    if (!controls.situation) return QStringLiteral("none");
    const QStringList buttons = describe(controls.situation->buttons);
    return controls.situation->text + (buttons.isEmpty() ? QString() : " [" + buttons.join(", ") + "]");
}

// Describes the controls with no progress line. The tests that need one build ServerControlsInputs
// themselves.
ServerControls controlsFor(const ServerStatus& status, bool busy = false) {
    return describeServerControls(ServerControlsInputs{status, busy, std::nullopt});
}

// Sets the state word and leaves the other fields at their defaults. The word alone therefore does
// not set flags such as installed or ownerConflict, and a test that needs them adds them.
ServerStatus statusIn(const QString& state) {
    ServerStatus status;
    status.runtimeState = state;
    return status;
}

// The installation with the fullest set of buttons: installed, under the managed contract, with
// verified ownership and safe to restart. Tests take one of these away, or add work, to see what
// that one fact changes.
ServerStatus verifiedManaged(const QString& state) {
    ServerStatus status = statusIn(state);
    status.installed = true;
    status.managedContract = true;
    status.ownershipVerified = true;
    status.safeToRestart = true;
    return status;
}

const QString foregroundNote = QStringLiteral(
    "A foreground server owns the ports. Finish active work and stop it in its terminal before installing.");
// Where Kiv Control has installed its server (a server started by hand after a Stop), it is Start
// that waits for the foreground server, not an install.
const QString foregroundNoteWhenInstalled = QStringLiteral(
    "A foreground server owns the ports. Finish active work and stop it in its terminal before starting the Kiv "
    "server.");
// Installed, but without the managed contract or verified ownership, so it differs from
// verifiedManaged() in more than the state.
ServerStatus installedIn(const QString& state) {
    ServerStatus status = statusIn(state);
    status.installed = true;
    status.launchAgentKind = QStringLiteral("kivControl");
    return status;
}
const QString legacyStoppedNote = QStringLiteral("A recognized stopped legacy login service can be adopted exactly.");
const QString legacyServiceNote =
    QStringLiteral("Your server is running. Kiv Control can manage it in place \u2014 status, restart, and recovery "
                   "\u2014 without replacing it.");

TEST(ServerControls, eachRuntimeStateChoosesItsButtonsAndNote) {
    struct Case {
        ServerStatus status;
        QString row;
        QString note;
    };
    // One row for each combination of state and installation. The same legacyForeground state
    // appears twice because the installed flag changes the note's last words, from installing to
    // starting. In the degraded state the update is still offered although neither Restart, Stop
    // nor Start is.
    const QList<Case> cases{
        {verifiedManaged("managedHealthy"), "Restart, Stop destructive | Update Server", "none"},
        {verifiedManaged("managedInPlace"), "Restart, Stop destructive | Update Server", "none"},
        {verifiedManaged("stopped"), "Start prominent | Update Server", "none"},
        {statusIn("notInstalled"), " | Install Server prominent", "none"},
        {statusIn("legacyForeground"), " | ", foregroundNote},
        {installedIn("legacyForeground"), " | ", foregroundNoteWhenInstalled},
        {statusIn("legacyStopped"), " | ", legacyStoppedNote + " [Adopt Safely]"},
        {statusIn("legacyService"), " | ", legacyServiceNote + " [Manage in place prominent small, Install managed "
                                                               "server small]"},
        {verifiedManaged("managedDegraded"), " | Update Server", "none"},
        {statusIn("ownerConflict"), " | ", "none"},
        {statusIn("unknown"), " | ", "none"},
    };
    // The ownerConflict row expects no warning, since statusIn() sets the state word but not the
    // ownerConflict flag, and the warning follows the flag. The button row is enabled throughout
    // because nothing here is busy.
    for (const Case& c : cases) {
        const ServerControls controls = controlsFor(c.status);
        EXPECT_EQ(buttonRow(controls), c.row) << c.status.runtimeState.toStdString();
        EXPECT_EQ(situation(controls), c.note) << c.status.runtimeState.toStdString();
        EXPECT_TRUE(controls.rowEnabled);
        EXPECT_FALSE(controls.ownerConflictWarning);
    }
}

// Where no button here brings the server back, the controls say what does, in the words of the
// one place that names the server's states; a state with such a button says nothing more.
TEST(ServerControls, everyStateWithoutALifecycleButtonSaysWhatBringsTheServerBack) {
    // Walks the list that names the states, so a state added there is checked here without a
    // change to this test. Both values of installed are tried because the way back can depend on
    // whether there is an installation to repair.
    for (const server_state_words::RuntimeStateWords& state : server_state_words::runtimeStates()) {
        for (const bool installed : {false, true}) {
            ServerStatus status = statusIn(state.state);
            status.installed = installed;
            status.managedContract = installed;
            status.ownershipVerified = installed;
            // The conflict is carried by a flag as well as by the state word, so the two are set
            // together here to keep the status consistent.
            status.ownerConflict = state.state == QLatin1String("ownerConflict");
            const ServerControls controls = controlsFor(status);
            const std::string name = state.state.toStdString() + (installed ? " installed" : "");
            // Counts the buttons that bring a server back: the leading group, Install Server, or
            // the buttons of a note. Update Server is left out, so a degraded installation that
            // offers an update must still say what brings the server back.
            const bool offersOne = !controls.leadingButtons.isEmpty() ||
                                   buttonRow(controls).contains(QLatin1String("Install Server")) ||
                                   (controls.situation && !controls.situation->buttons.isEmpty());
            if (offersOne) {
                EXPECT_FALSE(controls.wayBack) << name;
                continue;
            }
            // A note without buttons, such as the one for a foreground server, already tells the
            // user what to do and stands in for the way back. Whichever of the two is present must
            // match the shared words, and the check after it makes sure that both never appear
            // together.
            const std::optional<QString> told = controls.situation ? controls.situation->text : controls.wayBack;
            EXPECT_EQ(told, server_state_words::wayBack(status)) << name;
            EXPECT_FALSE(controls.situation && controls.wayBack) << name << ": said twice";
        }
    }

    // A restart from a terminal that timed out draining leaves the installation degraded. Repair
    // drains as the restart did, so while the work it waited for still runs, Repair would time out
    // the same way: the way back waits for that work.
    EXPECT_EQ(controlsFor(verifiedManaged("managedDegraded")).wayBack,
              "Choose Repair Managed Runtime below to bring the Kiv server back.");
    // The list's type is spelled out because the braces alone give the compiler no common type for
    // the lambdas. As they capture nothing, they convert to plain function pointers.
    for (const auto& [name, underWay] : std::initializer_list<std::pair<const char*, void (*)(ServerStatus&)>>{
             {"meeting sync", [](ServerStatus& status) { status.meetingSyncActive = true; }},
             {"transcription", [](ServerStatus& status) { status.activeTranscriptionSessions = 1; }},
             {"jobs", [](ServerStatus& status) { status.activeJobs = 2; }},
             // What the drain waits on by kind of work, though no meeting or job field says so.
             {"work the drain waits on", [](ServerStatus& status) { status.drainWaitsOnWork = true; }},
         }) {
        // A fresh status for each kind of work, so that one kind alone must be enough to change
        // the advice and none is left over from the turn before.
        ServerStatus busy = verifiedManaged("managedDegraded");
        underWay(busy);
        EXPECT_EQ(controlsFor(busy).wayBack, "The Kiv server stays closed until the work under way on it finishes. "
                                             "Then choose Repair Managed Runtime below to bring it back.")
            << name;
    }
    // The conflict's advice has two steps in a needed order: the other program must give up the
    // port before the repair is chosen.
    ServerStatus conflict = statusIn("ownerConflict");
    conflict.ownerConflict = true;
    EXPECT_EQ(controlsFor(conflict).wayBack, "Quit the other program that answers on the Kiv server's port, then "
                                             "choose Repair Managed Runtime below.");
    // A state of "unknown" sends the user to refresh the status, as no repair can be advised
    // before the state is known.
    EXPECT_EQ(controlsFor(statusIn("unknown")).wayBack,
              "No status has named the Kiv server's state yet. Choose Refresh status at the top of this panel to ask "
              "again.");
    // The same degraded state as above, but with the installed flag unset, leads to the logs
    // instead of the repair.
    EXPECT_EQ(controlsFor(statusIn("managedDegraded")).wayBack,
              "Your server answers but is not ready for work. Choose Open Logs below to see why, then refresh.")
        << "a server managed in place has no installation to repair";
    // The same status that gave advice above gives none while busy is true and a progress line is
    // set.
    EXPECT_FALSE(describeServerControls(ServerControlsInputs{verifiedManaged("managedDegraded"), true,
                                                             QStringLiteral("Draining\u2026")})
                     .wayBack)
        << "an operation of ours passes through the state; its progress line says what happens";
}

TEST(ServerControls, theRightGroupFollowsItsOwnRule) {
    ServerStatus notVerified = verifiedManaged("managedHealthy");
    // Only the ownership flag changes, and only the right group reacts: Update Server goes, while
    // Restart and Stop stay enabled.
    notVerified.ownershipVerified = false;
    EXPECT_EQ(buttonRow(controlsFor(notVerified)), "Restart, Stop destructive | ");

    ServerStatus installedButNotInstalledState = statusIn("notInstalled");
    // A contradictory status: the state says not installed, the flag says installed. The flag is
    // enough to withhold Install Server, so the state word alone never decides the offer.
    installedButNotInstalledState.installed = true;
    EXPECT_EQ(buttonRow(controlsFor(installedButNotInstalledState)), " | ");
    EXPECT_EQ(buttonRow(controlsFor(statusIn("legacyService"))), " | ") << "nothing installed, but a legacy server runs";
}

TEST(ServerControls, activeWorkAPendingChangeOrBlockingMeetingWorkDisableRestart) {
    ServerStatus status = verifiedManaged("managedHealthy");
    // Live transcription is the stricter kind of work, holding back both Restart and Update
    // Server. Stop stays enabled in each case of this test.
    status.activeTranscriptionSessions = 2;
    EXPECT_EQ(buttonRow(controlsFor(status)), "Restart disabled, Stop destructive | Update Server disabled")
        << "a recording also blocks the update through the meeting work";

    // The status is built anew, so the sessions set above do not carry over. A background job
    // disables Restart but leaves the update enabled, unlike a recording.
    status = verifiedManaged("managedHealthy");
    status.activeJobs = 1;
    EXPECT_EQ(buttonRow(controlsFor(status)), "Restart disabled, Stop destructive | Update Server");

    // With both counts back at zero, Restart is enabled again. This is the baseline for the two
    // changes below, each made alone.
    status.activeJobs = 0;
    status.activeTranscriptionSessions = 0;
    EXPECT_EQ(buttonRow(controlsFor(status)), "Restart, Stop destructive | Update Server");

    // A pending change holds back Restart although no work is running, and leaves the update as it
    // was.
    status.transactionPending = true;
    EXPECT_EQ(buttonRow(controlsFor(status)), "Restart disabled, Stop destructive | Update Server");

    // The pending change is cleared first, so what is disabled next comes from the meeting sync
    // alone. It acts like a recording and holds back both buttons.
    status.transactionPending = false;
    status.meetingSyncActive = true;
    EXPECT_EQ(buttonRow(controlsFor(status)), "Restart disabled, Stop destructive | Update Server disabled");
}

TEST(ServerControls, aServerManagedInPlaceAsksBeforeAnUnsafeRestartAndCannotBeStopped) {
    ServerStatus status = verifiedManaged("managedInPlace");
    // Unsafe does not mean disabled for Restart: the button stays enabled and keeps its label, but
    // its action becomes the one that asks first. Stop has no such question and is disabled
    // instead. Since the row's text cannot show the change of action, it is checked separately.
    status.safeToRestart = false;
    ServerControls controls = controlsFor(status);
    EXPECT_EQ(buttonRow(controls), "Restart, Stop destructive disabled | Update Server");
    EXPECT_EQ(controls.leadingButtons.at(0).action, ServerControlAction::confirmLegacyRestart);

    // Once a restart is safe, the same button restarts without asking and Stop is enabled again.
    status.safeToRestart = true;
    controls = controlsFor(status);
    EXPECT_EQ(buttonRow(controls), "Restart, Stop destructive | Update Server");
    EXPECT_EQ(controls.leadingButtons.at(0).action, ServerControlAction::restart);

    ServerStatus managed = verifiedManaged("managedHealthy");
    // The same flag on a managed installation changes neither the action nor Stop.
    managed.safeToRestart = false;
    controls = controlsFor(managed);
    EXPECT_EQ(buttonRow(controls), "Restart, Stop destructive | Update Server") << "the safety test is for in place only";
    EXPECT_EQ(controls.leadingButtons.at(0).action, ServerControlAction::restart);
}

// The row tests compare labels, so a button wired to the wrong operation would pass them. Here the
// action behind each label is checked by position: at(0) is Restart or Start, and at(1) is Stop.
TEST(ServerControls, everyButtonNamesItsOperation) {
    const ServerControls managed = controlsFor(verifiedManaged("managedHealthy"));
    EXPECT_EQ(managed.leadingButtons.at(1).action, ServerControlAction::stop);
    EXPECT_EQ(managed.leadingButtons.at(0).symbol, "arrow.clockwise");
    EXPECT_EQ(managed.leadingButtons.at(1).symbol, "stop.fill");
    EXPECT_EQ(managed.trailingButtons.at(0).action, ServerControlAction::update);
    const ServerControls stopped = controlsFor(verifiedManaged("stopped"));
    EXPECT_EQ(stopped.leadingButtons.at(0).action, ServerControlAction::start);
    EXPECT_EQ(stopped.leadingButtons.at(0).symbol, "play.fill");
    EXPECT_EQ(controlsFor(statusIn("notInstalled")).trailingButtons.at(0).action, ServerControlAction::installServer);
    EXPECT_EQ(controlsFor(statusIn("legacyStopped")).situation->buttons.at(0).action, ServerControlAction::adoptSafely);
    // Installing the managed server goes through a confirming action, while managing in place is
    // direct.
    const QList<ServerControlButton> legacy = controlsFor(statusIn("legacyService")).situation->buttons;
    EXPECT_EQ(legacy.at(0).action, ServerControlAction::manageInPlace);
    EXPECT_EQ(legacy.at(1).action, ServerControlAction::confirmInstallManaged);
}

TEST(ServerControls, whileBusyOnlyTheButtonRowIsDisabled) {
    ServerStatus status = statusIn("legacyService");
    status.activeJobs = 1;
    // Busy is reported once for the whole row by rowEnabled and is not written into the buttons.
    // Code that draws the row must therefore apply both rowEnabled and each button's own enabled
    // flag.
    const ServerControls controls = controlsFor(status, true);
    EXPECT_FALSE(controls.rowEnabled);
    EXPECT_EQ(situation(controls), legacyServiceNote + " [Manage in place prominent small, Install managed server small "
                                                       "disabled]")
        << "active work withholds the install; busy does not touch the note's buttons";
}

TEST(ServerControls, anOwnershipConflictWarnsBesideAnyNote) {
    ServerStatus status = statusIn("legacyStopped");
    // Setting the flag while the state is legacyStopped shows that the two are independent: the
    // note and its button stay as they are, and the warning is added to them.
    status.ownerConflict = true;
    const ServerControls controls = controlsFor(status);
    EXPECT_EQ(situation(controls), legacyStoppedNote + " [Adopt Safely]");
    EXPECT_EQ(controls.ownerConflictWarning,
              "Ownership conflict detected. Kiv Control will not stop or replace the unknown listener.");
}

// Another user's server on the port: the warning names whose program it is in the helper's words,
// which say what to do, so no way back of the panel's own stands beside it.
TEST(ServerControls, aPortHeldByAnotherUserIsNamedAsTheHelperNamesIt) {
    // The installed flag changes just the end of the sentence, from installing to starting, as
    // with the foreground notes.
    for (const bool installed : {true, false}) {
        ServerStatus status = statusIn("ownerConflict");
        status.installed = installed;
        status.ownerConflict = true;
        // This flag replaces the general ownership warning with the one that names another user's
        // program. It is set together with ownerConflict, which the test above sets alone.
        status.portsHeldByAnotherUser = true;
        const ServerControls controls = controlsFor(status);
        EXPECT_EQ(controls.ownerConflictWarning,
                  QStringLiteral("Ports 3141/3143 are held by a program of another user of this computer, which Kiv "
                                 "Control can neither see nor stop. Ask that user to stop it before ") +
                      (installed ? "starting the Kiv server." : "installing Kiv Control."));
        // Without the other user's program, an ownerConflict state gives a way back that says to
        // quit the other program. That advice cannot be followed here, so it must be absent.
        EXPECT_EQ(controls.wayBack, std::nullopt);
        EXPECT_EQ(buttonRow(controls), " | ");
    }
}

TEST(ServerControls, theProgressLineShowsWhileAnOperationRuns) {
    // Built without controlsFor(), which passes no progress text. The line is handed through
    // unchanged.
    const ServerControls controls =
        describeServerControls(ServerControlsInputs{statusIn("stopped"), true, QStringLiteral("Restarting server")});
    EXPECT_EQ(controls.progressLine, "Restarting server");
}

}  // namespace
