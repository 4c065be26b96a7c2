#pragma once
// The character gallery inside the session pet card: counts of each kind, a search field, the
// community catalog's status, the built-in then the community tiles in a fixed-height scrolling
// grid, and the credit of the outside catalog. A tile click only raises the panel's confirmation.
// The card asks the model for the catalog each time it comes on screen, and re-reads the
// Accessibility permission whenever the application comes to the front while it is shown.

#include <QSet>
#include <QWidget>
#include <optional>

#include "pet_sprites/open_pets_catalog_row.h"
#include "pet_sprites/pet_sprite_store.h"

class ControllerModel;
class ControlPanelState;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class PetCharacterTile;

// The fixed height of the grid's scroll area, however many characters match.
namespace CharacterGallery {
inline constexpr int height = 220;
}

// Lays its tiles out in as many columns of at least 72 points as fit, 8 points apart both ways.
class PetTileGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 8;
    explicit PetTileGrid(const QList<PetCharacterTile*>& tiles, QWidget* parent = nullptr);
    static int columnsFor(int width);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<PetCharacterTile*> tiles_;
};

class PetGalleryCard : public QWidget {
    Q_OBJECT
public:
    PetGalleryCard(ControllerModel& model, ControlPanelState& panelState, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QLabel* communityCount() const { return communityCount_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Inputs {
        QList<OpenPetsCatalogRow> rows;
        QSet<QString> thumbs;
        bool loading;
        bool unavailable;
        bool stale;
        QString query;
        bool operator==(const Inputs&) const = default;
    };
    Inputs currentInputs() const;
    void refresh();
    QWidget* buildHeader();
    QWidget* statusRow(const Inputs& inputs);
    QWidget* charactersArea(const Inputs& inputs);

    ControllerModel& model_;
    ControlPanelState& panelState_;
    QLineEdit* search_;
    QVBoxLayout* changing_ = nullptr;
    QLabel* communityCount_ = nullptr;
    std::optional<Inputs> drawn_;
};
