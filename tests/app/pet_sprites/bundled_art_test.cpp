/*
 * Checks the committed pet art in two ways: that it equals what the drawing code produces now, and
 * that each bundled character can be loaded, sliced and installed. Both tests walk the store's
 * list of bundled characters and read from the committed resources folder. The first pairs that
 * list with the drawn characters by position, so the two must keep the same order. A change to the
 * drawing code therefore needs the committed files to be written again.
 */
#include <gtest/gtest.h>

#include "pet_sprites/pet_art_upgrades.h"
#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_sprites/pet_sprite_strip.h"
#include "pet_art_drawing.h"
#include "pet_store_support.h"
#include "support/build_tree.h"

namespace {

using P = PetSpritePose;
namespace Store = PetSpriteStore;

const PetResourceBundle kCommittedResources{QString::fromUtf8(kiv_build::petResourcesFolder)};

// QImage compares images of different formats as unequal, and a loaded file need not have the
// format of a drawn image. Bringing both to one format leaves only the pixels to decide.
QImage argbForComparison(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(BundledPetArt, committedArtIsWhatTheArtToolDraws) {
    const QList<PetArtCharacter> characters = drawPetCharacters();
    ASSERT_EQ(characters.size(), Store::bundledCharacters().size());
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const PetArtCharacter& drawn = characters[i];
        const BundledPetCharacter row = Store::bundledCharacters()[i];
        EXPECT_EQ(drawn.id, row.id);
        EXPECT_EQ(drawn.folderName, row.folderName);
        const auto folder = Store::bundledCharacterURL(row, kCommittedResources);
        ASSERT_TRUE(folder) << row.id.toStdString();
        // Compared byte for byte, so even a change in spacing or key order of the state map counts
        // as a difference.
        EXPECT_EQ(PetSupportFolder::readBytes(*folder + "/" + Store::stateFileName), drawn.stateMap);
        EXPECT_EQ(QFileInfo::exists(*folder + "/stock-state-history.json"), drawn.hasHistory);
        for (const PetArtStrip& strip : drawn.strips) {
            const QImage committed(*folder + "/" + strip.fileName);
            ASSERT_FALSE(committed.isNull()) << strip.fileName.toStdString();
            EXPECT_EQ(argbForComparison(committed), argbForComparison(strip.image)) << strip.fileName.toStdString();
        }
    }
}

TEST(BundledPetArt, everyCharacterPassesTheNewArtChecksAndInstalls) {
    using Anim = P;
    for (const BundledPetCharacter& row : Store::bundledCharacters()) {
        const QString folder = *Store::bundledCharacterURL(row, kCommittedResources);
        const PetStateMap map = Store::loadStateMap(folder);
        const PetPoseDoubles intervals = Store::loadFrameIntervals(folder);
        EXPECT_EQ(map.size(), PetSpritePoses::liveCases().size()) << row.id.toStdString();
        for (Anim pose : {Anim::idle, Anim::patrol, Anim::waiting, Anim::working, Anim::duel, Anim::trio, Anim::swarm}) {
            EXPECT_GE(map.value(pose).frames, 2);
            // A pose without an interval falls back to 0 and fails here, so a moving pose can't go
            // without its timing.
            EXPECT_GT(intervals.value(pose, 0), 0);
        }
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QImage image(folder + "/" + it.value().file);
            ASSERT_FALSE(image.isNull());
            EXPECT_LE(image.height(), PetSpriteStrip::maxHeight);
            // The strip is cut into frames of equal width, so nothing may remain: 480 pixels hold
            // 4 frames of 120, while 482 would leave 2 over.
            EXPECT_EQ(image.width() % it.value().frames, 0);
            EXPECT_EQ(PetSpriteStrip::slice(image, it.value().frames).size(), it.value().frames);
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // transparent ground
        }
        if (row.id == Store::defaultCharacterID) {
            // For the default character these poses must name files other than the standard ones
            // for the pose.
            for (Anim pose : {Anim::working, Anim::duel, Anim::trio, Anim::swarm}) {
                EXPECT_NE(map.value(pose).file, Store::poseFileName(pose));
            }
        }
        PetSupportFolder support;
        PetRecordingLog log;
        EXPECT_TRUE(Store::installBundledCharacter(row.id, support.path(), kCommittedResources, log));
        EXPECT_EQ(Store::loadStateMap(support.path()), map);
        EXPECT_TRUE(Store::galleryThumbnail(support.path()).has_value());
        // Straight after an install there is nothing to refresh, and neither step may write to the
        // log.
        EXPECT_EQ(Store::refreshRecognizedBundledCharacter(support.path(), std::nullopt, kCommittedResources, log).kind,
                  Store::BundledCharacterRefreshResult::Kind::notApplicable);
        EXPECT_TRUE(log.lines.isEmpty());
    }
}

}  // namespace
