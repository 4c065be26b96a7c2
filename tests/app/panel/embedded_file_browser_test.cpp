// The desktop's file and folder choosers open where the user's files are: in the folder they are
// given when it is one, else in the home folder; never in the folder the application was started
// from.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "panel/embedded_file_browser.h"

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
