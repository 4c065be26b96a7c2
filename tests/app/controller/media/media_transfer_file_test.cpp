/*
 * Tests MediaTransferFile on real files in a temporary home: which paths open() accepts, and what
 * removing and renaming do to an opened file. open() gives either a shared file or a
 * FolderFailure, whose `refused` flag tells a path that breaks the rules from an ordinary system
 * error. The tests write a file, open it by home and path, and pass the expected size where that
 * is to be checked.
 */
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "controller/media/media_transfer_file.h"
#include "support-app/printers.h"

namespace {

class MediaTransferFileTest : public testing::Test {
protected:
    MediaTransferFileTest() { QDir().mkpath(folder()); }

    QString home() const { return home_.path(); }
    QString folder() const { return MediaTransferFile::folderPath(home()); }
    // The QFile closes when it goes out of scope, so the content is on disk before the caller
    // opens the path.
    QString write(const QString& path, const QByteArray& content) const {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir home_{QStringLiteral("/tmp/kiv-media-home-XXXXXX")};
};

// False for an opened file and also for a system error such as a missing file.
bool transferRefused(const FolderResult<std::shared_ptr<MediaTransferFile>>& result) {
    const auto* failure = std::get_if<FolderFailure>(&result);
    return failure && failure->refused;
}

}  // namespace

TEST_F(MediaTransferFileTest, OpensARegularFileDirectlyInTheFolderOfTheReportedSize) {
    write(folder() + "/a.jpg", "12345");
    // The "/./" is harmless: the path is tidied first, and path() returns it without that part.
    auto opened = MediaTransferFile::open(home(), folder() + "/./a.jpg", 5);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<MediaTransferFile>>(opened));
    const auto& file = std::get<std::shared_ptr<MediaTransferFile>>(opened);
    EXPECT_EQ(file->path(), folder() + "/a.jpg");
    EXPECT_EQ(file->readAll(), QByteArray("12345"));
}

TEST_F(MediaTransferFileTest, RefusesPathsOutsideTheFolderLinksOtherKindsAndWrongSizes) {
    write(folder() + "/a.jpg", "12345");
    // This sibling's path begins with the same text as the transfers folder's, so a plain
    // comparison of beginnings would let it through.
    QDir().mkpath(folder() + "Old");
    write(folder() + "Old/a.jpg", "12345");
    write(home() + "/outside.jpg", "12345");
    QDir().mkpath(folder() + "/inner");
    write(folder() + "/inner/a.jpg", "12345");
    // The link leads to an acceptable file in the same folder, so being a link is the only reason
    // to refuse it.
    ASSERT_EQ(::symlink(QFile::encodeName(folder() + "/a.jpg").constData(),
                        QFile::encodeName(folder() + "/link.jpg").constData()),
              0);
    // Opening a pipe for reading normally waits for a writer. None comes here, so open() has to
    // return without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder() + "/pipe").constData(), 0600), 0);
    // The files in the wrong places exist and have the stated 5 bytes, so only their location
    // counts against them. For a.jpg itself, 4 and 6 miss the real size by one on each side.
    const struct {
        QString path;
        qint64 bytes;
    } cases[] = {
        {home() + "/outside.jpg", 5},
        {folder(), 5},
        {folder() + "/", 5},
        {folder() + "Old/a.jpg", 5},
        {folder() + "/../MediaTransfersOld/a.jpg", 5},
        {folder() + "/../../com.orrin.KivControl/../../outside.jpg", 5},
        {folder() + "/inner/a.jpg", 5},
        {folder() + "/inner", 5},
        {folder() + "/link.jpg", 5},
        {folder() + "/pipe", 0},
        {folder() + "/a.jpg", 4},
        {folder() + "/a.jpg", 6},
        {"a.jpg", 5},
    };
    for (const auto& entry : cases)
        EXPECT_TRUE(transferRefused(MediaTransferFile::open(home(), entry.path, entry.bytes))) << entry.path.toStdString();
}

TEST_F(MediaTransferFileTest, RefusesAFolderReachedThroughALink) {
    const QString caches = home() + "/Library/Caches/com.orrin.KivControl";
    // The constructor made real folders here, and they must go before the link can take the name.
    QDir(caches).removeRecursively();
    QTemporaryDir elsewhere(QStringLiteral("/tmp/kiv-media-elsewhere-XXXXXX"));
    QDir().mkpath(elsewhere.path() + "/MediaTransfers");
    write(elsewhere.path() + "/MediaTransfers/a.jpg", "12345");
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(caches).constData()), 0);
    // The file is regular and of the right size; the link sits higher up in the path, where a
    // check of the last part alone would miss it.
    EXPECT_TRUE(transferRefused(MediaTransferFile::open(home(), folder() + "/a.jpg", 5)));
}

TEST_F(MediaTransferFileTest, AMissingFileFailsWithTheSystemsOwnSentence) {
    auto opened = MediaTransferFile::open(home(), folder() + "/gone.jpg", 5);
    const auto* failure = std::get_if<FolderFailure>(&opened);
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->refused);
    EXPECT_EQ(failure->description, "No such file or directory");
}

TEST_F(MediaTransferFileTest, RemovesOnlyTheFileItHoldsNotOneSwappedIntoItsName) {
    write(folder() + "/a.jpg", "12345");
    auto file = std::get<std::shared_ptr<MediaTransferFile>>(MediaTransferFile::open(home(), folder() + "/a.jpg", 5));
    QFile::remove(folder() + "/a.jpg");
    // The new file has the same name and the same 5 bytes as the held one, so remove() has to
    // recognise the file itself.
    write(folder() + "/a.jpg", "other");
    file->remove();
    EXPECT_TRUE(QFile::exists(folder() + "/a.jpg"));

    auto current = std::get<std::shared_ptr<MediaTransferFile>>(MediaTransferFile::open(home(), folder() + "/a.jpg"));
    current->remove();
    EXPECT_FALSE(QFile::exists(folder() + "/a.jpg"));
}

TEST_F(MediaTransferFileTest, RenamesWithinTheFolderReplacingAnEarlierFile) {
    write(folder() + "/fetched", "12345");
    write(folder() + "/m_1.pdf", "old");
    auto file = std::get<std::shared_ptr<MediaTransferFile>>(MediaTransferFile::open(home(), folder() + "/fetched", 5));
    // The result holds something only on failure, so false means that the rename worked.
    EXPECT_FALSE(file->rename("m_1.pdf"));
    EXPECT_EQ(file->path(), folder() + "/m_1.pdf");
    QFile moved(folder() + "/m_1.pdf");
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("12345"));
    EXPECT_FALSE(QFile::exists(folder() + "/fetched"));
}
