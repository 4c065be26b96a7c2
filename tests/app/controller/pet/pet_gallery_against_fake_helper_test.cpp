// The character gallery end to end through the real helper client and the fake helper: the
// catalog, a thumbnail from the helper's cache, and a chosen character installed as the pet's art.
#include <QDir>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "app/pet_sprites/pet_store_support.h"
#include "app/controller/controller_fixture.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"

namespace {

class PetGalleryAgainstFakeHelper : public ControllerFixture {
protected:
    PetGalleryAgainstFakeHelper() {
        client = FakeHelper::client();
    }
    // Builds the controller on the real helper client instead of using the scripted model(). A
    // second call replaces the controller, so a reference from an earlier call must not be used
    // after it.
    PetState& start() {
        controller_ = std::make_unique<ControllerModel>(services(*client), false);
        return controller_->pet();
    }

    // Members are destroyed in reverse order: the controller goes first, then the client it was
    // built on, and the fake helper last. Keep this order when adding fields.
    FakeHelper fake;
    std::unique_ptr<HelperClient> client;
    std::unique_ptr<ControllerModel> controller_;
};

TEST_F(PetGalleryAgainstFakeHelper, LoadsTheCatalogShowsAThumbnailAndInstallsAFigure) {
    PetState& pet = start();
    const QString thumbs = QDir(pet.art.petSupportFolder()).filePath(QStringLiteral("openpets-thumbs"));
    // The folder has to exist before the image is written, and the image has to lie in it, because
    // the gallery refuses thumbnail paths outside this cache.
    QDir().mkpath(thumbs);
    const QString thumb = QDir(thumbs).filePath(QStringLiteral("kitty.webp.png"));
    savePetImage(petTestStrip(1, 24, 24, 40), thumb);
    const QJsonObject row{{"id", "kitty"}, {"displayName", "Kitty"}, {"category", "cats"},
                          {"preview", "https://gallery.test/pets/kitty/thumb.webp"}};
    fake.script("openpets-catalog",
                {{"reply", FakeHelper::reply(true, "Catalog", {{"rows", QJsonArray{row}}, {"stale", false}})}});
    fake.script("openpets-thumb", {{"reply", FakeHelper::reply(true, "Thumbnail", {{"path", thumb}})}});

    pet.gallery.loadOpenPetsCatalog();
    // Replies arrive through the event loop, so each step waits for its visible result before the
    // next one begins.
    ASSERT_TRUE(processEventsUntil([&] { return !pet.gallery.openPetsLoading.get(); }));
    ASSERT_EQ(pet.gallery.openPetsRows->size(), 1);
    EXPECT_FALSE(pet.gallery.openPetsUnavailable.get());

    const OpenPetsCatalogRow kitty = pet.gallery.openPetsRows->first();
    pet.gallery.prefetchOpenPetsThumb(kitty.id, kitty.preview);
    ASSERT_TRUE(processEventsUntil([&] { return pet.gallery.openPetsThumbs->contains(kitty.preview); }));

    pet.gallery.installOpenPetsThumb(kitty.id, kitty.preview);
    ASSERT_TRUE(processEventsUntil([&] { return pet.petCustomSprite->has_value(); }));
    EXPECT_TRUE(QFileInfo::exists(QDir(pet.art.petSupportFolder()).filePath("session-pet-sprite.png")));
    EXPECT_FALSE(pet.petNotice->has_value());
    // The catalog, the prefetch and the install make one run each: installing asks the helper
    // again even though the thumbnail is already held.
    EXPECT_EQ(fake.runs().size(), 3);
}

}  // namespace
