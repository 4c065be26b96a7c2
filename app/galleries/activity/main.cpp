// kiv-activity-gallery: renders the Activity window (home, a section with a detail, a section no
// feature has registered yet), its shared cells and the speaker review's ribbon and ramp, in the
// light and the dark appearance, to PNG files for a person to look at. Runs offscreen on a model
// that runs no helper.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "activity/activity_cells.h"
#include "activity/activity_home.h"
#include "activity/activity_window.h"
#include "galleries/activity/held_voice_pages.h"
#include "galleries/activity/archive_pages.h"
#include "galleries/activity/learning_pages.h"
#include "galleries/activity/meetings_pages.h"
#include "galleries/activity/merge_pages.h"
#include "galleries/activity/messages_pages.h"
#include "galleries/activity/memories_pages.h"
#include "galleries/activity/sessions_pages.h"
#include "galleries/activity/speakers_pages.h"
#include "galleries/activity/voices_pages.h"
#include "galleries/activity/tasks_pages.h"
#include "activity/meetings/meetings_feature.h"
#include "activity/memories/memories_feature.h"
#include "activity/messages/messages_feature.h"
#include "activity/sessions/sessions_feature.h"
#include "activity/speakers/speakers_feature.h"
#include "activity/tasks/tasks_feature.h"
#include "galleries/common/gallery_support.h"
#include "galleries/common/gallery_model.h"

namespace {

// The sections whose features a page's window registers.
enum GalleryFeature : unsigned {
    // The default for a page. Besides registering nothing, it makes `windowIn` choose the shorter
    // window.
    noGalleryFeatures = 0,
    // One bit for each feature, so a page can ask for several with `|` and `windowIn` can test
    // each with `&`. A new feature needs the next free bit and its own branch there.
    sessionsFeature = 1u << 0,
    meetingsFeature = 1u << 1,
    memoriesFeature = 1u << 2,
    tasksFeature = 1u << 3,
    speakersFeature = 1u << 4,
    messagesFeature = 1u << 5,
};

// An aggregate, so a table entry may stop after `setUp` and take the defaults for the rest. The
// fields go by position: an entry that names its features must also state `bothAppearances`.
struct WindowPage {
    const char* name;
    const char* title;
    // Runs last, on a window that already has its features and its final size, and runs again for
    // the second appearance on another window. It must not be empty, since calling an empty
    // `std::function` throws.
    std::function<void(ActivityWindow&)> setUp;
    // When false, the page is rendered in the light appearance only.
    bool bothAppearances = true;
    unsigned features = noGalleryFeatures;
};

// Stands in for pages that show the window just as it opens, so that `windowIn` can call `setUp`
// without testing it first.
void noFurtherSetUp(ActivityWindow&) {}

// One entry for each window picture, rendered in this order. The table is built before `main`
// starts and so before the QApplication exists; it may hold only text, flags and functions, and
// widgets have to wait until `setUp` is called.
const WindowPage windowPages[] = {
    {"activity-home", "Activity window · home", noFurtherSetUp},
    {"activity-home-hovered", "Activity window · home, pointer over Meetings",
     [](ActivityWindow& window) { window.home()->pointerEntered(ActivitySection::meetings); }, false},
    {"activity-section-detail", "Activity window · Speakers with a voice open (bar, breadcrumb and rail)",
     [](ActivityWindow& window) {
         // The section is chosen first and the voice is then written straight into the window's
         // state. A plain assignment announces nothing, so `windowStateChanged` has to follow it
         // for the bar, breadcrumb and rail to take up the name.
         window.select(ActivitySection::speakers);
         window.windowState().selectedVoiceName = QStringLiteral("Ada Lovelace");
         window.windowStateChanged();
     }},
    {"activity-unregistered", "Activity window · a section shown without its feature",
     [](ActivityWindow& window) { window.select(ActivitySection::messages); }},
    {"activity-sessions", "Sessions · rows of the three providers, job runs and the hooks banner",
     gallerySessionsList, true, sessionsFeature},
    {"activity-session-search", "Sessions · the search \"claude\": the helper's hits by short ids merged into the listed rows",
     gallerySessionSearch, true, sessionsFeature},
    {"activity-session-detail", "Session detail · transcript, live ACTIVITY, refusal box and a queue being edited",
     gallerySessionDetail, true, sessionsFeature},
    {"activity-session-gate", "Session detail · the chat's gate and a live feed that is unavailable",
     gallerySessionGate, false, sessionsFeature},
    {"activity-session-job", "Session detail · a scheduled job's facts", gallerySessionJob, false, sessionsFeature},
    {"activity-session-open-failed", "Session detail · a failed \"Open in platform\" answered in the window's own alert",
     gallerySessionOpenFailed, false, sessionsFeature},
    {"activity-meetings-month", "Meetings · a month with its dots, today the 18th",
     galleryMeetingsMonth, true, meetingsFeature},
    {"activity-meetings-day", "Meetings · the 14th chosen in the calendar", galleryMeetingsDay, true, meetingsFeature},
    {"activity-meetings-banner", "Meetings · the month under the unsaved-captures banner",
     galleryMeetingsBanner, true, meetingsFeature},
    {"activity-meetings-search", "Meetings · search results, keyword only",
     galleryMeetingsSearch, true, meetingsFeature},
    {"activity-meetings-detail", "Meetings · an open meeting in the detail pane",
     galleryMeetingsDetail, true, meetingsFeature},
    {"activity-merge-import-keys", "Import · the Fireflies key and run cards",
     galleryMergeImportKeys, true, meetingsFeature},
    {"activity-merge-import-route-absent", "Import · a server without the import routes",
     galleryMergeImportRouteAbsent, true, meetingsFeature},
    {"activity-merge-import-pipeline", "Import · a pipeline Mac: advise, a mode mismatch and an undo-all preview",
     galleryMergeImportPipeline, true, meetingsFeature},
    {"activity-merge-suggestions", "Suggested merges · both groups, a split, one answer on its way",
     galleryMergeSuggestions, true, meetingsFeature},
    {"activity-merge-suggestions-route-absent", "Suggested merges · a server without the route",
     galleryMergeSuggestionsRouteAbsent, true, meetingsFeature},
    {"activity-merge-record", "Meetings · a merged meeting with its undo preview and sources",
     galleryMergeRecord, true, meetingsFeature},
    {"activity-threads", "Threads · records with their counts", galleryThreadsList, true, memoriesFeature},
    {"activity-memories-search", "Memories · hits under the keyword-only caption",
     galleryMemoryHits, true, memoriesFeature},
    {"activity-memories-connect", "Memories · a library the server does not report",
     galleryMemoriesConnect, true, memoriesFeature},
    {"activity-memory-detail", "Memories · an open record with its copy note, file path and error",
     galleryMemoryDetail, true, memoriesFeature},
    {"activity-memories-pane", "Memories · the native pane on All memories",
     galleryMemoriesPane, true, memoriesFeature},
    {"activity-tasks-list", "Tasks · rows with tags, Missed and Failed, and the stats",
     galleryTasksList, true, tasksFeature},
    {"activity-tasks-gate-capture", "Tasks · a gate in the status line while a capture runs",
     galleryTasksGateCapture, true, tasksFeature},
    {"activity-tasks-loading", "Tasks · the first load", galleryTasksLoading, false, tasksFeature},
    {"activity-tasks-error", "Tasks · a failed load with no rows", galleryTasksError, false, tasksFeature},
    {"activity-tasks-empty", "Tasks · no open tasks", galleryTasksEmpty, true, tasksFeature},
    {"activity-tasks-sheet", "Tasks · the detail sheet of a task without a finish line",
     galleryTasksSheetNoFinishLine, true, tasksFeature},
    {"activity-tasks-sheet-done", "Tasks · the detail sheet of a done task",
     galleryTasksSheetDone, false, tasksFeature},
    {"activity-tasks-popover", "Tasks · the schedule popover under a row's Schedule",
     galleryTasksPopover, true, tasksFeature},
    {"activity-held-card", "Samples to review · groups, loose samples, the status bar and a naming form with its hint",
     galleryHeldCard, true, speakersFeature},
    {"activity-held-discard", "Samples to review · a group's discard waiting for confirmation",
     galleryHeldDiscard, false, speakersFeature},
    {"activity-held-review", "Held naming · the review sheet asking for both acknowledgements, with its expiry line",
     galleryHeldReview, true, speakersFeature},
    {"activity-held-result", "Held naming · an applied naming's result", galleryHeldResultApplied, true, speakersFeature},
    {"activity-held-result-undone", "Held naming · a partial undo's result", galleryHeldResultUndonePartial, false,
     speakersFeature},
    {"activity-held-history", "Held naming · the history: interrupted, applied and reverted", galleryHeldHistory, true,
     speakersFeature},
    {"activity-messages-recent", "Messages · today's turns with ROUTINE and TASK rows under the crossing strip",
     galleryMessagesRecent, true, messagesFeature},
    {"activity-messages-detail", "Messages · a turn's detail with a tile in each thumbnail state",
     galleryMessagesDetail, true, messagesFeature},
    {"activity-messages-media", "Messages · an opened image in the media detail",
     galleryMessagesMedia, true, messagesFeature},
    {"activity-archive-window-tab", "Messages · the Archive tab with one hit and the offer to search by meaning",
     galleryArchiveWindowTab, true, messagesFeature},
    {"activity-archive-window-chat", "Messages · an archived chat found by a word of its own",
     galleryArchiveWindowChat, true, messagesFeature},
};

// Builds one window in one appearance, on a model of its own that is added to `models`. The order
// matters: the model gets its clock and server status first, the features are made on that model,
// the window takes the features over, and only then does the page's `setUp` act on it.
QWidget* windowIn(KivAppearance appearance, const WindowPage& page, std::vector<std::unique_ptr<GalleryModel>>& models) {
    // Any one of the three bits is enough to choose the meetings clock. A Meetings, Speakers or
    // Messages page therefore draws its times against that clock, while a Sessions or Tasks page,
    // or one with no features, uses the system's.
    GalleryModel& gallery = *models.emplace_back(
        std::make_unique<GalleryModel>(page.features & (meetingsFeature | speakersFeature | messagesFeature)
                                           ? galleryMeetingsClock()
                                           : Clock::system()));
    // Set before any feature or window is made, so that they find a decoded server status from the
    // start instead of the model's initial one.
    gallery.model().core().status.set(ServerStatus::decode(GalleryModel::fixtureStatus()));
    ActivityFeatures features;
    if (page.features & sessionsFeature)
        features.add(std::make_unique<SessionsFeature>(gallery.model(), gallerySessionJobRuns));
    if (page.features & meetingsFeature) {
        // Kept in a local variable first because the panes' loading has to be switched off while
        // the feature is still at hand; `std::move` leaves this pointer null once `features` owns
        // it.
        auto meetings = std::make_unique<MeetingsFeature>(gallery.model());
        // The scenes show held states; a load on appearance would wait on the idle helper.
        meetings->setPanesLoadOnAppearance(false);
        features.add(std::move(meetings));
    }
    // A single bit covers two sections: Memories and Threads each get their own instance of the
    // same feature class, on the same model.
    if (page.features & memoriesFeature) {
        features.add(std::make_unique<ContextSectionFeature>(gallery.model(), ActivitySection::memories));
        features.add(std::make_unique<ContextSectionFeature>(gallery.model(), ActivitySection::threads));
    }
    if (page.features & tasksFeature) features.add(std::make_unique<TasksFeature>(gallery.model()));
    if (page.features & speakersFeature) features.add(std::make_unique<SpeakersFeature>(gallery.model()));
    if (page.features & messagesFeature) features.add(std::make_unique<MessagesFeature>(gallery.model()));
    // The window takes over the features, so `features` must not be used after this line. The
    // window has no parent yet; it is handed to the appearance panel at the end.
    auto* window = new ActivityWindow(gallery.model(), std::move(features));
    // Pages with a feature get 220 pixels more height for their lists and sheets. The fixed size
    // also makes the light and the dark window of a pair line up.
    window->setFixedSize(920, page.features != noGalleryFeatures ? 900 : 680);
    page.setUp(*window);
    return gallery::appearancePanel(appearance, window);
}

// Three section headers, each under a caption naming what it shows. They run from the least a
// header needs to all of its parts, and end with a refresh that can't be pressed. A new variant
// needs its own arguments value, so that nothing carries over from the one before.
QWidget* headers() {
    auto* column = new QWidget;
    column->setFixedWidth(760);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Only the section and its two texts are set; the button, the stats and the refresh flags keep
    // their defaults, which is what the caption above this header describes.
    ActivitySectionHeaderArguments plain;
    plain.section = ActivitySection::threads;
    plain.title = QStringLiteral("Review threads");
    plain.detail = sectionSummary(ActivitySection::threads);
    layout->addWidget(gallery::caption(QStringLiteral("No stats, quiet refresh")));
    layout->addWidget(new ActivitySectionHeader(plain));

    ActivitySectionHeaderArguments full;
    full.section = ActivitySection::messages;
    full.title = QStringLiteral("Recent messages");
    full.detail = QStringLiteral("30 recent turns from your glasses · the last one 4 minutes ago. A second line of "
                                 "detail is allowed, and a third one is cut off before it shows at all, however "
                                 "long the server's text happens to be today.");
    full.secondaryTitle = QStringLiteral("Copy handoff");
    // Does nothing when called. The scene is a still picture, and the header only needs an action
    // to go with the button's title.
    full.secondaryAction = [] {};
    full.refreshProminent = true;
    // The last two entries are equal in both value and label. A header that told its stats apart
    // by their content could lose one of them, and the picture would then show two instead of
    // three.
    full.stats = {{QStringLiteral("1,204"), QStringLiteral("STORED")},
                  {QStringLiteral("30"), QStringLiteral("SHOWN")},
                  {QStringLiteral("30"), QStringLiteral("SHOWN")}};
    layout->addWidget(gallery::caption(QStringLiteral("Secondary button, prominent refresh, stats with equal entries")));
    layout->addWidget(new ActivitySectionHeader(full));

    ActivitySectionHeaderArguments disabled;
    disabled.section = ActivitySection::tasks;
    disabled.title = QStringLiteral("Tasks");
    disabled.detail = QStringLiteral("Loading…");
    // Both refresh flags are set together here, to show how the prominent style looks when the
    // button is disabled.
    disabled.refreshDisabled = true;
    disabled.refreshProminent = true;
    disabled.stats = {{QStringLiteral("7"), QStringLiteral("OPEN")}, {QStringLiteral("2"), QStringLiteral("SCHEDULED")},
                      {QStringLiteral("1"), QStringLiteral("NEED ATTENTION")}};
    layout->addWidget(gallery::caption(QStringLiteral("Prominent refresh, disabled")));
    layout->addWidget(new ActivitySectionHeader(disabled));
    return column;
}

// Lays the shared cells out on one grid: the glyphs with their captions on top, then both kinds of
// directory notice, then the empty and the loading state side by side.
QWidget* cells() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(10);
    int column = 0;
    // The first entry is an optional without a value, the case of a message with no attachment. It
    // is passed to the glyph as it is, and only the caption puts words in its place.
    for (const std::optional<QString>& category :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("image")),
          std::optional<QString>(QStringLiteral("video")), std::optional<QString>(QStringLiteral("document")),
          std::optional<QString>(QStringLiteral("mixed"))}) {
        layout->addWidget(new ActivityMessageGlyph(category), 0, column, Qt::AlignCenter);
        layout->addWidget(gallery::caption(category.value_or(QStringLiteral("no attachment"))), 1, column, Qt::AlignCenter);
        ++column;
    }
    // The notices and the row of states span five columns, one for each glyph above. Adding a
    // category to the loop means widening these spans as well.
    layout->addWidget(activityDirectoryNotice(QStringLiteral("The voice directory is from 3 days ago."), true), 4, 0, 1, 5);
    layout->addWidget(activityDirectoryNotice(QStringLiteral("Names update as meetings are reviewed."), false), 5, 0, 1, 5);
    auto* states = new QHBoxLayout;
    QWidget* empty = activityEmptyState(ActivitySection::tasks, sectionSummary(ActivitySection::tasks));
    // Both states get the same fixed size, so they stand as equal boxes in the row whatever their
    // content would ask for.
    empty->setFixedSize(360, 200);
    states->addWidget(empty);
    QWidget* progress = activityCenteredProgress(QStringLiteral("Loading meeting…"));
    progress->setFixedSize(360, 200);
    states->addWidget(progress);
    layout->addLayout(states, 6, 0, 1, 5);
    return grid;
}

}  // namespace

// Renders the pages one after another and exits with 0 only when every one was saved. A page that
// fails to save doesn't stop the run, while a problem with the output folder ends it before
// anything is drawn.
int main(int argc, char* argv[]) {
    // Comes before the QApplication because Qt settles on its platform when the application object
    // is constructed; rendering choices made later would miss that.
    gallery::prepareRendering();
    // Dates, day names and the week's first day are drawn as in the United States, in UTC, on any
    // machine, so the pictures compare run to run.
    qputenv("TZ", "UTC");
    // A `QLocale` made without arguments copies the default of that moment, so this has to be set
    // before any widget or text is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication application(argc, argv);
    QString folder;
    // Read after the QApplication has been made, since that takes Qt's own options out of `argc`
    // and `argv`. A status other than 0 becomes the program's exit code.
    if (const int status = gallery::prepareOutputFolder(argc, argv, "kiv-activity-gallery", folder); status != 0)
        return status;

    // Shared by all the pages and declared before them. Locals are destroyed in reverse order, so
    // the widgets go first, then these models, and the application last.
    std::vector<std::unique_ptr<GalleryModel>> models;
    bool allSaved = true;
    for (const WindowPage& page : windowPages) {
        auto* pair = new QWidget;
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // `shown` owns the whole page and deletes it at the end of each turn of the loop, so only
        // one page's windows exist at a time. The pair is put into the page while still empty; the
        // windows added below become part of it through its layout.
        std::unique_ptr<QWidget> shown(gallery::titledPage(QString::fromUtf8(page.title), pair));
        row->addWidget(windowIn(KivAppearance::light, page, models));
        // The dark window is built from scratch on a second model. Whatever `setUp` changed for
        // the light one has no effect on it.
        if (page.bothAppearances) row->addWidget(windowIn(KivAppearance::dark, page, models));
        // `savePage` stands to the left of `&&` so that it always runs. The other way round, the
        // first failure would make `allSaved` false and every later page would be skipped. The
        // same order is kept in all the saves below.
        allSaved = gallery::savePage(shown.get(), folder, QString::fromLatin1(page.name)) && allSaved;
    }
    // The function is called for each appearance and returns new headers every time, because a
    // widget can sit in only one parent. The headers need no model, so `models` isn't involved.
    std::unique_ptr<QWidget> headerPage(
        gallery::titledPage(QStringLiteral("Activity · section headers"), gallery::appearancePair([](KivAppearance) {
                                return headers();
                            })));
    allSaved = gallery::savePage(headerPage.get(), folder, QStringLiteral("activity-headers")) && allSaved;
    std::unique_ptr<QWidget> cellPage(gallery::titledPage(QStringLiteral("Activity · shared cells"),
                                                          gallery::appearancePair([](KivAppearance) { return cells(); })));
    allSaved = gallery::savePage(cellPage.get(), folder, QStringLiteral("activity-cells")) && allSaved;
    std::unique_ptr<QWidget> ribbonPage(
        gallery::titledPage(QStringLiteral("Speakers · turn ribbon and confidence ramp"), gallerySpeakerRibbons()));
    allSaved = gallery::savePage(ribbonPage.get(), folder, QStringLiteral("activity-speaker-ribbon")) && allSaved;
    // Saves its pages itself and reports one result for them, which is joined to the flag in the
    // same way as a single page's.
    allSaved = saveGalleryVoicePages(folder) && allSaved;
    // These panes need models, so `models` is passed along and keeps them until after the page has
    // been destroyed.
    std::unique_ptr<QWidget> reviewPage(
        gallery::titledPage(QStringLiteral("Speakers · the speaker review pane"), gallerySpeakerReviewPanes(models)));
    allSaved = gallery::savePage(reviewPage.get(), folder, QStringLiteral("activity-speaker-review")) && allSaved;
    // The joined list is a temporary that lives until the loop ends, so `page` can be captured by
    // reference in the lambda below. Both kinds of page have the same type, which is what lets one
    // loop handle them.
    for (const LearningGalleryPage& page : galleryLearningPages() + galleryArchivePages()) {
        std::unique_ptr<QWidget> shown(gallery::titledPage(
            QString::fromUtf8(page.title), gallery::appearancePair([&page, &models](KivAppearance) {
                // Each call to `build` makes a new frame on a new model, so the light and the dark
                // half of the page are independent.
                return page.build(models);
            })));
        allSaved = gallery::savePage(shown.get(), folder, QString::fromLatin1(page.name)) && allSaved;
    }
    // Printed whether or not every page was saved; a script has to go by the exit code below.
    std::printf("kiv-activity-gallery: wrote the Activity pages to %s\n", qPrintable(folder));
    return allSaved ? 0 : 1;
}
