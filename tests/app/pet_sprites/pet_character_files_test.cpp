/*
 * Checks how pet art is cleared, swapped, installed from a bundle and cut out of state boards,
 * using real files in temporary folders. stageCharacter supplies a complete character, and many
 * results are judged by the list of names in the support folder, to which withHelperEntries adds
 * the entries that are not pet art and have to survive. Disk errors are scripted by copy number,
 * and failureText turns a thrown PetFileError into its message so that it can be compared.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_sprites/pet_state_board.h"
#include "pet_store_support.h"

namespace {

using P = PetSpritePose;
namespace Store = PetSpriteStore;

// A fresh support folder already holds these, and they are not pet art, so they belong in each
// expected list. Keep them sorted, because some tests compare this list with entries() directly.
const QStringList kHelperEntries = {"bin", "runtime", "session-list-cache.json"};

// An action that does not throw gives an empty string, which matches none of the expected
// messages. Exceptions of another type pass through and fail the test.
QString failureText(const std::function<void()>& action) {
    try {
        action();
    } catch (const PetFileError& error) {
        return error.description();
    }
    return QString();
}

// A character of five strips, a cinematic strip, its meta file and a state map in `folder`.
void stageCharacter(const QString& folder) {
    // Eight files result: five strips, the cinematic strip, its meta file and the map. The install
    // test with a failing copy counts on that number.
    const QList<P> poses = {P::idle, P::working, P::duel, P::trio, P::swarm};
    QJsonObject entries;
    for (P pose : poses) {
        savePetImage(petTestStrip(2), folder + "/" + Store::poseFileName(pose));
        entries.insert(PetSpritePoses::rawValue(pose), QJsonObject{{"file", Store::poseFileName(pose)}, {"frames", 2}});
    }
    savePetImage(petTestStrip(4), folder + "/" + Store::cinematicFileName);
    PetSupportFolder::writeBytes(folder + "/" + Store::cinematicMetaFileName, R"({"frames":4})");
    PetSupportFolder::writeBytes(folder + "/" + Store::stateFileName,
                                 QJsonDocument(QJsonObject{{"poses", entries}}).toJson());
}

QStringList withHelperEntries(QStringList names) {
    names += kHelperEntries;
    names.sort();
    return names;
}

TEST(PetCharacterClear, removeAllTouchesOnlyPetArt) {
    PetSupportFolder support;
    PetSupportFolder::writeBytes(support.file("session-pet-sprite.png"), "s");
    PetSupportFolder::writeBytes(support.file("session-pet-idle.png"), "i");
    PetSupportFolder::writeBytes(support.file("my-own-idle.png"), "o");
    PetSupportFolder::writeBytes(support.file(Store::cinematicFileName), "c");
    // The name my-own-idle.png does not follow the pet file names; only the map ties it to the
    // pet, so the map has to be read before it is deleted.
    PetSupportFolder::writeBytes(support.file(Store::stateFileName),
                                 R"({"poses":{"idle":{"file":"my-own-idle.png","frames":2}}})");
    Store::removeAll(support.path());
    EXPECT_EQ(support.entries(), kHelperEntries);
}

TEST(PetCharacterClear, mapNamesOutsideThePetArtAreNeverTouched) {
    PetSupportFolder support;
    PetSupportFolder::writeBytes(support.root.path() + "/x.png", "outside");
    PetSupportFolder::writeBytes(support.file("runtime.png"), "a folder's namesake");
    QDir().mkpath(support.file("art.png"));
    // Each entry is a name that must not lead to a deletion: two folders, a helper file, a path
    // out of the folder, a folder with an image's name and a file one level down. The map itself
    // does go, so it is absent from the list below.
    PetSupportFolder::writeBytes(support.file(Store::stateFileName), R"({"poses":{
        "idle":{"file":"runtime"},"waiting":{"file":"bin"},"working":{"file":"session-list-cache.json"},
        "done":{"file":"../x.png"},"error":{"file":"art.png"},"duel":{"file":"runtime/state.json"}}})");
    Store::removeAll(support.path());
    EXPECT_EQ(support.entries(), withHelperEntries({"art.png", "runtime.png"}));
    EXPECT_TRUE(QFileInfo::exists(support.file("runtime/state.json")));
    EXPECT_TRUE(QFileInfo::exists(support.root.path() + "/x.png"));

    // The swap moves none of them out and copies none of them in.
    PetSupportFolder::writeBytes(support.file(Store::stateFileName),
                                 R"({"poses":{"idle":{"file":"runtime"},"done":{"file":"../x.png"}}})");
    const QString staged = support.root.path() + "/staged";
    stageCharacter(staged);
    // The staged folder now holds entries with the helpers' names. A swap that copied everything
    // would overwrite the cache, which must still read [] afterwards.
    PetSupportFolder::writeBytes(staged + "/session-list-cache.json", "staged cache");
    QDir().mkpath(staged + "/runtime");
    PetRecordingLog log;
    Store::replaceContents(support.path(), staged, log);
    EXPECT_EQ(PetSupportFolder::readBytes(support.file("session-list-cache.json")), "[]");
    EXPECT_TRUE(QFileInfo::exists(support.file("runtime/state.json")));
    EXPECT_TRUE(QFileInfo::exists(support.root.path() + "/x.png"));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(PetCharacterSwap, emptyStagedFolderChangesNothing) {
    PetSupportFolder support;
    PetSupportFolder::writeBytes(support.file("session-pet-idle.png"), "i");
    const QString staged = support.root.path() + "/staged";
    QDir().mkpath(staged);
    PetRecordingLog log;
    // The staged folder has to be checked before the old art moves out, or the refusal would leave
    // the folder without a pet.
    EXPECT_EQ(failureText([&] { Store::replaceContents(support.path(), staged, log); }), "That file is empty.");
    EXPECT_EQ(support.entries(), withHelperEntries({"session-pet-idle.png"}));
}

TEST(PetCharacterSwap, stagedCharacterReplacesThePetArtOnly) {
    PetSupportFolder support;
    PetSupportFolder::writeBytes(support.file("session-pet-sprite.png"), "s");
    PetSupportFolder::writeBytes(support.file("session-pet-done.png"), "old done");
    PetSupportFolder::writeBytes(support.file("session-pet-idle.png"), "old idle");
    const QString staged = support.root.path() + "/staged";
    stageCharacter(staged);
    // The swap parks the previous art in __outgoing inside the staged folder. One that is already
    // there, with a stale file in it, must not get in the way.
    QDir().mkpath(staged + "/__outgoing");
    PetSupportFolder::writeBytes(staged + "/__outgoing/stale.png", "x");
    PetSupportFolder::writeBytes(staged + "/notes.txt", "not art");
    PetRecordingLog log;
    Store::replaceContents(support.path(), staged, log);
    EXPECT_EQ(support.entries(),
              withHelperEntries({"session-pet-cinematic.json", "session-pet-cinematic.png", "session-pet-duel.png",
                                 "session-pet-idle.png", "session-pet-states.json", "session-pet-swarm.png",
                                 "session-pet-trio.png", "session-pet-working.png"}));
    EXPECT_EQ(PetSupportFolder::readBytes(staged + "/__outgoing/session-pet-done.png"), "old done");
}

TEST(PetCharacterSwap, failedThirdCopyPutsThePreviousCharacterBack) {
    PetSupportFolder support;
    PetSupportFolder::writeBytes(support.file("session-pet-sprite.png"), "s");
    PetSupportFolder::writeBytes(support.file("session-pet-idle.png"), "old idle");
    PetSupportFolder::writeBytes(support.file(Store::stateFileName), R"({"poses":{"idle":{"frames":1}}})");
    const QStringList before = support.entries();
    const QByteArray oldMap = PetSupportFolder::readBytes(support.file(Store::stateFileName));
    const QString staged = support.root.path() + "/staged";
    stageCharacter(staged);
    PetScriptedFiles files;
    // Copies are counted from 1, so two staged files are already in when the third fails. The
    // rollback has to take those out again as well as bring the old ones back.
    files.failCopyNumber = 3;
    PetRecordingLog log;
    EXPECT_EQ(failureText([&] { Store::replaceContents(support.path(), staged, log, files); }), "The disk is full.");
    EXPECT_EQ(log.lines,
              QStringList{"KivControl pack swap failed, restoring previous character: The disk is full."});
    EXPECT_EQ(support.entries(), before);
    // The staged character has files with these two names as well, so the name list alone could
    // not show which version is there. The bytes can.
    EXPECT_EQ(PetSupportFolder::readBytes(support.file("session-pet-idle.png")), "old idle");
    EXPECT_EQ(PetSupportFolder::readBytes(support.file(Store::stateFileName)), oldMap);
}

// A resources folder made in the test: the default character and one other.
struct PetTestBundle {
    // The directory is removed together with this object, while bundle() hands out only its path,
    // so the object has to outlive each bundle made from it.
    QTemporaryDir root{QStringLiteral("/tmp/kiv-pet-bundle-XXXXXX")};
    PetResourceBundle bundle() const { return {root.path()}; }
    QString folder(const QString& relative) const { return root.path() + "/" + relative; }
};

TEST(PetBundledCharacters, tableAndLookups) {
    EXPECT_EQ(Store::bundledCharacters().size(), 4);
    EXPECT_EQ(Store::bundledCharacter("bundled-character-3")->displayName, "Paladin Auburn");
    EXPECT_EQ(Store::bundledCharacter("Bundled-Character-3"), std::nullopt);
    EXPECT_EQ(Store::bundledCharacter(""), std::nullopt);
    EXPECT_EQ(Store::defaultCharacterName(), "Paladin Warden");
    EXPECT_EQ(std::count_if(Store::bundledCharacters().begin(), Store::bundledCharacters().end(),
                            [](const BundledPetCharacter& c) { return c.isAdvanced; }),
              4);
    PetTestBundle resources;
    PetSupportFolder support;
    PetRecordingLog log;
    // The id is in the table but this bundle has no folder for it, so the lookup gives nullopt,
    // and the install below returns false and leaves the support folder as it was.
    EXPECT_EQ(Store::bundledCharacterURL(*Store::bundledCharacter("bundled-character-2"), resources.bundle()),
              std::nullopt);
    EXPECT_FALSE(Store::installBundledCharacter("bundled-character-2", support.path(), resources.bundle(), log));
    EXPECT_FALSE(Store::installBundledCharacter("nobody", support.path(), resources.bundle(), log));
    EXPECT_EQ(support.entries(), kHelperEntries);
    EXPECT_EQ(Store::bundledDefaultURL(PetResourceBundle{}), std::nullopt);
}

TEST(PetBundledCharacters, occupiedFoldersAreRefused) {
    PetTestBundle resources;
    stageCharacter(resources.folder("DefaultPet"));
    // A still picture, a pose strip or a map each marks the folder as taken. The content is just
    // x, so the name decides and not whether the file can be read.
    const char* occupants[] = {"session-pet-sprite.jpg", "session-pet-stopped.png", "session-pet-states.json"};
    for (const char* occupant : occupants) {
        PetSupportFolder support;
        PetSupportFolder::writeBytes(support.file(occupant), "x");
        PetRecordingLog log;
        EXPECT_FALSE(Store::installBundledDefault(support.path(), resources.bundle(), log)) << occupant;
        EXPECT_EQ(support.entries(), withHelperEntries({occupant}));
    }
    // A strip with a name of its own, and no map that mentions it, does not count as a pet, so the
    // install goes ahead.
    PetSupportFolder free;
    PetSupportFolder::writeBytes(free.file("my-own-strip.png"), "x");
    PetRecordingLog log;
    EXPECT_TRUE(Store::installBundledDefault(free.path(), resources.bundle(), log));
}

TEST(PetBundledCharacters, installCopiesTopLevelArtOnly) {
    PetTestBundle resources;
    const QString source = resources.folder("BundledCharacters/bundled-character-2");
    // The upper-case extension still counts as an image, and the copy keeps the name unchanged.
    savePetImage(petTestStrip(2), source + "/STRIP.PNG");
    PetSupportFolder::writeBytes(source + "/notes.txt", "no");
    PetSupportFolder::writeBytes(source + "/stock-state-history.json", R"({"maps":[]})");
    PetSupportFolder::writeBytes(source + "/session-pet-states.json", R"({"poses":{"idle":{"file":"STRIP.PNG"}}})");
    QDir().mkpath(source + "/deeper");
    PetSupportFolder::writeBytes(source + "/deeper/inner.png", "no");
    PetSupportFolder support;
    QDir(support.path()).removeRecursively();
    PetRecordingLog log;
    EXPECT_TRUE(Store::installBundledCharacter("bundled-character-2", support.path(), resources.bundle(), log));
    // The order is case-sensitive: S (0x53) sorts before s (0x73), which puts STRIP.PNG first.
    EXPECT_EQ(QDir(support.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"STRIP.PNG", "session-pet-states.json", "stock-state-history.json"}));

    const QString onlyStrips = resources.folder("strips");
    savePetImage(petTestStrip(2), onlyStrips + "/a.png");
    savePetImage(petTestStrip(2), onlyStrips + "/b.png");
    PetSupportFolder other;
    // Strips without a state map are copied and yet the answer is false, so false does not mean
    // that the folder is unchanged.
    EXPECT_FALSE(Store::installDefault(other.path(), onlyStrips, log));
    EXPECT_TRUE(QFileInfo::exists(other.file("b.png")));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(PetBundledCharacters, aFailedCopyIsLoggedAndTheRestStillCopied) {
    PetTestBundle resources;
    stageCharacter(resources.folder("DefaultPet"));
    PetSupportFolder support;
    PetScriptedFiles files;
    // Copies run in name order: session-pet-cinematic.json comes first and
    // session-pet-cinematic.png second, so the latter is the one that fails.
    files.failCopyNumber = 2;
    PetRecordingLog log;
    EXPECT_FALSE(Store::installBundledDefault(support.path(), resources.bundle(), log, files));
    EXPECT_EQ(log.lines, QStringList{"KivControl pet-default copy failed: session-pet-cinematic.png"});
    // Three helper entries and eight staged files, less the failed copy, make 10.
    EXPECT_EQ(support.entries().size(), kHelperEntries.size() + 8 - 1);
}

struct BoardFixture {
    PetSupportFolder support;
    // Draws a 30 x 50 block in each 80 x 80 cell, shifted by 0, 4 or 8 pixels so that the figures
    // do not all sit alike. Cell 7 of a 6 x 2 board is column 1, row 1: x = 80 + 20 + 4 = 104 and
    // y = 80 + 15 = 95. Red grows by 15 a cell and would reach 265 at cell 15, so keep boards to
    // 15 cells or fewer.
    QString board(const QString& name, int columns, int rows, bool paper = false) {
        QImage image(columns * 80, rows * 80, QImage::Format_RGBA8888_Premultiplied);
        image.fill(paper ? QColor(Qt::white) : QColor(Qt::transparent));
        for (int cell = 0; cell < columns * rows; ++cell) {
            const int x = (cell % columns) * 80 + 20 + (cell % 3) * 4;
            const int y = (cell / columns) * 80 + 15;
            for (int yy = y; yy < y + 50; ++yy) {
                for (int xx = x; xx < x + 30; ++xx) {
                    image.setPixelColor(xx, yy, QColor(40 + cell * 15, 80, 200 - cell * 10));
                }
            }
        }
        const QString path = support.root.path() + "/" + name;
        savePetImage(image, path);
        return path;
    }
};

TEST(PetStateBoards, coreBoardGivesTwelveSingleFrameStrips) {
    BoardFixture fixture;
    PetSupportFolder::writeBytes(fixture.support.file(Store::cinematicFileName), "old");
    Store::installGrid(fixture.board("core-agent-states.png", 6, 2, true), 6, 2, PetSpritePoses::coreStateCells(),
                       fixture.support.path());
    const PetStateMap map = Store::loadStateMap(fixture.support.path());
    EXPECT_EQ(map.size(), 12);
    for (const PetSpriteCell& cell : PetSpritePoses::coreStateCells()) {
        EXPECT_EQ(map.value(cell.pose), (PetStateEntry{Store::poseFileName(cell.pose), 1}));
    }
    EXPECT_FALSE(QFileInfo::exists(fixture.support.file(Store::cinematicFileName)));
    const QImage working(fixture.support.file("session-pet-working.png"));
    EXPECT_EQ(qAlpha(working.pixel(0, 0)), 0);  // the paper was knocked out
}

TEST(PetStateBoards, escalationBoardAlsoWritesTheCinematicStrip) {
    BoardFixture fixture;
    const QString board = fixture.board("multi-session-escalation.png", 4, 1);
    Store::installGrid(board, 4, 1, PetSpritePoses::escalationCells(), fixture.support.path());
    EXPECT_EQ(Store::loadStateMap(fixture.support.path()).size(), 4);
    EXPECT_EQ(PetSupportFolder::readBytes(fixture.support.file(Store::cinematicMetaFileName)), R"({"frames":4})");
    const QImage cinematic(fixture.support.file(Store::cinematicFileName));
    EXPECT_EQ(cinematic.width() % 4, 0);
    EXPECT_EQ(Store::cinematicFrameCount(fixture.support.path()), 4);

    // Cells outside the board are skipped; the next board still retires the cinematic files.
    Store::installGrid(board, 6, 2, {{P::idle, 12}, {P::done, -1}, {P::error, 0}, {P::error, 1}},
                       fixture.support.path());
    EXPECT_FALSE(QFileInfo::exists(fixture.support.file(Store::cinematicFileName)));
    EXPECT_FALSE(QFileInfo::exists(fixture.support.file(Store::cinematicMetaFileName)));
    const PetStateMap map = Store::loadStateMap(fixture.support.path());
    // Boards add to the map: four poses from the first and error from the second make 5. Cells 12
    // and -1 lie outside 0 to 11, so idle and done add nothing, and error, though listed twice,
    // still has one file.
    EXPECT_EQ(map.size(), 5);
    EXPECT_FALSE(map.contains(P::done));
    EXPECT_EQ(fixture.support.entries().count("session-pet-error.png"), 1);
}

TEST(PetStateBoards, inputChecksComeFirst) {
    BoardFixture fixture;
    PetSupportFolder::writeBytes(fixture.support.root.path() + "/board.txt", "x");
    PetSupportFolder::writeBytes(fixture.support.root.path() + "/empty.png", {});
    // Both calls pass an empty cell list, so the message must come from the look at the file
    // itself. board.txt has content and is refused for its kind, empty.png has a fitting name and
    // is refused for having no bytes.
    EXPECT_EQ(failureText([&] {
                  Store::installGrid(fixture.support.root.path() + "/board.txt", 1, 1, {}, fixture.support.path());
              }),
              "Choose a PNG, GIF, or JPEG of the figure.");
    EXPECT_EQ(failureText([&] {
                  Store::installGrid(fixture.support.root.path() + "/empty.png", 1, 1, {}, fixture.support.path());
              }),
              "That file is empty.");
    // A 1 x 1 board is cropped and fitted; columns and rows of 0 count as 1.
    const QString one = fixture.board("one.png", 1, 1);
    Store::installGrid(one, 0, 0, {{P::idle, 0}}, fixture.support.path());
    EXPECT_EQ(Store::loadStateMap(fixture.support.path()).value(P::idle).frames, 1);
}

}  // namespace
