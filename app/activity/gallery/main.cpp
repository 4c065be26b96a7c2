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
#include "activity/gallery/learning_pages.h"
#include "activity/gallery/meetings_pages.h"
#include "activity/gallery/sessions_pages.h"
#include "activity/gallery/speakers_pages.h"
#include "activity/meetings/meetings_feature.h"
#include "activity/sessions/sessions_feature.h"
#include "design/gallery/gallery_support.h"
#include "panel/gallery/gallery_model.h"

namespace {

// One picture of the window: main walks the table of these, so a new row is all a new scene needs.
// The name is read as Latin-1 and becomes the page's file name, while the title is read as UTF-8
// and may hold characters such as the middle dot.
struct WindowPage {
    const char* name;
    const char* title;
    // Runs once per appearance, each time on a fresh window with its own model, so it cannot build
    // on what an earlier run left behind.
    std::function<void(ActivityWindow&)> setUp;
    // When false, the light window stands alone in the page.
    bool bothAppearances = true;
    // Registers the sessions feature and raises the window's height from 680 to 900.
    bool withSessions = false;
    // Registers the meetings feature, with the same extra height, and replaces the system clock by
    // the gallery's own, so that "today" in the calendar does not move with the day of the run.
    bool withMeetings = false;
};

// windowIn calls setUp without testing it, and an empty std::function throws when called, so a
// scene with nothing to arrange names this instead.
void noFurtherSetUp(ActivityWindow&) {}

// The trailing flags go by position: both appearances, sessions, meetings. A meetings row
// therefore has to spell out true, false, true, and "false, true" on the gate scene means light
// only, with sessions. A row that stops after its function gets both appearances and no features.
const WindowPage windowPages[] = {
    {"activity-home", "Activity window · home", noFurtherSetUp},
    {"activity-home-hovered", "Activity window · home, pointer over Meetings",
     [](ActivityWindow& window) { window.home()->pointerEntered(ActivitySection::meetings); }, false},
    {"activity-section-detail", "Activity window · Speakers with a voice open (bar, breadcrumb and rail)",
     [](ActivityWindow& window) {
         window.select(ActivitySection::speakers);
         window.windowState().selectedVoiceName = QStringLiteral("Ada Lovelace");
         // The voice was written straight into the window's state, so the window has to be told
         // before it is drawn.
         window.windowStateChanged();
     }},
    {"activity-unregistered", "Activity window · Tasks, before its feature arrives",
     [](ActivityWindow& window) { window.select(ActivitySection::tasks); }},
    {"activity-sessions", "Sessions · rows of the three providers, job runs and the hooks banner", gallerySessionsList,
     true, true},
    {"activity-session-detail", "Session detail · transcript, live ACTIVITY, refusal box and a queue being edited",
     gallerySessionDetail, true, true},
    {"activity-session-gate", "Session detail · the chat's gate and a live feed that is unavailable", gallerySessionGate,
     false, true},
    {"activity-session-job", "Session detail · a scheduled job's facts", gallerySessionJob, false, true},
    {"activity-meetings-month", "Meetings · a month with its dots, today the 18th", galleryMeetingsMonth, true, false,
     true},
    {"activity-meetings-day", "Meetings · the 14th chosen in the calendar", galleryMeetingsDay, true, false, true},
    {"activity-meetings-banner", "Meetings · the month under the unsaved-captures banner", galleryMeetingsBanner,
     true, false, true},
    {"activity-meetings-search", "Meetings · search results, keyword only", galleryMeetingsSearch, true, false, true},
    {"activity-meetings-detail", "Meetings · an open meeting in the detail pane", galleryMeetingsDetail, true, false,
     true},
};

// Builds one window on a model of its own and returns it inside a panel of the given appearance.
// The model goes into the caller's list, not a local, because the window keeps working on it until
// the page has been drawn and destroyed.
QWidget* windowIn(KivAppearance appearance, const WindowPage& page, std::vector<std::unique_ptr<GalleryModel>>& models) {
    // The list holds pointers, so this reference stays valid when a later scene makes the vector
    // grow and move its elements.
    GalleryModel& gallery = *models.emplace_back(
        std::make_unique<GalleryModel>(page.withMeetings ? galleryMeetingsClock() : Clock::system()));
    // Set before the features and the window exist, so both find the fixture status in place from
    // their construction on.
    gallery.model().core().status.set(ServerStatus::decode(GalleryModel::fixtureStatus()));
    // With neither flag set this stays empty, which is what the scene of a section without a
    // feature relies on.
    ActivityFeatures features;
    if (page.withSessions) features.add(std::make_unique<SessionsFeature>(gallery.model(), gallerySessionJobRuns));
    if (page.withMeetings) features.add(std::make_unique<MeetingsFeature>(gallery.model()));
    auto* window = new ActivityWindow(gallery.model(), std::move(features));
    // Sized before setUp, so a scene is arranged at its final size. 920 by 680 equals the
    // presenter's contentSize.
    window->setFixedSize(920, page.withSessions || page.withMeetings ? 900 : 680);
    page.setUp(*window);
    return gallery::appearancePanel(appearance, window);
}

// Stacks three header variants, each under a caption naming its case. The width of 760 equals the
// presenter's minimum content width, so the texts wrap as in the narrowest window.
QWidget* headers() {
    auto* column = new QWidget;
    column->setFixedWidth(760);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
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
    // A rendered picture is never clicked, so the action has nothing to do.
    full.secondaryAction = [] {};
    full.refreshProminent = true;
    // The last two entries are identical on purpose of the case shown: both must appear, which a
    // header that told its stats apart by their text would not manage.
    full.stats = {{QStringLiteral("1,204"), QStringLiteral("STORED")},
                  {QStringLiteral("30"), QStringLiteral("SHOWN")},
                  {QStringLiteral("30"), QStringLiteral("SHOWN")}};
    layout->addWidget(gallery::caption(QStringLiteral("Secondary button, prominent refresh, stats with equal entries")));
    layout->addWidget(new ActivitySectionHeader(full));

    ActivitySectionHeaderArguments disabled;
    disabled.section = ActivitySection::tasks;
    disabled.title = QStringLiteral("Tasks");
    disabled.detail = QStringLiteral("Loading…");
    disabled.refreshDisabled = true;
    disabled.refreshProminent = true;
    disabled.stats = {{QStringLiteral("7"), QStringLiteral("OPEN")}, {QStringLiteral("2"), QStringLiteral("SCHEDULED")},
                      {QStringLiteral("1"), QStringLiteral("NEED ATTENTION")}};
    layout->addWidget(gallery::caption(QStringLiteral("Prominent refresh, disabled")));
    layout->addWidget(new ActivitySectionHeader(disabled));
    return column;
}

// Lays the shared cells out on a five-column grid: glyphs and their captions fill rows 0 and 1,
// and each later row spans all five columns. A sixth glyph category would need those spans widened
// too.
QWidget* cells() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(10);
    int column = 0;
    // Each entry is spelled out as an optional because a braced list in a range-for needs one
    // common type. The first has no value and takes its caption from value_or below.
    for (const std::optional<QString>& category :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("image")),
          std::optional<QString>(QStringLiteral("video")), std::optional<QString>(QStringLiteral("document")),
          std::optional<QString>(QStringLiteral("mixed"))}) {
        layout->addWidget(new ActivityMessageGlyph(category), 0, column, Qt::AlignCenter);
        layout->addWidget(gallery::caption(category.value_or(QStringLiteral("no attachment"))), 1, column, Qt::AlignCenter);
        ++column;
    }
    layout->addWidget(gallery::caption(QStringLiteral("Metric cells, 72 points wide")), 2, 0, 1, 5);
    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(16);
    // The same width of 72 is given to a short value with a label, a value without one, and a
    // value far longer than the others.
    metrics->addWidget(activityMetricCell(QStringLiteral("75%"), QStringLiteral("confident"), 72));
    metrics->addWidget(activityMetricCell(QStringLiteral("12"), std::nullopt, 72));
    metrics->addWidget(activityMetricCell(QStringLiteral("glasses 12 · phone 3"), QStringLiteral("sources"), 72));
    // Takes up the spare width, so the cells stay together at the left.
    metrics->addStretch(1);
    layout->addLayout(metrics, 3, 0, 1, 5);
    layout->addWidget(activityDirectoryNotice(QStringLiteral("The voice directory is from 3 days ago."), true), 4, 0, 1, 5);
    layout->addWidget(activityDirectoryNotice(QStringLiteral("Names update as meetings are reviewed."), false), 5, 0, 1, 5);
    auto* states = new QHBoxLayout;
    QWidget* empty = activityEmptyState(ActivitySection::tasks, sectionSummary(ActivitySection::tasks));
    // Both states are pinned to 360 by 200, so they stand side by side at equal size whatever
    // their texts ask for.
    empty->setFixedSize(360, 200);
    states->addWidget(empty);
    QWidget* progress = activityCenteredProgress(QStringLiteral("Loading meeting…"));
    progress->setFixedSize(360, 200);
    states->addWidget(progress);
    layout->addLayout(states, 6, 0, 1, 5);
    return grid;
}

}  // namespace

// Returns the folder step's status if that is not zero, 1 if some page could not be saved, and 0
// otherwise. A failed page does not stop the ones after it.
int main(int argc, char* argv[]) {
    // Stays ahead of QApplication, which picks its platform plugin while it is constructed;
    // rendering settings made afterwards would come too late for that.
    gallery::prepareRendering();
    // Dates, day names and the week's first day are drawn as in the United States, in UTC, on any
    // machine, so the pictures compare run to run.
    qputenv("TZ", "UTC");
    // Code that asks for the default locale, as the month calendar's rules do, gets this one, so
    // it has to be set before any window is built. The calendar's columns then run from Sunday.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication application(argc, argv);
    QString folder;
    // Fills the folder that every page below is saved to, and ends the run before anything is
    // built when it cannot.
    if (const int status = gallery::prepareOutputFolder(argc, argv, "kiv-activity-gallery", folder); status != 0)
        return status;

    // Declared before the page widgets so that it is destroyed after them: no window outlives the
    // model it was built on. It gains one model per window and keeps them all until main returns.
    std::vector<std::unique_ptr<GalleryModel>> models;
    bool allSaved = true;
    for (const WindowPage& page : windowPages) {
        auto* pair = new QWidget;
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The page wraps the pair while its row is still empty. The windows join that row below,
        // before savePage draws it, and the whole page is destroyed at the end of each turn.
        std::unique_ptr<QWidget> shown(gallery::titledPage(QString::fromUtf8(page.title), pair));
        row->addWidget(windowIn(KivAppearance::light, page, models));
        if (page.bothAppearances) row->addWidget(windowIn(KivAppearance::dark, page, models));
        // savePage stands on the left of && so that it runs for every page. With the operands
        // swapped, the first failure would short-circuit all later saves.
        allSaved = gallery::savePage(shown.get(), folder, QString::fromLatin1(page.name)) && allSaved;
    }
    // A builder is handed over, not a finished widget, because a widget can have only one parent
    // and each appearance needs its own copy.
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
    // The returned list lives until the loop ends, so capturing a page by reference is sound.
    // Builders receive the shared model list so that their models, too, outlast the widgets.
    for (const LearningGalleryPage& page : galleryLearningPages()) {
        std::unique_ptr<QWidget> shown(gallery::titledPage(
            QString::fromUtf8(page.title), gallery::appearancePair([&page, &models](KivAppearance) {
                return page.build(models);
            })));
        allSaved = gallery::savePage(shown.get(), folder, QString::fromLatin1(page.name)) && allSaved;
    }
    std::printf("kiv-activity-gallery: wrote the Activity pages to %s\n", qPrintable(folder));
    return allSaved ? 0 : 1;
}
