/*
 * Runs the hand-off folders against a real temporary home, checking modes, links, ages and names
 * on disk. Opening the root comes first: it creates or tightens the folder and gives either the
 * object that the later calls go through or a failure. Pruning, writing, renaming and removing
 * return something that tests false when they succeed. The helpers set times and read modes
 * without following links, so a link is judged as itself.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "controller/media/handoff_folders.h"
#include "support-app/printers.h"

namespace {

// A fixed time keeps the cutoff exact to the second, whatever the real clock says.
const QDateTime handoffNow = QDateTime::fromSecsSinceEpoch(1'800'000'000);

// Sets the access and modification times, on a link itself and not on its target. Call it after
// filling a folder, since adding an entry renews the folder's modification time.
void handoffTouch(const QString& path, qint64 secondsSinceEpoch) {
    const timespec times[2] = {{time_t(secondsSinceEpoch), 0}, {time_t(secondsSinceEpoch), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << path.toStdString();
}

unsigned handoffMode(const QString& path) {
    struct stat facts {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &facts), 0);
    // Keeps the permission, set-id and sticky bits and drops the file type, so the result compares
    // directly with values like 0700.
    return facts.st_mode & 07777;
}

class HandoffFoldersTest : public testing::Test {
protected:
    QString home() const { return home_.path(); }
    QString root() const { return HandoffFolders::rootPath(home()); }
    HandoffFolders open() const {
        auto opened = HandoffFolders::openRoot(home());
        EXPECT_TRUE(std::holds_alternative<HandoffFolders>(opened));
        // A failure here ends the test: the expectation above does not stop it, but std::get
        // throws when the variant holds the other type.
        return std::get<HandoffFolders>(std::move(opened));
    }

    QTemporaryDir home_{QStringLiteral("/tmp/kiv-handoff-home-XXXXXX")};
};

}  // namespace

TEST_F(HandoffFoldersTest, MakesTheRootPrivateAndTightensAWiderOne) {
    EXPECT_EQ(open().path(), root());
    EXPECT_EQ(handoffMode(root()), 0700u);
    ::chmod(QFile::encodeName(root()).constData(), 0755);
    ::chmod(QFile::encodeName(home() + "/Library/Caches/com.orrin.KivControl").constData(), 0777);
    // Opened again only for its effect, which has to narrow both the root and the folder above it.
    open();
    EXPECT_EQ(handoffMode(root()), 0700u);
    EXPECT_EQ(handoffMode(home() + "/Library/Caches/com.orrin.KivControl"), 0700u);
}

TEST_F(HandoffFoldersTest, RefusesARootOrBaseThatIsALinkOrAFile) {
    QTemporaryDir elsewhere(QStringLiteral("/tmp/kiv-handoff-elsewhere-XXXXXX"));
    // Creates the parent only, leaving the root's own path free for the link.
    QDir().mkpath(home() + "/Library/Caches/com.orrin.KivControl");
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(root()).constData()), 0);
    auto linked = HandoffFolders::openRoot(home());
    ASSERT_TRUE(std::holds_alternative<FolderFailure>(linked));
    EXPECT_TRUE(std::get<FolderFailure>(linked).refused);

    // Removes the link and not the folder it points to, so a plain file can take the same path.
    QFile::remove(root());
    QFile file(root());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto plain = HandoffFolders::openRoot(home());
    ASSERT_TRUE(std::holds_alternative<FolderFailure>(plain));
    EXPECT_TRUE(std::get<FolderFailure>(plain).refused);
}

TEST_F(HandoffFoldersTest, PrunesFoldersOlderThanTheCutoffOnlyAndLeavesFilesAndLinks) {
    const HandoffFolders folders = open();
    // 1'800'000'000 less a day of 86'400 seconds is 1'799'913'600. A folder one second older goes,
    // and one exactly at the cutoff stays.
    const qint64 cutoff = handoffNow.toSecsSinceEpoch() - 86'400;
    QDir().mkpath(root() + "/msg-1-aaaaaaaa/inner");
    QDir().mkpath(root() + "/msg-2-bbbbbbbb");
    QDir().mkpath(root() + "/.staging-cccccccc");
    QFile file(root() + "/note.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QTemporaryDir elsewhere(QStringLiteral("/tmp/kiv-handoff-target-XXXXXX"));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(root() + "/linked").constData()), 0);
    handoffTouch(root() + "/msg-1-aaaaaaaa", cutoff - 1);
    handoffTouch(root() + "/msg-2-bbbbbbbb", cutoff);
    // A staging folder left behind is pruned by age like a finished one, although its name is
    // hidden.
    handoffTouch(root() + "/.staging-cccccccc", cutoff - 1);
    // The file and the link are far older than the cutoff, so it is their type and not their age
    // that keeps them.
    handoffTouch(root() + "/note.txt", cutoff - 1000);
    handoffTouch(root() + "/linked", cutoff - 1000);

    EXPECT_FALSE(folders.prune(handoffNow.addSecs(-86'400)));
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"linked", "msg-2-bbbbbbbb", "note.txt"}));
    EXPECT_TRUE(QDir(elsewhere.path()).exists());
}

TEST_F(HandoffFoldersTest, WritesAFileWholeWithItsModeAndNothingAside) {
    const HandoffFolders folders = open();
    auto made = folders.makeFolder(".staging-12345678");
    ASSERT_TRUE((std::holds_alternative<std::shared_ptr<UniqueDescriptor>>(made)));
    // A plain number borrowed from the shared descriptor, valid only while `made` keeps it open.
    const int staging = std::get<std::shared_ptr<UniqueDescriptor>>(made)->get();
    EXPECT_FALSE(HandoffFolders::writeFileAtomically(staging, "handoff.md", "# text", 0600));
    // Hidden files are listed too, so a temporary file left by the write would show up.
    EXPECT_EQ(QDir(root() + "/.staging-12345678").entryList(QDir::Files | QDir::Hidden), QStringList({"handoff.md"}));
    EXPECT_EQ(handoffMode(root() + "/.staging-12345678/handoff.md"), 0600u);
    EXPECT_EQ(handoffMode(root() + "/.staging-12345678"), 0700u);
    EXPECT_FALSE(folders.renameEntry(".staging-12345678", "msg-3-12345678"));
    // The folder still holds handoff.md, so removal has to take the contents along.
    EXPECT_FALSE(folders.removeEntry("msg-3-12345678"));
    EXPECT_FALSE(QDir(root() + "/msg-3-12345678").exists());
}
