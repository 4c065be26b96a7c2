// Gallery pages of the control panel's status card and server controls, drawn for the server
// states a user meets most: nothing installed, a running managed server, a stopped one, a legacy
// server that can be managed in place, and a server in trouble (its failure notice in red).
#include "galleries/design/status_card_pages.h"
#include "galleries/common/gallery_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "panel/panel_notice_line.h"
#include "panel/server/server_controls_view.h"
#include "panel/server/status_card.h"
#include "panel/server/status_card_view.h"

namespace gallery {
namespace {

// Draws five sample server states side by side from made-up data instead of a live server.
// situations() lists them as a JSON status plus optional extras; situationColumn decodes the JSON
// once and feeds the same ServerStatus to the card and to the controls, so both work from the same
// facts. situationRow sets the columns next to each other, and the two page functions wrap such a
// row in a light or a dark panel.
constexpr int statusColumnWidth = 360;

// The members after status have defaults, so an entry may stop early: NOT INSTALLED gives only a
// title and a status. Entries are filled by position, so reordering the members means reordering
// the lists in situations().
struct Situation {
    QString title;
    JSONObject status;
    // Fills card inputs beyond the status; it runs after the common inputs are set and may
    // overwrite them.
    std::function<void(StatusCardInputs&)> extras = {};
    // Goes to the server controls, not to the card.
    std::optional<QString> progress = std::nullopt;
    // Drawn as a line under the controls when set.
    std::optional<CoreNotice> notice = std::nullopt;
};

const JSONObject commonFeatures{
    {"whisperReady", JSONValue(true)},
    {"claudeCliReady", JSONValue(true)},
    {"codexCliReady", JSONValue(true)},
    {"cursorReady", JSONValue(true)},
    {"cursorState", "connected"},
    {"claudeCliVersion", "2.0.14"},
    {"cursorCliVersion", "2026.07.23"},
};

// base is a copy, so shared objects such as commonFeatures stay as they are. A key present in both
// takes the value from more, which lets a situation override a shared default.
JSONObject with(JSONObject base, const JSONObject& more) {
    for (auto entry = more.constBegin(); entry != more.constEnd(); ++entry) base.insert(entry.key(), entry.value());
    return base;
}

QList<Situation> situations() {
    // What the running and the stopped situation have in common; each adds its own runtimeState on
    // top.
    const JSONObject managed = with(commonFeatures, {
                                                        {"installed", JSONValue(true)},
                                                        {"managedContract", JSONValue(true)},
                                                        {"ownershipVerified", JSONValue(true)},
                                                        {"launchAgentKind", "kivControl"},
                                                        {"recoveryInstalled", JSONValue(true)},
                                                        {"recoveryLoaded", JSONValue(true)},
                                                        {"installedVersion", "6.30.1"},
                                                        {"workDirectory", "/Users/mara/Kiv"},
                                                        {"operationsDirectory", "/Users/mara/Kiv/operations"},
                                                        {"meetingLibraryLayout", "direct"},
                                                        {"meetingLibraryCount", JSONValue(128)},
                                                    });
    // List order is the order of the columns from left to right. NOT INSTALLED and ERROR do not
    // build on commonFeatures, so the keys they leave out reach the decoder as missing.
    return {
        {QStringLiteral("NOT INSTALLED"), {{"runtimeState", "notInstalled"}}},
        {QStringLiteral("RUNNING · MANAGED"),
         with(managed,
              {{"runtimeState", "managedHealthy"},
               {"running", JSONValue(true)},
               {"version", "6.30.1"},
               {"safeToRestart", JSONValue(true)},
               {"contextBrowserSupported", JSONValue(true)},
               {"memoryAvailable", JSONValue(true)},
               {"threadsAvailable", JSONValue(true)},
               {"memoryCount", JSONValue(1843)},
               {"threadCount", JSONValue(57)},
               {"contextResolvedRoot", "/Users/mara/Kiv/context"},
               {"backgroundJobsSupported", JSONValue(true)},
               {"backgroundJobsEnabled", JSONValue(true)},
               {"threadAttachSupported", JSONValue(true)},
               {"threadAttachEnabled", JSONValue(true)},
               {"threadAttachProviders", JSONArray{"claude", "codex"}},
               {"liveCommitModel", "large-v3-turbo"},
               {"hqPolishModel", "large-v3"},
               {"hqPolishReady", JSONValue(true)},
               {"transcriptionEffectiveTier", "balanced"},
               {"meetingSyncLabel", "Idle \u00B7 1 queued"},
               {"meetingSyncMeetings", JSONArray{JSONObject{{"meetingId", "meeting_1741944600000_a1b2c3"},
                                                            {"phase", "queued"},
                                                            {"chunkFiles", JSONValue(150)}}}},
               {"activeJobs", JSONValue(0)},
               {"activeTranscriptionSessions", JSONValue(0)}}),
         [](StatusCardInputs& inputs) {
             MeetingAudioWatch audio;
             audio.sessionId = QStringLiteral("live-1");
             audio.state = QStringLiteral("reaching");
             inputs.meetingAudio = {audio};
         },
         std::nullopt, QStringLiteral("Server restarted and verified.")},
        {QStringLiteral("STOPPED"),
         with(managed, {{"runtimeState", "stopped"}, {"unsavedCaptures", JSONValue(2)}}),
         [](StatusCardInputs& inputs) {
             // Two ids give two captures, matching the unsavedCaptures of 2 in the status above;
             // change both together.
             for (const char* id : {"meeting_1741944600000_a1b2c3", "meeting_1741948200000_d4e5f6"}) {
                 OrphanCapture capture;
                 capture.sessionId = QString::fromLatin1(id);
                 capture.chunkFiles = 42;
                 capture.ageHours = 3;
                 capture.recoverable = true;
                 inputs.recoverableOrphans.append(capture);
             }
         }},
        {QStringLiteral("LEGACY · MANAGE IN PLACE"),
         with(commonFeatures, {{"runtimeState", "legacyService"},
                               {"running", JSONValue(true)},
                               {"launchAgentKind", "knownLegacy"},
                               {"version", "6.21.40"},
                               {"workDirectory", "/Users/mara/Kiv"}})},
        {QStringLiteral("ERROR"),
         {{"runtimeState", "ownerConflict"},
          {"installed", JSONValue(true)},
          {"ownerConflict", JSONValue(true)},
          {"launchAgentKind", "kivControl"},
          {"recoveryInstalled", JSONValue(true)},
          {"installedVersion", "6.30.1"},
          {"transactionPending", JSONValue(true)},
          {"whisperStartupState", "failed"},
          {"whisperError", "Whisper model file is missing: ggml-large-v3-turbo.bin"},
          {"claudeCliReady", JSONValue(false)},
          {"meetingLibraryWarning", "The meetings library folder is not reachable."}},
         {},
         QStringLiteral("Checking who owns port 3141…"),
         CoreNotice::failed(QStringLiteral("The server could not list today's messages (HTTP 500)"))},
    };
}

QWidget* situationColumn(const Situation& situation) {
    const ServerStatus status = ServerStatus::decode(situation.status);
    StatusCardInputs inputs;
    inputs.status = status;
    // A fixed time, zone and locale keep the card's inputs the same on each run and machine.
    inputs.now = QDateTime(QDate(2025, 3, 14), QTime(9, 45), QTimeZone::utc());
    inputs.zone = QTimeZone::utc();
    inputs.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // An empty std::function throws when called, hence the test. This has to come before
    // buildStatusCard, which takes the finished inputs.
    if (situation.extras) situation.extras(inputs);

    auto* column = new QWidget;
    column->setFixedWidth(statusColumnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // Uses the card's own spacing constant, so the gaps between caption, card, controls and notice
    // follow it.
    layout->setSpacing(StatusCardView::spacing);
    layout->addWidget(caption(situation.title));
    auto* card = new StatusCardView;
    card->setElements(buildStatusCard(inputs));
    layout->addWidget(card);
    auto* controls = new ServerControlsView;
    // Only ERROR sets a progress text; the other situations pass an empty optional.
    controls->setControls(
        describeServerControls(ServerControlsInputs{status, false, situation.progress}));
    layout->addWidget(controls);
    if (situation.notice) layout->addWidget(PanelNoticeLine::drawn(*situation.notice));
    // Takes up spare height, so the parts stay packed at the top.
    layout->addStretch(1);
    return column;
}

// Takes no account of the appearance: the panel that the callers put around the row supplies it,
// so the row is built the same way for both.
QWidget* situationRow(KivAppearance) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);
    // Columns can differ in height, and AlignTop lines up their captions. Five columns of 360 with
    // four gaps of 28 make the row 1912 wide.
    for (const Situation& situation : situations()) layout->addWidget(situationColumn(situation), 0, Qt::AlignTop);
    return row;
}

}  // namespace

QWidget* statusCardLightPage() {
    return titledPage(QStringLiteral("Status card and server controls"),
                      appearancePanel(KivAppearance::light, situationRow(KivAppearance::light)));
}

QWidget* statusCardDarkPage() {
    return titledPage(QStringLiteral("Status card and server controls"),
                      appearancePanel(KivAppearance::dark, situationRow(KivAppearance::dark)));
}

}  // namespace gallery
