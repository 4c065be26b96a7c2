/*
 * Puts together the session pet's settings: a header that is there from the start and a body made
 * the first time the card opens. Controls write to the pet model or the panel state, and a
 * follower of both calls refresh(), which brings visibility, fold arrows and counts up to date.
 * The costly parts come later still: the pose rows wait until their group is open and the
 * installed art may be shown, and the gallery until its group is open. Once made, these parts are
 * hidden and shown again rather than rebuilt. Small rows whose content varies keep a text key of
 * what they show and are refilled when it differs.
 */
#include "panel/pet/pet_settings_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/buttons/kiv_fold_header.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_type.h"
#include "panel/state/control_panel_state.h"
#include "panel/widgets/panel_card.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/pet/pet_card_parts.h"
#include "panel/pet/pet_gallery_card.h"
#include "panel/pet/pet_pose_controls.h"
#include "panel/pet/pet_settings_rules.h"
#include "panel/pet/pet_size_controls.h"
#include "pet_sprites/pet_character_files.h"

namespace {

constexpr int petCardHeaderSpacing = 9;
constexpr int petCardBodySpacing = 10;
constexpr int petCardGroupSpacing = 8;
const QString petPackTooltip = QStringLiteral(
    "Installs version-2 character boards or a folder of per-state strips, one for each state the pack names.");
const QString petStillTooltip =
    QStringLiteral("One PNG for every state that has no strip. A small square pixel figure stays sharp.");

// The Accessibility hint's rounded card-coloured backing.
class PetCardPlate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is looked up at every paint and not stored, so a repaint uses the one that
        // applies to the widget at that time.
        painter.setBrush(KivPalette::card.resolved(this));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The layout is installed on the holder, which then owns it. It starts without margins, and a
// caller that wants some sets them on the returned layout.
QHBoxLayout* petCardRow(QWidget* holder, int spacing) {
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

KivButton* petGroupButton(const QString& title) {
    KivButton* button = kivFoldHeader(title, KivTextButtonStyle{});
    button->setFont(panel_type::caption());
    return button;
}

QLabel* petCardSecondary(const QFont& font) {
    auto* label = new QLabel;
    label->setFont(font);
    // Takes the text colour from a palette role and not a fixed value, so the label follows a
    // change of palette.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget* petCardDivider() {
    return new PanelDivider;
}

}  // namespace

// Builds the header and leaves the body to refresh(), which makes it at once if the card is
// already unfolded. The header has to come first, because refresh() writes to its summary and its
// disclosure button.
PetSettingsCard::PetSettingsCard(ControllerModel& model, ControlPanelState& panelState, QWidget* parent,
                                 bool placedByTheDesktop)
    : QWidget(parent), model_(model), panelState_(panelState), placedByTheDesktop_(placedByTheDesktop) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    new ModelFollower(this, {&model.pet(), &panelState}, [this] { refresh(); });
    refresh();
}

// Must run once only, and refresh() sees to that by checking body_. The bodies of the two groups,
// the counts and the art buttons start as empty containers, which the refresh functions fill when
// their content is needed.
void PetSettingsCard::buildBody() {
    body_ = new QWidget;
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 8, 0, 0);
    body->setSpacing(petCardBodySpacing);
    toggle_ = panelToggle(QStringLiteral("Session pet"), panel_type::caption(), model_.pet().petEnabled.get());
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) { model_.pet().setPetEnabled(on); });
    body->addWidget(toggle_);

    // Everything below the switch sits in this one widget, so turning the pet off hides it with a
    // single call and leaves the switch in reach.
    enabledItems_ = new QWidget;
    auto* items = new QVBoxLayout(enabledItems_);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(petCardBodySpacing);
    if (placedByTheDesktop_) {
        auto* note = new PanelLabel(petPlacedByTheDesktopNote, panel_type::caption2(), PanelTone::secondary);
        note->setMaxLines(0);
        placementNote_ = note;
        items->addWidget(placementNote_);
    }
    accessibilityRow_ = buildAccessibilityRow();
    items->addWidget(accessibilityRow_);
    sizeControls_ = new PetSizeControls(model_);
    items->addWidget(sizeControls_);
    items->addWidget(petCardDivider());

    // State sprites.
    stateSpritesHeader_ = petGroupButton(QStringLiteral("State sprites"));
    // The click only flips the stored state. The arrow and the body change when the follower runs
    // refresh(), so a change made elsewhere in the panel state has the same effect.
    connect(stateSpritesHeader_, &QAbstractButton::clicked, this,
            [this] { panelState_.petStateSpritesExpanded.set(!panelState_.petStateSpritesExpanded.get()); });
    stateCount_ = petCardSecondary(panel_type::caption());
    stateCount_->setText(QString::number(PetSpritePoses::allCases().size()) + QStringLiteral(" states"));
    auto* stateHeader = new QWidget;
    QHBoxLayout* stateHeaderRow = petCardRow(stateHeader, petCardGroupSpacing);
    stateHeaderRow->addWidget(stateSpritesHeader_);
    stateHeaderRow->addStretch(1);
    stateHeaderRow->addWidget(stateCount_);
    items->addWidget(stateHeader);
    stateSpritesBody_ = new QWidget;
    auto* stateBody = new QVBoxLayout(stateSpritesBody_);
    stateBody->setContentsMargins(0, 6, 0, 0);
    items->addWidget(stateSpritesBody_);

    // Characters.
    charactersHeader_ = petGroupButton(QStringLiteral("Characters"));
    connect(charactersHeader_, &QAbstractButton::clicked, this,
            [this] { panelState_.petCharactersExpanded.set(!panelState_.petCharactersExpanded.get()); });
    auto* charactersHeader = new QWidget;
    QHBoxLayout* charactersRow = petCardRow(charactersHeader, petCardGroupSpacing);
    charactersRow->addWidget(charactersHeader_);
    charactersRow->addStretch(1);
    characterCounts_ = new QWidget;
    // The returned layout is not kept, since refreshGroupHeaders() reaches it again through
    // characterCounts_->layout().
    petCardRow(characterCounts_, petCardGroupSpacing);
    charactersRow->addWidget(characterCounts_);
    items->addWidget(charactersHeader);
    charactersBody_ = new QWidget;
    auto* charactersBody = new QVBoxLayout(charactersBody_);
    charactersBody->setContentsMargins(0, 6, 0, 0);
    items->addWidget(charactersBody_);

    items->addWidget(petCardDivider());
    artButtons_ = new QWidget;
    // Stays empty until refreshArtButtons() first runs, which needs the card open and the pet on.
    artButtonsHolder_ = new QVBoxLayout(artButtons_);
    artButtonsHolder_->setContentsMargins(0, 0, 0, 0);
    items->addWidget(artButtons_);

    body->addWidget(enabledItems_);
    // layout() is the column set up in the constructor, so the body lands below the header.
    layout()->addWidget(body_);
}

void PetSettingsCard::placeBodyInTabOrder() {
    // Built after the rest of the panel, the body's controls take their place in the Tab order right
    // after the header's disclosure button, where they stand when the card is built open.
    QList<QWidget*> tabbed;
    // The focus chain is a ring through the widgets of the window. The walk starts at the body and
    // stops at the first widget outside it. The controls are gathered before any are moved,
    // because setTabOrder() relinks the very chain being walked.
    for (QWidget* next = body_; next == body_ || body_->isAncestorOf(next); next = next->nextInFocusChain()) {
        // Tests the flag and not the whole policy, so controls that take focus by both Tab and
        // click count too, while labels are passed over.
        if (next->focusPolicy() & Qt::TabFocus) tabbed.append(next);
    }
    QWidget* previous = disclosure_;
    for (QWidget* next : tabbed) {
        // Each control is linked behind the one before it: with controls a, b and c the calls are
        // button to a, a to b, then b to c.
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

QWidget* PetSettingsCard::buildHeader() {
    auto* header = new QWidget;
    QHBoxLayout* row = petCardRow(header, petCardHeaderSpacing);
    row->addWidget(new KivSymbolView(QStringLiteral("pawprint.fill"), 14, nullptr, kivSymbolTint(KivPalette::gold)), 0, Qt::AlignVCenter);
    auto* titles = new QWidget;
    auto* lines = new QVBoxLayout(titles);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    auto* title = new QLabel(QStringLiteral("Session pet"));
    title->setFont(KivType::body(13, KivType::Weight::medium));
    lines->addWidget(title);
    summary_ = petCardSecondary(panel_type::caption2());
    summary_->setObjectName(QStringLiteral("petSummary"));
    lines->addWidget(summary_);
    row->addWidget(titles, 1, Qt::AlignVCenter);
    // Named by what it opens: the switch inside is the one named "Session pet".
    disclosure_ = kivFoldHeader(QString(), KivIconButtonStyle{}, QStringLiteral("Session pet settings"));
    connect(disclosure_, &QAbstractButton::clicked, this,
            [this] { panelState_.petSettingsExpanded.set(!panelState_.petSettingsExpanded.get()); });
    row->addWidget(disclosure_, 0, Qt::AlignVCenter);
    return header;
}

// The row is built whether or not the permission is there; refresh() shows it while petJumpTrusted
// is false, so it goes away once the model reports the permission as given.
QWidget* PetSettingsCard::buildAccessibilityRow() {
    auto* plate = new PetCardPlate;
    QHBoxLayout* row = petCardRow(plate, 8);
    // Replaces the zero margins petCardRow() has just set, to keep the content clear of the
    // plate's rounded edge.
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(new KivSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 12, nullptr, kivSymbolTint(KivPalette::gold)), 0,
                   Qt::AlignVCenter);
    auto* texts = new QWidget;
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* heading = new QLabel(petJumpAccessibilityHeading);
    heading->setFont(KivType::body(11, KivType::Weight::semibold));
    lines->addWidget(heading);
    auto* explanation = new PanelLabel(petJumpAccessibilityExplanation, panel_type::caption2(), PanelTone::secondary);
    explanation->setMaxLines(0);
    lines->addWidget(explanation);
    row->addWidget(texts, 1, Qt::AlignVCenter);
    auto* grant = new KivButton(petJumpAccessibilityAction, KivTextButtonStyle{});
    grant->setFont(KivType::body(11, KivType::Weight::semibold));
    connect(grant, &QAbstractButton::clicked, this, [this] { model_.pet().jumps.requestPetJumpAccessibility(); });
    row->addWidget(grant, 0, Qt::AlignVCenter);
    return plate;
}

void PetSettingsCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The count beside the Characters heading includes the catalog's rows, so the catalog is
    // wanted here even while the gallery has not been built.
    model_.pet().gallery.loadOpenPetsCatalog();
}

QString PetSettingsCard::summaryText() const {
    const PetState& pet = model_.pet();
    return pet_settings::summary(pet.petEnabled.get(), pet.petSize.get(), pet.petCharacterPercent.get(),
                                 pet.petAnimationSpeedPercent.get(), pet.petMotion());
}

// Brings the whole card up to date from the model and the panel state. It can run at any time:
// before the body exists it stops after the header, and once the body exists it goes on even with
// the card folded, so the hidden controls stay current.
void PetSettingsCard::refresh() {
    const PetState& pet = model_.pet();
    summary_->setText(summaryText());
    const bool expanded = panelState_.petSettingsExpanded.get();
    kivShowFoldOpen(*disclosure_, expanded);
    // The body is built the first time the card opens: a folded card holds its header alone.
    if (!body_ && !expanded) return;
    // Remembered now because buildBody() sets body_, and the last step still has to know that this
    // was the first pass.
    const bool building = !body_;
    if (building) buildBody();
    body_->setVisible(expanded);
    {
        // setChecked() would otherwise send toggled and hand the model's own value back to
        // setPetEnabled(). The blocker ends with this block, so the user's clicks still get
        // through.
        const QSignalBlocker quiet(toggle_);
        toggle_->setChecked(pet.petEnabled.get());
    }
    enabledItems_->setVisible(pet.petEnabled.get());
    accessibilityRow_->setVisible(!pet.petJumpTrusted.get());
    // The art buttons and the pose rows show the installed art, which is decoded only once
    // something shows it: a card folded or with the pet off reads none.
    const bool artShown = expanded && pet.petEnabled.get();
    refreshGroupHeaders(artShown);
    if (artShown) refreshArtButtons();
    // Runs after the groups and art buttons have been filled, so the controls they add during this
    // first pass are part of the walk.
    if (building) placeBodyInTabOrder();
}

void PetSettingsCard::refreshGroupHeaders(bool artShown) {
    const bool statesOpen = panelState_.petStateSpritesExpanded.get();
    kivShowFoldOpen(*stateSpritesHeader_, statesOpen, QStringLiteral("film.stack"));
    // Built once and then kept. Without art to show the group may be open and still empty; a later
    // refresh() with the card open and the pet on fills it.
    if (statesOpen && artShown && !stateControls_) {
        stateControls_ = new PetSpriteStateControls(model_);
        stateSpritesBody_->layout()->addWidget(stateControls_);
    }
    stateSpritesBody_->setVisible(statesOpen);

    const bool charactersOpen = panelState_.petCharactersExpanded.get();
    kivShowFoldOpen(*charactersHeader_, charactersOpen, QStringLiteral("person.3"));
    // The gallery waits only for its own group to be open. Folding the group hides it without
    // destroying it.
    if (charactersOpen && !galleryCard_) {
        galleryCard_ = new PetGalleryCard(model_, panelState_);
        charactersBody_->layout()->addWidget(galleryCard_);
    }
    charactersBody_->setVisible(charactersOpen);

    const QList<BundledPetCharacter>& bundled = PetSpriteStore::bundledCharacters();
    const QString available =
        QString::number(pet_settings::availableCharacterCount(bundled, model_.pet().gallery.openPetsRows.get()));
    const QString advanced = QString::number(pet_settings::advancedCharacterCount(bundled));
    // The property holds the last drawn pair, such as "40/6" for 40 available and 6 advanced.
    // Before the first pass it reads as an empty string, which never matches because the key
    // contains a slash.
    if (characterCounts_->property("shown").toString() == available + QLatin1Char('/') + advanced) return;
    characterCounts_->setProperty("shown", available + QLatin1Char('/') + advanced);
    QLayout* counts = characterCounts_->layout();
    // takeAt() hands the item to the caller but does not delete the widget in it, so both have to
    // be released. The loop ends at the null returned for an empty layout.
    while (QLayoutItem* item = counts->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    QLabel* count = petCardSecondary(panel_type::caption());
    count->setObjectName(QStringLiteral("availableCharacters"));
    count->setText(available);
    counts->addWidget(count);
    QWidget* badge = petCardBadge(advanced + QStringLiteral(" ADVANCED"), 0.35);
    badge->setObjectName(QStringLiteral("advancedBadge"));
    counts->addWidget(badge);
}

// Rebuilds the buttons when the art changes in a way they show: the still decides between
// "Replace" and "Choose", and any custom art decides whether the reset button is there.
void PetSettingsCard::refreshArtButtons() {
    const PetState& pet = model_.pet();
    const bool hasStill = pet.petCustomSprite->has_value();
    const bool hasArt = pet.petSpriteKit->hasAnyCustom();
    // One digit per flag, so a still with no other sign of custom art reads "10" and neither reads
    // "00". A property not yet set gives an empty string, which matches none of them, and the
    // first call therefore builds the row.
    const QString shown = QString::number(hasStill) + QString::number(hasArt);
    if (artButtons_->property("shown").toString() == shown) return;
    artButtons_->setProperty("shown", shown);
    while (QLayoutItem* item = artButtonsHolder_->takeAt(0)) {
        // A click on one of these buttons can change the art and lead back here while that button
        // is still sending its signal. Deleting it later keeps it alive until the signal has
        // returned.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    auto* row = new QWidget;
    QHBoxLayout* buttons = petCardRow(row, 6);
    KivButton* pack = panelButton(QStringLiteral("Install sprite pack"), StatusControlSize::small);
    pack->setToolTip(petPackTooltip);
    connect(pack, &QAbstractButton::clicked, this, [this] { model_.pet().art.choosePetSpritePack(); });
    buttons->addWidget(pack);
    KivButton* still = panelButton(hasStill ? QStringLiteral("Replace sprite") : QStringLiteral("Choose sprite"),
                                   StatusControlSize::small);
    still->setToolTip(petStillTooltip);
    // Called without a pose, unlike the buttons in the pose rows: this picks the still used for
    // states that have no strip.
    connect(still, &QAbstractButton::clicked, this, [this] { model_.pet().art.choosePetSprite(); });
    buttons->addWidget(still);
    if (hasArt) {
        KivButton* reset = panelButton(QStringLiteral("Use Kiv figure"), StatusControlSize::small);
        connect(reset, &QAbstractButton::clicked, this, [this] { model_.pet().art.resetPetSprite(); });
        buttons->addWidget(reset);
    }
    // Takes up the spare width, so the buttons stay at the left with or without the third one.
    buttons->addStretch(1);
    artButtonsHolder_->addWidget(row);
}
