/*
 * Checks the storage of pet art: one still sprite, a strip per pose, an optional cinematic strip,
 * and a JSON state file that maps poses to files and frame counts. Each test works in its own
 * support folder, installs or writes files there, and reads back through the store or straight
 * from disk. The state file and the strips have to agree, so many checks look at both after an
 * install. Failures are staged through a scripted file manager handed to the store in place of the
 * shared one.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "pet_sprites/pet_sprite_store.h"
#include "pet_store_support.h"

namespace {

using P = PetSpritePose;
namespace Store = PetSpriteStore;

// An empty string means the action did not throw. Only PetFileError is caught, so another
// exception type escapes and fails the test instead of passing for an expected message.
QString installErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const PetFileError& error) {
        return error.description();
    }
    return QString();
}

// Writes the bytes as given, so a test can store broken JSON or values that saveStateMap would not
// produce.
void writeState(const PetSupportFolder& support, const char* json) {
    PetSupportFolder::writeBytes(support.file(Store::stateFileName), QByteArray(json));
}

TEST(PetSpriteStoreFolder, supportDirectoryAndNames) {
    EXPECT_EQ(Store::supportDirectory(QStringLiteral("/tmp/h")),
              QStringLiteral("/tmp/h/Library/Application Support/Kiv Control"));
    // Asking for the directory only builds a path; nothing may be created on disk by the question.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/h/Library")));
    EXPECT_EQ(Store::poseFileName(P::working), QStringLiteral("session-pet-working.png"));
    // The part after the last dot decides, in either case: "x.png.txt" is refused, and the dot in
    // the folder name "a.b" does not matter.
    const std::pair<const char*, bool> names[] = {{"x.JPG", true},    {"x.webp", true}, {"x.heic", false},
                                                  {"x", false},       {"x.png.txt", false}, {"a.b/x.tif", true}};
    for (const auto& [name, allowed] : names) {
        EXPECT_EQ(Store::isAllowedImage(QString::fromLatin1(name)), allowed) << name;
    }
}

TEST(PetSpriteStoreStill, checksTypeSizeAndDecodingInOrder) {
    PetSupportFolder support;
    const QString folder = support.root.path();
    PetSupportFolder::writeBytes(folder + "/zero.png", {});
    PetSupportFolder::writeBytes(folder + "/x.heic", "data");
    PetSupportFolder::writeBytes(folder + "/text.png", "not an image");
    savePetImage(petTestStrip(1), folder + "/figure.png");
    QByteArray exact = PetSupportFolder::readBytes(folder + "/figure.png");
    // Zero bytes after the end of a PNG do not stop it from decoding, so padding gives a valid
    // image of exactly the maximum size. One byte more, in over.png, must then fail for its size
    // alone.
    exact.append(QByteArray(Store::maxBytes - exact.size(), '\0'));
    PetSupportFolder::writeBytes(folder + "/exact.png", exact);
    PetSupportFolder::writeBytes(folder + "/over.png", exact + "x");
    const std::pair<const char*, QString> cases[] = {
        {"zero.png", "That file is empty."},
        {"x.heic", "Choose a PNG, GIF, or JPEG of the figure."},
        {"text.png", "Choose a PNG, GIF, or JPEG of the figure."},
        {"exact.png", ""},
        {"over.png", "Sprite must be 8 MB or smaller."},
        {"figure.png", ""},
    };
    for (const auto& [name, text] : cases) {
        // The name is captured through an initialiser because C++17 does not let a lambda capture
        // a structured binding directly.
        EXPECT_EQ(installErrorText([&, &name = name] { Store::assertInstallable(folder + "/" + name); }), text) << name;
    }
    // Only the presence of a message is checked for a missing file, not its wording.
    EXPECT_FALSE(installErrorText([&] { Store::assertInstallable(folder + "/missing.png"); }).isEmpty());
}

TEST(PetSpriteStoreStill, installReplacesAndNeverLeavesAnUndecodableSprite) {
    PetSupportFolder support;
    const QString folder = support.root.path();
    savePetImage(petTestStrip(1), folder + "/Figure.PNG");
    savePetImage(petTestStrip(1), folder + "/next.webp", "WEBP");
    PetSupportFolder::writeBytes(folder + "/text.png", "not an image");

    // The extension is stored in lower case. The second install has another extension and so
    // another path, which means the old PNG must be removed explicitly; otherwise two sprites
    // would lie side by side and the lookup order would choose between them.
    EXPECT_EQ(Store::install(folder + "/Figure.PNG", support.path()), support.file("session-pet-sprite.png"));
    EXPECT_EQ(Store::install(folder + "/next.webp", support.path()), support.file("session-pet-sprite.webp"));
    // The first three entries do not belong to the sprite and must survive every install and
    // removal.
    EXPECT_EQ(support.entries(), (QStringList{"bin", "runtime", "session-list-cache.json", "session-pet-sprite.webp"}));

    EXPECT_EQ(installErrorText([&] { Store::install(folder + "/text.png", support.path()); }),
              "Choose a PNG, GIF, or JPEG of the figure.");
    // The failed install removed only its own temporary copy: the previous sprite stays.
    EXPECT_EQ(support.entries(), (QStringList{"bin", "runtime", "session-list-cache.json", "session-pet-sprite.webp"}));

    PetScriptedFiles failing;
    // Makes the first copy fail. The old sprite is still found afterwards, so it must not be
    // removed before the new file has arrived.
    failing.failCopyNumber = 1;
    EXPECT_EQ(installErrorText([&] { Store::install(folder + "/Figure.PNG", support.path(), failing); }),
              "The disk is full.");
    EXPECT_EQ(Store::existingSpriteURL(support.path()), support.file("session-pet-sprite.webp"));
}

TEST(PetSpriteStoreStill, lookupsFollowTheFixedOrderAndRemoveIsQuiet) {
    PetSupportFolder support;
    PetSupportFolder::writeBytes(support.file("session-pet-sprite.webp"), "w");
    PetSupportFolder::writeBytes(support.file("session-pet-sprite.gif"), "g");
    // Both files exist, and the gif is chosen although the webp was written first. Remove then
    // clears both, and a folder that does not exist is no error.
    EXPECT_EQ(Store::existingSpriteURL(support.path()), support.file("session-pet-sprite.gif"));
    EXPECT_EQ(Store::existingPoseURL(P::idle, support.path()), std::nullopt);
    Store::remove(support.path());
    EXPECT_EQ(Store::existingSpriteURL(support.path()), std::nullopt);
    Store::remove(support.root.path() + "/nowhere");
    EXPECT_EQ(support.entries(), (QStringList{"bin", "runtime", "session-list-cache.json"}));
}

TEST(PetSpriteStoreStill, aFolderUnderASpriteOrCinematicNameIsLeftInPlaceAndLogged) {
    PetSupportFolder support;
    const QStringList folders = {QStringLiteral("session-pet-sprite.png"), Store::cinematicFileName};
    for (const QString& name : folders) {
        QDir().mkpath(support.file(name));
        // A file inside makes any deletion of the folder visible, since the test looks for this
        // file and not just for the folder.
        PetSupportFolder::writeBytes(support.file(name) + "/inside.txt", "keep");
    }
    PetRecordingLog log;
    PetFileManager files(log);
    Store::remove(support.path(), files);
    savePetImage(petTestStrip(2), support.root.path() + "/strip.png");
    // Duel is a group scene and the fifth argument asks to retire the cinematic strip, so this
    // install reaches the folder that has the cinematic name. The earlier remove call reaches the
    // one with the sprite name, which fixes the order of the two log lines.
    Store::installPose(P::duel, support.root.path() + "/strip.png", 2, support.path(), true, files);
    QStringList expected;
    for (const QString& name : folders) {
        EXPECT_TRUE(QFileInfo::exists(support.file(name) + "/inside.txt")) << name.toStdString();
        expected.append(QStringLiteral("KivControl pet art cleanup left a folder in place: ") + support.file(name));
    }
    // Only the folders are named: the missing files the same clean-ups looked for are not.
    EXPECT_EQ(log.lines, expected);
    // Called directly, the same refusal is an error for the caller; the clean-ups above turn it
    // into a log line and carry on.
    EXPECT_EQ(installErrorText([&] { PetFileManager::shared().removeItem(support.file(Store::cinematicFileName)); }),
              QStringLiteral("“%1” is a folder, not a file; it was left in place.").arg(Store::cinematicFileName));
}

TEST(PetSpriteStoreStill, preparedArtIsStoredOnlyWithinWhatTheLoaderReads) {
    // The limit is inclusive: exactly maxBytes passes and one byte more is refused. The content
    // does not matter, only the length.
    EXPECT_EQ(installErrorText([] { Store::checkStorableSize(QByteArray(Store::maxBytes, 'x')); }), QString());
    EXPECT_EQ(installErrorText([] { Store::checkStorableSize(QByteArray(Store::maxBytes + 1, 'x')); }),
              QStringLiteral("The prepared strip would be larger than 8 MB. Use fewer frames or a smaller image."));
    // What the store writes at the cap, the loader reads back.
    PetSupportFolder support;
    QDir().mkpath(support.path());
    PetSupportFolder::writeBytes(support.file("at-cap.png"), QByteArray(Store::maxBytes, 'x'));
    EXPECT_TRUE(PetFileManager::shared().readFile(support.file("at-cap.png"), Store::maxBytes));
}

TEST(PetSpriteStoreStateMap, readsEntriesWithTheirDefaults) {
    PetSupportFolder support;
    // Counts are cut to whole numbers and held between 1 and 64, and true counts as 1. Text is no
    // number, so idle's default of 6 applies; waiting's default, further down, is 8.
    const std::pair<const char*, int> frames[] = {{"100", 64}, {"0", 1}, {"7.9", 7}, {"\"six\"", 6}, {"true", 1}};
    for (const auto& [value, expected] : frames) {
        writeState(support, QByteArray(R"({"poses":{"idle":{"file":"a.png","frames":)") + value + "}}}");
        EXPECT_EQ(Store::loadStateMap(support.path()).value(P::idle), (PetStateEntry{"a.png", expected})) << value;
    }
    // A missing or empty file name is replaced by the pose's standard one. An unknown pose, or an
    // entry that is not an object, is dropped without spoiling the others.
    writeState(support, R"({"poses":{"idle":{"frames":3},"waiting":{"file":""},"bogus":{"file":"b.png"},"done":7}})");
    const PetStateMap map = Store::loadStateMap(support.path());
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(P::idle), (PetStateEntry{"session-pet-idle.png", 3}));
    EXPECT_EQ(map.value(P::waiting), (PetStateEntry{"session-pet-waiting.png", 8}));
}

TEST(PetSpriteStoreStateMap, emptyPosesBeatsTheScanButBrokenFilesFallBackToIt) {
    PetSupportFolder support;
    savePetImage(petTestStrip(8, 100, 100), support.file("session-pet-working.png"));
    // The strips on disk test the count guessed from an image's shape: 150 by 100 and 160 by 100
    // are taken as one frame each, not cut up.
    QImage idle(150, 100, QImage::Format_RGBA8888_Premultiplied);
    idle.fill(Qt::red);
    savePetImage(idle, support.file("session-pet-idle.png"));
    QImage patrol(160, 100, QImage::Format_RGBA8888_Premultiplied);
    patrol.fill(Qt::red);
    savePetImage(patrol, support.file("session-pet-patrol.png"));
    // An empty poses object is a valid answer, "no poses", and must win over the strips lying in
    // the folder.
    writeState(support, R"({"poses":{}})");
    EXPECT_TRUE(Store::loadStateMap(support.path()).isEmpty());
    // Each of these lacks a poses object that can be read, so the folder is scanned instead. An
    // array under poses is as unusable as no JSON at all.
    for (const char* broken : {"not json", "[1]", R"({"poses":[]})", R"({"other":{}})"}) {
        writeState(support, broken);
        const PetStateMap scanned = Store::loadStateMap(support.path());
        EXPECT_EQ(scanned.value(P::working), (PetStateEntry{"session-pet-working.png", 8})) << broken;
        EXPECT_EQ(scanned.value(P::idle), (PetStateEntry{"session-pet-idle.png", 1})) << broken;
        EXPECT_EQ(scanned.value(P::patrol), (PetStateEntry{"session-pet-patrol.png", 1})) << broken;
        EXPECT_EQ(scanned.size(), 3);
    }
}

TEST(PetSpriteStoreStateMap, intervalsAndScalesAreBoundedOnReading) {
    PetSupportFolder support;
    writeState(support, R"({"poses":{
        "idle":{"renderScale":5,"interval":0.2},"waiting":{"renderScale":0.1,"interval":0},
        "working":{"renderScale":0,"interval":-1},"done":{"renderScale":"big","interval":"slow"}}})");
    // Scales are pulled into 0.5 to 3.0, so 5 becomes 3.0 and even 0 becomes 0.5. Intervals are
    // not pulled up: zero and negative ones are left out, as is text for either value.
    EXPECT_EQ(Store::loadRenderScales(support.path()),
              (PetPoseDoubles{{P::idle, 3.0}, {P::waiting, 0.5}, {P::working, 0.5}}));
    EXPECT_EQ(Store::loadFrameIntervals(support.path()), (PetPoseDoubles{{P::idle, 0.2}}));
    writeState(support, "nonsense");
    EXPECT_TRUE(Store::loadFrameIntervals(support.path()).isEmpty());
}

TEST(PetSpriteStoreStateMap, writingKeepsStoredValuesOfMappedPosesOnly) {
    PetSupportFolder support;
    // Holds one case of each kind: idle is in the new map and keeps its interval, duel is a known
    // pose missing from the map, mystery is no pose at all, and extra is a foreign member at the
    // top level.
    writeState(support, R"({"extra":1,"poses":{"idle":{"file":"i.png","frames":6,"interval":0.3},
        "duel":{"file":"d.png","frames":10,"interval":0.11,"renderScale":1.5},"mystery":{"file":"m.png"}}})");
    Store::saveStateMap({{P::idle, {"i.png", 6}}, {P::working, {"w.png", 8}}}, {{P::working, 0.1}}, {}, {},
                        {{P::working, 9.0}}, support.path());
    const QByteArray written = PetSupportFolder::readBytes(support.file(Store::stateFileName));
    const QJsonObject root = QJsonDocument::fromJson(written).object();
    // The file is rebuilt from the new map, so the foreign member, duel and mystery are gone.
    // Idle's stored 0.3 survives because the call gives no new interval for it.
    EXPECT_EQ(root.keys(), QStringList{"poses"});
    const QJsonObject poses = root.value("poses").toObject();
    EXPECT_EQ(poses.keys(), (QStringList{"idle", "working"}));
    EXPECT_EQ(poses.value("idle").toObject().value("interval").toDouble(), 0.3);
    // The scale is saved as passed in; the upper bound of 3.0 applies when loadRenderScales reads
    // it.
    EXPECT_EQ(poses.value("working").toObject().value("renderScale").toDouble(), 9.0);
    EXPECT_TRUE(written.contains("\n    \"poses\": {"));  // pretty-printed
    EXPECT_LT(written.indexOf("\"file\""), written.indexOf("\"frames\""));
}

TEST(PetSpriteStoreStateMap, restPosesCinematicCountAndSetFrames) {
    const PetStateMap same = {{P::patrol, {"p.png", 8}}, {P::idle, {"r.png", 6}}, {P::waiting, {"r.png", 6}}};
    // Idle and waiting share one file, so only the first is offered as a rest pose. Below, a
    // single-frame idle is passed over for waiting, an idle that uses patrol's own file is left
    // out, and asking for idle itself gives nothing.
    EXPECT_EQ(Store::restPoses(P::patrol, same), QList<P>{P::idle});
    const PetStateMap single = {{P::idle, {"i.png", 1}}, {P::waiting, {"w.png", 6}}};
    EXPECT_EQ(Store::restPoses(P::patrol, single), QList<P>{P::waiting});
    const PetStateMap patrolTwin = {{P::patrol, {"p.png", 8}}, {P::idle, {"p.png", 8}}};
    EXPECT_TRUE(Store::restPoses(P::patrol, patrolTwin).isEmpty());
    EXPECT_TRUE(Store::restPoses(P::idle, same).isEmpty());

    PetSupportFolder support;
    // This reader is stricter than the one for the state map: 12.5 is refused where 7.9 was cut to
    // 7, and 0 gives no count instead of 1. A whole number above the limit is still lowered to 64.
    const std::pair<const char*, std::optional<int>> metas[] = {
        {R"({"frames":0})", std::nullopt}, {R"({"frames":12.5})", std::nullopt}, {R"({"frames":"4"})", std::nullopt},
        {R"({"frames":80})", 64},          {R"({"frames":12.0})", 12},           {"[]", std::nullopt}};
    for (const auto& [json, expected] : metas) {
        PetSupportFolder::writeBytes(support.file(Store::cinematicMetaFileName), json);
        EXPECT_EQ(Store::cinematicFrameCount(support.path()), expected) << json;
    }
    QFile::remove(support.file(Store::cinematicMetaFileName));
    EXPECT_EQ(Store::cinematicFrameCount(support.path()), std::nullopt);

    // Without art for the pose, setting a count must not create a state file. Once a strip exists,
    // the count is recorded, with 99 lowered to 64.
    Store::setFrames(P::idle, 4, support.path());
    EXPECT_FALSE(QFileInfo::exists(support.file(Store::stateFileName)));
    savePetImage(petTestStrip(8), support.file("session-pet-idle.png"));
    Store::setFrames(P::idle, 99, support.path());
    EXPECT_EQ(Store::loadStateMap(support.path()).value(P::idle), (PetStateEntry{"session-pet-idle.png", 64}));
}

TEST(PetSpriteStorePoses, installPoseRecordsWhatPreparationKept) {
    PetSupportFolder support;
    // Eight frames of which three hold only a grey caption: five are kept.
    QImage strip = petTestStrip(8, 60, 60);
    for (int frame : {1, 4, 6}) {
        for (int y = 0; y < 60; ++y) {
            for (int x = frame * 60; x < frame * 60 + 60; ++x) {
                // Leaves a thin grey band, 4 rows high and 39 pixels wide, on a transparent frame,
                // so these frames are not blank but hold no figure.
                strip.setPixelColor(x, y, y > 45 && y < 50 && x % 60 > 10 && x % 60 < 50 ? QColor(90, 90, 90)
                                                                                        : QColor(Qt::transparent));
            }
        }
    }
    savePetImage(strip, support.root.path() + "/strip.png");
    const QString written = Store::installPose(P::working, support.root.path() + "/strip.png", 8, support.path());
    EXPECT_EQ(written, support.file("session-pet-working.png"));
    // The map records 5, not the 8 passed in; otherwise playback would cut the stored strip in the
    // wrong places.
    EXPECT_EQ(Store::loadStateMap(support.path()).value(P::working), (PetStateEntry{"session-pet-working.png", 5}));
}

TEST(PetSpriteStorePoses, cinematicFilesRetireOnlyForGroupScenesWhenAsked) {
    struct RetireCase {
        P pose;
        bool retire;
        bool kept;
    };
    // Both conditions are needed: the pose must be a group scene and the caller must ask. A fresh
    // folder for each row keeps one row's removal from affecting the next, and the strip and its
    // metadata must go or stay together.
    for (const RetireCase& row : {RetireCase{P::duel, true, false}, RetireCase{P::idle, true, true},
                                  RetireCase{P::duel, false, true}}) {
        PetSupportFolder support;
        PetSupportFolder::writeBytes(support.file(Store::cinematicFileName), "c");
        PetSupportFolder::writeBytes(support.file(Store::cinematicMetaFileName), R"({"frames":4})");
        savePetImage(petTestStrip(2), support.root.path() + "/strip.png");
        Store::installPose(row.pose, support.root.path() + "/strip.png", 2, support.path(), row.retire);
        EXPECT_EQ(QFileInfo::exists(support.file(Store::cinematicFileName)), row.kept);
        EXPECT_EQ(QFileInfo::exists(support.file(Store::cinematicMetaFileName)), row.kept);
    }
}

TEST(PetSpriteStorePoses, paperArtIsKnockedOutBeforeSlicing) {
    PetSupportFolder support;
    QImage paper(200, 80, QImage::Format_RGBA8888_Premultiplied);
    paper.fill(Qt::white);
    for (int frame = 0; frame < 2; ++frame) {
        for (int y = 20; y < 60; ++y) {
            for (int x = frame * 100 + 30; x < frame * 100 + 70; ++x) {
                // Draws a 40 by 40 box with a black outline one pixel wide in each 100-pixel
                // frame. The white inside is closed off from the white paper around it.
                paper.setPixelColor(x, y, x % 100 == 30 || x % 100 == 69 || y == 20 || y == 59 ? QColor(Qt::black)
                                                                                               : QColor(Qt::white));
            }
        }
    }
    savePetImage(paper, support.root.path() + "/paper.png");
    Store::installPose(P::idle, support.root.path() + "/paper.png", 2, support.path());
    const QImage installed(support.file("session-pet-idle.png"));
    ASSERT_FALSE(installed.isNull());
    // The corner was white paper before the install, so an alpha of 0 here shows that the
    // background was removed.
    EXPECT_EQ(qAlpha(installed.pixel(0, 0)), 0);
    EXPECT_EQ(Store::loadStateMap(support.path()).value(P::idle).frames, 2);
}

TEST(PetSpriteStorePoses, aFailedWriteKeepsTheOldStripAndMapTogether) {
    // Covers a failure at either of the two writes an install makes, the strip and the state file.
    // Whichever one fails, neither file may show the new art.
    for (const QString& failing : {QStringLiteral("session-pet-idle.png"), QStringLiteral("session-pet-states.json")}) {
        PetSupportFolder support;
        savePetImage(petTestStrip(2), support.root.path() + "/old.png");
        // The new strip differs in frame count and content from the old one, so a half-finished
        // install would show up in the byte comparisons below.
        savePetImage(petTestStrip(3, 40, 40, 50), support.root.path() + "/new.png");
        Store::installPose(P::idle, support.root.path() + "/old.png", 2, support.path());
        const QByteArray oldStrip = PetSupportFolder::readBytes(support.file("session-pet-idle.png"));
        const QByteArray oldMap = PetSupportFolder::readBytes(support.file(Store::stateFileName));
        PetScriptedFiles files;
        files.failWriteName = failing;
        EXPECT_EQ(installErrorText([&] {
                      Store::installPose(P::idle, support.root.path() + "/new.png", 3, support.path(), true, files);
                  }),
                  "The disk is full.");
        EXPECT_EQ(PetSupportFolder::readBytes(support.file("session-pet-idle.png")), oldStrip) << failing.toStdString();
        EXPECT_EQ(PetSupportFolder::readBytes(support.file(Store::stateFileName)), oldMap);
        // The exact listing also proves that no temporary or backup file is left behind after the
        // failure.
        EXPECT_EQ(support.entries(), (QStringList{"bin", "runtime", "session-list-cache.json", "session-pet-idle.png",
                                                  "session-pet-states.json"}));
    }
}

}  // namespace
