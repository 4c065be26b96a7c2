/*
 * Draws the character gallery as fixed parts around a middle section that is rebuilt whenever its
 * inputs change. A change in the pet model or the panel state leads to refresh(), which takes a
 * snapshot of what the middle shows, compares it with the last one drawn, and replaces the status
 * row and the tiles if they differ. Typing in the search field writes the query to the panel
 * state, and the new tiles come back through that same path. Tile clicks go to the panel state,
 * while a community tile without a picture asks the model for one when it paints. The grid places
 * its tiles by hand, so its height depends on the width it is given.
 */
#include "panel/pet/pet_gallery_card.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/drawings/kiv_symbol_view.h"
#include "panel/widgets/column_widgets.h"
#include "panel/state/control_panel_state.h"
#include "panel/pet/pet_card_parts.h"
#include "panel/pet/pet_settings_rules.h"
#include "panel/widgets/panel_widgets.h"
#include "pet_sprites/pet_character_files.h"

namespace {

constexpr int petGalleryRowSpacing = 8;
const QString petGalleryExplanation = QStringLiteral(
    "Advanced characters include state-aware packs; some add multi-frame animations. Community characters use one "
    "still across states.");
const QString petGalleryCredit = QStringLiteral(
    "Community art comes from openpets.dev. The catalog publishes no licence metadata. Use it for personal use only.");

// The items pass to the returned holder through its layout, so callers hand over freshly made
// widgets and need to place just the holder.
QWidget* petGalleryRow(const QList<QWidget*>& items, bool stretchBetween = false) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(petGalleryRowSpacing);
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (stretchBetween && index == items.size() - 1) layout->addStretch(1);
        layout->addWidget(items.at(index), 0, Qt::AlignVCenter);
    }
    if (!stretchBetween) layout->addStretch(1);
    return holder;
}

}  // namespace

// The grid has no layout: it becomes the tiles' parent, and therefore their owner, and
// resizeEvent() gives them their places.
PetTileGrid::PetTileGrid(const QList<PetCharacterTile*>& tiles, QWidget* parent) : QWidget(parent), tiles_(tiles) {
    for (PetCharacterTile* tile : tiles_) tile->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int PetTileGrid::columnsFor(int width) {
    // n columns need n * 72 + (n - 1) * 8 points, which is the same as n <= (width + 8) / 80. A
    // width of 300 gives 308 / 80 = 3 columns, since four would need 312. The floor of 1 keeps a
    // very narrow grid usable and keeps the callers from dividing by zero.
    return std::max(1, (width + spacing) / (PetCharacterTile::minimumWidth + spacing));
}

int PetTileGrid::heightForWidth(int width) const {
    // Must come before first(), which needs a non-empty list; with no rows the sum below would
    // also turn negative.
    if (tiles_.isEmpty()) return 0;
    const int columns = columnsFor(width);
    // Rounds up so that a partly filled last row counts: 10 tiles in 3 columns give (10 + 2) / 3 =
    // 4 rows.
    const int rows = int((tiles_.size() + columns - 1) / columns);
    const int tileHeight = tiles_.first()->sizeHint().height();
    // The first tile's height stands for all rows, so the tiles must share one height. Four rows
    // have three gaps between them, 24 points in all.
    return rows * tileHeight + (rows - 1) * spacing;
}

QSize PetTileGrid::sizeHint() const {
    // The height is worked out for the width the grid has now, taken as at least one tile wide.
    const int width = std::max(this->width(), PetCharacterTile::minimumWidth);
    return {width, heightForWidth(width)};
}

void PetTileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    const int columns = columnsFor(width);
    // The gaps come off first and the columns share the rest in whole points. At width 300 with 3
    // columns that is (300 - 16) / 3 = 94, which leaves 2 points free at the right edge.
    const int tileWidth = (width - (columns - 1) * spacing) / columns;
    for (qsizetype index = 0; index < tiles_.size(); ++index) {
        // Tiles fill row by row: in 3 columns the tile at index 7 lands in row 2, column 1, both
        // counted from 0.
        const int row = int(index / columns);
        const int column = int(index % columns);
        const int tileHeight = tiles_.at(index)->sizeHint().height();
        tiles_.at(index)->setGeometry(column * (tileWidth + spacing), row * (tileHeight + spacing), tileWidth,
                                      tileHeight);
    }
    // The scroll area fits the grid to its viewport but not below its minimum size. This minimum
    // is what keeps the grid taller than the viewport when there are many rows, so that they can
    // be scrolled to.
    setMinimumHeight(heightForWidth(width));
}

PetGalleryCard::PetGalleryCard(ControllerModel& model, ControlPanelState& panelState, QWidget* parent)
    : QWidget(parent), model_(model), panelState_(panelState), search_(new QLineEdit) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(petGalleryRowSpacing);

    column->addWidget(buildHeader());
    auto* explanation = new PanelLabel(petGalleryExplanation, panel_type::caption2(), PanelTone::secondary);
    explanation->setMaxLines(0);
    column->addWidget(explanation);

    search_->setPlaceholderText(QStringLiteral("Search characters"));
    search_->setFont(panel_type::caption());
    search_->setClearButtonEnabled(false);
    search_->setText(panelState.openPetsQuery.get());
    // textEdited is sent for the user's edits and not for setText(), so the query refresh() copies
    // into the field does not come back as a new edit.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { panelState_.openPetsQuery.set(text); });
    column->addWidget(search_);

    // The rows that change with the catalog sit in a widget of their own, so that their new size
    // reaches the panel's layouts at once.
    auto* changing = new QWidget;
    changing_ = new QVBoxLayout(changing);
    changing_->setContentsMargins(0, 0, 0, 0);
    changing_->setSpacing(petGalleryRowSpacing);
    column->addWidget(changing);

    auto* credit = new PanelLabel(petGalleryCredit, panel_type::caption2(), PanelTone::tertiary);
    credit->setMaxLines(0);
    column->addWidget(credit);

    // The Accessibility permission may have been granted in the system's settings meanwhile.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Checked at the moment of the change: a gallery folded away at that point leaves the
        // permission alone.
        if (state == Qt::ApplicationActive && isVisible()) model_.pet().jumps.refreshPetJumpTrust();
    });
    // Comes last because refresh() writes to communityCount_ and changing_, which stay null until
    // the code above has set them.
    new ModelFollower(this, {&model.pet(), &panelState}, [this] { refresh(); });
    refresh();
}

// The advanced count covers the built-in characters and is written once, here. The community label
// is left without text, and refresh() fills it from the catalog rows.
QWidget* PetGalleryCard::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(petGalleryRowSpacing);
    QFont medium = panel_type::caption2();
    medium.setWeight(QFont::Medium);
    row->addWidget(new KivSymbolView(QStringLiteral("sparkles"), 11, nullptr, kivSymbolTint(KivPalette::gold)));
    auto* advanced = new QLabel(
        QString::number(pet_settings::advancedCharacterCount(PetSpriteStore::bundledCharacters())) +
        QStringLiteral(" advanced"));
    advanced->setFont(medium);
    QPalette gold = advanced->palette();
    gold.setColor(QPalette::WindowText, KivPalette::gold.resolved(advanced));
    advanced->setPalette(gold);
    advanced->setObjectName(QStringLiteral("advancedCount"));
    row->addWidget(advanced);
    row->addStretch(1);
    communityCount_ = new QLabel;
    communityCount_->setFont(medium);
    row->addWidget(communityCount_);
    return header;
}

void PetGalleryCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.pet().gallery.loadOpenPetsCatalog();
}

// Whatever the changing rows are drawn from has to be part of this snapshot, or refresh() will not
// notice that it changed. Thumbnails take part by their keys, so a newly arrived one makes the
// snapshots differ without any images being compared.
PetGalleryCard::Inputs PetGalleryCard::currentInputs() const {
    const PetState& pet = model_.pet();
    const QList<QString> thumbs = pet.gallery.openPetsThumbs->keys();
    return {pet.gallery.openPetsRows.get(),
            QSet<QString>(thumbs.cbegin(), thumbs.cend()),
            pet.gallery.openPetsLoading.get(),
            pet.gallery.openPetsUnavailable.get(),
            pet.gallery.openPetsStale.get(),
            panelState_.openPetsQuery.get()};
}

void PetGalleryCard::refresh() {
    const Inputs inputs = currentInputs();
    // drawn_ is empty before the first pass, and an empty optional equals no snapshot, so the
    // first call always draws.
    if (drawn_ == inputs) return;
    drawn_ = inputs;
    // setText() moves the cursor to the end. While the user types in the middle of a word the
    // field already holds the query, and skipping the call leaves the cursor where it is.
    if (search_->text() != inputs.query) search_->setText(inputs.query);

    communityCount_->setText(QString::number(inputs.rows.size()) + QStringLiteral(" community"));

    QList<ColumnWidget> widgets;
    // A null status means there is nothing to report, and the tiles then stand alone without an
    // empty row above them.
    if (QWidget* status = statusRow(inputs)) widgets.append({status});
    widgets.append({charactersArea(inputs)});
    replaceColumnWidgets(changing_, widgets);
}

QWidget* PetGalleryCard::statusRow(const Inputs& inputs) {
    switch (pet_settings::catalogStatus(inputs.loading, !inputs.rows.isEmpty(), inputs.unavailable, inputs.stale)) {
        case pet_settings::CatalogStatus::none:
            return nullptr;
        case pet_settings::CatalogStatus::loading: {
            auto* spinner = new QProgressBar;
            // An equal minimum and maximum of 0 turns the bar into a busy indicator, as no share
            // of the work is known.
            spinner->setRange(0, 0);
            spinner->setTextVisible(false);
            spinner->setFixedSize(40, 6);
            return petGalleryRow({spinner, new PanelLabel(QStringLiteral("Loading community characters"),
                                                          panel_type::caption(), PanelTone::secondary)});
        }
        case pet_settings::CatalogStatus::unavailable: {
            auto* retry = new KivButton(QStringLiteral("Try again"), KivTextButtonStyle{});
            retry->setFont(panel_type::caption());
            connect(retry, &QAbstractButton::clicked, this, [this] { model_.pet().gallery.loadOpenPetsCatalog(); });
            return petGalleryRow({new PanelLabel(QStringLiteral("Community characters unavailable right now."),
                                                 panel_type::caption(), PanelTone::secondary),
                                  retry});
        }
        case pet_settings::CatalogStatus::stale:
            return new PanelLabel(QStringLiteral("Showing the saved OpenPets list."), panel_type::caption(),
                                  PanelTone::secondary);
    }
    // Reached only by a value that none of the cases above handles; refresh() treats it as no
    // status.
    return nullptr;
}

QWidget* PetGalleryCard::charactersArea(const Inputs& inputs) {
    const QList<BundledPetCharacter> bundled =
        pet_settings::visibleBundledCharacters(inputs.query, PetSpriteStore::bundledCharacters());
    const QList<OpenPetsCatalogRow> rows = pet_settings::visibleOpenPetsRows(inputs.query, inputs.rows);
    // Decided before any tile is made, as the tiles have no owner until the grid takes them.
    if (pet_settings::showsNoCharactersMatch(bundled.size(), rows.size(), inputs.loading))
        return new PanelLabel(QStringLiteral("No characters match."), panel_type::caption(), PanelTone::secondary);

    PetState& pet = model_.pet();
    QList<PetCharacterTile*> tiles;
    for (const BundledPetCharacter& character : bundled) {
        auto* tile = new PetCharacterTile(PetCharacterTile::Look::bundled, character.displayName,
                                          pet.art.bundledCharacterThumb(character), character.isAdvanced);
        tile->setToolTip(character.summary);
        // The character is captured by value because the list it comes from ends with this
        // function, while the tile lives on.
        connect(tile, &QAbstractButton::clicked, this,
                [this, character] { panelState_.pickBundledCharacter(character); });
        tiles.append(tile);
    }
    for (const OpenPetsCatalogRow& row : rows) {
        // Thumbnails are looked up by the row's preview. A missing one becomes nullopt, and the
        // tile then shows its placeholder.
        const auto thumb = pet.gallery.openPetsThumbs->constFind(row.preview);
        auto* tile = new PetCharacterTile(PetCharacterTile::Look::gallery, row.displayName,
                                          thumb != pet.gallery.openPetsThumbs->cend() ? std::optional<QImage>(*thumb)
                                                                              : std::nullopt,
                                          false);
        // Runs when the tile paints its placeholder, so rows not yet scrolled to request nothing.
        // Once the preview's key is in openPetsThumbs the snapshot differs and the grid is rebuilt
        // with the picture. The row is copied, but pet is held by reference and has to outlive the
        // tile.
        tile->setPlaceholderShown([&pet, row] { pet.gallery.prefetchOpenPetsThumb(row.id, row.preview); });
        connect(tile, &QAbstractButton::clicked, this, [this, row] { panelState_.pickOpenPetsRow(row); });
        tiles.append(tile);
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("characterGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the grid follow the viewport's width, which is how its resizeEvent() comes to choose
    // the columns.
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(CharacterGallery::height);
    scroll->setWidget(new PetTileGrid(tiles));
    return scroll;
}
