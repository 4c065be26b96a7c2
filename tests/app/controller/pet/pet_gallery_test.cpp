/*
 * Drives the pet gallery with scripted helper replies: loading the catalog, prefetching thumbnails
 * and installing one as the pet's image. A fetch asks the helper for a file path, checks that path
 * against the cache folder, and keeps the decoded image under its preview address. Two prefetches
 * run at a time and later ones wait, so the tests answer a call and then advance the clock by 0 to
 * let waiting work go on. Turning the pet off cancels running fetches and forgets which thumbnails
 * were unusable.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "app/pet_sprites/pet_store_support.h"
#include "app/controller/controller_fixture.h"

namespace {

class PetGalleryTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }

    static HelperResult galleryReply(const QJsonObject& details) {
        return ScriptedHelperRunner::success(*JSONValue::fromJson(details).objectValue());
    }
    static QJsonObject galleryRow(const QString& id) {
        return {{"id", id}, {"displayName", id + " name"}, {"category", "cats"}, {"preview", "https://p/" + id}};
    }
    QString thumbsFolder() { return QDir(pet().art.petSupportFolder()).filePath(QStringLiteral("openpets-thumbs")); }
    // A decodable thumbnail in the helper's cache.
    QString cachedThumb(const QString& name) {
        QDir().mkpath(thumbsFolder());
        const QString path = QDir(thumbsFolder()).filePath(name);
        savePetImage(petTestStrip(1, 24, 24), path);
        return path;
    }
    // Returns positions in the helper's full call list, so they can be handed to request, complete
    // and isCancelled even when other subcommands were called in between.
    QList<qsizetype> thumbCalls() const {
        QList<qsizetype> calls;
        for (qsizetype index = 0; index < helper.callCount(); ++index)
            if (helper.request(index).subcommand() == QLatin1String("openpets-thumb")) calls.append(index);
        return calls;
    }
    // The call must carry the --url option: if it were missing, indexOf would give -1 and the
    // first argument would come back.
    QString thumbPreviewOf(qsizetype call) const {
        const QStringList& arguments = helper.request(call).arguments;
        return arguments.at(arguments.indexOf(QStringLiteral("--url")) + 1);
    }
};

TEST_F(PetGalleryTest, ACatalogWithRowsAndStaleIsKeptForTheRun) {
    pet().gallery.loadOpenPetsCatalog();
    // The loading flag is up as soon as the call returns, before there is a reply.
    EXPECT_TRUE(pet().gallery.openPetsLoading.get());
    const HelperRequest& request = helper.request(latestCall(QStringLiteral("openpets-catalog")));
    EXPECT_EQ(request.arguments, (QStringList{"openpets-catalog", "--current-version", "1.4.2"}));
    EXPECT_EQ(request.timeoutSeconds, 12);

    QJsonObject noName = galleryRow("b");
    noName.remove("displayName");
    QJsonObject noCategory = galleryRow("c");
    noCategory.remove("category");
    // Of the four entries two survive: "a" is complete and "c" merely gets an empty category. "b"
    // is dropped for its missing name and 7 for not being an object, which puts "c" at index 1.
    answer(QStringLiteral("openpets-catalog"),
           galleryReply({{"rows", QJsonArray{galleryRow("a"), noName, noCategory, 7}}, {"stale", true}}));

    ASSERT_EQ(pet().gallery.openPetsRows->size(), 2);
    EXPECT_EQ(pet().gallery.openPetsRows->at(1).id, "c");
    EXPECT_TRUE(pet().gallery.openPetsRows->at(1).category.isEmpty());
    EXPECT_TRUE(pet().gallery.openPetsStale.get());
    EXPECT_FALSE(pet().gallery.openPetsUnavailable.get());
    EXPECT_FALSE(pet().gallery.openPetsLoading.get());

    // Rows already held are enough to skip the helper, even though they were marked stale.
    pet().gallery.loadOpenPetsCatalog();
    EXPECT_EQ(callsOf(QStringLiteral("openpets-catalog")), 1);
}

TEST_F(PetGalleryTest, AnEmptyOrFailedCatalogIsUnavailableAndTriedAgain) {
    struct Case {
        const char* name;
        HelperResult reply;
    };
    // Two successful replies without usable rows and one refusal must all end in the same state.
    const QList<Case> cases{{"no rows key", galleryReply({{"stale", false}})},
                            {"rows not a list", galleryReply({{"rows", "many"}})},
                            {"helper refused", refusal(QStringLiteral("offline"))}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // One gallery goes through all the cases, so the count is taken afresh each time. A
        // further call also proves that the failure before it did not block a new attempt.
        const qsizetype before = callsOf(QStringLiteral("openpets-catalog"));
        pet().gallery.loadOpenPetsCatalog();
        ASSERT_EQ(callsOf(QStringLiteral("openpets-catalog")), before + 1);
        // A second call while one runs changes nothing.
        pet().gallery.loadOpenPetsCatalog();
        EXPECT_EQ(callsOf(QStringLiteral("openpets-catalog")), before + 1);
        answer(QStringLiteral("openpets-catalog"), item.reply);
        EXPECT_TRUE(pet().gallery.openPetsRows->isEmpty());
        EXPECT_TRUE(pet().gallery.openPetsUnavailable.get());
        EXPECT_FALSE(pet().gallery.openPetsLoading.get());
        // A failed catalog shows up in the gallery alone and does not raise the application's
        // general error.
        EXPECT_FALSE(model().core().error->has_value());
    }
}

TEST_F(PetGalleryTest, SixThumbnailsRunTwoAtATimeInTheOrderAsked) {
    const QStringList previews{"p1", "p2", "p3", "p4", "p5", "p6"};
    for (const QString& preview : previews) pet().gallery.prefetchOpenPetsThumb(preview + "-id", preview);
    // Asking again while a fetch is under way starts nothing.
    pet().gallery.prefetchOpenPetsThumb("p1-id", "p1");
    // The first two previews take both slots and the other four wait. The repeated request for p1
    // adds neither a call nor a place in the queue.
    ASSERT_EQ(thumbCalls().size(), 2);
    EXPECT_EQ(helper.request(thumbCalls().at(0)).arguments,
              (QStringList{"openpets-thumb", "--id", "p1-id", "--url", "p1", "--current-version", "1.4.2"}));

    QStringList order;
    for (int finished = 0; finished < previews.size(); ++finished) {
        // Calls run ahead of the answers: before answer number n, counted from 0, at least n + 1
        // calls have been made, so this index exists.
        const qsizetype call = thumbCalls().at(finished);
        order << thumbPreviewOf(call);
        // A refusal frees the slot just as a success would, so the queue keeps moving.
        helper.complete(call, refusal(QStringLiteral("network")));
        clock.advance(0);
        // Each finished fetch lets one more start: 3 calls in total after the first, 6 after the
        // fourth, and then no more because nothing is waiting.
        const qsizetype running = std::min<qsizetype>(finished + 3, previews.size());
        EXPECT_EQ(thumbCalls().size(), running);
    }
    EXPECT_EQ(order, previews);
    // Failed fetches are forgotten, so a later prefetch tries again.
    pet().gallery.prefetchOpenPetsThumb("p1-id", "p1");
    // Six calls from the loop plus the new attempt for p1.
    EXPECT_EQ(thumbCalls().size(), 7);
}

TEST_F(PetGalleryTest, AFetchedThumbnailIsKeptAndNotFetchedAgain) {
    const QString file = cachedThumb(QStringLiteral("a.png"));
    pet().gallery.prefetchOpenPetsThumb("a", "https://p/a");
    answer(QStringLiteral("openpets-thumb"), galleryReply({{"path", file}}));
    clock.advance(0);
    EXPECT_TRUE(pet().gallery.openPetsThumbs->contains("https://p/a"));
    EXPECT_FALSE(pet().gallery.isFetchingOpenPetsThumb("https://p/a"));
    pet().gallery.prefetchOpenPetsThumb("a", "https://p/a");
    // The kept image answers the second request, so the count stays at one.
    EXPECT_EQ(thumbCalls().size(), 1);
}

TEST_F(PetGalleryTest, AnUnreadableThumbnailIsNotAskedForAgainUntilThePetIsTurnedOff) {
    QDir().mkpath(thumbsFolder());
    // This file is in the right folder but holds plain text, so it can only fail at decoding.
    const QString notImage = QDir(thumbsFolder()).filePath(QStringLiteral("bad.webp"));
    QFile bytes(notImage);
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
    bytes.write("not an image");
    bytes.close();
    // A valid image, so nothing but its location can be the reason for refusing it.
    const QString outside = folder_.filePath(QStringLiteral("outside.png"));
    savePetImage(petTestStrip(1, 24, 24), outside);
    const QString link = QDir(thumbsFolder()).filePath(QStringLiteral("link.png"));
    // The link itself lies inside the cache while its target does not, so looking at the link's
    // own path would not be enough.
    ASSERT_TRUE(QFile::link(outside, link));

    // The escaping path begins with the cache folder's own path and then climbs out of it, so
    // comparing the start of the text would not catch it.
    const QList<QPair<QString, QJsonObject>> replies{
        {"no path", {}},
        {"not an image", {{"path", notImage}}},
        {"outside the cache", {{"path", outside}}},
        {"a symbolic link", {{"path", link}}},
        {"escapes the cache", {{"path", thumbsFolder() + "/../../outside.png"}}},
        {"relative", {{"path", "openpets-thumbs/bad.webp"}}}};
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name.toStdString());
        // Each case has its own preview, because unusable thumbnails are remembered by preview and
        // a shared one would stop the later cases from reaching the helper.
        const QString preview = "https://p/" + name;
        pet().gallery.prefetchOpenPetsThumb(name, preview);
        answer(QStringLiteral("openpets-thumb"), galleryReply(reply));
        clock.advance(0);
        EXPECT_FALSE(pet().gallery.openPetsThumbs->contains(preview));
        const qsizetype calls = thumbCalls().size();
        pet().gallery.prefetchOpenPetsThumb(name, preview);
        // A refused fetch may be tried again, but a successful reply with an unusable path is
        // remembered, so this request makes no call.
        EXPECT_EQ(thumbCalls().size(), calls);
    }
    pet().setPetEnabled(false);
    pet().gallery.prefetchOpenPetsThumb("no path", "https://p/no path");
    // Six replies made six calls, and the seventh shows that turning the pet off cleared the
    // memory of "no path".
    EXPECT_EQ(thumbCalls().size(), replies.size() + 1);
}

TEST_F(PetGalleryTest, TurningThePetOffCancelsFetchesAndKeepsShownThumbnails) {
    const QString file = cachedThumb(QStringLiteral("a.png"));
    pet().gallery.prefetchOpenPetsThumb("a", "a");
    answer(QStringLiteral("openpets-thumb"), galleryReply({{"path", file}}));
    clock.advance(0);
    // The fetch for "a" is finished, so "b" and "c" take both slots. With "d" waiting, the helper
    // has seen three calls.
    pet().gallery.prefetchOpenPetsThumb("b", "b");
    pet().gallery.prefetchOpenPetsThumb("c", "c");
    pet().gallery.prefetchOpenPetsThumb("d", "d");  // waits for a slot
    ASSERT_EQ(thumbCalls().size(), 3);

    pet().setPetEnabled(false);
    EXPECT_TRUE(helper.isCancelled(thumbCalls().at(1)));
    EXPECT_TRUE(helper.isCancelled(thumbCalls().at(2)));
    // The cancelled fetches must end and release their slots before the waiting one can take its
    // turn, which needs the event loop as well as the test clock.
    QCoreApplication::processEvents();
    clock.advance(0);
    clock.advance(0);
    // The waiting fetch took its slot, skipped the helper and gave the slot back.
    EXPECT_EQ(thumbCalls().size(), 3);
    EXPECT_TRUE(pet().gallery.openPetsThumbs->contains("a"));
    EXPECT_FALSE(pet().gallery.isFetchingOpenPetsThumb("d"));

    // Both slots are free again.
    pet().gallery.prefetchOpenPetsThumb("e", "e");
    pet().gallery.prefetchOpenPetsThumb("f", "f");
    // Three earlier calls plus "e" and "f" at once. Had the cancellation lost a slot, "f" would
    // still be waiting and the count would be 4.
    EXPECT_EQ(thumbCalls().size(), 5);
}

TEST_F(PetGalleryTest, AChosenCharacterBecomesTheStillImage) {
    const QString file = cachedThumb(QStringLiteral("kitty.png"));
    // Installing needs no earlier prefetch, since it asks the helper for the thumbnail itself. The
    // result has to appear both in the state and as a file in the support folder.
    pet().gallery.installOpenPetsThumb("kitty", "https://p/kitty");
    answer(QStringLiteral("openpets-thumb"), galleryReply({{"path", file}}));
    EXPECT_TRUE(pet().petCustomSprite->has_value());
    EXPECT_TRUE(QFileInfo::exists(QDir(pet().art.petSupportFolder()).filePath("session-pet-sprite.png")));
}

TEST_F(PetGalleryTest, AGalleryInstallThatCannotBeFetchedSaysSo) {
    const QString outside = folder_.filePath(QStringLiteral("outside.png"));
    // The image is valid, so the third case fails on its location alone.
    savePetImage(petTestStrip(1, 24, 24), outside);
    const QList<QPair<QString, HelperResult>> replies{{"refused", refusal(QStringLiteral("HTTP 500"))},
                                                      {"no path", galleryReply({})},
                                                      {"outside the cache", galleryReply({{"path", outside}})}};
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name.toStdString());
        // The notice is cleared so that every case has to set it again; otherwise the first
        // failure's text would satisfy the later checks.
        pet().notices.setPetNotice(std::nullopt);
        pet().gallery.installOpenPetsThumb("x", "https://p/x");
        answer(QStringLiteral("openpets-thumb"), reply);
        EXPECT_EQ(pet().petNotice.get(), QStringLiteral("Pet gallery unavailable right now."));
        EXPECT_FALSE(pet().petCustomSprite->has_value());
    }
}

}  // namespace
