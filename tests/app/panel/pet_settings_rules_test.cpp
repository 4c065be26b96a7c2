// The pet cards' rules: the summary line, the gallery search and counts, the catalog status row
// and the custom size field's commit, as tables.
#include <gtest/gtest.h>

#include "panel/pet/pet_settings_rules.h"

namespace {

using namespace pet_settings;

// The enabled flag outranks the other fields: the first row holds a large size, 600, 25 and still
// motion, yet reads just "Off". Once enabled, calm and still motion add a last part to the line,
// while full motion adds none.
TEST(PetSettingsSummaryTest, ReadsOffOrTheSettingsInForce) {
    struct Case {
        bool enabled;
        PetSize size;
        int character;
        int speed;
        PetMotion motion;
        QString line;
    };
    // A custom size shows its word and not its pixels: {custom, 90} reads "Custom", and 90 appears
    // nowhere in the line.
    const Case cases[] = {
        {false, {PetSizePreset::large, 64}, 600, 25, PetMotion::still, "Off"},
        {true, {PetSizePreset::medium, 64}, 300, 100, PetMotion::full,
         "On \u00B7 Medium \u00B7 300% size \u00B7 100% speed"},
        {true, {PetSizePreset::medium, 64}, 300, 100, PetMotion::calm,
         "On \u00B7 Medium \u00B7 300% size \u00B7 100% speed \u00B7 Calm motion"},
        {true, {PetSizePreset::small, 64}, 100, 25, PetMotion::still,
         "On \u00B7 Small \u00B7 100% size \u00B7 25% speed \u00B7 No motion"},
        {true, {PetSizePreset::custom, 90}, 600, 200, PetMotion::full,
         "On \u00B7 Custom \u00B7 600% size \u00B7 200% speed"},
    };
    for (const Case& item : cases)
        EXPECT_EQ(summary(item.enabled, item.size, item.character, item.speed, item.motion), item.line);
}

// The fifth field is the same for both characters built here, so no query can tell them apart by
// it.
BundledPetCharacter petRulesCharacter(QString id, QString name, QString about, QString terms, bool advanced) {
    return {std::move(id), std::move(name), std::move(about), std::move(terms), QStringLiteral("folder"), advanced};
}

TEST(PetGalleryFilterTest, KeepsItemsWhoseFieldsHoldTheTrimmedQueryAsOneRun) {
    const QList<BundledPetCharacter> bundled{
        petRulesCharacter("bundled-character-1", "Ronin Fox", "A blade that escalates", "samurai sword", true),
        petRulesCharacter("bundled-character-2", "Moss", "Calm frog", "green pond", false),
    };
    // The first row's address holds "sword", which none of its other fields does, so the query
    // "sword" would return cat-1 if addresses were searched.
    const QList<OpenPetsCatalogRow> rows{
        {"cat-1", "Night Cat", "animals", "https://thumbs.example/sword.webp"},
        {"robo", "Tin Robot", "machines", "https://thumbs.example/robo.webp"},
    };
    struct Case {
        QString query;
        QStringList bundledIds;
        QStringList rowIds;
    };
    // A blank query, even one of tabs and line breaks, keeps everything. Any other query must
    // occur within one field, whatever its case: "ronin fox" is a run in the name, "fox ronin" is
    // not. The query "t" finds Moss through its id, since "character" holds a t.
    const Case cases[] = {
        {"", {"bundled-character-1", "bundled-character-2"}, {"cat-1", "robo"}},
        {" \n\t ", {"bundled-character-1", "bundled-character-2"}, {"cat-1", "robo"}},
        {"  rONIN ", {"bundled-character-1"}, {}},
        {"ronin fox", {"bundled-character-1"}, {}},
        {"fox ronin", {}, {}},
        {"samurai", {"bundled-character-1"}, {}},       // search terms only
        {"sword", {"bundled-character-1"}, {}},         // a row's preview address is never searched
        {"character-2", {"bundled-character-2"}, {}},   // id
        {"MACHINES", {}, {"robo"}},                     // category
        {"t", {"bundled-character-1", "bundled-character-2"}, {"cat-1", "robo"}},
        {"zzz", {}, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.query.toStdString());
        QStringList bundledIds, rowIds;
        for (const BundledPetCharacter& character : visibleBundledCharacters(item.query, bundled))
            bundledIds << character.id;
        for (const OpenPetsCatalogRow& row : visibleOpenPetsRows(item.query, rows)) rowIds << row.id;
        EXPECT_EQ(bundledIds, item.bundledIds);
        EXPECT_EQ(rowIds, item.rowIds);
        // The counts never follow the search.
        EXPECT_EQ(availableCharacterCount(bundled, rows), 4);
        // One of the two bundled characters is flagged advanced, so this stays 1 even for "zzz",
        // which shows none.
        EXPECT_EQ(advancedCharacterCount(bundled), 1);
    }
}

TEST(PetGalleryStatusTest, TheFirstCaseThatAppliesIsShown) {
    struct Case {
        bool loading, hasRows, unavailable, stale;
        CatalogStatus status;
    };
    // Rows already there outrank loading: loading with stale rows gives stale, and loading without
    // rows gives loading.
    const Case cases[] = {
        {true, false, false, false, CatalogStatus::loading},
        {true, true, false, true, CatalogStatus::stale},
        {false, false, true, false, CatalogStatus::unavailable},
        {false, true, false, true, CatalogStatus::stale},
        {false, true, false, false, CatalogStatus::none},
    };
    for (const Case& item : cases)
        EXPECT_EQ(catalogStatus(item.loading, item.hasRows, item.unavailable, item.stale), item.status);
    // With both numbers zero the message shows, unless the third argument is true; a single match
    // in the first number also withholds it.
    EXPECT_TRUE(showsNoCharactersMatch(0, 0, false));
    EXPECT_FALSE(showsNoCharactersMatch(0, 0, true));
    EXPECT_FALSE(showsNoCharactersMatch(1, 0, false));
}

TEST(PetSizeFieldTest, CommitsOnlyAWholeNumber) {
    struct Case {
        QString draft;
        std::optional<qint64> pixels;
    };
    // The parse trims the ends but sets no range, so 0 and -5 come back as they are and any limit
    // must be applied elsewhere. A blank inside, a fraction, a number too long for qint64 and
    // digits outside ASCII give nullopt, which is distinct from a typed 0.
    const Case cases[] = {
        {"  90 \n", 90}, {"500", 500}, {"0", 0}, {"-5", -5}, {"+70", 70},
        {"70.5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"7 0", std::nullopt},
        {"99999999999999999999999", std::nullopt}, {"\u0661\u0662", std::nullopt},
    };
    for (const Case& item : cases) EXPECT_EQ(commitPixels(item.draft), item.pixels) << item.draft.toStdString();
}

// The 100 beside small and large is ignored, as the preset fixes the pixels at 48 and 80. For
// custom the caption does not repeat the 100 but names the medium size as a measure.
TEST(PetSizeFieldTest, TheCaptionNamesTheSizeInForceOrTheMediumSize) {
    EXPECT_EQ(sizeCaption({PetSizePreset::small, 100}), "48 px. Custom sets the card and the base sprite.");
    EXPECT_EQ(sizeCaption({PetSizePreset::large, 100}), "80 px. Custom sets the card and the base sprite.");
    EXPECT_EQ(sizeCaption({PetSizePreset::custom, 100}), "Sprite size. Medium is 64 px.");
}

}  // namespace
