/*
 * Fills throwaway models with made-up sessions, completions, job runs and queued turns, builds the
 * pet panel's widgets on them and saves each arrangement as a picture. The write function at the
 * end names the pages and hands petSavePage a scene builder for each. petSavePage makes one scene
 * per pet size, sets the size and server status, and only then calls the builder, which sets the
 * state its view needs and returns the widget. Sample times are counted back from one fixed clock,
 * which the models are given too. The scenes must outlive the widgets built on them.
 */
#include "galleries/pet/pet_view_pages.h"

#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "controller/controller_model.h"
#include "galleries/common/gallery_support.h"
#include "galleries/common/gallery_model.h"
#include "pet/views/rows/pet_finished_list.h"
#include "pet/views/rows/pet_ledger_slot.h"
#include "pet/views/card/pet_message_card.h"
#include "pet/views/rows/pet_row_hover.h"
#include "pet/views/rows/pet_session_list.h"

namespace {

constexpr int kPetPixelSizes[] = {48, 80};
constexpr int kPanelWidth = 392;

// Friday afternoon, so the finished entries read as today's.
class PetGalleryClock final : public Clock {
public:
    QDateTime now() const override {
        // The instant is fixed in UTC and then converted, so it is the same moment on every
        // machine while the displayed hour follows the local time zone.
        return QDateTime(QDate(2025, 3, 14), QTime(15, 30), QTimeZone::utc()).toLocalTime();
    }
    double uptime() const override { return 1000; }
};

// One clock for the whole process, created on first use, so the sample data and the models count
// from the same instant.
const PetGalleryClock& petGalleryClock() {
    static const PetGalleryClock clock;
    return clock;
}

// Gives the text form used in session records, in UTC with a trailing Z: 3 minutes ago becomes
// 2025-03-14T15:27:00Z.
QString petGalleryStamp(int minutesAgo) {
    return petGalleryClock().now().addSecs(-60 * minutesAgo).toUTC().toString(Qt::ISODate);
}

// The id joins provider and session, as in claude:w1. The creation time is set 40 minutes before
// the last update: with minutesAgo 3 the session was updated at 15:27 UTC and created at 14:47.
ClaudeSession petGallerySession(const QString& sessionId, const QString& state, const QString& name,
                                const QString& workspace, int minutesAgo, const QString& provider = "claude") {
    ClaudeSession session;
    session.sessionId = sessionId;
    session.provider = provider;
    session.id = provider + QLatin1Char(':') + sessionId;
    session.state = state;
    session.alive = true;
    session.name = name;
    session.workspace = workspace;
    session.createdAt = petGalleryStamp(minutesAgo + 40);
    session.updatedAt = petGalleryStamp(minutesAgo);
    return session;
}

// The order matters to the scenes: petListScene picks entries 0, 2 and 4 as its running, waiting
// and idle rows, and petCardScene addresses the first. The idle title contains markup, so the
// picture shows how a view treats it.
QList<ClaudeSession> petGallerySessions() {
    ClaudeSession waiting = petGallerySession("w1", "waiting", "Approve the schema migration", "kiv-server", 3);
    waiting.waitingFor = QStringLiteral("permission");
    ClaudeSession failed = petGallerySession("e1", "error", "Nightly import", "kiv-data", 12, "codex");
    failed.failure = QStringLiteral("The model refused the request: rate limited.");
    return {petGallerySession("r1", "running", "Refactor the sprite loader", "kiv-control", 1),
            petGallerySession("r2", "running", "Write release notes for 1.4", "kiv-docs", 2, "cursor"),
            waiting,
            failed,
            petGallerySession("i1", "idle", "<b>Plain</b> title from a session", "kiv-control", 48)};
}

// One completion of each kind: a session with a summary, finished 25 minutes before the clock, and
// a scheduled job, whose id and sessionId are the same text and which carries the job fields.
QList<PetCompletion> petGalleryCompletions() {
    PetCompletion done;
    done.id = QStringLiteral("claude:d1");
    done.sessionId = QStringLiteral("d1");
    done.name = QStringLiteral("Fix the tray icon on dark panels");
    done.provider = QStringLiteral("claude");
    done.workspace = QStringLiteral("kiv-control");
    done.finishedAt = petGalleryClock().now().addSecs(-25 * 60);
    done.summary = QStringLiteral("Swapped the icon for a template image and added a test.");
    PetCompletion job;
    job.id = QStringLiteral("job:Nightly backup");
    job.sessionId = QStringLiteral("job:Nightly backup");
    job.name = QStringLiteral("Nightly backup");
    job.provider = QStringLiteral("claude");
    job.workspace = QStringLiteral("Scheduled job");
    job.finishedAt = petGalleryClock().now().addSecs(-70 * 60);
    job.jobLabel = QStringLiteral("Nightly backup");
    job.jobScript = QStringLiteral("backup.sh");
    // Agrees with the three runs from petGalleryJobRuns, which use the same job name and script.
    job.runsToday = 3;
    job.runsDay = petGalleryClock().now().date().toString(Qt::ISODate);
    return {done, job};
}

// Newest first. The value 1 gives job-1, which ends at 14:30 UTC and begins 95 seconds earlier, at
// 14:28:25.
QList<ScheduledJobRun> petGalleryJobRuns() {
    QList<ScheduledJobRun> runs;
    for (int hoursAgo : {1, 5, 9}) {
        const QDateTime finished = petGalleryClock().now().addSecs(-3600 * hoursAgo);
        runs.append({QStringLiteral("job-%1").arg(hoursAgo), QStringLiteral("Nightly backup"),
                     QStringLiteral("backup.sh"), finished.addSecs(-95), finished});
    }
    return runs;
}

// Positions count from 1 and follow the list order. petEditingScene takes the first entry as the
// turn being edited.
QList<QueuedSessionTurn> petGalleryQueue() {
    QueuedSessionTurn first;
    first.clientTurnId = QStringLiteral("t1");
    first.position = 1;
    first.preview = QStringLiteral("Then run the whole test suite and tell me what failed.");
    QueuedSessionTurn second;
    second.clientTurnId = QStringLiteral("t2");
    second.position = 2;
    second.preview = QStringLiteral("Keep the old loader until the new one ships.");
    return {first, second};
}

// A fresh model per picture, so that no page inherits another's state.
struct PetGalleryScene {
    GalleryModel gallery{petGalleryClock()};
    PetRowHover hover;
    ControllerModel& model() { return gallery.model(); }
    // Both callbacks do nothing, since a picture takes no clicks, but the views still receive
    // functions they can call.
    PetViewActions actions() { return {[](const ClaudeSession&) {}, [](const ClaudeSession&) {}}; }
};

using PetSceneBuilder = std::function<QWidget*(PetGalleryScene& scene)>;

// The same view at each pet size, one over the other, each on a model of its own.
bool petSavePage(const QString& folder, const QString& name, const QString& title, const PetSceneBuilder& build) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(16);
    // The views are built on references into their scene. Holding each scene by pointer keeps the
    // first one at its address when the vector grows for the second.
    std::vector<std::unique_ptr<PetGalleryScene>> scenes;
    for (int pixels : kPetPixelSizes) {
        scenes.push_back(std::make_unique<PetGalleryScene>());
        PetGalleryScene& scene = *scenes.back();
        // The size and the status are set before the builder runs, so the view finds them in place
        // when it is constructed.
        scene.model().pet().setPetEnabled(true);
        scene.model().pet().appearance.setPetCustomPixels(pixels);
        ServerStatus status;
        status.threadAttachEnabled = true;
        scene.model().core().status.set(status);
        column->addWidget(gallery::caption(QStringLiteral("%1 px pet").arg(pixels)));
        QWidget* view = build(scene);
        view->setFixedWidth(kPanelWidth);
        column->addWidget(view);
    }
    QWidget* page = gallery::titledPage(title, body);
    const bool saved = gallery::savePage(page, folder, name, {}, 120);
    // Deleted here, while the scenes still exist, because the widgets on the page refer to models
    // that the scenes own and that go away on return.
    delete page;
    return saved;
}

QWidget* petListScene(PetGalleryScene& scene) {
    // One row per section, so that the list's height cap leaves the idle section and the restore
    // button in the picture.
    const QList<ClaudeSession> sessions = petGallerySessions();
    scene.model().pet().petSessions.set({sessions[0], sessions[2], sessions[4]});
    // The two dismissed ids belong to none of the sessions listed above. They were dismissed 90
    // and 95 minutes before the clock, at 14:00 and 13:55 UTC.
    scene.model().pet().petDismissals.set(
        PetDismissals({{QStringLiteral("claude:gone1"), petGalleryStamp(90)}, {QStringLiteral("claude:gone2"), petGalleryStamp(95)}}));
    return new PetSessionListView(scene.model(), scene.hover, scene.actions());
}

QWidget* petFinishedScene(PetGalleryScene& scene) {
    scene.model().pet().petCompletions.set(petGalleryCompletions());
    scene.model().pet().scheduledJobRuns.set(petGalleryJobRuns());
    scene.model().pet().petCompletionsExpanded.set(true);
    return new PetFinishedListView(scene.model(), scene.hover, scene.actions());
}

// Sets up the card's state before constructing it. The running session is the target, and the same
// two queued turns appear in every phase.
PetMessageCard* petCardScene(PetGalleryScene& scene, const SessionSendPhase& phase, const QString& sent) {
    PetMessageCardState& card = scene.model().petMessageCard();
    card.petComposeTarget.set(petGallerySessions().first());
    card.petQueuedTurns.set(petGalleryQueue());
    // The draft is empty while a message is being sent or once one was sent. With the values from
    // write, sending, landed and queued show an empty field, while idle, failed and blocked keep
    // the text.
    card.petComposeDraft.set(phase.isSending() || !sent.isEmpty() ? QString() : QStringLiteral("Also update the docs."));
    if (!sent.isEmpty()) card.petSentText.set(sent);
    card.petSendPhase.set(phase);
    return new PetMessageCard(scene.model(), [](const ClaudeSession&) {});
}

// Starts from the idle card and then changes the state beneath it. This must follow petCardScene,
// which writes its own draft: here that draft is replaced by the text of turn t1, which is also
// the expanded one.
QWidget* petEditingScene(PetGalleryScene& scene) {
    PetMessageCard* card = petCardScene(scene, SessionSendPhase::idle(), QString());
    PetMessageCardState& cardState = scene.model().petMessageCard();
    const QueuedSessionTurn edited = petGalleryQueue().first();
    cardState.petExpandedTurnID.set(edited.clientTurnId);
    cardState.petEditingTurn.set(edited);
    cardState.petComposeDraft.set(edited.preview);
    return card;
}

// Two slots share one model and differ only in the answer of their last callback, false above and
// true below, so one picture holds both forms.
QWidget* petLedgerScene(PetGalleryScene& scene) {
    PetState& pet = scene.model().pet();
    pet.petSessions.set(petGallerySessions());
    pet.petCompletions.set(petGalleryCompletions());
    pet.scheduledJobRuns.set(petGalleryJobRuns());
    auto* both = new QWidget;
    auto* column = new QVBoxLayout(both);
    // Without this the layout's default margins would make the slots narrower than the panel width
    // given to their container.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PetLedgerSlotView(scene.model(), scene.actions(), [] { return false; }));
    column->addWidget(new PetLedgerSlotView(scene.model(), scene.actions(), [] { return true; }));
    return both;
}

}  // namespace

namespace pet_view_pages {

// Goes on after a failed page, so one run writes whatever it can, and returns false if any page
// failed.
bool write(const QString& folder) {
    struct CardPhase {
        // Used both in the file name and in the title: sending gives pet-card-sending.
        const char* name;
        SessionSendPhase phase;
        QString sent;
    };
    const QString sent = QStringLiteral("Also update the docs.");
    const QList<CardPhase> phases{
        {"idle", SessionSendPhase::idle(), QString()},
        {"sending", SessionSendPhase::sending(), sent},
        {"landed", SessionSendPhase::landed(QStringLiteral("Delivered.")), sent},
        {"queued", SessionSendPhase::queued(QStringLiteral("Queued: the session is busy.")), sent},
        {"failed", SessionSendPhase::failed(QStringLiteral("The session refused the message.")), QString()},
        {"blocked", SessionSendPhase::blocked(QStringLiteral("This session takes no messages.")), QString()},
    };
    bool ok = petSavePage(folder, QStringLiteral("pet-list"), QStringLiteral("Pet · session list"), petListScene);
    // The call stands to the left of the && on purpose: with ok first, an earlier failure would
    // skip this page. The calls below keep the same order.
    ok = petSavePage(folder, QStringLiteral("pet-finished"), QStringLiteral("Pet · finished list"), petFinishedScene) && ok;
    for (const CardPhase& c : phases) {
        const QString name = QString::fromUtf8(c.name);
        ok = petSavePage(folder, QStringLiteral("pet-card-") + name, QStringLiteral("Pet · message card, ") + name,
                         [&c](PetGalleryScene& scene) { return petCardScene(scene, c.phase, c.sent); }) &&
             ok;
    }
    ok = petSavePage(folder, QStringLiteral("pet-card-editing"), QStringLiteral("Pet · editing a queued message"),
                     petEditingScene) &&
         ok;
    ok = petSavePage(folder, QStringLiteral("pet-ledger"), QStringLiteral("Pet · ledger bar and pills"), petLedgerScene) && ok;
    return ok;
}

}  // namespace pet_view_pages
