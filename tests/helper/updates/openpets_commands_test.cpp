// "openpets-catalog" and "openpets-thumb" against the local HTTPS gallery: the day-long cache and
// its edge, the saved list when the gallery is gone, redirects never followed, every body bounded,
// thumbnails accepted only as WebP, written privately and reused offline.

#include <gtest/gtest.h>

#include "encoding/base64.h"
#include "frame/kiv_control_helper.h"
#include "outside_https_fake.h"
#include "support/manual_helper_clock.h"
#include "text/timestamps.h"
#include "updates/openpets_commands.h"
#include "updates/openpets_gallery.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string kCatalogPath = "/pets/catalog.v2.json";

// Sets up a temporary home and a local gallery for each test. Most tests run the helper through
// runHelperReply and read its JSON reply; the one that needs a set time calls the command directly
// with helperAt. What the gallery was asked for shows whether an answer came from the network or
// from a saved file.
class OpenPetsCommands : public ::testing::Test {
protected:
    // Has to stay above gallery: members are initialised in the order they are declared, and
    // gallery builds its folder path from home.
    TempHome home;
    OutsideHTTPSFake gallery{home.path() / "gallery"};

    Environment environment() const { return gallery.environment(home); }
    // For calls that need a chosen time; runHelper takes no clock, so tests going through it see
    // the real one.
    KivControlHelper helperAt(const Clock& clock) const { return KivControlHelper(environment(), clock); }
    // Asks the helper for the path under the same environment, so the tests look where the command
    // writes without spelling the path out again.
    fs::path cacheFile() const { return KivControlHelper(environment()).paths().openPetsCatalogCacheURL(); }
    fs::path thumbsFolder() const { return KivControlHelper(environment()).paths().openPetsThumbsDir(); }

    // The preview address lies on this gallery's own host and port, in a folder named after the
    // pet's id.
    json pet(const std::string& id) const {
        return {{"id", id}, {"displayName", "Pet " + id}, {"category", "test"},
                {"preview", gallery.url("/pets/" + id + "/thumb.webp")}};
    }
    json catalogOf(std::initializer_list<std::string> ids) const {
        json pets = json::array();
        for (const auto& id : ids) pets.push_back(pet(id));
        return {{"pets", pets}};
    }
    void serveCatalog(const json& catalog) { gallery.answer(kCatalogPath, {{"status", 200}, {"body", catalog.dump()}}); }

    // Plants a saved list in the shape the command itself writes, with a fetch time of the test's
    // choosing, which may also lie in the future.
    void writeCache(const json& catalog, std::chrono::system_clock::time_point fetchedAt) const {
        writeFile(cacheFile(), json{{"catalog", catalog}, {"fetchedAt", timestamps::iso8601UTC(fetchedAt)}}.dump());
    }

    json runHelperReply(const Arguments& args) const { return outsideReplyOf(runHelper(args, environment())); }

    static std::vector<std::string> rowIds(const json& details) {
        std::vector<std::string> ids;
        for (const auto& row : details.at("rows")) ids.push_back(row.at("id").get<std::string>());
        return ids;
    }
};

TEST_F(OpenPetsCommands, AFetchedCatalogIsSavedPrivatelyAndAnswersWithItsRows) {
    serveCatalog(catalogOf({"fox", "owl"}));

    // The version is given with spaces around it, and the user agent checked below is the one for
    // "2.1.0", so the spaces must be trimmed before it is sent.
    const auto reply = runHelperReply({"openpets-catalog", "--current-version", " 2.1.0 "});

    EXPECT_EQ(reply.at("message"), "Pet gallery ready");
    EXPECT_EQ(reply.at("details").at("count"), 2);
    EXPECT_EQ(reply.at("details").at("stale"), false);
    EXPECT_FALSE(reply.at("details").contains("reason"));
    EXPECT_EQ(rowIds(reply.at("details")), (std::vector<std::string>{"fox", "owl"}));
    const auto requests = gallery.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at("userAgent"), openPetsUserAgent(std::string("2.1.0")));
    const auto cache = json::parse(readFile(cacheFile()));
    EXPECT_EQ(cache.at("catalog"), catalogOf({"fox", "owl"}));
    // Readable and writable by the owner alone.
    EXPECT_EQ(modeOf(cacheFile()), 0600);
}

TEST_F(OpenPetsCommands, ACacheIsFreshForOneDayLessASecondAndFetchedAgainAtOneDay) {
    ManualHelperClock clock;
    serveCatalog(catalogOf({"new"}));
    // Ages are in seconds. One day is 24 * 60 * 60 = 86400, so 86399 is still answered from the
    // saved list and 86400 asks the gallery. An age of -3600 is a fetch time one hour ahead of the
    // clock, which also counts as fresh.
    const struct {
        int age;
        std::vector<std::string> rows;
        std::size_t requests;
    } cases[] = {{86'399, {"saved"}, 0}, {-3'600, {"saved"}, 0}, {86'400, {"new"}, 1}};
    // The gallery's list of requests keeps growing over the rows, so each row is judged by the
    // difference from the count before it.
    std::size_t requestsBefore = 0;
    for (const auto& testCase : cases) {
        writeCache(catalogOf({"saved"}), clock.now() - std::chrono::seconds(testCase.age));

        // Called directly, not through runHelper, so that the manual clock decides the age.
        const auto reply = openPetsCatalogReply(helperAt(clock), CommandArguments({"openpets-catalog"}));

        EXPECT_EQ(rowIds(reply.details), testCase.rows) << testCase.age;
        EXPECT_EQ(reply.details.at("stale"), false) << testCase.age;
        EXPECT_EQ(gallery.requests().size() - requestsBefore, testCase.requests) << testCase.age;
        requestsBefore = gallery.requests().size();
    }
    // The fetch at one day rewrote the cache with the clock's time.
    EXPECT_EQ(json::parse(readFile(cacheFile())).at("fetchedAt"), timestamps::iso8601UTC(clock.now()));
}

TEST_F(OpenPetsCommands, AStoppedGalleryGivesTheSavedListOfAnyAgeOrNoRows) {
    gallery.stop();
    // Nothing has been saved yet, so there is no list to fall back on. The reply is still the
    // ordinary one, with no rows, stale false and the reason given.
    const auto empty = runHelperReply({"openpets-catalog"});
    EXPECT_EQ(empty.at("message"), "Pet gallery ready");
    EXPECT_EQ(empty.at("details"), (json{{"rows", json::array()}, {"count", 0}, {"stale", false}, {"reason", "unavailable"}}));

    // Forty days is far past the one-day limit: age decides when to ask the gallery again, not
    // whether a saved list may be shown once it cannot be reached.
    writeCache(catalogOf({"saved"}), std::chrono::system_clock::now() - std::chrono::hours(24 * 40));
    const auto saved = runHelperReply({"openpets-catalog"});
    EXPECT_EQ(saved.at("ok"), true);
    EXPECT_EQ(saved.at("message"), "Showing a saved pet list");
    EXPECT_EQ(saved.at("details").at("stale"), true);
    EXPECT_EQ(saved.at("details").at("reason"), "unavailable");
    EXPECT_EQ(rowIds(saved.at("details")), std::vector<std::string>{"saved"});
}

TEST_F(OpenPetsCommands, ARedirectIsAnUnreachableGalleryAndItsTargetIsNeverRequested) {
    serveCatalog(catalogOf({"elsewhere"}));
    gallery.answer(kCatalogPath, {{"status", 302}, {"headers", {{"Location", gallery.url("/moved.json")}}}});
    // The target holds a good catalog, so a command that followed the redirect would report one
    // row and not zero.
    gallery.answer("/moved.json", {{"status", 200}, {"body", catalogOf({"moved"}).dump()}});

    const auto reply = runHelperReply({"openpets-catalog"});

    EXPECT_EQ(reply.at("details").at("reason"), "unavailable");
    EXPECT_EQ(reply.at("details").at("count"), 0);
    EXPECT_EQ(gallery.requestedPaths(), std::vector<std::string>{kCatalogPath});
    // A failed fetch must not leave a cache, or the next call would take it for a fresh list.
    EXPECT_FALSE(fs::exists(cacheFile()));
}

TEST_F(OpenPetsCommands, ACatalogOfTwoMebibytesIsTakenAndOneByteMoreIsNotAnnouncedOrNot) {
    // Drops the closing brace of the catalog, opens a "pad" member and fills it up, keeping 2
    // bytes for the closing quote and brace. If start were 100 bytes, a size of 2097152 would take
    // 2097050 fill characters. The size must be at least start plus 2, or the unsigned count would
    // wrap round to a huge one.
    const auto padded = [&](std::int64_t size) {
        const std::string head = catalogOf({"big"}).dump();
        // {"pets":[...],"pad":"xxx"} of exactly `size` bytes.
        const std::string start = head.substr(0, head.size() - 1) + ",\"pad\":\"";
        return start + std::string(size - start.size() - 2, 'x') + "\"}";
    };
    // A chunked answer does not announce its length, so the last row can be refused only by
    // counting the bytes as they arrive.
    const struct {
        std::int64_t size;
        bool chunked;
        std::size_t rows;
    } cases[] = {{openPetsCatalogMaxBytes, false, 1},
                 {openPetsCatalogMaxBytes + 1, false, 0},
                 {openPetsCatalogMaxBytes + 1, true, 0}};
    for (const auto& testCase : cases) {
        // The first row saves its list. Without this the next row would be answered from that
        // fresh cache, with one row and no request.
        fs::remove(cacheFile());
        const auto body = padded(testCase.size);
        ASSERT_EQ(static_cast<std::int64_t>(body.size()), testCase.size);
        writeFile(home.path() / "catalog-body.json", body);
        gallery.answer(kCatalogPath, {{"status", 200}, {"bodyFile", (home.path() / "catalog-body.json").string()},
                                      {"chunked", testCase.chunked}});

        const auto reply = runHelperReply({"openpets-catalog"});

        EXPECT_EQ(reply.at("details").at("count"), testCase.rows) << testCase.size << " chunked " << testCase.chunked;
        EXPECT_EQ(reply.at("details").contains("reason"), testCase.rows == 0) << testCase.size;
    }
}

TEST_F(OpenPetsCommands, AThumbnailIsSavedPrivatelyAndReusedWhileTheGalleryIsGone) {
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first of them, before "WEBP".
    const std::string webp = std::string("RIFF\x10\0\0\0WEBPVP8 ", 16) + "image";
    gallery.answer("/pets/red-fox/thumb.webp", {{"status", 200}, {"bodyBase64", base64::encode(webp)}});
    // The --id given here is not used: the id in the reply and the file name both come from the
    // red-fox folder in the address, so "../x" has no say in where the file goes.
    const Arguments args{"openpets-thumb", "--url", gallery.url("/pets/red-fox/thumb.webp"), "--id", "../x"};

    const auto first = runHelperReply(args);

    const auto file = thumbsFolder() / "red-fox.webp";
    EXPECT_EQ(first, (json{{"ok", true}, {"message", "Thumbnail ready"},
                           {"details", {{"path", file.string()}, {"id", "red-fox"}}}}));
    EXPECT_EQ(readFile(file), webp);
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(thumbsFolder()), 0700);

    gallery.stop();
    // With the gallery stopped, the same reply can only come from the saved file.
    EXPECT_EQ(runHelperReply(args), first);
}

TEST_F(OpenPetsCommands, AThumbnailThatIsNotWebPOrTooLargeIsRefusedAndTheSavedFileKept) {
    const auto thumbURL = gallery.url("/pets/fox/thumb.webp");
    const auto saved = thumbsFolder() / "fox.webp";
    // The saved file is itself not WebP, so it is not reused and the gallery is asked. It must
    // still be there afterwards, since a refused download may not replace it.
    writeFile(saved, "an old broken thumbnail");
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // 12 header bytes plus the limit less 11 make one byte more than the limit. The header is that
    // of a WebP file, so size is the only ground for refusing it.
    const std::string tooLarge = std::string("RIFF\0\0\0\0WEBP", 12) + std::string(openPetsThumbMaxBytes - 11, 'x');
    // A body of the wrong kind has a message of its own, while one that is too large or comes with
    // status 500 counts as an unavailable gallery, even when it starts like a WebP file.
    const struct {
        json route;
        const char* message;
    } cases[] = {
        {{{"status", 200}, {"bodyBase64", base64::encode(png)}}, "That gallery file is not a thumbnail."},
        {{{"status", 200}, {"body", tooLarge}}, "Pet gallery unavailable right now."},
        {{{"status", 200}, {"body", tooLarge}, {"chunked", true}}, "Pet gallery unavailable right now."},
        {{{"status", 500}, {"bodyBase64", base64::encode(std::string("RIFF\0\0\0\0WEBP", 12))}}, "Pet gallery unavailable right now."},
    };
    for (const auto& testCase : cases) {
        gallery.answer("/pets/fox/thumb.webp", testCase.route);

        // Uses runHelper itself because the exit status is checked too, and runHelperReply keeps
        // only the reply.
        const auto run = runHelper({"openpets-thumb", "--url", thumbURL}, environment());

        EXPECT_EQ(run.exitStatus, 1) << testCase.message;
        EXPECT_EQ(outsideReplyOf(run), (json{{"ok", false}, {"message", testCase.message}, {"details", json::object()}}));
        EXPECT_EQ(readFile(saved), "an old broken thumbnail");
    }
}

TEST_F(OpenPetsCommands, AThumbnailFromAnotherHostOrWithoutAnIdIsRefusedBeforeAnyRequest) {
    // In order: another name for the same machine, plain http, an id with a space, a path without
    // an id folder, and no address at all. The first shows that the host is compared as written,
    // not by where it leads.
    const Arguments refused[] = {
        {"openpets-thumb", "--url", "https://localhost:" + std::to_string(gallery.port()) + "/pets/fox/thumb.webp"},
        {"openpets-thumb", "--url", "http://127.0.0.1:" + std::to_string(gallery.port()) + "/pets/fox/thumb.webp"},
        {"openpets-thumb", "--url", gallery.url("/pets/a b/thumb.webp")},
        {"openpets-thumb", "--url", gallery.url("/thumb.webp")},
        {"openpets-thumb"},
    };
    for (const auto& args : refused) {
        const auto reply = runHelperReply(args);
        EXPECT_EQ(reply.at("message"), "That pet thumbnail is not from the OpenPets gallery.") << args.back();
    }
    // Checked once after the loop, so it covers every row: each refusal came from the address
    // alone.
    EXPECT_TRUE(gallery.requests().empty());
}

}  // namespace
