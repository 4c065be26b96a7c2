// The search-by-meaning section.
#include "activity/messages/archive/archive_meaning_section.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_window_host.h"
#include "activity/messages/archive/archive_meaning_rules.h"
#include "activity/messages/archive/archive_pane_rules.h"
#include "activity/messages/archive/archive_rows.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/messages/archive_state.h"
#include "controller/controller_model.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"
#include "design/cards/kiv_row_card.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_type.h"

namespace {

// The section's column on the card colour at half strength.
class ArchiveMeaningCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The colour is resolved at every paint instead of being stored, so a repaint takes the
    // widget's current look into account.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), KivPalette::card.resolved(this, 0.5));
    }
};

// Builds the symbol, the text and then either a busy bar or one button, as the rules decide. The
// buttons only call the model and leave this row as it is. The new header comes from the pane's
// next render, since the pane follows the running flag, the switch and the hits.
QWidget* archiveMeaningHeaderRow(ActivityWindowHost& host, QWidget* parent) {
    ArchiveState& archive = host.windowModel().archive();
    const ArchiveMeaningHeader header = archiveMeaningHeader(
        archive.archiveSemanticRunning.get(), archive.semanticSearchEnabled.get(), archive.archiveHits.get().size());
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new KivSymbolView(QStringLiteral("sparkle.magnifyingglass"), 11, row,
                                      [](const QWidget* where) { return KivPalette::gold.resolved(where); }));
    auto* text = new SessionsText(header.text, KivType::body(11), sessionsSecondaryColor(), row);
    text->setObjectName(QStringLiteral("archiveMeaningText"));
    line->addWidget(text);
    // The click handlers keep this pointer, so the archive state has to outlive the row.
    ArchiveState* model = &archive;
    switch (header.kind) {
    case ArchiveMeaningHeader::Kind::running: line->addWidget(activityBusyBar(48, 4, row)); break;
    case ArchiveMeaningHeader::Kind::offer: {
        auto* search = new KivButton(header.buttonTitle, KivQuietButtonStyle{}, row);
        search->setObjectName(QStringLiteral("archiveMeaningSearch"));
        // The row is the context object, so the handler is gone once a render has replaced the
        // row.
        QObject::connect(search, &QAbstractButton::clicked, row, [model] { model->runArchiveSemantic(); });
        line->addWidget(search);
        break;
    }
    case ArchiveMeaningHeader::Kind::off: {
        auto* turnOn = new KivButton(header.buttonTitle, KivQuietButtonStyle{}, row);
        turnOn->setObjectName(QStringLiteral("archiveMeaningTurnOn"));
        turnOn->setToolTip(header.buttonTooltip);
        // Only the switch: the user still asks for the search.
        QObject::connect(turnOn, &QAbstractButton::clicked, row, [model] { model->setSemanticSearchEnabled(true); });
        line->addWidget(turnOn);
        break;
    }
    }
    line->addStretch(1);
    return row;
}

}  // namespace

QWidget* archiveMeaningSection(ActivityWindowHost& host, QWidget* parent) {
    const ArchiveState& archive = host.windowModel().archive();
    const QList<ArchiveSemanticHit> related = archive.archiveSemanticHits.get();
    // Decided before any widget is made, so a null result leaves nothing behind in the parent.
    // Held related days are enough to show the section: with a result that is not thin and 2
    // related days it still appears.
    if (!archiveMeaningSectionShown(archive.archiveResultIsThin(), related.size())) return nullptr;
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("archiveMeaningSection"));
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The card holds the header, notice and rows. The divider goes into the outer stack instead,
    // so it is not inset by the card's margins and runs along the section's full width.
    auto* card = new ArchiveMeaningCard(section);
    kivMarkAccessibleList(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(8);
    column->addWidget(archiveMeaningHeaderRow(host, card));
    // Independent of the related days: a notice can stand above rows or alone under the header.
    if (const std::optional<QString> notice = archive.archiveSemanticNotice.get()) {
        auto* line = new SessionsText(*notice, KivType::body(10.5), sessionsSecondaryColor(), card);
        line->setObjectName(QStringLiteral("archiveMeaningNotice"));
        line->setWraps();
        column->addWidget(line);
    }
    ActivityWindowHost* window = &host;
    // The related rows are built at once, not lazily. Each is made without a parent and gets the
    // card as its parent when it is added to the column.
    for (const ArchiveSemanticHit& hit : related) {
        KivRowCard* row = archiveRelatedRow(hit);
        // The handler needs its own copy of the date, because hit refers into a local list that
        // ends with this function.
        const QString date = hit.date;
        QObject::connect(row, &KivRowCard::clicked, row, [window, date] {
            window->runTransition(activityOpenArchiveDay(window->windowState(), date));
        });
        column->addWidget(row);
    }
    stack->addWidget(card);
    stack->addWidget(sessionsDivider(section));
    return section;
}
