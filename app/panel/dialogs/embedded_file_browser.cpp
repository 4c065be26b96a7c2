// The shared dialog behind the file and folder choosers.
#include "panel/dialogs/embedded_file_browser.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The column of the browser's list that names when each entry was last changed.
constexpr int dateModifiedColumn = 3;

// Qt sizes that column for a short American date ("10/29/81 02:02PM"); the list writes the date in
// the user's locale, which may be longer (under C.UTF-8 "31 Dec 2026 15:35:11"), and the column
// would cut it in the middle. It is made as wide as the locale's longest date of any month.
void fitDateModifiedColumn(QFileDialog& browser) {
    auto* list = browser.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return;
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime late(QDate(2026, month, 28), QTime(23, 59, 59));
        widest = std::max(widest, metrics.horizontalAdvance(QLocale::system().toString(late, QLocale::ShortFormat)));
    }
    // The cell's own margins around its text, and the header's around its title.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) +
                        2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list);
    QHeaderView* header = list->header();
    header->resizeSection(dateModifiedColumn, std::max(header->sectionSize(dateModifiedColumn), widest + margins));
}

// The side pane's places (the home folder, whose name may be long) are named whole: the pane is
// widened to its longest name, as far as half the browser, and a name still too long is cut
// in its middle, where the end that tells two homes apart stays.
void fitPlaces(QFileDialog& browser) {
    auto* places = browser.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = browser.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!places || !splitter || splitter->count() < 2) return;
    places->setTextElideMode(Qt::ElideMiddle);
    const QAbstractItemView* view = places;  // where the size of a column's contents is public
    const int wanted = view->sizeHintForColumn(0) + places->width() - places->viewport()->width();
    QList<int> sizes = splitter->sizes();
    const int total = sizes.at(0) + sizes.at(1);
    const int side = std::clamp(wanted, sizes.at(0), std::max(sizes.at(0), total / 2));
    sizes[1] = total - side;
    sizes[0] = side;
    splitter->setSizes(sizes);
}

// The list opens wide enough for all its columns, the date's last, as far as the screen allows:
// Qt's browser opens narrower, and the date would stand past the list's right edge. Once the dialog
// is shown, when the list has its width.
void widenForEveryColumn(QDialog& dialog, QFileDialog& browser) {
    QTimer::singleShot(0, &dialog, [&dialog, &browser] {
        fitPlaces(browser);
        auto* list = browser.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!list) return;
        const int missing = list->header()->length() - list->viewport()->width();
        if (missing <= 0) return;
        int width = dialog.width() + missing;
        if (const QScreen* screen = dialog.screen()) width = std::min(width, screen->availableGeometry().width());
        dialog.resize(width, dialog.height());
    });
}

}  // namespace

std::optional<QString> chooseInEmbeddedFileBrowser(const QString& title, const QString& message,
                                                   const QString& prompt, const QString& startFolder,
                                                   const std::function<void(QFileDialog&)>& configure) {
    QDialog dialog;
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(message, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);

    // Qt's own browser (not the desktop's native one), so that it can live inside this dialog.
    auto* browser = new QFileDialog(&dialog);
    browser->setWindowFlags(Qt::Widget);
    browser->setOption(QFileDialog::DontUseNativeDialog);
    const bool startsInAFolder = !startFolder.isEmpty() && QFileInfo(startFolder).isDir();
    browser->setDirectory(startsInAFolder ? startFolder : QDir::homePath());
    configure(*browser);
    // The user's data lies in folders whose names begin with a dot too (~/.kiv-glasses, which the
    // panel names where it looked for notes): the browser lists them. After `configure`, whose
    // choice of files or folders sets the filter anew.
    browser->setFilter(browser->filter() | QDir::Hidden);
    fitDateModifiedColumn(*browser);
    browser->setLabelText(QFileDialog::Accept, prompt);
    layout->addWidget(browser);
    QObject::connect(browser, &QFileDialog::finished, &dialog, &QDialog::done);
    widenForEveryColumn(dialog, *browser);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = browser->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
    return chosen.first();
}
