#pragma once
// The one card of the import and merge views (the import pane's cards, the engine row, the merged
// record's card): the design's card (KivCard), full width, content at the leading edge. Also the
// small pieces those cards share: wrapping texts in the section's fonts, captions, a symbol
// beside a text, the mini busy indicator and the least height of the suggestions list.

#include <QString>
#include <QWidget>

#include "activity/sessions/sessions_widgets.h"
#include "design/cards/kiv_card.h"
#include "design/look/kiv_palette.h"

// The suggestions list never shrinks below this height.
inline constexpr int MERGE_LIST_MIN_HEIGHT = 88;

class MergeCard : public KivCard {
    Q_OBJECT
public:
    // The card with an empty column of the given spacing.
    explicit MergeCard(int spacing, QWidget* parent = nullptr);

protected:
    // Empties the column before it is drawn again; its widgets go on the next turn of the event
    // loop, since one of their buttons may be the sender of the change being drawn.
    void clearColumn();
};

// A colour of the palette, resolved where the text stands.
SessionsTextColor mergeTint(const KivColor& color);
// A plain text that wraps onto as many lines as it needs and is never cut off.
SessionsText* mergeText(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent);
// A caption in the mono face, semibold, with the given letter tracking; the text as given.
SessionsText* mergeCaption(const QString& text, double size, double tracking, QWidget* parent);
// The symbol (an icon registry name) before a wrapping text, both in the tint.
QWidget* mergeSymbolLine(const QString& symbol, const QString& text, const QFont& font, const KivColor& tint,
                         QWidget* parent);
// The mini indeterminate busy indicator.
QWidget* mergeSpinner(QWidget* parent);

class KivButton;
// The first button under `root` with this title that is shown within it; null when none is.
KivButton* mergeShownButton(const QWidget* root, const QString& title);
