// kiv-design-gallery: renders every group of design elements, in the light and the dark
// appearance, to PNG files for a person to look at. Runs offscreen.
#include "galleries/design/control_pages.h"
#include "galleries/design/drawing_pages.h"
#include "galleries/design/foundation_pages.h"
#include "galleries/design/markdown_pages.h"
#include "galleries/design/panel_pages.h"
#include "galleries/design/status_card_pages.h"
#include "galleries/common/gallery_support.h"


#include <QApplication>

#include <cmath>
#include <functional>
#include <memory>

// Renders each page to a file in the output folder and reports through the exit code. Pages in the
// table share one loop that builds, saves and deletes a widget before the next is made; the motion
// page follows on its own because its wipes must be started before it is grabbed. A non-zero
// status from prepareOutputFolder ends the run early; otherwise the result is 0 when every save
// succeeded and 1 when one failed.
int main(int argc, char *argv[])
{
    // Comes before QApplication, whose constructor reads the platform settings.
    gallery::prepareRendering();
    QApplication application(argc, argv);
    QString folder;
    if (const int status = gallery::prepareOutputFolder(argc, argv, "kiv-design-gallery", folder); status != 0) {
        return status;
    }

    struct Page {
        const char *name;
        std::function<QWidget *()> build;
    };
    const Page pages[] = {
        {"palette", gallery::palettePage}, {"type", gallery::typePage},       {"brand", gallery::brandPage},
        {"icons", gallery::iconsPage},     {"buttons", gallery::buttonsPage}, {"cards", gallery::cardsPage},
        {"chips", gallery::chipsPage},     {"confirm", gallery::confirmPage}, {"menu", gallery::menuPage}, {"glyphs", gallery::glyphsPage},
        {"markdown-light", gallery::markdownLightPage}, {"markdown-dark", gallery::markdownDarkPage},
        {"markdown-cases", gallery::markdownCasesPage},
        {"status-card-light", gallery::statusCardLightPage}, {"status-card-dark", gallery::statusCardDarkPage},
        {"banners", gallery::bannersPage}, {"hot-key-recorder", gallery::hotKeyRecorderPage},
    };
    bool allSaved = true;
    for (const Page &page : pages) {
        std::unique_ptr<QWidget> widget(page.build());
        // savePage stands on the left of && so that it runs even after a failure; the other way
        // round, one failed page would skip the saving of all later ones.
        allSaved = gallery::savePage(widget.get(), folder, QString::fromLatin1(page.name)) && allSaved;
    }
    std::unique_ptr<QWidget> motion(gallery::motionPage());
    // The delay is 0.8 * 1000, rounded to 800 milliseconds.
    allSaved = gallery::savePage(motion.get(), folder, QStringLiteral("motion"),
                                 [&motion] { gallery::startMotionWipes(motion.get()); },
                                 int(std::lround(gallery::motionGrabSeconds * 1000)))
        && allSaved;
    std::printf("kiv-design-gallery: wrote the design gallery to %s\n", qPrintable(folder));
    return allSaved ? 0 : 1;
}
