// The gallery's rules on their own: which thumbnail addresses are the gallery's, which ids may
// name a file, what counts as WebP, which catalog entries become rows, and the User-Agent.

#include <gtest/gtest.h>

#include "updates/openpets_gallery.h"
#include "updates/update_addresses.h"

namespace {

using nlohmann::json;

const std::string kGalleryHost = "gallery.openpets.app";

struct ThumbURLCase {
    const char* url;
    bool allowed;
};

TEST(OpenPetsGalleryRules, ThumbnailAddressesComeOnlyFromTheGalleryHostOverHTTPS) {
    const ThumbURLCase cases[] = {
        {"https://gallery.openpets.app/pets/fox/thumb.webp", true},
        {"HTTPS://Gallery.OpenPets.app/pets/fox/thumb.webp", true},
        {"https://gallery.openpets.app:8443/pets/fox/thumb.webp?v=2", true},
        {"http://gallery.openpets.app/pets/fox/thumb.webp", false},
        {"https://packs.openpets.app/pets/fox/thumb.webp", false},
        {"https://gallery.openpets.app.example.com/pets/fox/thumb.webp", false},
        {"https://evilgallery.openpets.app/pets/fox/thumb.webp", false},
        {"https://gallery.openpets.app@example.com/pets/fox/thumb.webp", false},
        {"https://user:secret@gallery.openpets.app/pets/fox/thumb.webp", false},
        {"https://gallery.openpets.app/pets/fox/thumb.png", false},
        {"https://gallery.openpets.app/pets/fox/thumb.webp/", false},
        {"https://gallery.openpets.app/pets/foxthumb.webp", false},
        {"file:///pets/fox/thumb.webp", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(isAllowedThumbURL(std::string(testCase.url), kGalleryHost), testCase.allowed) << testCase.url;
    }
    EXPECT_FALSE(isAllowedThumbURL(std::nullopt, kGalleryHost));
}

TEST(OpenPetsGalleryRules, TheGalleryHostIsTheCatalogAddressHostInLowerCase) {
    EXPECT_EQ(openPetsGalleryHost(update_addresses::openPetsCatalogURL), kGalleryHost);
    EXPECT_EQ(openPetsGalleryHost("https://Pets.Example.ORG:9/pets/catalog.v2.json"), "pets.example.org");
    EXPECT_EQ(openPetsGalleryHost("::"), "");
    EXPECT_TRUE(std::string(update_addresses::openPetsCatalogURL).ends_with("/pets/catalog.v2.json"));
}

TEST(OpenPetsGalleryRules, IdsNameFilesOnlyWhenTheyAreShortWordsOfLettersDigitsAndDotsDashesUnderscores) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"red-fox-2", "red-fox-2"},
        {"  owl_v1.2\n", "owl_v1.2"},
        {"füchschen", "füchschen"},
        {"猫", "猫"},
        {std::string(80, 'a'), std::string(80, 'a')},
        {std::string(81, 'a'), std::nullopt},
        {"../x", std::nullopt},
        {"a/b", std::nullopt},
        {"a b", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"fox\xff", std::nullopt},
        {"fox😀", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(sanitizedOpenPetsId(text), expected) << text;
}

TEST(OpenPetsGalleryRules, AnIdFromTheAddressIsTheFolderHoldingTheThumbnail) {
    EXPECT_EQ(openPetsIdFromThumbURL("https://gallery.openpets.app/pets/red-fox/thumb.webp"), "red-fox");
    EXPECT_EQ(openPetsIdFromThumbURL("https://gallery.openpets.app/thumb.webp"), std::nullopt);
    EXPECT_EQ(openPetsIdFromThumbURL("https://gallery.openpets.app/pets/a%2Fb/thumb.webp"), std::nullopt);
}

TEST(OpenPetsGalleryRules, WebPIsARiffContainerNamingWebPInBytesEightToEleven) {
    const std::pair<std::string, bool> cases[] = {
        {std::string("RIFF\0\0\0\0WEBP", 12), true},
        {std::string("RIFF\xff\xff\xff\xffWEBPVP8 ", 16), true},
        {std::string("RIFF\0\0\0\0WAVE", 12), false},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"just some text here", false},
        {std::string("RIFF\0\0\0\0WEB", 11), false},
    };
    for (const auto& [bytes, webp] : cases) EXPECT_EQ(isOpenPetsWebP(bytes), webp) << bytes.size();
}

TEST(OpenPetsGalleryRules, TheUserAgentNamesTheTrimmedVersionOrZero) {
    const std::string tail = std::string(" (macOS; +") + update_addresses::siteAddress + ")";
    EXPECT_EQ(openPetsUserAgent(std::string(" 1.4.2\n")), "KivControl/1.4.2" + tail);
    EXPECT_EQ(openPetsUserAgent(std::string(" \n")), "KivControl/0" + tail);
    EXPECT_EQ(openPetsUserAgent(std::nullopt), "KivControl/0" + tail);
}

TEST(OpenPetsGalleryRules, RowsKeepGalleryPetsInOrderAndDropTheRest) {
    const json catalog = {
        {"version", 2},
        {"pets",
         {{{"id", "fox"}, {"displayName", "Fox"}, {"category", "forest"}, {"preview", "https://gallery.openpets.app/pets/fox/thumb.webp"}, {"extra", 1}},
          {{"id", "owl"}, {"displayName", "Owl"}, {"preview", "https://gallery.openpets.app/pets/night-owl/thumb.webp"}, {"category", 7}},
          {{"id", "cat"}, {"displayName", "Cat"}, {"preview", "https://packs.openpets.app/pets/cat/thumb.webp"}},
          {{"id", ""}, {"displayName", "Nobody"}, {"preview", "https://gallery.openpets.app/pets/x/thumb.webp"}},
          {{"id", "dog"}, {"displayName", "Dog"}},
          {{"id", "../x"}, {"displayName", "Odd"}, {"preview", "https://gallery.openpets.app/pets/odd/thumb.webp"}}}}};
    const json expected = json::array(
        {{{"id", "fox"}, {"displayName", "Fox"}, {"category", "forest"}, {"preview", "https://gallery.openpets.app/pets/fox/thumb.webp"}},
         {{"id", "owl"}, {"displayName", "Owl"}, {"category", ""}, {"preview", "https://gallery.openpets.app/pets/night-owl/thumb.webp"}},
         {{"id", "../x"}, {"displayName", "Odd"}, {"category", ""}, {"preview", "https://gallery.openpets.app/pets/odd/thumb.webp"}}});
    EXPECT_EQ(projectOpenPetsRows(catalog, kGalleryHost), expected);
}

// "word word word …", `count` words.
std::string repeatedWords(int count) {
    std::string text;
    for (int word = 0; word < count; ++word) text += "word ";
    return text;
}

// A catalog is as large as its download bound allows: a name or a category of megabytes is cut as
// a session row's name is, never passed whole to every list.
TEST(OpenPetsGalleryRules, ARowsTextsAreBoundedInCharactersAndBytes) {
    const std::string preview = "https://gallery.openpets.app/pets/fox/thumb.webp";
    std::string endless = "a";
    for (int mark = 0; mark < 200000; ++mark) endless += "\xCC\x81";
    const struct {
        std::string text;
        std::size_t maxBytes;
    } texts[] = {{std::string(2 * 1024 * 1024, 'w'), 480}, {repeatedWords(40000), 480}, {endless, 480}};
    for (const auto& [text, maxBytes] : texts) {
        const json rows = projectOpenPetsRows(
            json{{"pets", {{{"id", "fox"}, {"displayName", text}, {"category", text}, {"preview", preview}}}}}, kGalleryHost);
        ASSERT_EQ(rows.size(), 1u);
        for (const char* key : {"displayName", "category"}) {
            const std::string cut = rows[0].value(key, "");
            EXPECT_FALSE(cut.empty()) << key;
            EXPECT_LE(cut.size(), maxBytes) << key;
            EXPECT_TRUE(cut.ends_with("\xE2\x80\xA6")) << key << ": a cut text ends in an ellipsis";
        }
    }
}

TEST(OpenPetsGalleryRules, ACatalogWhosePetsAreNotAllObjectsHasNoRows) {
    EXPECT_EQ(projectOpenPetsRows(json{{"pets", {json{{"id", "fox"}}, 3}}}, kGalleryHost), json::array());
    EXPECT_EQ(projectOpenPetsRows(json{{"pets", "fox"}}, kGalleryHost), json::array());
    EXPECT_EQ(projectOpenPetsRows(json::object(), kGalleryHost), json::array());
}

}  // namespace
