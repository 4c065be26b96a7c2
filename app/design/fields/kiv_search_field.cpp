// Builds the shared search field.
#include "design/fields/kiv_search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "design/drawings/kiv_symbol_view.h"
#include "design/fields/kiv_field.h"

namespace {

// A query line that is never narrower than its placeholder, so a narrow window keeps the hint
// readable and lets the controls beside it give way.
class KivSearchQuery final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    QSize minimumSizeHint() const override {
        QSize hint = QLineEdit::minimumSizeHint();
        // The line's own margins: two pixels each side of the text, and the cursor's width.
        const QMargins margins = textMargins() + contentsMargins();
        const int placeholderWidth = fontMetrics().horizontalAdvance(placeholderText()) + 5 + margins.left() +
                                     margins.right();
        hint.setWidth(std::max(hint.width(), placeholderWidth));
        return hint;
    }
};

}  // namespace

KivSearchField kivSearchField(const QString& placeholder, const QString& accessibleName) {
    auto* group = new QWidget;
    auto* groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->setSpacing(6);
    // Both glyphs take their colour when drawn, so they follow the appearance the field shows in.
    groupRow->addWidget(new KivSymbolView(QStringLiteral("magnifyingglass"), 13, group));
    auto* query = new KivSearchQuery(group);
    query->setFrame(false);
    query->setPlaceholderText(placeholder);
    query->setAccessibleName(accessibleName);
    groupRow->addWidget(query, 1);
    auto* clear = new KivSymbolToolButton(QStringLiteral("xmark.circle.fill"), 14, group);
    clear->setAccessibleName(QStringLiteral("Clear search"));
    groupRow->addWidget(clear);
    KivField* frame = kivField(group);
    frame->setMaximumWidth(320);
    return {frame, query, clear};
}

KivSearchBar kivSearchBar(QWidget* bar, const QString& placeholder, const QString& accessibleName) {
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(24, 8, 24, 8);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    const KivSearchField search = kivSearchField(placeholder, accessibleName);
    line->addWidget(search.frame, 1);
    column->addLayout(line);
    return {search, line, column};
}
