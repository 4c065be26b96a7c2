// Builds the shared search field.
#include "design/kiv_search_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "design/kiv_field.h"
#include "design/kiv_icon_registry.h"
#include "design/kiv_palette.h"

KivSearchField kivSearchField(const QString& placeholder, const QString& accessibleName, const QWidget* iconContext) {
    auto* group = new QWidget;
    auto* groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->setSpacing(6);
    const QColor glyphColor = kivSecondaryTextColor(iconContext);
    auto* glass = new QLabel(group);
    glass->setPixmap(IconRegistry::icon(QStringLiteral("magnifyingglass"), glyphColor).pixmap(13, 13));
    groupRow->addWidget(glass);
    auto* query = new QLineEdit(group);
    query->setFrame(false);
    query->setPlaceholderText(placeholder);
    query->setAccessibleName(accessibleName);
    groupRow->addWidget(query, 1);
    auto* clear = new QToolButton(group);
    clear->setAutoRaise(true);
    clear->setIcon(IconRegistry::icon(QStringLiteral("xmark.circle.fill"), glyphColor));
    clear->setAccessibleName(QStringLiteral("Clear search"));
    clear->setCursor(Qt::PointingHandCursor);
    clear->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    groupRow->addWidget(clear);
    KivField* frame = kivField(group);
    frame->setMaximumWidth(320);
    return {frame, query, clear};
}
