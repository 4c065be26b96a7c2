// The two confirmations that guard a change of the pet's figure: what they say about the pick, and
// that only "Use" changes the figure while either button clears the pick and the scrim keeps it.
#include <QTest>

#include "panel_fixture.h"
#include "pet_sprites/pet_character_files.h"

namespace {

// The tests pick a figure through the panel state, read the confirmation that opens, and press its
// buttons by label. What a press did is read from the panel state, the pet model and the helper's
// recorded calls.
class PetFigureConfirmTest : public PanelFixture {
protected:
    // The id and the link matter most here: they come back as the arguments of the thumbnail
    // request.
    static OpenPetsCatalogRow galleryPick() {
        return {QStringLiteral("kitty"), QStringLiteral("Kitty"), QStringLiteral("cats"), QStringLiteral("https://p/k")};
    }
    // The key goes to the panel window and not to the sheet, so the panel has to pass it on to the
    // open dialog.
    void escapeFigureDialog() {
        panel().activateWindow();
        QTest::keyClick(&panel(), Qt::Key_Escape);
    }
};

TEST_F(PetFigureConfirmTest, AGalleryPickIsNamedAndUseFetchesItsThumbnail) {
    state().pickOpenPetsRow(galleryPick());
    KivConfirm* confirm = confirmation(PanelDialog::openPetsFigure);
    ASSERT_TRUE(confirm->isPresented());
    EXPECT_EQ(confirm->title(), "Use Kitty as the session pet figure?");
    EXPECT_TRUE(confirm->message().startsWith(
        "Replaces the current session pet sprite with this gallery thumbnail. Choose " +
        PetSpriteStore::defaultCharacterName()));
    EXPECT_EQ(buttonLabels(PanelDialog::openPetsFigure), (QStringList{"Use", "Cancel"}));

    // "Use" takes down the flag and the pick as well as sending the request, so no old pick is
    // left for the next time.
    press(PanelDialog::openPetsFigure, "Use");
    EXPECT_FALSE(state().confirmOpenPetsSprite.get());
    EXPECT_EQ(state().pendingOpenPetsRow.get(), std::nullopt);
    const qsizetype call = latestCall("openpets-thumb");
    // Asserted because the value is the index of the recorded request read next.
    ASSERT_GE(call, 0);
    // Compares the first five arguments; others may follow them.
    EXPECT_EQ(helper.request(call).arguments.mid(0, 5), (QStringList{"openpets-thumb", "--id", "kitty", "--url",
                                                                     "https://p/k"}));
}

TEST_F(PetFigureConfirmTest, CancelAndEscapeClearThePickAndTheScrimKeepsIt) {
    for (PanelDialog dialog : {PanelDialog::openPetsFigure, PanelDialog::bundledCharacter}) {
        // One body serves both dialogs; the flag decides which pick is made and which pending
        // value is read.
        const bool gallery = dialog == PanelDialog::openPetsFigure;
        const auto pick = [&] {
            if (gallery)
                state().pickOpenPetsRow(galleryPick());
            else
                state().pickBundledCharacter(PetSpriteStore::bundledCharacters().first());
        };
        const auto pending = [&] {
            return gallery ? state().pendingOpenPetsRow->has_value() : state().pendingBundledCharacter->has_value();
        };
        pick();
        press(dialog, "Cancel");
        EXPECT_FALSE(pending());

        // Picked anew before each way of closing, because the one before it has cleared the pick.
        pick();
        escapeFigureDialog();
        EXPECT_FALSE(confirmation(dialog)->isPresented());
        EXPECT_FALSE(pending());

        pick();
        // A point near the corner of the confirmation falls on the scrim beside the sheet. The
        // dialog closes but the pick stays, unlike with the button and Escape.
        QTest::mouseClick(confirmation(dialog), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_FALSE(confirmation(dialog)->isPresented());
        EXPECT_TRUE(pending());
    }
    EXPECT_EQ(callsOf("openpets-thumb"), 0);
}

TEST_F(PetFigureConfirmTest, AFlagWithoutAPickReadsTheFallbackAndUseOnlyCloses) {
    // Called for its effect: the panel must exist before the flags are raised.
    panel();
    state().confirmOpenPetsSprite.set(true);
    EXPECT_EQ(confirmation(PanelDialog::openPetsFigure)->title(), "Use this figure as the session pet figure?");
    press(PanelDialog::openPetsFigure, "Use");
    state().confirmBundledCharacter.set(true);
    EXPECT_EQ(confirmation(PanelDialog::bundledCharacter)->title(), "Use this shipped character?");
    EXPECT_EQ(confirmation(PanelDialog::bundledCharacter)->message(),
              "Replaces the sprites currently installed \u2014 every pose, the stitched strip and the state map "
              "\u2014 with this character pack. A pack you installed yourself would have to be installed again.");
    press(PanelDialog::bundledCharacter, "Use");
    // Without a pick, "Use" has nothing to act on: no thumbnail is requested and no art is
    // installed.
    EXPECT_EQ(callsOf("openpets-thumb"), 0);
    EXPECT_FALSE(model().pet().petSpriteKit->hasAnyCustom());
}

TEST_F(PetFigureConfirmTest, ABuiltInPickIsNamedAndUseInstallsIt) {
    const BundledPetCharacter character = PetSpriteStore::bundledCharacters().first();
    state().pickBundledCharacter(character);
    EXPECT_EQ(confirmation(PanelDialog::bundledCharacter)->title(), "Use " + character.displayName + "?");
    press(PanelDialog::bundledCharacter, "Use");
    EXPECT_EQ(state().pendingBundledCharacter.get(), std::nullopt);
    // A built-in character needs no answer from the helper: its art is in place right after the
    // press.
    EXPECT_TRUE(model().pet().petSpriteKit->hasAnyCustom());
}

}  // namespace
