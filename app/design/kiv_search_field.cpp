// Builds the shared search field.
#include "design/kiv_search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "design/kiv_field.h"
#include "design/kiv_symbol_view.h"

// Assembles a search field and the bar around it, and returns pointers to the parts callers work
// with. Nothing is connected here, so the caller has to wire the clear button and the query's
// changes itself.
KivSearchField kivSearchField(const QString& placeholder, const QString& accessibleName) {
    auto* group = new QWidget;
    auto* groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->setSpacing(6);
    // Both glyphs take their colour when drawn, so they follow the appearance the field shows in.
    groupRow->addWidget(new KivSymbolView(QStringLiteral("magnifyingglass"), 13, group));
    auto* query = new QLineEdit(group);
    query->setFrame(false);
    query->setPlaceholderText(placeholder);
    query->setAccessibleName(accessibleName);
    // The stretch gives the query the spare width, while the glyphs keep their size.
    groupRow->addWidget(query, 1);
    auto* clear = new KivSymbolToolButton(QStringLiteral("xmark.circle.fill"), 14, group);
    clear->setAccessibleName(QStringLiteral("Clear search"));
    groupRow->addWidget(clear);
    KivField* frame = kivField(group);
    frame->setMaximumWidth(320);
    return {frame, query, clear};
}

// The bar must not have a layout yet, since Qt refuses a second one. The returned pointers own
// nothing: the bar owns the layouts and, through them, the widgets.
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
