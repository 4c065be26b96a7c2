/*
 * Checks the refresh that brings installed pet art up to the bundle's art, once for the default
 * pet and once for a bundled character. The fixtures use writeArt to put strips and a state map
 * into a bundle folder and a support folder, and a test may then alter one side before it runs the
 * refresh. The results tell apart art that was refreshed, art that is not recognised and so left
 * alone, and a refresh that failed. Recognition depends on matching bytes, which is why both sides
 * are drawn with the same shade.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "pet_sprites/pet_art_upgrades.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_store_support.h"

namespace {

using P = PetSpritePose;
namespace Store = PetSpriteStore;
using PetSpriteStore::BundledCharacterRefreshResult;
using Kind = BundledCharacterRefreshResult::Kind;

// One strip to draw and to name in the state map. An interval of 0 means none: writeArt then
// leaves the field out instead of storing 0.
struct UpgradeStrip {
    P pose;
    QString file;
    int frames;
    double interval;
};

// Writes each strip (frames of 8 x 8, shaded by `shade`) and the state map naming them.
void writeArt(const QString& folder, const QList<UpgradeStrip>& strips, int shade, const QJsonObject& extra = {}) {
    // A second call on the same folder replaces the map and any strip of the same name but deletes
    // nothing, so earlier strips stay beside the new map. The fixtures depend on that.
    QJsonObject poses;
    for (const UpgradeStrip& strip : strips) {
        savePetImage(petTestStrip(strip.frames, 8, 8, shade), folder + "/" + strip.file);
        QJsonObject entry{{"file", strip.file}, {"frames", strip.frames}};
        if (strip.interval > 0) {
            entry.insert("interval", strip.interval);
        }
        poses.insert(PetSpritePoses::rawValue(strip.pose), entry);
    }
    // Lays the extra fields over the entries just built: an interval of 0.31 for idle adds or
    // replaces that one field and keeps file and frames. A pose without a strip would get an entry
    // of extra fields alone.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        QJsonObject entry = poses.value(it.key()).toObject();
        const QJsonObject more = it.value().toObject();
        for (auto field = more.begin(); field != more.end(); ++field) {
            entry.insert(field.key(), field.value());
        }
        poses.insert(it.key(), entry);
    }
    PetSupportFolder::writeBytes(folder + "/" + Store::stateFileName,
                                 QJsonDocument(QJsonObject{{"poses", poses}}).toJson());
}

// Takes the first variant listed for each pose in the store's own table, so each pose must list at
// least one. No interval is set, which lets a test see the refresh fill it in.
QList<UpgradeStrip> legacyDefaultArt() {
    QList<UpgradeStrip> strips;
    for (auto it = Store::legacyDefaultTable().begin(); it != Store::legacyDefaultTable().end(); ++it) {
        strips.append({it.key(), it.value().first().file, it.value().first().frames, 0});
    }
    return strips;
}

// Moves working, duel, trio and swarm to new 12-frame files at 0.09; the other poses keep file and
// frame count and gain an interval of 0.2. The order stays that of the legacy list.
QList<UpgradeStrip> currentDefaultArt() {
    QList<UpgradeStrip> strips;
    for (const UpgradeStrip& strip : legacyDefaultArt()) {
        if (strip.pose == P::working || strip.pose == P::duel || strip.pose == P::trio || strip.pose == P::swarm) {
            strips.append({strip.pose, "session-pet-" + PetSpritePoses::rawValue(strip.pose) + "-v19.png", 12, 0.09});
        } else {
            strips.append({strip.pose, strip.file, strip.frames, 0.2});
        }
    }
    return strips;
}

struct DefaultUpgradeFixture {
    PetSupportFolder support;
    QString source() const { return support.root.path() + "/DefaultPet"; }

    explicit DefaultUpgradeFixture(double idleScale = 1.2004) {
        // The bundle keeps the legacy strips beside the current ones.
        writeArt(source(), legacyDefaultArt(), 0);
        // Has to follow the legacy write, because this call replaces the state map and the bundle
        // must end up describing the current art. Strips with unchanged names are drawn again with
        // the same frames and shade, so they still match the installed ones.
        writeArt(source(), currentDefaultArt(), 0, {{"idle", QJsonObject{{"renderScale", 1.8}}}});
        writeArt(support.path(), legacyDefaultArt(), 0,
                 {{"idle", QJsonObject{{"renderScale", idleScale}, {"interval", 0.31}}}});
    }
};

TEST(PetDefaultUpgrade, recognisedLegacyArtGetsTheFourNewStrips) {
    DefaultUpgradeFixture fixture;
    PetRecordingLog log;
    EXPECT_EQ(Store::refreshRecognizedBundledDefault(fixture.support.path(), fixture.source(), {}, log),
              Store::BundledDefaultRefreshResult::refreshed);
    const PetStateMap map = Store::loadStateMap(fixture.support.path());
    EXPECT_EQ(map.value(P::working), (PetStateEntry{"session-pet-working-v19.png", 12}));
    EXPECT_EQ(map.value(P::idle), (PetStateEntry{"session-pet-idle.png", 8}));
    EXPECT_EQ(map.size(), 10);
    const PetPoseDoubles intervals = Store::loadFrameIntervals(fixture.support.path());
    EXPECT_EQ(intervals.value(P::swarm), 0.09);
    EXPECT_EQ(intervals.value(P::idle), 0.31);    // stored values stay
    EXPECT_EQ(intervals.value(P::done), 0.2);     // the bundle's where the folder had none
    EXPECT_EQ(Store::loadRenderScales(fixture.support.path()).value(P::idle), 1.8);
    EXPECT_EQ(PetSupportFolder::readBytes(fixture.support.file("session-pet-duel-v19.png")),
              PetSupportFolder::readBytes(fixture.source() + "/session-pet-duel-v19.png"));
    EXPECT_TRUE(log.lines.isEmpty());

    // Only the idle scale differs from the first run: 1.2004 gave way to the bundle's 1.8, while
    // 1.25 has to survive the refresh.
    DefaultUpgradeFixture custom(1.25);
    EXPECT_EQ(Store::refreshRecognizedBundledDefault(custom.support.path(), custom.source(), {}, log),
              Store::BundledDefaultRefreshResult::refreshed);
    EXPECT_EQ(Store::loadRenderScales(custom.support.path()).value(P::idle), 1.25);
}

// Each block has a fresh fixture but the log is shared, so the single line expected at the end
// also proves that the five blocks before it logged nothing, including those that failed.
TEST(PetDefaultUpgrade, unrecognisedOrIncompleteArt) {
    PetRecordingLog log;
    {
        DefaultUpgradeFixture fixture;
        EXPECT_EQ(Store::refreshRecognizedBundledDefault(fixture.support.path(), std::nullopt, PetResourceBundle{}, log),
                  Store::BundledDefaultRefreshResult::failed);
    }
    {
        DefaultUpgradeFixture fixture;
        QList<UpgradeStrip> eleven = legacyDefaultArt();
        // One pose beyond the legacy ten makes the whole map unrecognised, although the ten known
        // entries are still correct.
        eleven.append({P::thinking, "session-pet-thinking.png", 1, 0});
        writeArt(fixture.support.path(), eleven, 0);
        EXPECT_EQ(Store::refreshRecognizedBundledDefault(fixture.support.path(), fixture.source(), {}, log),
                  Store::BundledDefaultRefreshResult::notApplicable);
    }
    {
        DefaultUpgradeFixture fixture;
        QList<UpgradeStrip> story = legacyDefaultArt();
        for (UpgradeStrip& strip : story) {
            if (strip.pose == P::working) strip = {P::working, "session-pet-working-story-v7.png", 12, 0};
        }
        writeArt(fixture.support.path(), story, 0);
        EXPECT_EQ(Store::refreshRecognizedBundledDefault(fixture.support.path(), fixture.source(), {}, log),
                  Store::BundledDefaultRefreshResult::notApplicable);
    }
    {
        DefaultUpgradeFixture fixture;
        // A strip the user changed: the installed bytes differ from the bundle's.
        savePetImage(petTestStrip(8, 8, 8, 9), fixture.support.file("session-pet-done.png"));
        EXPECT_EQ(Store::refreshRecognizedBundledDefault(fixture.support.path(), fixture.source(), {}, log),
                  Store::BundledDefaultRefreshResult::notApplicable);
    }
    {
        DefaultUpgradeFixture fixture;
        // Index 2 has to be working in this order; at any other index the assignment below would
        // drop a pose and list working twice.
        QList<UpgradeStrip> standard = currentDefaultArt();
        // The new working entry names the standard strip (the legacy bytes, unchanged).
        standard[2] = {P::working, Store::poseFileName(P::working), 8, 0.1};
        writeArt(fixture.source(), standard, 0);
        // The comparison is by name, so it shows that the rejected upgrade left no new strip
        // behind.
        const QStringList before = fixture.support.entries();
        EXPECT_EQ(Store::refreshRecognizedBundledDefault(fixture.support.path(), fixture.source(), {}, log),
                  Store::BundledDefaultRefreshResult::failed);
        EXPECT_EQ(fixture.support.entries(), before);
    }
    {
        DefaultUpgradeFixture fixture;
        PetScriptedFiles files;
        files.failWriteName = "session-pet-trio-v19.png";
        EXPECT_EQ(Store::refreshRecognizedBundledDefault(fixture.support.path(), fixture.source(), {}, log, files),
                  Store::BundledDefaultRefreshResult::failed);
        EXPECT_EQ(log.lines, QStringList{"KivControl pet-default refresh failed: The disk is full."});
    }
}

QList<UpgradeStrip> oldBraidArt() {
    return {{P::idle, "braid-idle-v1.png", 8, 0.2}, {P::working, "braid-run-v1.png", 8, 0.1}};
}

// Gives every live pose a strip, so the new art is complete until a test spoils it. The edits
// below need idle to be first in liveCases().
QList<UpgradeStrip> newBraidArt() {
    QList<UpgradeStrip> strips;
    for (P pose : PetSpritePoses::liveCases()) {
        strips.append({pose, "braid-" + PetSpritePoses::rawValue(pose) + "-v2.png", 4, 0.15});
    }
    strips[0].file = "braid-idle-v1.png";  // a name the old art also used, with the same bytes
    strips[0].frames = 8;
    return strips;
}

// The build order matters: the old map is read back from the bundle for the history before the
// last writeArt replaces it with the new one. Afterwards the history is the only place in the
// bundle that still describes the installed map.
struct CharacterUpgradeFixture {
    PetSupportFolder support;
    QString root() const { return support.root.path() + "/bundle"; }
    QString source() const { return root() + "/bundled-character-2"; }

    CharacterUpgradeFixture() {
        writeArt(source(), oldBraidArt(), 0);
        const QByteArray oldState = PetSupportFolder::readBytes(source() + "/" + Store::stateFileName);
        QJsonObject history{{"maps", QJsonArray{QJsonObject{{"state", QJsonDocument::fromJson(oldState).object()}}}}};
        PetSupportFolder::writeBytes(source() + "/stock-state-history.json", QJsonDocument(history).toJson());
        writeArt(support.path(), oldBraidArt(), 0);
        // The installed map differs only in key order, spacing and 8 against 8.0.
        PetSupportFolder::writeBytes(support.file(Store::stateFileName),
                                     R"({ "poses" : { "working": {"interval":0.1, "frames":8.0, "file":"braid-run-v1.png"},
                                      "idle": {"frames":8,"file":"braid-idle-v1.png","interval":0.2} } })");
        writeArt(source(), newBraidArt(), 0);
    }
    // Passes root(), the folder above the character, so the refresh has to work out which
    // character is installed and report its id.
    BundledCharacterRefreshResult run(SystemLog& log, PetFileManager& files = PetFileManager::shared()) {
        return Store::refreshRecognizedBundledCharacter(support.path(), root(), {}, log, files);
    }
};

TEST(PetCharacterUpgrade, recognisedStockArtIsReplacedByTheBundlesArt) {
    CharacterUpgradeFixture fixture;
    PetRecordingLog log;
    EXPECT_EQ(fixture.run(log), (BundledCharacterRefreshResult{Kind::refreshed, "bundled-character-2"}));
    EXPECT_EQ(PetSupportFolder::readBytes(fixture.support.file(Store::stateFileName)),
              PetSupportFolder::readBytes(fixture.source() + "/" + Store::stateFileName));
    EXPECT_TRUE(QFileInfo::exists(fixture.support.file("braid-swarm-v2.png")));
    EXPECT_TRUE(QFileInfo::exists(fixture.support.file("braid-run-v1.png")));  // nothing is deleted
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(PetCharacterUpgrade, otherArtIsLeftAlone) {
    PetRecordingLog log;
    {
        CharacterUpgradeFixture fixture;
        PetSupportFolder::writeBytes(fixture.support.file("session-pet-sprite.png"), "still");
        EXPECT_EQ(fixture.run(log).kind, Kind::notApplicable);
    }
    {
        CharacterUpgradeFixture fixture;
        QByteArray strip = PetSupportFolder::readBytes(fixture.support.file("braid-run-v1.png"));
        // Flips the lowest bit of the last byte. Name, length and map still match, so only a
        // comparison of contents can turn this folder away.
        strip[strip.size() - 1] = static_cast<char>(strip[strip.size() - 1] ^ 1);
        PetSupportFolder::writeBytes(fixture.support.file("braid-run-v1.png"), strip);
        EXPECT_EQ(fixture.run(log).kind, Kind::notApplicable);
    }
    {
        CharacterUpgradeFixture fixture;
        PetSupportFolder::writeBytes(fixture.support.file(Store::stateFileName), "{}");
        EXPECT_EQ(fixture.run(log).kind, Kind::notApplicable);
    }
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(PetCharacterUpgrade, incompleteNewArtFailsBeforeWriting) {
    {
        CharacterUpgradeFixture fixture;
        QList<UpgradeStrip> art = newBraidArt();
        // One frame for duel counts as incomplete. Index 7 has to be duel in the order of
        // liveCases(), and this rejection logs nothing, unlike the next one.
        art[7].frames = 1;  // duel
        writeArt(fixture.source(), art, 0);
        const QStringList before = fixture.support.entries();
        PetRecordingLog log;
        EXPECT_EQ(fixture.run(log).kind, Kind::failed);
        EXPECT_EQ(fixture.support.entries(), before);
        EXPECT_TRUE(log.lines.isEmpty());
    }
    {
        CharacterUpgradeFixture fixture;
        // The map gives done 4 frames, and 402 / 4 leaves 2 pixels over, so the strip has no whole
        // frame width.
        QImage wide(402, 8, QImage::Format_RGBA8888_Premultiplied);
        wide.fill(Qt::red);
        savePetImage(wide, fixture.source() + "/braid-done-v2.png");
        const QStringList before = fixture.support.entries();
        PetRecordingLog log;
        EXPECT_EQ(fixture.run(log).kind, Kind::failed);
        EXPECT_EQ(log.lines,
                  QStringList{"KivControl Paladin upgrade rejected incomplete art: bundled-character-2/braid-done-v2.png"});
        EXPECT_EQ(fixture.support.entries(), before);
    }
    {
        CharacterUpgradeFixture fixture;
        PetScriptedFiles files;
        // The art passes its checks here and the write of the state map fails, which must end in
        // failed and one log line.
        files.failWriteName = Store::stateFileName;
        PetRecordingLog log;
        EXPECT_EQ(fixture.run(log, files).kind, Kind::failed);
        EXPECT_EQ(log.lines, QStringList{"KivControl Paladin upgrade failed: The disk is full."});
    }
}

TEST(PetCharacterUpgrade, canonicalFormIgnoresLayout) {
    // Covers the same three differences that the character fixture puts into its installed map:
    // key order, spacing and 8.0 against 8. Text that is not JSON has no canonical form and gives
    // nullopt.
    EXPECT_EQ(Store::canonicalState(R"({"b":1,"a":[8.0]})"), Store::canonicalState("{ \"a\" : [8], \"b\" : 1 }"));
    EXPECT_EQ(Store::canonicalState("nope"), std::nullopt);
}

}  // namespace
