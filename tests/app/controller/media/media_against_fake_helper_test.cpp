// The media of today's turns end to end through the real helper client and the fake helper: a
// listed turn's thumbnail loads, its preview opens, and the turn exports as an image hand-off. Each
// "fetch-media" reply names a file the test writes into the home folder's transfers folder first,
// as the helper would.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "controller/media/handoff_folders.h"
#include "controller/media/media_transfer_file.h"
#include "app/controller/controller_fixture.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"
#include "support-app/printers.h"

namespace {

class MediaAgainstFakeHelper : public ControllerFixture {
protected:
    // The folder and the scripted replies are in place before the model is built. Background work
    // is off, so the helper runs come from what the test asks for.
    MediaAgainstFakeHelper() {
        QDir().mkpath(MediaTransferFile::folderPath(installation.homeFolder));
        client = FakeHelper::client();
        const QJsonObject photo{{"id", "m_00000000000000000000beef"}, {"kind", "user_photo"}, {"mime", "image/jpeg"},
                                {"width", 640}, {"height", 480}, {"createdAt", "2026-03-04T10:00:00Z"}};
        // The turn number 4 comes back later in the name of the exported folder, "msg-4-".
        const QJsonArray turns{QJsonObject{{"no", 4}, {"timestamp", 1772618000}, {"query", "What colour is this?"},
                                           {"text", "Red."}, {"sessionId", "s"}, {"source", ""},
                                           {"attachments", QJsonArray{photo}}}};
        fake.script("recent-messages", {{"reply", FakeHelper::reply(true, "Recent glasses messages ready",
                                                                    {{"state", "ready"}, {"messages", turns},
                                                                     {"count", 1}, {"date", "2026-03-04"}})}});
        controller_ = std::make_unique<ControllerModel>(services(*client), false);
    }

    // Writes a small PNG into the transfers folder under `name` and scripts the next fetches to name it.
    void placeFetchedImage(const QString& name) {
        // The size of 8 by 6 differs from the 640 by 480 the attachment claims, so the size checks
        // show that the pixels came from this file.
        QImage image(8, 6, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::red);
        // Encoded in memory first, because the scripted reply has to state the byte count as well
        // as the path.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QFile file(MediaTransferFile::folderPath(installation.homeFolder) + QLatin1Char('/') + name);
        // A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the data, so the file is complete before a reply can name it.
        file.close();
        fake.script("fetch-media", {{"reply", FakeHelper::reply(true, "Media ready",
                                                                {{"state", "ready"}, {"path", file.fileName()},
                                                                 {"mime", "image/png"}, {"bytes", bytes.size()}})}});
    }

    // The arguments after the subcommand of every "fetch-media" run so far.
    QList<QStringList> fetchArguments() const {
        QList<QStringList> fetches;
        for (const QJsonObject& run : fake.runs()) {
            QStringList argv;
            for (const QJsonValue& value : run.value("argv").toArray()) argv << value.toString();
            // The subcommand is searched for instead of taken as the first argument, and runs
            // without it are skipped. What is kept starts right behind it.
            const qsizetype at = argv.indexOf(QStringLiteral("fetch-media"));
            if (at >= 0) fetches << argv.mid(at + 1);
        }
        return fetches;
    }

    // Destroyed from the bottom up, so the controller is gone before the client it uses.
    FakeHelper fake;
    std::unique_ptr<HelperClient> client;
    std::unique_ptr<ControllerModel> controller_;
};

TEST_F(MediaAgainstFakeHelper, showsAThumbnailAndAPreviewThenExportsAHandoffWithItsImage) {
    RecentMessagesState& recent = controller_->recentTurns();
    recent.refreshRecentMessages();
    // Leaving the loading state can also mean a failure, so the row count is checked before the
    // first row is read.
    ASSERT_TRUE(processEventsUntil([&] { return recent.recentGlassesStatus.get() != RecentGlassesStatus::loading; }));
    ASSERT_EQ(recent.recentMessages->size(), 1);
    const GlassesTurn turn = recent.recentMessages->first();
    ASSERT_EQ(turn.attachments.size(), 1);
    const GlassesAttachmentRef photo = turn.attachments.first();
    const QString transfers = MediaTransferFile::folderPath(installation.homeFolder);
    MediaState& media = controller_->media();

    placeFetchedImage(QStringLiteral("thumb-1.png"));
    media.loadThumbnail(photo);
    ASSERT_TRUE(processEventsUntil([&] { return !media.mediaPreviewStates->value(photo.id).isLoading(); }));
    const RecentMediaPreviewState thumbnail = media.mediaPreviewStates->value(photo.id);
    // The wait above ends on a failed load too. This check tells the two apart and prints the
    // reason.
    ASSERT_TRUE(thumbnail.isReady()) << thumbnail.reason.toStdString();
    EXPECT_EQ(thumbnail.image.size(), QSize(8, 6));
    // The transferred file is gone once it has been read, which is why each fetch below gets a new
    // one placed first.
    EXPECT_FALSE(QFile::exists(transfers + "/thumb-1.png"));

    placeFetchedImage(QStringLiteral("phone-1.png"));
    media.openMediaPreview(photo);
    ASSERT_TRUE(processEventsUntil([&] { return media.selectedMediaPreview->has_value(); }));
    EXPECT_EQ(media.selectedMediaPreview.get()->id(), photo.id);
    EXPECT_EQ(media.selectedMediaPreview.get()->image.size(), QSize(8, 6));
    EXPECT_FALSE(controller_->core().error->has_value());
    media.closeMediaPreview();
    EXPECT_FALSE(media.selectedMediaPreview->has_value());

    placeFetchedImage(QStringLiteral("phone-2.png"));
    media.copyTurnWithImages(turn);
    // The turn's id is in this set while the export runs, so its absence marks the end, whether
    // the export worked or not. The clipboard check that follows shows which.
    ASSERT_TRUE(processEventsUntil([&] { return !media.mediaExportingTurnIDs->contains(turn.id); }));
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    // The copied text has several lines, and section index 1 picks the second, which holds the
    // path of the manifest.
    const QString manifest = desktop.clipboard.copies.first().section('\n', 1, 1);
    const QString root = HandoffFolders::rootPath(installation.homeFolder);
    ASSERT_TRUE(manifest.startsWith(root + "/msg-4-")) << manifest.toStdString();
    EXPECT_TRUE(manifest.endsWith("/handoff.md"));
    QFile manifestFile(manifest);
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QString manifestText = QString::fromUtf8(manifestFile.readAll());
    // Four leading spaces make the question a literal block in Markdown, so markup inside it is
    // not interpreted.
    EXPECT_TRUE(manifestText.contains("    What colour is this?\n")) << manifestText.toStdString();
    // The link is a bare file name, so it resolves only while the image lies beside the manifest.
    EXPECT_TRUE(manifestText.contains("![Your image](image-01.png)")) << manifestText.toStdString();
    const QString bundle = QFileInfo(manifest).path();
    EXPECT_EQ(QImage(bundle + "/image-01.png").size(), QSize(8, 6));
    EXPECT_EQ(QDir(bundle).entryList(QDir::Files, QDir::Name), QStringList({"handoff.md", "image-01.png"}));
    // Covers the preview and export files as well as the thumbnail, and hidden leftovers too.
    EXPECT_TRUE(QDir(transfers).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // One fetch for each action, in order. The export fetches the phone variant again for its own
    // purpose, although the preview showed the same variant just before.
    EXPECT_EQ(fetchArguments(), (QList<QStringList>{{"--id", photo.id, "--variant", "thumb", "--purpose", "preview"},
                                                    {"--id", photo.id, "--variant", "phone", "--purpose", "preview"},
                                                    {"--id", photo.id, "--variant", "phone", "--purpose", "handoff"}}));
}

}  // namespace
