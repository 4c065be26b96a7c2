// kiv-panel-gallery: renders the control panel for a few server states, in the light and the dark
// appearance, to PNG files for a person to look at. Runs offscreen.
#include "galleries/common/gallery_support.h"
#include "design/look/kiv_palette.h"
#include "panel/control_panel.h"
#include "galleries/common/gallery_model.h"
#include "galleries/panel/settings_card_pages.h"
#include "panel/menu_bar_icon.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One picture: a situation set up on a fresh model and panel, in both appearances.
struct Page {
    // Becomes the PNG's name and is read as Latin-1, so it has to stay plain ASCII.
    const char* name;
    // Read as UTF-8, because the titles contain a middle dot.
    const char* title;
    // Runs after the panel is built, so its changes reach a panel that already exists. It runs
    // once for each appearance, each time on a new model and panel.
    std::function<void(ControllerModel&, ControlPanel&)> setUp;
};

// The lambdas capture nothing and work only on their arguments, so running one for the light and
// again for the dark appearance gives the same situation twice. The page with nothing installed
// sets no status at all and starts a refresh instead. To add a picture, add an entry with a name
// of its own, since the name decides the file.
const Page panelPages[] = {
    {"panel-running", "Control panel · managed server running",
     [](ControllerModel& model, ControlPanel&) { GalleryModel::setStatus(model, GalleryModel::fixtureStatus()); }},
    {"panel-not-installed", "Control panel · nothing installed, first refresh running",
     [](ControllerModel& model, ControlPanel&) { model.statusRefresh().refresh(false); }},
    {"panel-degraded", "Control panel · a restart from a terminal timed out draining during meeting work",
     [](ControllerModel& model, ControlPanel&) {
         // This is a copy of the fixture: inserting replaces the keys this page is about, and the
         // rest stays as on the running page.
         JSONObject details = GalleryModel::fixtureStatus();
         details.insert(QStringLiteral("runtimeState"), JSONValue("managedDegraded"));
         details.insert(QStringLiteral("meetingSyncActive"), JSONValue(true));
         GalleryModel::setStatus(model, details);
     }},
    {"panel-self-managed", "Control panel · self-managed server, update waiting",
     [](ControllerModel& model, ControlPanel& panel) {
         JSONObject details = GalleryModel::fixtureStatus();
         details.insert(QStringLiteral("runtimeState"), JSONValue("managedInPlace"));
         // Both version keys are taken out instead of being blanked, so this status carries no
         // version at all.
         details.remove(QStringLiteral("version"));
         details.remove(QStringLiteral("installedVersion"));
         GalleryModel::setStatus(model, details);
         // The waiting update lives in the model's update state, apart from the server status, so
         // it is set separately.
         AppUpdateInfo update;
         update.updateAvailable = true;
         update.latestVersion = QStringLiteral("1.5.0");
         model.appUpdates().appUpdate.set(update);
         // The open question belongs to the panel's own state and not to the model, which is why
         // this page needs the panel argument.
         panel.state().confirmInstallAppUpdate.set(true);
     }},
    {"panel-update-answer", "Control panel · an install the helper refused, told at the next start",
     [](ControllerModel& model, ControlPanel&) {
         GalleryModel::setStatus(model, GalleryModel::fixtureStatus());
         // This answer has both a headline and a detail text. The next page leaves the first text
         // out, so the two pictures cover both forms.
         model.appUpdates().updateRowAnswer.set(UpdateRowAnswer{
             QStringLiteral("Kiv Control 1.5.0 was not installed"),
             QStringLiteral("Finish this first, then install: a meeting recording. Choose Check for updates to install "
                            "it again."),
             true});
     }},
    {"panel-update-checked", "Control panel · Check for updates found the feed unreachable",
     [](ControllerModel& model, ControlPanel&) {
         GalleryModel::setStatus(model, GalleryModel::fixtureStatus());
         model.appUpdates().updateRowAnswer.set(UpdateRowAnswer{
             QString(), QStringLiteral("Could not reach the update feed. Check this computer's connection, then try again."),
             true});
     }},
    {"panel-confirm-pet-figure", "Control panel · use a gallery character as the pet's figure",
     [](ControllerModel& model, ControlPanel& panel) {
         GalleryModel::setStatus(model, GalleryModel::fixtureStatus());
         // The row is made by hand, so no catalog has to be loaded before the panel can ask about
         // it.
         panel.state().pickOpenPetsRow({QStringLiteral("pixel-cat"), QStringLiteral("Pixel Cat"),
                                        QStringLiteral("animals"), QStringLiteral("https://openpets.dev/pets/pixel-cat")});
     }},
    {"panel-context-setup", "Control panel · no notes folder yet: where the server looked, and where Create Folders makes it",
     [](ControllerModel& model, ControlPanel&) {
         JSONObject details = GalleryModel::fixtureStatus();
         for (const char* key : {"memoryAvailable", "threadsAvailable"}) details.insert(QString::fromLatin1(key), JSONValue(false));
         details.insert(QStringLiteral("contextState"), JSONValue("setup_needed"));
         // The key stays in the status with a default-constructed value, unlike the version keys
         // on the self-managed page, which are removed.
         details.insert(QStringLiteral("contextResolvedRoot"), JSONValue());
         details.insert(QStringLiteral("contextSuggestedRoot"), JSONValue("/home/ada/.kiv-glasses/context"));
         // The suggested folder is also the first of the two candidates, so the page shows one
         // path in both roles.
         details.insert(QStringLiteral("contextCandidateRoots"),
                        JSONValue(JSONArray{JSONValue("/home/ada/.kiv-glasses/context"), JSONValue("/home/ada/Kiv/context")}));
         GalleryModel::setStatus(model, details);
     }},
    {"panel-confirm-guided-setup", "Control panel · Guided Setup asks which transcription setup to install",
     [](ControllerModel& model, ControlPanel& panel) {
         GalleryModel::setStatus(model, GalleryModel::fixtureStatus());
         panel.state().showGuidedSetupTier.set(true);
     }},
    {"panel-error", "Control panel · an error answered inside the panel",
     [](ControllerModel& model, ControlPanel&) {
         GalleryModel::setStatus(model, GalleryModel::fixtureStatus());
         // The line break puts the path on a line of its own, so the picture also shows how the
         // panel lays out an error of several lines.
         model.core().error.set(QStringLiteral("No file manager opened the server's logs. Open this folder "
                                               "yourself:\n~/Library/Logs/Kiv Glasses"));
     }},
    {"panel-confirm-reset", "Control panel · reset live message count",
     [](ControllerModel& model, ControlPanel& panel) {
         GalleryModel::setStatus(model, GalleryModel::fixtureStatus());
         panel.state().confirmResetMessageCount.set(true);
     }},
};

// A hairline around the panel, so that its fixed window size shows against the page.
class PanelOutline : public QWidget {
public:
    explicit PanelOutline(QWidget* panel) {
        auto* layout = new QHBoxLayout(this);
        // One pixel is kept free on each side; without it the panel would cover the line that
        // paintEvent draws.
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(panel);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The colour is looked up for this widget at each paint, so it follows the appearance the
        // outline has been placed in.
        painter.setPen(KivPalette::line.resolved(this));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size. In a widget
        // 300 wide, a width of 299 puts the right edge on column 299, the last one; the full width
        // would put it outside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The panel as the menu-bar window shows it, in one appearance, on a model that outlives it.
QWidget* panelIn(KivAppearance appearance, const Page& page, std::vector<std::unique_ptr<GalleryModel>>& models) {
    // The caller's vector owns the model. Since the model sits on the heap, this reference and the
    // panel's stay valid when later pages make the vector grow.
    GalleryModel& gallery = *models.emplace_back(std::make_unique<GalleryModel>());
    auto* panel = new ControlPanel(gallery.model());
    page.setUp(gallery.model(), *panel);
    return gallery::appearancePanel(appearance, new PanelOutline(panel));
}

// The four looks of the tray icon at the size a tray shows them and enlarged: in the panel's own
// colour, as a host draws the symbolic icon, and below as a tray that gives no colour shows it.
QWidget* menuBarIcons(KivAppearance appearance) {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(28);
    layout->setVerticalSpacing(8);
    // Taken from the palette of the appearance being drawn and not from the application, so the
    // light and the dark column get their own tint.
    const QColor tint = kivQtPalette(appearance).color(QPalette::WindowText);
    const struct {
        const char* name;
        MenuBarIconLook look;
    } looks[] = {
        {"stopped", menuBarIconLook(false, false)},
        {"running", menuBarIconLook(true, false)},
        {"stopped · update", menuBarIconLook(false, true)},
        {"running · update", menuBarIconLook(true, true)},
    };
    int column = 0;
    for (const auto& entry : looks) {
        // Each look fills one column from the top: the tinted icon at 22 and 44 in rows 0 and 1,
        // the icon for any panel at 22 and 44 in rows 2 and 3. That leaves row at 4 for the
        // caption.
        int row = 0;
        for (const QIcon& icon : {menuBarIcon(entry.look, tint), menuBarIconOnAnyPanel(entry.look)}) {
            for (const int size : {22, 44}) {
                auto* image = new QLabel;
                // The fixed ratio of 1.0 keeps the picture independent of the screen's scale.
                image->setPixmap(icon.pixmap(QSize(size, size), 1.0));
                layout->addWidget(image, row++, column, Qt::AlignLeft | Qt::AlignBottom);
            }
        }
        layout->addWidget(gallery::caption(QString::fromUtf8(entry.name)), row, column);
        ++column;
    }
    return grid;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Qt settles its platform while the QApplication is constructed, so the rendering is prepared
    // before that.
    gallery::prepareRendering();
    QApplication application(argc, argv);
    QString folder;
    if (const int status = gallery::prepareOutputFolder(argc, argv, "kiv-panel-gallery", folder); status != 0) {
        return status;
    }

    // Declared outside the loop, so the models outlive the pages whose panels follow them. Each
    // page adds two, one per appearance, and the settings cards add theirs to the same vector.
    std::vector<std::unique_ptr<GalleryModel>> models;
    bool allSaved = true;
    for (const Page& page : panelPages) {
        auto* pair = new QWidget;
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // Owns the page for one round of the loop. The pair goes in while still empty; the two
        // columns added below become its children and need no deleting of their own.
        std::unique_ptr<QWidget> shown(gallery::titledPage(QString::fromUtf8(page.title), pair));
        for (const KivAppearance appearance : {KivAppearance::light, KivAppearance::dark}) {
            row->addWidget(panelIn(appearance, page, models));
        }
        // The save stands on the left of the && so that it runs even after an earlier failure. If
        // the third page fails, the fourth is still written, and allSaved stays false to the end.
        // The two saves after the loop keep the same order.
        allSaved = gallery::savePage(shown.get(), folder, QString::fromLatin1(page.name)) && allSaved;
    }
    allSaved = saveSettingsCardPages(folder, models) && allSaved;
    std::unique_ptr<QWidget> icons(
        gallery::titledPage(QStringLiteral("Menu-bar icon"), gallery::appearancePair(menuBarIcons)));
    allSaved = gallery::savePage(icons.get(), folder, QStringLiteral("menu-bar-icon")) && allSaved;
    std::printf("kiv-panel-gallery: wrote the control panel pages to %s\n", qPrintable(folder));
    return allSaved ? 0 : 1;
}
