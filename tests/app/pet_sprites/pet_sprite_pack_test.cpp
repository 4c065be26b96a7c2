/*
 * Checks how a folder of pet art becomes a list of items, either strips for one pose or boards
 * whose cells hold several, and how a catalogue row is read from JSON. Each pack test builds a
 * temporary folder, writes placeholder files and perhaps a manifest, then loads it. A usable
 * manifest decides the items; otherwise the file names do, and a folder that yields nothing makes
 * the load throw.
 */
#include <gtest/gtest.h>

#include "models/json/json_value.h"
#include "pet_sprites/open_pets_catalog_row.h"
#include "pet_sprites/pet_sprite_pack.h"
#include "pet_store_support.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using P = PetSpritePose;
using PetSpritePack::Item;

// The pack sits one level below the temporary root, which leaves room for files that are outside
// the pack but still removed with it. The art files hold plain text, so these loads have to work
// from names and manifest alone, without decoding an image.
struct PackFolder {
    QTemporaryDir root{QStringLiteral("/tmp/kiv-pet-pack-test-XXXXXX")};
    QString path() const { return root.path() + QStringLiteral("/pack"); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }
    void touch(const QString& name) const { PetSupportFolder::writeBytes(file(name), "art"); }
    void manifest(const QByteArray& json) const { PetSupportFolder::writeBytes(file("manifest.json"), json); }
};

// Keeps the order of the items, and keeps an empty entry for a board, which has no single pose.
QList<std::optional<P>> posesOf(const QList<Item>& items) {
    QList<std::optional<P>> poses;
    for (const Item& item : items) {
        poses.append(item.pose);
    }
    return poses;
}

TEST(PetSpritePack, everyPickOfThePackReadsTheSameFolder) {
    PackFolder pack;
    pack.touch("hero-01-idle-strip.png");
    pack.manifest(R"({"poses":{"idle":{"file":"hero-01-idle-strip.png"}}})");
    // The manifest is stored in lower case but picked in capitals, so the pick has to be
    // recognised by name regardless of case. Picking a strip leads to its folder too.
    for (const QString& picked : {pack.path(), pack.file("MANIFEST.JSON"), pack.file("hero-01-idle-strip.png")}) {
        EXPECT_EQ(PetSpritePack::resolvedDirectory(picked), pack.path()) << picked.toStdString();
        EXPECT_EQ(PetSpritePack::load(picked).size(), 1);
    }
    EXPECT_THROW(PetSpritePack::load(pack.root.path() + "/nowhere"), PetSpritePack::LoadFailure);
}

TEST(PetSpritePack, manifestFormsAndTheirDefaults) {
    PackFolder pack;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "board.png"}) {
        pack.touch(name);
    }
    // An empty boards list does not hide the poses. Frame counts are cut to whole numbers and held
    // between 1 and 64: 0 gives 1, 500 gives 64, 3.9 gives 3, and a missing count gives 8. The
    // entry whose file is absent and the one with an unknown pose are dropped without failing the
    // rest.
    pack.manifest(R"({"boards":[],"poses":{"idle":{"file":"a.png","frames":0},"working":{"file":"b.png"},
        "done":{"file":"c.png","frames":500},"error":{"file":"d.png","frames":3.9},"waiting":{"file":"gone.png"},
        "nonsense":{"file":"a.png"}}})");
    const QList<Item> items = PetSpritePack::load(pack.path());
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], (Item{P::idle, pack.file("a.png"), 1, 0, 0, {}}));
    EXPECT_EQ(items[1], (Item{P::working, pack.file("b.png"), 8, 0, 0, {}}));
    EXPECT_EQ(items[2], (Item{P::done, pack.file("c.png"), 64, 0, 0, {}}));
    EXPECT_EQ(items[3], (Item{P::error, pack.file("d.png"), 3, 0, 0, {}}));

    // The pose map may also stand at the top level, without the surrounding poses member.
    pack.manifest(R"({"idle":{"file":"a.png"}})");
    EXPECT_EQ(posesOf(PetSpritePack::load(pack.path())), QList<std::optional<P>>{P::idle});

    // Once boards yield items, the poses member is ignored, so idle is not loaded. "Idle" is
    // refused because pose names are case-sensitive, which leaves one cell on the first board; the
    // third board has no valid cell and disappears. A strip listed under boards keeps its 200
    // frames, unlike the cap of 64 under poses.
    pack.manifest(R"({"boards":[{"file":"board.png","cells":[{"pose":"Idle"},{"pose":"done","index":3}]},
        {"file":"a.png","pose":"duel","frames":200},{"file":"b.png","cells":[{"pose":"nope"}]}],
        "poses":{"idle":{"file":"a.png"}}})");
    const QList<Item> boards = PetSpritePack::load(pack.path());
    ASSERT_EQ(boards.size(), 2);
    EXPECT_EQ(boards[0], (Item{std::nullopt, pack.file("board.png"), 1, 1, 1, {{P::done, 3}}}));
    EXPECT_TRUE(boards[0].isGrid());
    EXPECT_EQ(boards[1], (Item{P::duel, pack.file("a.png"), 200, 0, 0, {}}));
}

TEST(PetSpritePack, manifestPathsStayInsideThePack) {
    PackFolder pack;
    // The outside file really exists, so the entries that reach it by parent steps, absolute path
    // or link are refused for where they lead, not for being missing.
    PetSupportFolder::writeBytes(pack.root.path() + "/outside.png", "art");
    pack.touch("sub/inner.png");
    QFile::link(pack.root.path() + "/outside.png", pack.file("link.png"));
    pack.manifest(QByteArray(R"({"poses":{"idle":{"file":"../outside.png"},"waiting":{"file":")") +
                  pack.root.path().toUtf8() + R"(/outside.png"},"done":{"file":"sub/inner.png"},
        "error":{"file":"link.png"},"working":{"file":"sub/../../outside.png"}}})");
    // Calling loadManifest directly keeps the file-name fallback out of the result.
    EXPECT_EQ(posesOf(*PetSpritePack::loadManifest(pack.path(), PetFileManager::shared())),
              QList<std::optional<P>>{P::done});
}

TEST(PetSpritePack, unusableManifestsFallBackToFileNames) {
    PackFolder pack;
    pack.touch("hero-02-search-strip.png");
    pack.touch("hero-02-search-strip-alpha.png");
    pack.touch("zz-05-success.png");
    pack.touch("aa-05-success.png");
    pack.touch("pet-core-agent-states.png");
    pack.touch("pet-multi-session-escalation.webp");
    pack.touch("core-agent-states.bmp");
    pack.touch("notes.txt");
    // Three ways to be unusable: valid JSON whose only board has no file, text that is not JSON,
    // and an array at the top level. Each must give the same four items.
    for (const QByteArray& manifest : {QByteArray(R"({"boards":[{"file":"missing.png","pose":"idle"}]})"),
                                       QByteArray("not json"), QByteArray("[]")}) {
        pack.manifest(manifest);
        const QList<Item> items = PetSpritePack::load(pack.path());
        ASSERT_EQ(items.size(), 4) << manifest.constData();
        // Boards come first, then one strip per pose: the alpha copy is taken over the plain one,
        // and aa over zz. File names carry no frame count, so waiting gets 8 and done gets 6.
        EXPECT_EQ(items[0].columns, 6);
        EXPECT_EQ(items[0].cells, PetSpritePoses::coreStateCells());
        EXPECT_EQ(items[1].cells, PetSpritePoses::escalationCells());
        EXPECT_EQ(items[2], (Item{P::waiting, pack.file("hero-02-search-strip-alpha.png"), 8, 0, 0, {}}));
        EXPECT_EQ(items[3], (Item{P::done, pack.file("aa-05-success.png"), 6, 0, 0, {}}));
    }
    PackFolder notes;
    notes.touch("notes.txt");
    notes.touch("readme.md");
    // Caught by hand because EXPECT_THROW cannot look at the message.
    try {
        PetSpritePack::load(notes.path());
        FAIL() << "no items";
    } catch (const PetSpritePack::LoadFailure& failure) {
        EXPECT_EQ(failure.description(), "That folder has no sprite strips or state boards.");
    }
}

TEST(OpenPetsCatalogRow, readsTextMembersOnly) {
    auto row = [](const char* json) {
        // QJsonDocument accepts only an object or array at the top level, so the text is wrapped
        // in an array to let a bare string through as a row.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
        return OpenPetsCatalogRow::from(JSONValue::fromJson(document.array().first()));
    };
    const OpenPetsCatalogRow expected{"p1", "Fox", "", "https://x/p.png"};
    EXPECT_EQ(row(R"({"id":"p1","displayName":"Fox","preview":"https://x/p.png"})"), expected);
    // Category is optional, and a number there reads as empty text. Id, name and preview must be
    // present as text; an empty id is refused, while a single space is kept untrimmed.
    EXPECT_EQ(row(R"({"id":"p1","displayName":"Fox","preview":"https://x/p.png","category":7})"), expected);
    EXPECT_EQ(row(R"({"id":"p1","displayName":"Fox","preview":"https://x/p.png","category":"cats"})")->category, "cats");
    EXPECT_EQ(row(R"({"id":" ","displayName":"Fox","preview":"p"})")->id, " ");
    for (const char* refused : {R"({"id":"","displayName":"Fox","preview":"p"})", R"({"id":3,"displayName":"Fox","preview":"p"})",
                                R"({"id":"p1","displayName":"Fox"})", R"(["p1"])", R"("p1")"}) {
        EXPECT_EQ(row(refused), std::nullopt) << refused;
    }
    EXPECT_NE((OpenPetsCatalogRow{"p1", "Fox", "a", "p"}), (OpenPetsCatalogRow{"p1", "Fox", "b", "p"}));
}

}  // namespace
