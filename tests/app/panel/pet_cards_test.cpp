// The session pet card, its size and pose controls and the character gallery, shown offscreen on a
// model driven by the scripted helper.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include "app/controller/controller_fixture.h"
#include "app/pet_sprites/pet_store_support.h"
#include "design/buttons/kiv_choice_group.h"
#include "panel/state/control_panel_state.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/pet/pet_card_parts.h"
#include "panel/pet/pet_gallery_card.h"
#include "panel/pet/pet_pose_controls.h"
#include "panel/pet/pet_settings_card.h"
#include "panel/pet/pet_size_controls.h"
#include "pet_sprites/pet_character_files.h"
#include "support-app/event_loop.h"

namespace {

// Searches the descendants of the root, not the root itself, and returns the first whose text
// matches exactly. Visibility is judged relative to the root, so a match inside a hidden group
// counts as absent, and null means either no such text or text that is not showing.
template <typename Widget = QAbstractButton>
Widget* petCardWidgetWithText(QWidget* root, const QString& text) {
    for (Widget* widget : root->findChildren<Widget*>())
        if (widget->text() == text && widget->isVisibleTo(root)) return widget;
    return nullptr;
}

// Panel labels are compared by their full text and plain labels by their text, so both kinds are
// tried before the answer is no. As in the widget search, a label hidden under the root counts as
// not shown.
bool petCardShowsLabel(QWidget* root, const QString& text) {
    for (PanelLabel* label : root->findChildren<PanelLabel*>())
        if (label->fullText() == text && label->isVisibleTo(root)) return true;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(root)) return true;
    return false;
}

// Each test drives a card in two ways, by clicking its controls or by setting the model and the
// panel state, then lets pending events run and reads the widgets back. Values read from the model
// are often checked before that, since they change at once, while the widgets are checked after
// it.
class PetCardsTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
    // Builds a card on the fixture's model, shows it at the width of 358 and runs pending events,
    // so the caller gets it laid out. The extra arguments are taken as lvalue references: the
    // panel state is shared with the test, not copied, and a literal cannot be passed.
    template <typename Card, typename... Arguments>
    Card& shown(Arguments&... arguments) {
        auto card = std::make_unique<Card>(model(), arguments...);
        card->resize(358, 600);
        card->show();
        processPendingEvents();
        Card& reference = *card;
        // Moving the pointer into the list does not move the card, so the reference taken before
        // stays valid until the fixture goes.
        cards_.push_back(std::move(card));
        return reference;
    }
    void settle() { processPendingEvents(); }

    // Declared before the list of cards because members are destroyed in reverse order: the cards
    // built on this state go first and do not outlive it.
    ControlPanelState panelState;

private:
    std::vector<std::unique_ptr<QWidget>> cards_;
};

TEST_F(PetCardsTest, WithThePetOffTheCardHoldsOnlyTheSwitch) {
    // The pet is off but the settings are expanded, so what hides the items below is the switch
    // and not the fold.
    pet().setPetEnabled(false);
    panelState.petSettingsExpanded.set(true);
    auto& card = shown<PetSettingsCard>(panelState);
    EXPECT_EQ(card.summaryText(), "Off");
    EXPECT_TRUE(card.body()->isVisible());
    EXPECT_TRUE(card.enabledToggle()->isVisible());
    // The items are already built here, merely hidden: the call goes through their pointer. A
    // folded card, by contrast, has no body at all.
    EXPECT_FALSE(card.enabledItems()->isVisible());
    // Flipping the switch goes through the model.
    card.enabledToggle()->click();
    // Read before events run: the click reaches the model at once, while the card's own rows are
    // checked after settling.
    EXPECT_TRUE(pet().petEnabled.get());
    settle();
    EXPECT_TRUE(card.enabledItems()->isVisible());
    EXPECT_TRUE(card.accessibilityRow()->isVisible()) << "the fake desktop has no accessibility bus";
    EXPECT_EQ(card.summaryText(), "On \u00B7 Medium \u00B7 300% size \u00B7 100% speed");
}

// Where the desktop places windows itself (Wayland without XWayland) the card says what the pet
// cannot do there, while the pet is on; elsewhere it says nothing of it.
TEST_F(PetCardsTest, WhereTheDesktopPlacesWindowsItselfTheCardSaysWhatThePetCannotDoThere) {
    pet().setPetEnabled(true);
    panelState.petSettingsExpanded.set(true);
    // Built by hand because the fixture's helper takes lvalues and the null and the flag here are
    // literals. The last argument says whether the desktop places windows itself; the pointer on
    // the next line owns the card.
    auto& placing = *new PetSettingsCard(model(), panelState, nullptr, true);
    const std::unique_ptr<QWidget> owner(&placing);
    placing.show();
    settle();
    EXPECT_TRUE(petCardShowsLabel(&placing, petPlacedByTheDesktopNote));
    EXPECT_TRUE(petPlacedByTheDesktopNote.contains("cannot stay above other windows or keep its corner"));
    pet().setPetEnabled(false);
    settle();
    // With the pet off the note may exist but must not show. In the second half, where the flag is
    // false, the note is not even built, though the pet is on.
    EXPECT_FALSE(petCardShowsLabel(&placing, petPlacedByTheDesktopNote)) << "nothing to say of a pet switched off";

    pet().setPetEnabled(true);
    auto& placed = *new PetSettingsCard(model(), panelState, nullptr, false);
    const std::unique_ptr<QWidget> other(&placed);
    placed.show();
    settle();
    EXPECT_EQ(placed.placementNote(), nullptr);
    EXPECT_FALSE(petCardShowsLabel(&placed, petPlacedByTheDesktopNote));
}

// The hint says what this desktop needs and names its button for what the button does here.
TEST_F(PetCardsTest, TheAccessibilityHintNamesWhatThisDesktopNeeds) {
    pet().setPetEnabled(true);
    panelState.petSettingsExpanded.set(true);
    auto& card = shown<PetSettingsCard>(panelState);
    settle();
    // Gathers the words of the row's labels and buttons in one list, so the checks below do not
    // depend on which widget carries which text. On failure the whole list is printed.
    QStringList words;
    for (const QLabel* label : card.accessibilityRow()->findChildren<QLabel*>()) words << label->text();
    for (const QAbstractButton* button : card.accessibilityRow()->findChildren<QAbstractButton*>()) words << button->text();
    EXPECT_TRUE(words.contains("Jump to session needs accessibility support")) << words.join(" | ").toStdString();
    EXPECT_TRUE(words.contains("Turn On")) << words.join(" | ").toStdString();
    EXPECT_TRUE(words.join(' ').contains("AT-SPI")) << words.join(" | ").toStdString();
    EXPECT_FALSE(words.contains("Grant")) << words.join(" | ").toStdString();
    // Cleared so that the list below holds what the click caused, and not what was recorded while
    // the card was being built and shown.
    desktop.accessibility.calls.clear();
    card.accessibilityRow()->findChild<QAbstractButton*>()->click();
    // The order counts: the click first asks for the current state, then prompts, asks again, and
    // ends at the settings.
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "prompt", "ask", "settings"}));
}

TEST_F(PetCardsTest, ACollapsedCardShowsTheSummaryAndStillLoadsTheCatalogOnce) {
    auto& card = shown<PetSettingsCard>(panelState);
    EXPECT_EQ(card.body(), nullptr) << "the body is built the first time the card opens";
    // The catalog is requested although the card is folded and has no body yet; loading does not
    // wait for the first opening.
    EXPECT_EQ(callsOf("openpets-catalog"), 1);
    answer("openpets-catalog", ScriptedHelperRunner::success(
                                   {{"rows", JSONArray{JSONObject{{"id", "a"}, {"displayName", "A"},
                                                                  {"preview", "https://p/a"}}}}}));
    // Hiding and showing again sends the card through its show handling a second time. With the
    // catalog already answered, the count must stay at one.
    card.hide();
    card.show();
    settle();
    EXPECT_EQ(callsOf("openpets-catalog"), 1);
}

// A folded card holds its header alone; opened, it shows what a card built open shows, and its
// body's controls come in the Tab order where they stand on screen, between the header and what
// follows the card, though they were built after it.
TEST_F(PetCardsTest, AFoldedCardBuildsItsBodyWhenFirstOpenedAsACardBuiltOpenHasIt) {
    pet().setPetEnabled(true);
    // Puts a card between two plain buttons, so that its place in the Tab order can be told from
    // what comes before and after. The holder owns the card and both buttons; the returned card
    // pointer is valid as long as the holder lives. Both holders get the same size, or their
    // places could not be compared.
    const auto cardBetweenButtons = [this](ControlPanelState& state) {
        auto holder = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(holder.get());
        column->addWidget(new QPushButton(QStringLiteral("before")));
        auto* card = new PetSettingsCard(model(), state);
        column->addWidget(card);
        column->addWidget(new QPushButton(QStringLiteral("after")));
        holder->resize(358, 900);
        holder->show();
        processPendingEvents();
        return std::pair{std::move(holder), card};
    };
    // Each widget as it is seen and reached: its kind, words, place and whether it shows.
    const auto seen = [](QWidget* root) {
        QStringList widgets;
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            const auto* label = qobject_cast<QLabel*>(widget);
            // A hidden widget has no place on screen.
            const QRect place = widget->isVisibleTo(root) ? QRect(widget->mapTo(root, QPoint()), widget->size()) : QRect();
            // A hidden widget is written as 0,0 0x0, since an empty rectangle has neither place
            // nor size. It still has its line in the list, so both cards must hold the same
            // widgets in the same order, hidden ones included.
            widgets << QStringLiteral("%1 '%2' %3,%4 %5x%6")
                           .arg(QString::fromLatin1(widget->metaObject()->className()),
                                button ? button->text() : label ? label->text() : widget->accessibleName())
                           .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
        }
        return widgets;
    };
    // Walks the focus chain, which is a ring, from the root until it comes back to it. Widgets
    // that do not take Tab are skipped, and so is the root. Hidden widgets stay in, as the chain
    // holds them too.
    const auto tabOrder = [](QWidget* root) {
        QStringList order;
        QWidget* widget = root;
        // The test stands at the end because the walk starts on the root: checked first, the loop
        // would stop before its first step.
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget != root) {
                const auto* button = qobject_cast<QAbstractButton*>(widget);
                order << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                             (button ? button->text() + button->accessibleName() : widget->accessibleName());
            }
            widget = widget->nextInFocusChain();
        } while (widget != root);
        return order;
    };

    // A state of its own, so that expanding this card leaves the other one, built on the fixture's
    // state, folded.
    ControlPanelState openState;
    openState.petSettingsExpanded.set(true);
    auto [builtOpen, openCard] = cardBetweenButtons(openState);
    auto [builtFolded, foldedCard] = cardBetweenButtons(panelState);
    EXPECT_EQ(foldedCard->body(), nullptr);
    // The switch belongs to the body, so its pointer is null until the card is first opened.
    EXPECT_EQ(foldedCard->enabledToggle(), nullptr);

    panelState.petSettingsExpanded.set(true);
    settle();
    ASSERT_NE(foldedCard->body(), nullptr);
    EXPECT_TRUE(foldedCard->enabledItems()->isVisible());
    EXPECT_EQ(seen(builtFolded.get()), seen(builtOpen.get()));
    EXPECT_EQ(tabOrder(builtFolded.get()), tabOrder(builtOpen.get()));
    // Qt puts a new widget at the end of the window's focus chain, so controls built late would
    // come after this button unless the card moves them. The button has no accessible name, hence
    // the bare text.
    EXPECT_EQ(tabOrder(builtFolded.get()).last(), "QPushButton after");
}

TEST_F(PetCardsTest, TheGroupsCountStatesAndCharactersAndTheArtButtonsFollowTheArt) {
    pet().setPetEnabled(true);
    panelState.petSettingsExpanded.set(true);
    auto& card = shown<PetSettingsCard>(panelState);
    EXPECT_TRUE(petCardShowsLabel(&card, "16 states"));
    // Taken from the store rather than written as a number, so the check holds when characters are
    // added or removed.
    const QString available = QString::number(PetSpriteStore::bundledCharacters().size());
    EXPECT_TRUE(petCardShowsLabel(&card, available));
    EXPECT_TRUE(petCardWidgetWithText(card.artButtons(), "Choose sprite"));
    // No art is installed yet, so there is nothing to go back from. The button appears below once
    // a bundled character is in use.
    EXPECT_FALSE(petCardWidgetWithText(card.artButtons(), "Use Kiv figure"));
    EXPECT_FALSE(card.stateControls()) << "built only when its group opens";

    pet().art.useBundledCharacter(PetSpriteStore::bundledCharacters().first());
    settle();
    EXPECT_TRUE(petCardWidgetWithText(card.artButtons(), "Use Kiv figure"));
    // Opening the group is what builds the state controls. The pointer was null before, so it is
    // asserted before it is used.
    panelState.petStateSpritesExpanded.set(true);
    settle();
    ASSERT_TRUE(card.stateControls());
    EXPECT_TRUE(card.stateControls()->isVisible());
    // Turning the pet off and on again keeps the group open.
    pet().setPetEnabled(false);
    pet().setPetEnabled(true);
    settle();
    EXPECT_TRUE(card.stateControls()->isVisible());
}

TEST_F(PetCardsTest, WithThePetOffNoArtIsDecodedUntilTheCardShowsIt) {
    PetScriptedFiles files;
    pet().petArtFiles = &files;
    // Filters the log of reads for image files, so reading other files does not count as decoding.
    // The log is looked up afresh at each call.
    const auto imagesRead = [&] { return files.reads.filter(QStringLiteral(".png")); };
    // Switched off before the character is installed, so that neither the installation nor the
    // loading after it has a pet to draw for.
    pet().setPetEnabled(false);
    pet().art.useBundledCharacter(PetSpriteStore::bundledCharacters().first());
    // What the application loads at its start.
    pet().loadStoredCollections();
    EXPECT_EQ(imagesRead(), QStringList());

    // Opened with the pet off, the card holds the switch alone and decodes nothing either.
    panelState.petSettingsExpanded.set(true);
    // Both the card and its group of states are set to open, so the switched-off pet is the one
    // thing left that keeps the art from being decoded.
    panelState.petStateSpritesExpanded.set(true);
    auto& card = shown<PetSettingsCard>(panelState);
    EXPECT_EQ(imagesRead(), QStringList());
    EXPECT_FALSE(card.stateControls());

    // Switching on makes the same card read the images and build the state controls, with no new
    // card and no second loading call from the test.
    card.enabledToggle()->click();
    settle();
    EXPECT_FALSE(imagesRead().isEmpty());
    EXPECT_TRUE(petCardWidgetWithText(card.artButtons(), "Use Kiv figure"));
    ASSERT_TRUE(card.stateControls());
    // Rows are found by object name, "pose-" followed by the raw value of the pose.
    auto* idle = card.stateControls()->findChild<QWidget*>("pose-" + PetSpritePoses::rawValue(PetSpritePose::idle));
    ASSERT_TRUE(idle);
    EXPECT_TRUE(idle->findChild<PetStepper*>("frameStepper")) << "the idle strip's preview shows";
    EXPECT_FALSE(idle->findChild<QWidget*>("posePlaceholder"));
}

TEST_F(PetCardsTest, TheCustomSizeFieldCommitsAWholeNumberAndShowsTheSizeInForce) {
    // Starting from the large preset gives 80 px, the size that the custom choice must take over
    // below.
    pet().appearance.setPetSizePreset(PetSizePreset::large);
    auto& controls = shown<PetSizeControls>();
    EXPECT_FALSE(controls.customRow()->isVisible());
    EXPECT_EQ(controls.sizeCaption()->text(), "80 px. Custom sets the card and the base sprite.");
    controls.presetPicker()->setChosen(3);
    // The test emits the signal itself after marking the choice, in place of a click on the fourth
    // option.
    emit controls.presetPicker()->picked(3);
    settle();
    // Changing to custom keeps the size in force: 80 px from the large preset becomes the first
    // custom size, and the field shows it.
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::custom, 80}));
    EXPECT_TRUE(controls.customRow()->isVisible());
    EXPECT_EQ(controls.pixelField()->text(), "80");
    EXPECT_EQ(controls.sizeCaption()->text(), "Sprite size. Medium is 64 px.");

    // The rows run in order on one field, each from the size the last one left. From 80, " 90 "
    // gives 90 with its spaces ignored, "500" stops at 128 and "0" at 32; the last three start at
    // 32 and end there.
    const struct {
        const char* typed;
        int pixels;
    } rows[] = {{" 90 ", 90}, {"500", 128}, {"0", 32}, {"-5", 32}, {"70.5", 32}, {"abc", 32}};
    for (const auto& row : rows) {
        controls.pixelField()->setText(QString::fromUtf8(row.typed));
        QTest::keyClick(controls.pixelField(), Qt::Key_Return);
        settle();
        EXPECT_EQ(pet().petSize->pixels(), row.pixels) << row.typed;
        // The field is rewritten after the commit: "500" typed reads "128", so the user sees the
        // size that took effect.
        EXPECT_EQ(controls.pixelField()->text(), QString::number(row.pixels)) << row.typed;
    }
    // Typed and not committed, then stepped: the step starts from the size in force.
    controls.pixelField()->setText("100");
    // The last row left 32 in force, so one step gives 33. Counting from the typed 100 would give
    // 101.
    controls.pixelStepper()->stepBy(1);
    settle();
    EXPECT_EQ(pet().petSize->pixels(), 33);
    EXPECT_EQ(controls.pixelField()->text(), "33");
}

TEST_F(PetCardsTest, TheSlidersMoveInStepsAndTheMotionPickerSetsBothSwitches) {
    auto& controls = shown<PetSizeControls>();
    EXPECT_EQ(controls.characterValue()->text(), "300%");
    EXPECT_EQ(controls.speedValue()->text(), "100%");
    controls.characterSlider()->setValue(controls.characterSlider()->maximum());
    // The slider counts in steps and not in percent: one position above its lowest stands for 30%.
    controls.speedSlider()->setValue(controls.speedSlider()->minimum() + 1);
    settle();
    EXPECT_EQ(pet().petCharacterPercent.get(), 600);
    EXPECT_EQ(pet().petAnimationSpeedPercent.get(), 30);
    EXPECT_EQ(controls.characterValue()->text(), "600%");
    QStringList motions;
    for (const QAbstractButton* choice : controls.motionPicker()->choices()) motions << choice->text();
    EXPECT_EQ(motions, (QStringList{"Full", "Calm", "None"}));
    // "None" is picked before "Calm" so that the second pick has something to undo: it must set
    // the calm switch and also clear the no-motion switch. Picking "Calm" alone would not show the
    // clearing.
    emit controls.motionPicker()->picked(2);
    emit controls.motionPicker()->picked(1);
    EXPECT_TRUE(pet().petCalmMotion.get());
    EXPECT_FALSE(pet().petNoMotion.get());
}

TEST_F(PetCardsTest, PoseRowsListTheLivePosesThenTheOthersUnderMoreStates) {
    pet().art.useBundledCharacter(PetSpriteStore::bundledCharacters().first());
    auto& controls = shown<PetSpriteStateControls>();
    // Until the further states are opened the list is exactly the live poses, in their order.
    EXPECT_EQ(controls.shownPoses(), PetSpritePoses::liveCases());
    controls.setMoreStatesExpanded(true);
    settle();
    EXPECT_EQ(controls.shownPoses().size(), 16);
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        SCOPED_TRACE(PetSpritePoses::rawValue(pose).toStdString());
        auto* row = controls.findChild<QWidget*>("pose-" + PetSpritePoses::rawValue(pose));
        ASSERT_TRUE(row);
        // Asked of the sprite kit for each pose, so the test holds whichever poses the first
        // character covers. A row has either a frame stepper or a placeholder, never both and
        // never neither.
        const bool hasArt = pet().petSpriteKit->preview(pose).has_value();
        auto* stepper = row->findChild<PetStepper*>("frameStepper");
        EXPECT_EQ(stepper != nullptr, hasArt);
        if (stepper) {
            EXPECT_EQ(stepper->value(), pet().art.petSpriteFrameCount(pose));
        }
        EXPECT_EQ(row->findChild<QWidget*>("posePlaceholder") != nullptr, !hasArt);
        EXPECT_TRUE(petCardWidgetWithText(row, "Choose"));
    }
}

TEST_F(PetCardsTest, TheGalleryShowsBuiltInTilesFirstAndNamesTheCatalogState) {
    auto& gallery = shown<PetGalleryCard>(panelState);
    EXPECT_TRUE(petCardShowsLabel(&gallery, "Loading community characters"));
    EXPECT_TRUE(petCardShowsLabel(&gallery, "0 community"));
    // Lists the tile texts in the order the grid holds them. A missing or hidden grid gives an
    // empty list, so an empty result alone does not tell whether the grid is shown.
    auto tiles = [&] {
        QStringList names;
        auto* grid = gallery.findChild<QScrollArea*>("characterGrid");
        if (!grid || !grid->isVisibleTo(&gallery)) return names;
        for (auto* tile : grid->widget()->findChildren<PetCharacterTile*>()) names << tile->text();
        return names;
    };
    const qsizetype bundled = PetSpriteStore::bundledCharacters().size();
    // During the first load a query that matches nothing keeps the empty grid.
    panelState.openPetsQuery.set("zzz");
    settle();
    EXPECT_TRUE(tiles().isEmpty());
    EXPECT_FALSE(petCardShowsLabel(&gallery, "No characters match."));

    // A refusal ends the load as well: with the same query still set, both the catalog error and
    // the "no match" message now show.
    answer("openpets-catalog", refusal("offline"));
    settle();
    EXPECT_TRUE(petCardShowsLabel(&gallery, "Community characters unavailable right now."));
    EXPECT_TRUE(petCardShowsLabel(&gallery, "No characters match."));
    panelState.openPetsQuery.set("");
    settle();
    // The built-in tiles need no catalog, so clearing the query brings them all back after the
    // refusal.
    EXPECT_EQ(tiles().size(), bundled);

    // Trying again sends a new catalog request, which has to be there before it can be answered.
    // The answer is marked stale, so its row is shown together with the note on the saved list.
    petCardWidgetWithText(&gallery, "Try again")->click();
    answer("openpets-catalog",
           ScriptedHelperRunner::success(
               {{"stale", JSONValue(true)},
                {"rows", JSONArray{JSONObject{{"id", "a"}, {"displayName", "Alpha"}, {"preview", "https://p/a"}}}}}));
    settle();
    EXPECT_TRUE(petCardShowsLabel(&gallery, "Showing the saved OpenPets list."));
    EXPECT_TRUE(petCardShowsLabel(&gallery, "1 community"));
    // Asserted, since the checks of the first and last tile need a list that is not empty.
    // Built-in tiles come first and the community row after them.
    ASSERT_EQ(tiles().size(), bundled + 1);
    EXPECT_EQ(tiles().last(), "Alpha");
    EXPECT_EQ(tiles().first(), PetSpriteStore::bundledCharacters().first().displayName);

    // A shown placeholder asks for its thumbnail.
    gallery.grab();
    EXPECT_EQ(callsOf("openpets-thumb"), 1);

    // A click only raises the confirmation.
    for (auto* tile : gallery.findChildren<PetCharacterTile*>())
        if (tile->text() == "Alpha") tile->click();
    // The click stores the row and raises the flag the confirmation listens to, while the pet's
    // own sprite stays unset.
    EXPECT_TRUE(panelState.confirmOpenPetsSprite.get());
    EXPECT_EQ(panelState.pendingOpenPetsRow->value().id, "a");
    EXPECT_FALSE(pet().petCustomSprite->has_value());
}

TEST_F(PetCardsTest, TypingInTheSearchFiltersTheGridAtOnce) {
    auto& gallery = shown<PetGalleryCard>(panelState);
    // The refusal leaves the built-in characters as the sole source of tiles, so the counts below
    // do not depend on community rows.
    answer("openpets-catalog", refusal("offline"));
    QTest::keyClicks(gallery.searchField(), PetSpriteStore::bundledCharacters().first().displayName);
    // Compared before events run: each key reaches the query at once, with no Return needed.
    EXPECT_EQ(panelState.openPetsQuery.get(), PetSpriteStore::bundledCharacters().first().displayName);
    settle();
    // The field is not redrawn under the typing.
    EXPECT_EQ(gallery.searchField()->text(), PetSpriteStore::bundledCharacters().first().displayName);
    int shownTiles = 0;
    for (auto* tile : gallery.findChildren<PetCharacterTile*>()) shownTiles += tile->isVisibleTo(&gallery) ? 1 : 0;
    EXPECT_GE(shownTiles, 1);
    // With no community rows, the tiles shown can be at most as many as the built-in characters.
    EXPECT_LT(shownTiles, PetSpriteStore::bundledCharacters().size() + 1);
}

}  // namespace
