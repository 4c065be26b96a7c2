#pragma once
// The card the update row, the update banner and the notice banner share: full column width, the
// card fill in a rounded rectangle of radius 12 outlined 1 point wide, and a row of content; the
// three differ only in padding, outline colour, spacing and alignment. Also the tinted symbol
// their rows begin with.

#include <QMargins>
#include <QWidget>

#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_palette.h"

class QHBoxLayout;
class QLabel;

// A banner's headline: the caption text style at semibold weight.
QFont bannerHeadlineFont();
// A banner's symbol stands as tall as its headline's line.
inline constexpr double bannerSymbolSide = 13;

// A label whose text changes with the model, shown verbatim (no markup), in the secondary text
// colour when asked, and wrapping onto as many lines as it needs when asked.
QLabel* bannerLabel(const QFont& font, bool secondary = false, bool wraps = false);

// Shows or hides a banner that takes its place in a layout. A banner built before it has a parent
// is only ever hidden here, so that building one never opens a window of its own; once in a layout
// it shows with its parent.
void showBannerWhen(QWidget* banner, bool visible);

class BannerCard : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QMargins padding;
        KivColor outline;
        double outlineOpacity = 1;
        int spacing = 10;
        // Items centred vertically (a one-line row) rather than aligned at their tops.
        bool centred = false;
    };
    static constexpr double cornerRadius = 12;

    explicit BannerCard(Look look, QWidget* parent = nullptr);

    // The row the card's content goes into.
    QHBoxLayout* row() const { return row_; }
    // Adds a widget to the row with the card's alignment.
    void addItem(QWidget* item);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QHBoxLayout* row_;
};

// A symbol from the icon registry drawn in any palette colour (the notice's is gold, which the
// panel's text tones do not have), resolved against the appearance each time it is painted.
KivSymbolView* bannerSymbol(const QString& name, KivColor tint, double size);
