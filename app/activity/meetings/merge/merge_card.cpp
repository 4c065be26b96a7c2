// The import and merge views' card and shared pieces.
#include "activity/meetings/merge/merge_card.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "design/buttons/kiv_button.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_type.h"

// Provides the card and the small text, symbol and spinner pieces from which the import and merge
// views are put together. The helper functions return new widgets under the given parent, which
// then owns them. Colours are passed on as functions that resolve for a widget, not as fixed
// values.
MergeCard::MergeCard(int spacing, QWidget* parent) : KivCard(spacing, parent) {
    setObjectName(QStringLiteral("mergeCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void MergeCard::clearColumn() {
    // takeAt() hands over the layout item and returns null once the column is empty. Deleting the
    // item does not delete its widget, so the widget is hidden at once and deleted later.
    while (QLayoutItem* item = column()->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

SessionsTextColor mergeTint(const KivColor& color) {
    // Captures the colour by value because the returned function outlives the reference passed in.
    return [color](const QWidget* widget) { return color.resolved(widget); };
}

SessionsText* mergeText(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent) {
    auto* label = new SessionsText(text, font, std::move(color), parent);
    label->setWraps();
    return label;
}

SessionsText* mergeCaption(const QString& text, double size, double tracking, QWidget* parent) {
    auto* caption = new SessionsText(text, KivType::mono(size, KivType::Weight::semibold),
                                     sessionsSecondaryColor(), parent);
    caption->setLetterSpacing(tracking);
    return caption;
}

QWidget* mergeSymbolLine(const QString& symbol, const QString& text, const QFont& font, const KivColor& tint,
                         QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Scales the symbol with the font: a 12 pixel font gives 13.2, rounded to 13.
    const int size = qRound(QFontInfo(font).pixelSize() * 1.1);
    row->addWidget(
        new KivSymbolView(symbol, size, line, [tint](const QWidget* widget) { return tint.resolved(widget); }), 0,
        Qt::AlignTop);
    // The stretch gives the text the remaining width to wrap in, while the symbol stays at the top
    // beside the first line.
    row->addWidget(mergeText(text, font, mergeTint(tint), line), 1);
    return line;
}

QWidget* mergeSpinner(QWidget* parent) {
    QProgressBar* spinner = activityBusyBar(28, 4, parent);
    spinner->setObjectName(QStringLiteral("mergeSpinner"));
    return spinner;
}

KivButton* mergeShownButton(const QWidget* root, const QString& title) {
    // isVisibleTo() asks whether the button would show if root did, so the search also works while
    // root itself is off screen.
    for (KivButton* button : root->findChildren<KivButton*>())
        if (button->text() == title && button->isVisibleTo(root)) return button;
    return nullptr;
}
