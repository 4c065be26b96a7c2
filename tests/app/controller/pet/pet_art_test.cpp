/*
 * Installs, replaces, refuses and resets the pet's art on real files in a temporary home, and
 * checks what is left on disk, on screen and in the notices. An install prepares its files in a
 * staging folder and then moves the character into the support folder, so tests of failures look
 * for three things: the old art in place, the old picture still shown and no staging folder left.
 * Scripted file access can make a chosen copy fail and records which files are read. Most tests
 * begin by installing an old character so that there is something to lose.
 */
#include <QDir>
#include <QRandomGenerator>

#include "app/pet_sprites/pet_store_support.h"
#include "app/controller/controller_fixture.h"
#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_strip.h"

namespace {

// The model's pet art in a support folder under the fixture's home, with the staging folders of
// installs made under a temporary folder of the test's own, so that a leftover one shows.
class PetArtTest : public ControllerFixture {
protected:
    // TMPDIR belongs to the whole process. Its old value is saved in the initializer, before the
    // body changes it, and put back by the destructor so that later tests do not stage their
    // installs here.
    PetArtTest() : savedTemp_(qgetenv("TMPDIR")) {
        QDir().mkpath(tempFolder());
        qputenv("TMPDIR", tempFolder().toUtf8());
    }
    ~PetArtTest() override { qputenv("TMPDIR", savedTemp_); }

    // Each access points the state at the scripted files and the test's bundle folder. A test that
    // wants the model's own file access must go through model().pet() and avoid this method and
    // the helpers built on it.
    PetState& pet() {
        PetState& state = model().pet();
        state.petArtFiles = &files;
        state.petArtBundle = PetResourceBundle{bundleFolder()};
        return state;
    }
    QString tempFolder() const { return folder_.filePath(QStringLiteral("tmp")); }
    QString bundleFolder() const { return folder_.filePath(QStringLiteral("bundle")); }
    // Goes through pet(), so asking for the folder also puts the scripted files in place.
    QString support() { return pet().art.petSupportFolder(); }
    QString supportFile(const QString& name) { return petFilePath(support(), name); }
    // Hidden entries are listed too, so a leftover cannot escape notice by its name. An empty list
    // means that the install cleaned up after itself.
    QStringList stagingFolders() const {
        return QDir(tempFolder()).entryList({QStringLiteral("kiv-pet-pack-*")}, QDir::AllEntries | QDir::Hidden);
    }
    // Different shades give pictures with different content, which lets a test tell the old art
    // from the new.
    QString imageFile(const QString& name, int frames, int shade = 0) {
        const QString path = folder_.filePath(QStringLiteral("art/") + name);
        savePetImage(petTestStrip(frames, 40, 40, shade), path);
        return path;
    }
    // A single pose's strip is cut into the pose's default number of frames.
    static qsizetype oldIdleFrames() { return PetSpritePoses::defaultFrameCount(PetSpritePose::idle); }
    // The old character: a still image and an idle strip.
    void installOldCharacter() {
        // The still image has to go first: installing one replaces the whole character and would
        // delete an idle strip installed before it.
        pet().art.installPetSprite(imageFile(QStringLiteral("old.png"), 1, 20));
        pet().art.installPetSprite(imageFile(QStringLiteral("old-idle.png"), 2), PetSpritePose::idle);
        ASSERT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
        ASSERT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-idle.png"))));
    }

    // Counts copies, fails the one whose number is set in failCopyNumber and lists the paths read.
    PetScriptedFiles files;

private:
    QByteArray savedTemp_;
};

TEST_F(PetArtTest, AStillImageBecomesTheWholeCharacterAndAPoseStripJoinsIt) {
    installOldCharacter();
    EXPECT_TRUE(pet().petCustomSprite.get().has_value());
    EXPECT_EQ(pet().petSpriteKit.get().exactFrames(PetSpritePose::idle).size(), oldIdleFrames());

    // A still image stands for the whole character, so the old idle strip goes from the disk and
    // from the kit, and the new picture becomes the fallback for poses without frames.
    pet().art.installPetSprite(imageFile(QStringLiteral("new.gif.png"), 1, 60));
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-idle.png"))));
    EXPECT_TRUE(pet().petSpriteKit.get().exactFrames(PetSpritePose::idle).isEmpty());
    EXPECT_TRUE(pet().petSpriteKit.get().fallback().has_value());
    EXPECT_TRUE(stagingFolders().isEmpty());
    EXPECT_FALSE(model().core().error.get().has_value());
}

// Only the poses shown are decoded: the sizes the pet takes, which fit every pose, come from the
// strips' headers, and a pose's frames are read once, the first time they are asked for, cut as
// decoding every strip at once cut them.
TEST_F(PetArtTest, APoseIsDecodedTheFirstTimeItsFramesAreAskedForAndItsSizeComesFromItsHeader) {
    using P = PetSpritePose;
    // One square, one wide and one tall frame, so a size that has to fit every pose depends on
    // more than one header.
    const QList<std::pair<P, QSize>> strips{{P::idle, {40, 40}}, {P::working, {56, 40}}, {P::error, {30, 60}}};
    for (const auto& [pose, frame] : strips) {
        const int frames = PetSpritePoses::defaultFrameCount(pose);
        const QString path = folder_.filePath(QStringLiteral("art/") + PetSpritePoses::rawValue(pose) + QStringLiteral(".png"));
        savePetImage(petTestStrip(frames, frame.width(), frame.height()), path);
        pet().art.installPetSprite(path, pose);
    }
    // Only PNG reads count; reading the state map beside the strips is allowed.
    const auto imagesRead = [this] {
        QStringList names;
        for (const QString& path : files.reads.filter(QStringLiteral(".png"))) names << QFileInfo(path).fileName();
        return names;
    };
    // Clears what the installs above have read, so that the list starts with the kit's own reads.
    files.reads.clear();
    const PetSpriteKit kit = pet().petSpriteKit.get();
    // Both sizes are taken before any frame is asked for and kept, to be compared below with those
    // of a fully decoded kit.
    const QSizeF viewport = kit.viewportSize(P::working, 64, 1.5);
    const double fitted = kit.fittedViewportScale(2, 64, QSizeF(300, 200), QSizeF(20, 10));
    ASSERT_TRUE(kit.hasAnyCustom());
    EXPECT_EQ(imagesRead(), QStringList()) << "no strip is decoded for the sizes";

    const QList<QImage> working = kit.frames(P::working);
    EXPECT_EQ(imagesRead(), QStringList{QStringLiteral("session-pet-working.png")});
    // Decoded through the same scripted files, so this read is recorded as well and makes up the
    // second of the two counted below.
    const std::optional<QImage> strip = PetSpriteStore::decodeImageFile(supportFile(QStringLiteral("session-pet-working.png")), files);
    ASSERT_TRUE(strip);
    EXPECT_EQ(working, PetSpriteStrip::slice(*strip, PetSpritePoses::defaultFrameCount(P::working)));
    EXPECT_FALSE(kit.isDecoded(P::idle));
    kit.frames(P::working);
    // The state's kit and the local copy share their decoded frames: asking either one again reads
    // nothing more.
    pet().petSpriteKit.get().frames(P::working);
    EXPECT_EQ(imagesRead().count(QStringLiteral("session-pet-working.png")), 2) << "read once, and once above";

    // The same sizes as a character whose every pose is decoded.
    QMap<P, QList<QImage>> decoded;
    // Asking for the exact frames decodes the remaining strips, which gives the comparison kit
    // real pictures for all three poses.
    for (const auto& [pose, frame] : strips) decoded.insert(pose, kit.exactFrames(pose));
    const PetSpriteKit whole(std::nullopt, decoded);
    EXPECT_EQ(viewport, whole.viewportSize(P::working, 64, 1.5));
    EXPECT_EQ(fitted, whole.fittedViewportScale(2, 64, QSizeF(300, 200), QSizeF(20, 10)));
    for (const P pose : PetSpritePoses::allCases()) {
        EXPECT_EQ(kit.aspect(pose), whole.aspect(pose)) << PetSpritePoses::rawValue(pose).toStdString();
        EXPECT_EQ(kit.frames(pose).size(), whole.frames(pose).size()) << PetSpritePoses::rawValue(pose).toStdString();
    }
}

TEST_F(PetArtTest, AFailedStillImageCopyKeepsTheOldArt) {
    installOldCharacter();
    // Bytes and picture are taken before the attempt, since afterwards a half-finished replacement
    // could no longer be told from the original.
    const QByteArray oldStill = PetSupportFolder::readBytes(supportFile(QStringLiteral("session-pet-sprite.png")));
    const std::optional<QImage> shown = pet().petCustomSprite.get();

    // Copies made by the setup are already counted, so adding one makes the very next copy fail,
    // the first of the new install.
    files.failCopyNumber = files.copies + 1;
    pet().art.installPetSprite(imageFile(QStringLiteral("new.png"), 1, 60));

    EXPECT_EQ(model().core().error.get(), QStringLiteral("The disk is full."));
    EXPECT_EQ(pet().petNotice.get(), QStringLiteral("The disk is full."));
    EXPECT_EQ(PetSupportFolder::readBytes(supportFile(QStringLiteral("session-pet-sprite.png"))), oldStill);
    // The idle strip surviving shows that old art is not deleted before the new art has been
    // copied.
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-idle.png"))));
    EXPECT_EQ(pet().petCustomSprite.get(), shown);
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(PetArtTest, AStillImageOverEightMegabytesIsRefusedAndNothingIsDeleted) {
    installOldCharacter();
    const QString big = folder_.filePath(QStringLiteral("art/big.png"));
    // The content is no image at all, yet the message is about size, so the size is checked before
    // any decoding is tried.
    PetSupportFolder::writeBytes(big, QByteArray(9 * 1024 * 1024, 'x'));

    pet().art.installPetSprite(big);

    EXPECT_EQ(model().core().error.get(), QStringLiteral("Sprite must be 8 MB or smaller."));
    EXPECT_EQ(pet().petNotice.get(), QStringLiteral("Sprite must be 8 MB or smaller."));
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-idle.png"))));
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// Figures of random colour, each on its own stretch of transparency: a lossy WebP holds 64 of them
// in about 2 MB, while the lossless strip the store prepares from them needs about 10 MB. Each
// figure is short enough that, padded to the strip's floor line, its frame is not scaled down.
void saveNoisyStrip(const QString& path, int frames) {
    // 64 frames of 250 make a strip 16000 pixels wide, which stays under WebP's limit of 16383
    // pixels a side.
    const int frameWidth = 250;
    const int height = 256;
    QImage image(frames * frameWidth, height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    // A fixed seed gives the same strip, and so the same file sizes, on each run.
    QRandomGenerator random(7);
    // Rows 28 to 227 and 230 columns a frame give 64 x 230 x 200 = 2944000 random pixels. At three
    // bytes each that is 8832000 bytes that lossless packing cannot shrink, more than the 8388608
    // of an 8 MB cap.
    for (int y = 28; y < 228; ++y) {
        uchar* line = image.scanLine(y);
        for (int frame = 0; frame < frames; ++frame) {
            for (int x = frame * frameWidth + 10; x < (frame + 1) * frameWidth - 10; ++x) {
                const quint32 colour = random.generate();
                // RGBA8888 fixes the byte order as red, green, blue, alpha on any machine, so
                // single bytes can be written here. The alpha is full, which keeps the noise
                // visible to the encoder.
                line[4 * x] = colour & 0xff;
                line[4 * x + 1] = (colour >> 8) & 0xff;
                line[4 * x + 2] = (colour >> 16) & 0xff;
                line[4 * x + 3] = 0xff;
            }
        }
    }
    QDir().mkpath(QFileInfo(path).path());
    // Quality 50 makes the encoding lossy, which is what lets so much noise fit in a small file.
    // Saving needs Qt's WebP plugin.
    ASSERT_TRUE(image.save(path, "WEBP", 50));
}

TEST_F(PetArtTest, AStripWhosePreparedArtPassesTheCapIsRefusedAndNothingUnreadableIsWritten) {
    installOldCharacter();
    const QByteArray oldIdle = PetSupportFolder::readBytes(supportFile(QStringLiteral("session-pet-idle.png")));
    const QString pack = folder_.filePath(QStringLiteral("pack"));
    const QString source = petFilePath(pack, QStringLiteral("working.webp"));
    saveNoisyStrip(source, 64);
    ASSERT_LE(QFileInfo(source).size(), PetSpriteStore::maxBytes);  // the image itself passes the cap
    // The manifest names the same image and 64 frames, so the pack route prepares the same strip
    // as the single pose route.
    PetSupportFolder::writeBytes(petFilePath(pack, QStringLiteral("manifest.json")),
                                 R"({"poses":{"working":{"file":"working.webp","frames":64}}})");
    const QString refusal =
        QStringLiteral("The prepared strip would be larger than 8 MB. Use fewer frames or a smaller image.");

    // The same image as one pose's strip and as a pack's.
    for (const bool asPack : {false, true}) {
        // Cleared before each round, so the second refusal has to be set by the pack install and
        // cannot be left over from the first.
        model().core().error.set(std::nullopt);
        if (asPack) {
            pet().art.installPetSpritePack(pack);
        } else {
            pet().art.installPetSprite(source, PetSpritePose::working);
        }
        EXPECT_EQ(model().core().error.get(), refusal) << asPack;
        EXPECT_EQ(pet().petNotice.get(), refusal) << asPack;
        EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-working.png")))) << asPack;
        // Covers whatever file the install may have left, under any name and hidden ones too,
        // since a file over the cap would be refused when read back.
        for (const QFileInfo& entry : QDir(support()).entryInfoList(QDir::Files | QDir::Hidden)) {
            EXPECT_LE(entry.size(), PetSpriteStore::maxBytes) << entry.fileName().toStdString();
        }
        EXPECT_EQ(PetSupportFolder::readBytes(supportFile(QStringLiteral("session-pet-idle.png"))), oldIdle);
        EXPECT_EQ(pet().petSpriteKit.get().exactFrames(PetSpritePose::idle).size(), oldIdleFrames());
        EXPECT_TRUE(stagingFolders().isEmpty());
    }
}

// Adds a built-in character to the art tests. A test that skips bundleCharacter stands for a build
// that does not carry the character.
class PetBuiltInCharacterTest : public PetArtTest {
protected:
    // The dereference relies on the store knowing this name; bundledCharacter returns an optional.
    BundledPetCharacter character() const { return *PetSpriteStore::bundledCharacter(QStringLiteral("bundled-character-2")); }
    // Writes a strip and the state map that gives it three frames into the test's bundle folder.
    // The character has no still image, so after a switch the old one must be gone and not
    // overwritten.
    void bundleCharacter() {
        const QString source = petFilePath(bundleFolder(), character().folderName);
        savePetImage(petTestStrip(3, 40, 40, 90), petFilePath(source, QStringLiteral("session-pet-idle.png")));
        PetSupportFolder::writeBytes(petFilePath(source, PetSpriteStore::stateFileName),
                                     R"({"poses":{"idle":{"file":"session-pet-idle.png","frames":3}}})");
    }
};

TEST_F(PetBuiltInCharacterTest, ACharacterReplacesTheInstalledArt) {
    installOldCharacter();
    bundleCharacter();
    pet().art.useBundledCharacter(character());

    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
    EXPECT_FALSE(pet().petCustomSprite.get().has_value());
    EXPECT_EQ(pet().petSpriteKit.get().exactFrames(PetSpritePose::idle).size(), 3);
    // Choosing a character also records the current art generation in the preferences.
    EXPECT_EQ(preferences.storedInteger(PetState::petDefaultArtGenerationKey), PetState::petDefaultArtGeneration);
    EXPECT_FALSE(pet().petNotice.get().has_value());
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(PetBuiltInCharacterTest, AFailedCharacterCopyKeepsTheOldArt) {
    installOldCharacter();
    bundleCharacter();
    const std::optional<QImage> shown = pet().petCustomSprite.get();

    // Fails the first copy of the switch, after the old character's own copies have been counted.
    files.failCopyNumber = files.copies + 1;
    pet().art.useBundledCharacter(character());

    // Here the notice names the character and not the disk, unlike a failed install of the user's
    // own image.
    EXPECT_EQ(pet().petNotice.get(), QStringLiteral("Could not use ") + character().displayName + QStringLiteral("."));
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
    EXPECT_EQ(pet().petSpriteKit.get().exactFrames(PetSpritePose::idle).size(), oldIdleFrames());
    EXPECT_EQ(pet().petCustomSprite.get(), shown);
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(PetBuiltInCharacterTest, ACharacterMissingFromTheBuildLeavesTheArtAlone) {
    installOldCharacter();
    // bundleCharacter has not been called, so the source folder does not exist. The notice gives
    // the display name, while the log gives the folder name a maintainer has to look for.
    pet().art.useBundledCharacter(character());

    EXPECT_EQ(pet().petNotice.get(),
              QStringLiteral("This build does not carry ") + character().displayName + QStringLiteral("."));
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
    EXPECT_TRUE(desktop.log.lines.contains(QStringLiteral("bundled-character install failed: missing: ") +
                                           character().folderName));
}

TEST_F(PetArtTest, APackFailingOnItsThirdItemLeavesTheCharacterAndNoStagingFolder) {
    installOldCharacter();
    const QString pack = folder_.filePath(QStringLiteral("pack"));
    // Two usable images come with one file that is plain text. The pack counts as a whole, so the
    // good ones must not reach the support folder either.
    savePetImage(petTestStrip(4), petFilePath(pack, QStringLiteral("idle.png")));
    savePetImage(petTestStrip(1), petFilePath(pack, QStringLiteral("thinking.png")));
    PetSupportFolder::writeBytes(petFilePath(pack, QStringLiteral("reading.png")), "not an image");
    PetSupportFolder::writeBytes(petFilePath(pack, QStringLiteral("manifest.json")),
                                 R"({"poses":{"idle":{"file":"idle.png","frames":4},)"
                                 R"("thinking":{"file":"thinking.png"},"reading":{"file":"reading.png"}}})");

    pet().art.installPetSpritePack(pack);

    EXPECT_TRUE(model().core().error.get().has_value());
    // The text is not fixed here, only that the error and the pet's own notice say the same.
    EXPECT_EQ(pet().petNotice.get(), model().core().error.get());
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-thinking.png"))));
    EXPECT_EQ(pet().petSpriteKit.get().exactFrames(PetSpritePose::idle).size(), oldIdleFrames());
    EXPECT_TRUE(stagingFolders().isEmpty());

    // Mended, the same pack installs as one character.
    savePetImage(petTestStrip(1), petFilePath(pack, QStringLiteral("reading.png")));
    pet().art.installPetSpritePack(pack);
    // A pack replaces the whole character just as a still image does, so the old still goes; the
    // four idle frames come from the manifest.
    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
    EXPECT_EQ(pet().petSpriteKit.get().exactFrames(PetSpritePose::idle).size(), 4);
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(PetArtTest, FrameCountsAreReadFromTheInstalledStateMap) {
    installOldCharacter();
    // The count is changed without installing the strip again. Waiting has no entry in the map, so
    // it answers with its default, and the live map has to show the new 12 as well.
    pet().art.setPetSpriteFrames(PetSpritePose::idle, 12);
    EXPECT_EQ(pet().art.petSpriteFrameCount(PetSpritePose::idle), 12);
    EXPECT_EQ(pet().art.petSpriteFrameCount(PetSpritePose::waiting), PetSpritePoses::defaultFrameCount(PetSpritePose::waiting));
    EXPECT_EQ(pet().petStateMap.value(PetSpritePose::idle).frames, 12);
}

TEST_F(PetArtTest, AResetLeavesAFolderUnderAnArtNameAndTheAppLogNamesIt) {
    // The model's own files, not the test's scripted ones: they report to the application's log.
    PetState& state = model().pet();
    state.petArtBundle = PetResourceBundle{bundleFolder()};
    // Asks the state itself for the folder, because support() would put the scripted files back
    // in. A folder now sits where the still image belongs.
    const QString folder = petFilePath(state.art.petSupportFolder(), QStringLiteral("session-pet-sprite.png"));
    QDir().mkpath(folder);

    // A reset deletes art files but must not remove a folder and whatever it may hold; it stays
    // and its path goes to the log.
    state.art.resetPetSprite();

    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(desktop.log.lines.contains(QStringLiteral("pet art cleanup left a folder in place: ") + folder))
        << desktop.log.lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PetArtTest, ResetDeletesTheArtAndShowsDroppedSessionsAgain) {
    installOldCharacter();
    // A dismissed session and an opened completions list stand for what the user has changed, and
    // the reset must undo both along with the art.
    pet().petDismissals.set(PetDismissals({{QStringLiteral("s1"), QStringLiteral("stamp")}}));
    pet().petCompletionsExpanded.set(true);

    pet().art.resetPetSprite();

    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-idle.png"))));
    EXPECT_FALSE(pet().petCustomSprite.get().has_value());
    EXPECT_FALSE(pet().petSpriteKit.get().hasAnyCustom());
    EXPECT_EQ(pet().petDismissals.get(), PetDismissals());
    EXPECT_FALSE(pet().petCompletionsExpanded.get());
    // Without a last raw answer to compare with, the next poll has nothing that could make it look
    // unchanged.
    EXPECT_FALSE(pet().poll.lastAuthoritativeRaw().has_value());
}

TEST_F(PetArtTest, ABuildWithoutTheDefaultSpendsTheSeedAndKeepsTheUpgradeForLater) {
    // Nothing has been put into the bundle folder, so there is no default to install. The seeded
    // flag is set all the same, while the art generation stays unset and leaves the upgrade open.
    pet().art.loadPetSprite();
    EXPECT_TRUE(preferences.boolValue(PetState::petDefaultSeededKey));
    EXPECT_FALSE(preferences.storedInteger(PetState::petDefaultArtGenerationKey).has_value());
    EXPECT_FALSE(pet().petSpriteKit.get().hasAnyCustom());
}

}  // namespace

namespace {

TEST_F(PetArtTest, TheDialogsAskForTheRightArtAndACancelChangesNothing) {
    installOldCharacter();
    // The scripted dialogs have no answer yet, which counts as a cancel. Single sprites use the
    // file dialog and a pack the folder dialog, hence two shown and one.
    pet().art.choosePetSprite();
    pet().art.choosePetSprite(PetSpritePose::working);
    pet().art.choosePetSpritePack();
    ASSERT_EQ(desktop.fileDialog.shown.size(), 2);
    EXPECT_EQ(desktop.fileDialog.shown[0].title, QStringLiteral("Session pet sprite"));
    EXPECT_EQ(desktop.fileDialog.shown[1].title, QStringLiteral("Running sprite"));
    EXPECT_EQ(desktop.fileDialog.shown[1].message,
              QStringLiteral("PNG strip for running. Horizontal frames play as a loop."));
    EXPECT_EQ(desktop.fileDialog.shown[1].prompt, QStringLiteral("Use sprite"));
    ASSERT_EQ(desktop.folderDialog.shown.size(), 1);
    EXPECT_EQ(desktop.folderDialog.shown[0].prompt, QStringLiteral("Install pack"));
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-idle.png"))));

    // With an answer set, the same call installs the chosen file. A pose joins the character, so
    // the old still image stays.
    desktop.fileDialog.answer = imageFile(QStringLiteral("working.png"), 1);
    pet().art.choosePetSprite(PetSpritePose::working);
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-working.png"))));
    EXPECT_TRUE(QFileInfo::exists(supportFile(QStringLiteral("session-pet-sprite.png"))));
}

}  // namespace

namespace {

TEST_F(PetArtTest, ACinematicStripWithoutACountIsCutIntoSquareFramesBetweenTwoAndSixtyFour) {
    struct Case {
        int width;
        int height;
        qsizetype frames;
    };
    // The count is width over height: 960 / 160 gives 6. 100 / 160 gives 0 and is raised to 2, and
    // 10000 / 10 gives 1000 and is cut to 64.
    for (const Case& row : {Case{960, 160, 6}, Case{100, 160, 2}, Case{10000, 10, 64}}) {
        QImage strip(row.width, row.height, QImage::Format_RGBA8888);
        strip.fill(Qt::red);
        // The strip is written straight into the support folder with no frame count stored for it,
        // so loading has to work the count out from the picture.
        savePetImage(strip, supportFile(PetSpriteStore::cinematicFileName));
        pet().art.loadPetSprite();
        EXPECT_EQ(pet().petSpriteKit.get().cinematic().size(), row.frames) << row.width << "x" << row.height;
    }
}

TEST_F(PetBuiltInCharacterTest, AThumbnailIsCachedOnceFoundAndLookedForAgainWhileMissing) {
    // Looked for before the character exists, so a miss that was remembered would make the second
    // lookup fail.
    EXPECT_FALSE(pet().art.bundledCharacterThumb(character()).has_value());
    bundleCharacter();
    const std::optional<QImage> thumb = pet().art.bundledCharacterThumb(character());
    ASSERT_TRUE(thumb.has_value());
    // With the files gone, the same picture can only come from the cache.
    QDir(bundleFolder()).removeRecursively();
    EXPECT_EQ(pet().art.bundledCharacterThumb(character()), thumb);
}

}  // namespace
