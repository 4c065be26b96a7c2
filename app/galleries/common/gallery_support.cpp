// Captions, panels and PNG output for the design gallery.
#include "galleries/common/gallery_support.h"

#include "design/look/kiv_motion.h"
#include "design/look/kiv_type.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace gallery {

// Takes a gallery program from its start to finished PNG files. The environment has to be set
// before QApplication reads it, and the output folder prepared once the application exists. Page
// builders then nest captions, headings and coloured panels, relying on child widgets to inherit
// the panel's palette. Each page ends in savePage, which sizes, shows, settles and grabs it.
void prepareRendering()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
        qputenv("QT_SCALE_FACTOR", "2");
    }
}

int prepareOutputFolder(int argc, char *argv[], const char *program, QString &folder)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", program);
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder already exists, so a second run writes into the same
    // place.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s: could not create %s; check the path and its permissions.\n", program, argv[1]);
        return 1;
    }
    // Stills, not animations: hover looks show their end state at once.
    KivMotion::setReduceMotion(true);
    return 0;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(KivType::mono(9.5));
    // A palette role instead of a fixed colour lets the same caption suit the light and the dark
    // panel.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(KivType::display(18, KivType::Weight::medium));
    return label;
}

QWidget *titledPage(const QString &title, QWidget *body)
{
    auto *page = new QWidget;
    // The title strip is light on every page; panels inside the body set palettes of their own.
    page->setPalette(kivQtPalette(KivAppearance::light));
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 14, 0, 0);
    layout->setSpacing(6);
    QLabel *title_ = heading(title);
    title_->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(title_);
    layout->addWidget(body);
    return page;
}

QWidget *appearancePanel(KivAppearance appearance, QWidget *content)
{
    auto *panel = new QWidget;
    panel->setPalette(kivQtPalette(appearance));
    panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(caption(appearance == KivAppearance::dark ? QStringLiteral("DARK") : QStringLiteral("LIGHT")));
    layout->addWidget(content);
    // Takes up spare height when the neighbouring panel is taller, so the content stays at the
    // top.
    layout->addStretch(1);
    return panel;
}

QWidget *appearancePair(const std::function<QWidget *(KivAppearance)> &build)
{
    auto *pair = new QWidget;
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const KivAppearance appearance : {KivAppearance::light, KivAppearance::dark}) {
        // The content is built before its panel exists and cannot inherit a palette yet, which is
        // why the builder is told the appearance.
        layout->addWidget(appearancePanel(appearance, build(appearance)));
    }
    return pair;
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Runs at least one pass, even for 0 milliseconds.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < milliseconds);
}

bool savePage(QWidget *page, const QString &folder, const QString &name, const std::function<void()> &beforeGrab,
              int settleMilliseconds)
{
    page->adjustSize();
    // adjustSize keeps a window within the (small, offscreen) screen; a page is as tall as its
    // wrapped content needs.
    const auto fitHeight = [page] {
        if (QLayout *layout = page->layout(); layout && layout->hasHeightForWidth()) {
            // Only ever grows the page: at a height of 900, content needing 1100 makes it 1100,
            // while content needing 700 leaves it at 900.
            page->resize(page->width(), std::max(page->height(), layout->totalHeightForWidth(page->width())));
        }
    };
    fitHeight();
    page->show();
    settle();
    // Shown, texts wrap at their real widths and views fill in what they load on appearing.
    fitHeight();
    settle();
    if (beforeGrab) {
        beforeGrab();
    }
    settle(settleMilliseconds);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // The grab follows the device pixel ratio, so at a scale factor of 2 a page of 400 by 300
    // becomes a picture of 800 by 600.
    const bool saved = page->grab().save(path);
    if (!saved) {
        std::fprintf(stderr, "kiv-design-gallery: could not write %s; check that the folder is writable.\n",
                     qPrintable(path));
    }
    // The page is hidden, not deleted; it still belongs to the caller.
    page->hide();
    return saved;
}

} // namespace gallery
