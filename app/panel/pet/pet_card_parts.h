#pragma once
// The small pieces the pet's cards in the control panel are drawn with: the gold capsule badge
// and a character tile of the gallery.

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "design/buttons/kiv_abstract_button.h"
#include "design/look/kiv_palette.h"

// Bold 8-point gold text with the given letter spacing on a faint gold capsule.
QWidget* petCardBadge(const QString& text, double tracking);

// One character of the gallery: its thumbnail (or a placeholder), its name on one line and, for an
// advanced built-in character, the "ADVANCED" badge. A built-in tile sits on a faint gold card with
// a gold outline; a gallery tile on a faint line-coloured card. Clicking it only reports the pick.
class PetCharacterTile : public KivAbstractButton {
    Q_OBJECT
public:
    static constexpr int minimumContentHeight = 82;
    static constexpr int inset = 5;
    static constexpr int thumbSide = 44;
    static constexpr int minimumWidth = 72;

    enum class Look { bundled, gallery };
    PetCharacterTile(Look look, const QString& name, std::optional<QImage> thumb, bool advanced,
                     QWidget* parent = nullptr);

    // Called each time the tile paints its placeholder: a tile only asks for its thumbnail while
    // it is actually on screen.
    void setPlaceholderShown(std::function<void()> shown) { placeholderShown_ = std::move(shown); }
    bool hasThumb() const { return thumb_.has_value(); }
    bool showsBadge() const { return advanced_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    std::optional<QImage> thumb_;
    bool advanced_;
    std::function<void()> placeholderShown_;
};

// A stepper: a value label and two arrow buttons that ask for one more or one less within
// [minimum, maximum]; the owner applies the step and shows the new value.
class PetStepper : public QWidget {
    Q_OBJECT
public:
    PetStepper(int minimum, int maximum, bool showsValue, QWidget* parent = nullptr);
    void setValue(int value);
    int value() const { return value_; }
    // Steps as the arrows do, never past the bounds; reports only a change.
    void stepBy(int steps);

signals:
    void stepped(int value);

private:
    int minimum_;
    int maximum_;
    int value_;
    class QLabel* label_ = nullptr;
};

// A row of segments, one chosen (design/buttons/kiv_choice_group.h), named `accessibleName`, its
// buttons at the small size and a stretch after them.
class KivChoiceGroup* petSegments(const QString& accessibleName, const QStringList& titles);
