// The desktop's file and folder choosers open where the user's files are: in the folder they are
// given when it is one, else in the home folder; never in the folder the application was started
// from.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "panel/dialogs/embedded_file_browser.h"
#include "panel/dialogs/file_dialog_linux.h"
#include "panel/dialogs/folder_dialog_linux.h"

namespace {

// Makes `folder` the process's working folder for one test, as a start from there does.
class StartedFrom {
public:
    explicit StartedFrom(const QString& folder) : before_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~StartedFrom() { QDir::setCurrent(before_); }

private:
    QString before_;
};

// The folder the browser of the chooser that `choose` opens shows first; the chooser is then
// cancelled.
QString openingFolder(const std::function<void()>& choose) {
    QString shown = QStringLiteral("(no chooser opened)");
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* chooser = QApplication::activeModalWidget();
        auto* browser = chooser ? chooser->findChild<QFileDialog*>() : nullptr;
        if (!browser) return;
        look.stop();
        shown = browser->directory().absolutePath();
        browser->reject();
    });
    look.start();
    choose();
    return shown;
}

// What the list of the browser that `choose` opens shows once it has read its folder: the names of
// its entries and whether the Date Modified column holds each entry's date uncut; the chooser is
// then cancelled.
struct ListedFolder {
    QStringList names;
    bool datesFit = false;
    // Every column within the list's width, none past its edge.
    bool columnsShow = false;
    // Every place in the side pane (the home folder among them) named whole or cut in its middle.
    bool placesRead = false;
};
ListedFolder listedFolder(const std::function<void()>& choose) {
    ListedFolder listed;
    QTimer look;
    look.setInterval(20);
    int looks = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* chooser = QApplication::activeModalWidget();
        auto* browser = chooser ? chooser->findChild<QFileDialog*>() : nullptr;
        auto* list = browser ? browser->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (!list) return;
        const QAbstractItemModel* entries = list->model();
        // The folder is read in the background: the list fills a few turns later.
        if (entries->rowCount(list->rootIndex()) == 0 && ++looks < 200) return;
        look.stop();
        for (int row = 0; row < entries->rowCount(list->rootIndex()); ++row)
            listed.names << entries->index(row, 0, list->rootIndex()).data().toString();
        const QAbstractItemView* view = list;  // where the size of a column's contents is public
        listed.datesFit = list->header()->sectionSize(3) >= view->sizeHintForColumn(3);
        listed.columnsShow = list->header()->length() <= list->viewport()->width();
        if (auto* places = browser->findChild<QListView*>(QStringLiteral("sidebar")))
            listed.placesRead = places->textElideMode() == Qt::ElideMiddle &&
                                static_cast<const QAbstractItemView*>(places)->sizeHintForColumn(0) <=
                                    places->viewport()->width();
        browser->reject();
    });
    look.start();
    choose();
    return listed;
}

// The home's own data folder begins with a dot; the panel names it where it looked for notes, so
// the choosers list it, and the date of each entry stands whole in the locale's own words (the
// test's locale is C's, whose dates are longer than the American ones Qt sizes the column for); the
// side pane names the home folder whole.
TEST(EmbeddedFileBrowser, listsTheFoldersWhoseNamesBeginWithADotAndTheirDatesUncut) {
    QTemporaryDir home(QStringLiteral("/tmp/kiv-home-XXXXXX"));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".kiv-glasses/memory")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    const std::unique_ptr<FolderDialog> folders = makeFolderDialog();
    const std::unique_ptr<FileDialog> files = makeFileDialog();
    const struct {
        const char* name;
        std::function<void()> choose;
    } choosers[] = {
        {"folder chooser", [&] { folders->chooseFolder({"Kiv Data", "Choose one.", "Use", home.path()}); }},
        {"file chooser", [&] { files->chooseFile({"File", "Choose one.", "Use", {}, home.path()}); }},
    };
    for (const auto& chooser : choosers) {
        const ListedFolder listed = listedFolder(chooser.choose);
        EXPECT_TRUE(listed.names.contains(QStringLiteral(".kiv-glasses")))
            << chooser.name << " lists " << listed.names.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(listed.names.contains(QStringLiteral("Documents"))) << chooser.name;
        EXPECT_TRUE(listed.datesFit) << chooser.name;
        EXPECT_TRUE(listed.columnsShow) << chooser.name;
        EXPECT_TRUE(listed.placesRead) << chooser.name << " in a home " << QDir::homePath().toStdString();
    }
}

TEST(EmbeddedFileBrowser, opensInTheGivenFolderElseInTheHomeFolderNeverWhereTheApplicationStarted) {
    QTemporaryDir startedFrom(QStringLiteral("/tmp/kiv-started-XXXXXX"));
    QTemporaryDir data(QStringLiteral("/tmp/kiv-data-XXXXXX"));
    QFile file(data.filePath(QStringLiteral("notes.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const StartedFrom started(startedFrom.path());
    const QString home = QDir(QDir::homePath()).absolutePath();
    ASSERT_NE(home, QDir(startedFrom.path()).absolutePath());

    const std::unique_ptr<FolderDialog> folders = makeFolderDialog();
    const std::unique_ptr<FileDialog> files = makeFileDialog();
    struct Case {
        const char* name;
        QString startFolder;
        QString expected;
    };
    const Case cases[] = {
        {"the folder in use", data.path(), QDir(data.path()).absolutePath()},
        {"no folder given", QString(), home},
        {"a folder that is gone", data.filePath(QStringLiteral("gone")), home},
        {"a file, not a folder", file.fileName(), home},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openingFolder([&] { folders->chooseFolder({"Folder", "Choose one.", "Use", c.startFolder}); }),
                  c.expected)
            << "folder chooser, " << c.name;
        EXPECT_EQ(openingFolder([&] { files->chooseFile({"File", "Choose one.", "Use", {}, c.startFolder}); }),
                  c.expected)
            << "file chooser, " << c.name;
    }
}

}  // namespace
