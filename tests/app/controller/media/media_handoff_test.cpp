/*
 * Runs the export of a turn with its images through the model, with a scripted helper giving the
 * replies and real folders under the test's home. A test starts an export, answers its fetches one
 * at a time, waits until the turn's id leaves mediaExportingTurnIDs, and then looks at the
 * manifest, the folders and the clipboard. The manifest's path is taken from the clipboard text,
 * so reading the manifest depends on the copy having been made. Other tests cover the pruning of
 * old bundles and call the label and text functions directly.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "controller/media/handoff_folders.h"
#include "controller/media/media_handoff_export.h"
#include "media_fixture.h"
#include "support-app/printers.h"

namespace {

class MediaHandoffTest : public MediaFixture {
protected:
    MediaState& media() { return model().media(); }
    QString root() const { return HandoffFolders::rootPath(installation.homeFolder); }

    // Without `no`, the manifest's heading is a bare "## Msg" and the bundle's folder starts with
    // "msg-turn-" instead of "msg-12-".
    static GlassesTurn handoffTurn(QList<GlassesAttachmentRef> attachments, std::optional<qint64> no = 12) {
        return GlassesTurn::make("12|s|1", no, 1, "What is this?", "A red square.", "s", "", std::move(attachments));
    }

    // Starts the export and answers its fetches in turn, each once it has been asked for.
    void exportAnswering(const GlassesTurn& turn, const QList<HelperResult>& replies) {
        // Counting starts from the calls already made, so a second export in the same test waits
        // for its own fetches: after four earlier calls, its first reply waits for the fifth.
        const qsizetype first = callsOf("fetch-media");
        media().copyTurnWithImages(turn);
        for (qsizetype index = 0; index < replies.size(); ++index) {
            // The export asks for one attachment at a time, so a reply has no call to go to until
            // the previous one is dealt with. A failed ASSERT leaves only this helper; the test
            // itself goes on.
            ASSERT_TRUE(processEventsUntil([&] { return callsOf("fetch-media") == first + index + 1; })) << index;
            answerCall(latestCall("fetch-media"), replies.at(index));
        }
    }
    // The id leaves the set after a failed export as well, so true means ended, not succeeded.
    bool exportEnded(const GlassesTurn& turn) {
        return processEventsUntil([&] { return !media().mediaExportingTurnIDs->contains(turn.id); });
    }
    // Staging folders start with a dot and would be missed without QDir::Hidden.
    QStringList rootEntries() const {
        return QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString manifestPath() const {
        const QStringList copies = desktop.clipboard.copies;
        // Sections count from 0, so this is the second line of the latest copy, just after the
        // opening sentence.
        return copies.isEmpty() ? QString() : copies.last().section('\n', 1, 1);
    }
    QByteArray readFile(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

TEST(MediaHandoffLabels, SafeLabelsKeepLettersMarksDigitsAndAFewMarks) {
    // The results fit two steps: unwanted characters turn into spaces, then each pair of spaces
    // becomes one in a single pass. Three spaces therefore end as two, as in "a   b" and in the ")
    // #" of the first case. A label with nothing left becomes "image", and a long one is cut at
    // 120 characters.
    const struct {
        QString label;
        QString safe;
    } cases[] = {
        {"Red [square](x) #1", "Red square x  1"},
        {"a   b", "a  b"},
        {"line\nbreak", "line break"},
        {"!*#<>/:`", "image"},
        {"café_naïve-2.png", "café_naïve-2.png"},
        {"  東京 ", "東京"},
        {QString(200, 'x'), QString(120, 'x')},
    };
    for (const auto& entry : cases) EXPECT_EQ(MediaHandoffExport::safeManifestLabel(entry.label), entry.safe) << entry.label.toStdString();
}

TEST(MediaHandoffLabels, InertTextIndentsEveryLineWithUnifiedLineEnds) {
    // Four leading spaces make a Markdown code block, so headings and image links in a message
    // stay plain text. "\r\n" counts as one line end, and a final line end leaves one more
    // indented, empty line.
    const struct {
        QString text;
        QString inert;
    } cases[] = {
        {"", "    "},
        {"a\r\nb\rc\n", "    a\n    b\n    c\n    "},
        {"# heading\n![x](y)", "    # heading\n    ![x](y)"},
    };
    for (const auto& entry : cases) EXPECT_EQ(MediaHandoffExport::inertManifestText(entry.text), entry.inert);
}

TEST_F(MediaHandoffTest, ExportsABundleWhoseManifestReadsByteForByte) {
    GlassesAttachmentRef image = attachment(1);
    image.label = "sign: EXIT!";
    GlassesAttachmentRef lost = attachment(2, "video/mp4");
    GlassesAttachmentRef third = attachment(3);
    const GlassesTurn turn = GlassesTurn::make("12|s|1", 12, 1, "Hi\r\n# not a heading", "", "s", "", {image, lost, third});
    exportAnswering(turn, {readyReply("f1", pngBytes()), ScriptedHelperRunner::success({{"state", "expired"}}),
                         readyReply("f3", pngBytes(), "image/jpeg")});
    ASSERT_TRUE(exportEnded(turn));
    EXPECT_EQ(callsOf("fetch-media"), 3);
    EXPECT_TRUE(media().mediaExportingTurnIDs->isEmpty());
    EXPECT_EQ(helper.request(1).arguments, QStringList({"fetch-media", "--id", lost.id, "--variant", "thumb", "--purpose", "handoff"}));

    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    const QString path = manifestPath();
    EXPECT_EQ(desktop.clipboard.copies.first(), "Continue from this Kiv Glasses handoff:\n" + path +
                                                    "\n\nOpen the handoff and inspect only its generated image-NN.jpg/png "
                                                    "files before responding.");
    EXPECT_EQ(model().core().notice.get(), "Image handoff copied · pruned after 24h on next launch or export");
    const QStringList bundles = rootEntries();
    // Hidden entries are listed too, so a count of one also shows that no staging folder is left.
    ASSERT_EQ(bundles.size(), 1);
    EXPECT_TRUE(QRegularExpression("^msg-12-[0-9a-f]{8}$").match(bundles.first()).hasMatch()) << bundles.first().toStdString();
    EXPECT_EQ(path, root() + "/" + bundles.first() + "/handoff.md");
    // The number is the attachment's place in the turn, so the expired second one leaves a gap.
    // The extension follows the type in the reply: the first attachment says image/jpeg, but its
    // reply says image/png and gives ".png".
    EXPECT_EQ(QDir(root() + "/" + bundles.first()).entryList(QDir::Files, QDir::Name),
              QStringList({"handoff.md", "image-01.png", "image-03.jpg"}));
    // The label "sign: EXIT!" appears in its safe form, and the third image, which has no label,
    // repeats "Your image". The empty answer still gives one line of four spaces.
    EXPECT_EQ(QString::fromUtf8(readFile(path)),
              "# Kiv Glasses image handoff\n\nTemporary local export. Bundles older than 24 hours are pruned on the\n"
              "next Kiv Control launch or image export.\n\n## Msg 12\n\n**User**\n\n    Hi\n    # not a heading\n\n"
              "**Kiv**\n\n    \n\n## Images\n\n"
              "- Your image (image/jpeg, 640×480, sign EXIT)\n\n  ![Your image](image-01.png)\n"
              "- Your video (video/mp4, 640×480): unavailable (This attachment has expired.)\n"
              "- Your image (image/jpeg, 640×480, Your image)\n\n  ![Your image](image-03.jpg)");
    struct stat facts {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &facts), 0);
    // The manifest holds the text of the conversation, so only its owner may read or write it.
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    EXPECT_TRUE(QDir(transfers()).entryList(QDir::Files).isEmpty());
}

TEST_F(MediaHandoffTest, ImagesUpToTwentyFiveMebibytesInAllAreIncludedAndALaterSmallerOneStillFits) {
    QByteArray full = pngBytes();
    // The bytes after the PNG's end only add size; the image still decodes. 12,582,912 is 12 MiB,
    // the most the decoder takes for one image.
    full.append(QByteArray(12'582'912 - full.size(), '\0'));
    QByteArray exactRest = pngBytes();
    // Two full files make 25,165,824 bytes, and 25 MiB is 26,214,400, so exactly 1,048,576 bytes
    // remain for a third.
    exactRest.append(QByteArray(1'048'576 - exactRest.size(), '\0'));
    const QByteArray oneOver = exactRest + QByteArray(1, '\0');
    const GlassesTurn turn = handoffTurn({attachment(1), attachment(2), attachment(3), attachment(4)});
    exportAnswering(turn, {readyReply("f1", full), readyReply("f2", full), readyReply("f3", oneOver), readyReply("f4", pngBytes())});
    ASSERT_TRUE(exportEnded(turn));
    const QString manifest = QString::fromUtf8(readFile(manifestPath()));
    EXPECT_TRUE(manifest.contains("- Your image (image/jpeg, 640×480): omitted (25 MiB handoff limit)\n"));
    // The omitted third image does not count towards the total, so the small fourth one still
    // fits.
    EXPECT_TRUE(manifest.contains("image-04.png"));
    EXPECT_FALSE(QFile::exists(transfers() + "/f3"));

    // With exactRest as the third file, the total meets the limit exactly and nothing is omitted.
    const GlassesTurn exact = handoffTurn({attachment(5), attachment(6), attachment(7)}, std::nullopt);
    exportAnswering(exact, {readyReply("e1", full), readyReply("e2", full), readyReply("e3", exactRest)});
    ASSERT_TRUE(exportEnded(exact));
    const QString exactManifest = QString::fromUtf8(readFile(manifestPath()));
    EXPECT_TRUE(exactManifest.contains("## Msg\n"));
    EXPECT_TRUE(exactManifest.contains("image-03.png"));
    EXPECT_FALSE(exactManifest.contains("omitted"));
    EXPECT_TRUE(QRegularExpression("/msg-turn-[0-9a-f]{8}/handoff.md$").match(manifestPath()).hasMatch());
}

TEST_F(MediaHandoffTest, AFileTooBigToDecodeFailsItsEntryAndIsDeleted) {
    QByteArray tooBig = pngBytes();
    // One byte over 12 MiB. The PNG itself is valid, so the size alone makes it fail, and the
    // export still ends with a manifest.
    tooBig.append(QByteArray(12'582'913 - tooBig.size(), '\0'));
    const GlassesTurn turn = handoffTurn({attachment(1)});
    exportAnswering(turn, {readyReply("f1", tooBig)});
    ASSERT_TRUE(exportEnded(turn));
    EXPECT_TRUE(QString::fromUtf8(readFile(manifestPath()))
                    .endsWith("): unavailable (Kiv returned an invalid attachment response.)"));
    EXPECT_FALSE(QFile::exists(transfers() + "/f1"));
}

TEST_F(MediaHandoffTest, AManifestThatCannotBeWrittenLeavesNoStagingFolderAndTheClipboardAlone) {
    const GlassesTurn turn = handoffTurn({attachment(1)});
    media().copyTurnWithImages(turn);
    ASSERT_TRUE(processEventsUntil([&] { return callsOf("fetch-media") == 1; }));
    EXPECT_TRUE(media().mediaExportingTurnIDs->contains(turn.id));
    // A second request for a turn that is still exporting must add neither a staging folder nor a
    // fetch; both counts are checked below.
    media().copyTurnWithImages(turn);
    const QStringList staging = rootEntries();
    // The staging folder exists while the first fetch is still open, which lets the test put an
    // obstacle in it before answering.
    ASSERT_EQ(staging.size(), 1);
    EXPECT_TRUE(staging.first().startsWith(".staging-"));
    // A folder in the manifest's place makes its final rename fail.
    QDir().mkpath(root() + "/" + staging.first() + "/handoff.md");
    answerCall(latestCall("fetch-media"), readyReply("f1", pngBytes()));
    ASSERT_TRUE(exportEnded(turn));
    EXPECT_EQ(callsOf("fetch-media"), 1);
    // The failure clears the whole staging folder, with the obstacle and the image inside it.
    EXPECT_TRUE(rootEntries().isEmpty());
    EXPECT_TRUE(desktop.clipboard.copies.isEmpty());
    EXPECT_TRUE(model().core().error->has_value());
}

TEST_F(MediaHandoffTest, ALinkedRootFailsEveryExportAndIsNeverPruned) {
    QTemporaryDir elsewhere(QStringLiteral("/tmp/kiv-handoff-linked-XXXXXX"));
    QDir().mkpath(elsewhere.path() + "/msg-1-aaaaaaaa");
    // Only the parent folder is made, because the link itself must take the root's name.
    QDir().mkpath(installation.homeFolder + "/Library/Caches/com.orrin.KivControl");
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(root()).constData()), 0);
    // A time of 0 makes the bundle far older than a day, so pruning through the link would delete
    // it.
    const timespec old[2] = {{0, 0}, {0, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(elsewhere.path() + "/msg-1-aaaaaaaa").constData(), old, 0);

    EXPECT_EQ(MediaHandoffExport::pruneMediaHandoffs(installation.homeFolder, clock.now()),
              "Kiv returned an invalid attachment response.");
    const GlassesTurn turn = handoffTurn({attachment(1)});
    media().copyTurnWithImages(turn);
    // The root is checked before any fetch, so the error is there without processing events.
    EXPECT_EQ(model().core().error.get(), "Kiv returned an invalid attachment response.");
    EXPECT_EQ(callsOf("fetch-media"), 0);
    EXPECT_TRUE(QDir(elsewhere.path() + "/msg-1-aaaaaaaa").exists());
}

TEST_F(MediaHandoffTest, TheLaunchPrunesBundlesOlderThanADayAndKeepsOneExactlyADayOld) {
    QDir().mkpath(root() + "/msg-1-aaaaaaaa");
    QDir().mkpath(root() + "/msg-2-bbbbbbbb");
    // A day is 86,400 seconds. One folder is a second older than the cutoff and the other lies
    // exactly on it, so the age must exceed a day before a bundle goes.
    const qint64 cutoff = clock.now().toSecsSinceEpoch() - 86'400;
    const timespec older[2] = {{time_t(cutoff - 1), 0}, {time_t(cutoff - 1), 0}};
    const timespec exact[2] = {{time_t(cutoff), 0}, {time_t(cutoff), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(root() + "/msg-1-aaaaaaaa").constData(), older, 0);
    ::utimensat(AT_FDCWD, QFile::encodeName(root() + "/msg-2-bbbbbbbb").constData(), exact, 0);
    // The model is created only now, since the folders need their old times before the launch
    // prunes.
    model(true);
    EXPECT_EQ(rootEntries(), QStringList({"msg-2-bbbbbbbb"}));
}

TEST_F(MediaHandoffTest, ATurnWithoutAttachmentsExportsNothing) {
    media().copyTurnWithImages(handoffTurn({}));
    EXPECT_TRUE(media().mediaExportingTurnIDs->isEmpty());
    EXPECT_FALSE(model().core().notice->has_value());
    // The absent root shows that the export stopped before it prepared a staging folder.
    EXPECT_FALSE(QDir(root()).exists());
}
