/*
 * Builds the detail view of one voice: a header, a row of metric cards, two information cards and
 * the history of meetings. The pane's constructor stacks these blocks in a column of limited
 * width. Texts and card contents come mostly from the voice_detail functions, while the code here
 * arranges and styles them. Whether the history route is available is passed down to the blocks
 * whose content depends on it. A click on a history row reaches the caller's callback with that
 * meeting's session id.
 */
#include "activity/speakers/voice_detail_pane.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/sessions/sessions_widgets.h"
#include "activity/speakers/voice_detail_rules.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

using namespace voice_detail;

namespace {

QColor detailSpeakersTint() {
    return activitySectionColor(ActivitySection::speakers);
}

SessionsText* detailText(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent) {
    return new SessionsText(text, font, std::move(color), parent);
}

// The colour is handed over as a function of a widget, such as kivPrimaryTextColor, rather than as
// a finished colour.
QWidget* detailSymbol(const QString& name, KivSymbolColor color, int size, QWidget* parent) {
    return new KivSymbolView(name, size, parent, std::move(color));
}

// A text on a capsule of its tint at 0.16, in the primary colour.
QWidget* detailPill(const QString& text, const QColor& tint, QWidget* parent) {
    // A copy, because the alpha is replaced and not multiplied: the fill ends at 0.16 whatever
    // alpha the tint had.
    QColor fill = tint;
    fill.setAlphaF(0.16f);
    return new SessionsCapsule(text, KivType::mono(8, KivType::Weight::bold), sessionsPrimaryColor(),
                               sessionsFixedColor(fill), QMargins(6, 2, 6, 2), parent);
}

// Stacks title, value and detail. The object names repeat on every metric card, so a search by
// name from the pane finds one match per card.
QWidget* detailMetricCard(const MetricCard& metric, QWidget* parent) {
    auto* card = new VoiceDetailCard(12, parent);
    card->setObjectName(QStringLiteral("voiceMetricCard"));
    // The 26 is the top and bottom margin of 13 each, which leaves at least 76 for the content.
    // Change it together with the margins.
    card->setMinimumHeight(76 + 26);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(13, 13, 13, 13);
    column->setSpacing(5);
    column->addWidget(detailText(metric.title, KivType::mono(8.5, KivType::Weight::semibold), sessionsSecondaryColor(), card));
    auto* value = detailText(metric.value, KivType::body(18, KivType::Weight::semibold), sessionsPrimaryColor(), card);
    value->setObjectName(QStringLiteral("voiceMetricValue"));
    column->addWidget(value);
    auto* detail = detailText(metric.detail, KivType::body(9.5), sessionsSecondaryColor(), card);
    detail->setObjectName(QStringLiteral("voiceMetricDetail"));
    column->addWidget(detail);
    // Takes up the spare height, so the three lines stay together at the top of a card taller than
    // its text.
    column->addStretch(1);
    return card;
}

// Shows a title, one line per row and, when the card has one, a warning with a symbol at the end.
QWidget* detailInfoCard(const InfoCard& info, QWidget* parent) {
    auto* card = new VoiceDetailCard(13, parent);
    card->setObjectName(QStringLiteral("voiceInfoCard"));
    // The 30 is the two vertical margins of 15, leaving at least 94 for the content.
    card->setMinimumHeight(94 + 30);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(7);
    column->addWidget(detailText(info.title, KivType::body(12.5, KivType::Weight::semibold), sessionsPrimaryColor(), card));
    for (const QString& row : info.rows) {
        auto* line = detailText(row, KivType::body(10.5), sessionsSecondaryColor(), card);
        line->setWraps();
        column->addWidget(line);
    }
    if (info.warning) {
        // Adds 2 to the column's own spacing to set the warning slightly apart from the rows.
        column->addSpacing(2);
        // Created without a parent; adding it to the column below hands over its ownership. The
        // symbol and the text belong to the card from the start.
        auto* warning = new QHBoxLayout;
        warning->setSpacing(5);
        warning->addWidget(detailSymbol(QStringLiteral("exclamationmark.triangle"), kivPrimaryTextColor, 11, card));
        auto* text = detailText(*info.warning, KivType::body(9.5), sessionsPrimaryColor(), card);
        text->setObjectName(QStringLiteral("voiceInfoWarning"));
        text->setWraps();
        // The stretch gives the text all the width beside the symbol.
        warning->addWidget(text, 1);
        column->addLayout(warning);
    }
    column->addStretch(1);
    return card;
}

}  // namespace

VoiceDetailCard::VoiceDetailCard(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

void VoiceDetailCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A pen of width 1 is centred on the path. Inset by half a pixel, the outline of a 100 wide
    // card covers 0 to 1 and 99 to 100; without the inset, its outer half would fall outside the
    // widget and be cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    // Filled before the outline is drawn, so the border lies on top of the card colour and is not
    // half covered by it.
    painter.fillPath(shape, KivPalette::card.resolved(this));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawPath(shape);
}

// Takes the displayed texts from historyRow and keeps only the session id of the appearance
// itself. From left to right the row holds a status symbol, title and details, the match with its
// mark, and a chevron.
VoiceHistoryRow::VoiceHistoryRow(const VoiceDirectoryAppearance& appearance, QWidget* parent)
    : SpeakersPlainRow(36, parent), sessionId_(appearance.sessionId) {
    const HistoryRow shown = historyRow(appearance);
    setObjectName(QStringLiteral("voiceHistoryRow"));
    setAccessibleName(shown.title);
    setAccessibleDescription(historyRowHint);
    setToolTip(historyRowHint);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 11, 0, 12);
    row->setSpacing(12);
    auto* icon = new QWidget(this);
    // A fixed width keeps the titles of all rows on one left edge, whichever of the two symbols is
    // shown.
    icon->setFixedWidth(24);
    auto* iconBox = new QHBoxLayout(icon);
    iconBox->setContentsMargins(0, 0, 0, 0);
    // Copied out so that the colour function below can capture it by value: the function is handed
    // to the symbol, while shown ends with this constructor.
    const bool amber = shown.needsReview;
    iconBox->addWidget(detailSymbol(amber ? QStringLiteral("exclamationmark.waveform") : QStringLiteral("waveform.badge.checkmark"),
                                    [amber](const QWidget* where) {
                                        return amber ? KivPalette::amber.resolved(where) : detailSpeakersTint();
                                    },
                                    16, icon),
                       0, Qt::AlignCenter);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = detailText(shown.title, KivType::body(12.5, KivType::Weight::medium), sessionsPrimaryColor(), this);
    title->setCut(SessionsText::Cut::end);
    texts->addWidget(title);
    auto* details = detailText(shown.details, KivType::mono(10), sessionsSecondaryColor(), this);
    details->setWraps();
    texts->addWidget(details);
    // The only stretch in the row, so the texts take the spare width and push the match and the
    // chevron to the right edge.
    row->addLayout(texts, 1);
    auto* match = new QVBoxLayout;
    match->setSpacing(3);
    auto* percent = detailText(shown.match, KivType::mono(11, KivType::Weight::semibold), sessionsPrimaryColor(), this);
    percent->setAlignment(Qt::AlignRight);
    match->addWidget(percent, 0, Qt::AlignRight);
    auto* mark = detailText(shown.mark, KivType::body(8.5), sessionsSecondaryColor(), this);
    mark->setObjectName(QStringLiteral("voiceHistoryMark"));
    match->addWidget(mark, 0, Qt::AlignRight);
    row->addLayout(match);
    row->addWidget(detailSymbol(QStringLiteral("chevron.right"), kivSecondaryTextColor, 9, this));
    letPointerThrough();
}

// Builds the whole pane from the person given and keeps no copy of it; the callback is stored for
// later clicks.
VoiceDetailPane::VoiceDetailPane(const VoiceDirectoryPerson& person, std::optional<bool> routeAvailable,
                                 std::function<void(const QString&)> onOpenMeeting, QWidget* parent)
    : QWidget(parent), onOpenMeeting_(std::move(onOpenMeeting)) {
    setObjectName(QStringLiteral("voiceDetailPane"));
    // Compares an optional with false: both an unknown route and an available one count as
    // history, and only a definite false turns it off.
    const bool history = routeAvailable != false;
    auto* centring = new QHBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget(this);
    // The limit includes the margins, so the content is at most 924 wide. In a wider pane the
    // layout centres the frame: at 1200 it leaves 110 on each side.
    frame->setMaximumWidth(980);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    // The build methods create their blocks as children of the pane; adding them to this layout
    // moves them under frame, which then owns them.
    column->addWidget(buildHeader(person));
    column->addWidget(buildMetrics(person, history));
    column->addWidget(buildInfoCards(person, history));
    // Gets the optional itself and not the reduced flag, because emptyHistoryText is given the
    // unknown state as well.
    column->addWidget(buildHistory(person, routeAvailable));
    column->addStretch(1);
    centring->addWidget(frame, 1);
}

// The owner and review pills are independent: a voice can show both, either or neither, with the
// owner pill first.
QWidget* VoiceDetailPane::buildHeader(const VoiceDirectoryPerson& person) {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Aligned to the top so that the glyph stays level with the name instead of centring against
    // both text lines.
    row->addWidget(new ActivitySectionGlyphView(ActivitySection::speakers, true, header), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(7);
    auto* name = detailText(person.name, KivType::body(22, KivType::Weight::semibold), sessionsPrimaryColor(), header);
    name->setObjectName(QStringLiteral("voiceDetailName"));
    nameLine->addWidget(name);
    // The tint is resolved here, against the header, so the pill receives a finished colour.
    if (person.isOwner) nameLine->addWidget(detailPill(QStringLiteral("OWNER"), KivPalette::green.resolved(header), header));
    if (person.needsAttention())
        nameLine->addWidget(detailPill(QStringLiteral("NEEDS REVIEW"), KivPalette::amber.resolved(header), header));
    // Keeps the pills right beside the name; the spare width collects after them.
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    texts->addWidget(detailText(QStringLiteral("Enrolled identity · %1 training samples").arg(person.embeddings),
                                KivType::mono(11), sessionsSecondaryColor(), header));
    row->addLayout(texts, 1);
    return header;
}

// Puts the cards into a single grid row, as many as metricCards returns.
QWidget* VoiceDetailPane::buildMetrics(const VoiceDirectoryPerson& person, bool history) {
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    int column = 0;
    for (const MetricCard& metric : metricCards(person, history)) {
        layout->addWidget(detailMetricCard(metric, grid), 0, column);
        // The increment happens here, after the card was placed in the same column. Equal stretch
        // factors share the spare width evenly among the cards.
        layout->setColumnStretch(column++, 1);
    }
    return grid;
}

QWidget* VoiceDetailPane::buildInfoCards(const VoiceDirectoryPerson& person, bool history) {
    auto* cards = new QWidget(this);
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Equal stretch splits the row between the two cards, while the top alignment lets each keep
    // its own height instead of growing to match the taller one.
    row->addWidget(detailInfoCard(provenanceCard(person), cards), 1, Qt::AlignTop);
    row->addWidget(detailInfoCard(evidenceCard(person, history), cards), 1, Qt::AlignTop);
    return cards;
}

QWidget* VoiceDetailPane::buildHistory(const VoiceDirectoryPerson& person, std::optional<bool> routeAvailable) {
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = detailText(QStringLiteral("MEETING HISTORY"), KivType::mono(10, KivType::Weight::semibold),
                               sessionsSecondaryColor(), block);
    heading->setLetterSpacing(1.1);
    column->addWidget(heading);
    // Without appearances a text replaces the list, and historyRows_ gets no entries.
    if (person.appearances.isEmpty()) {
        auto* empty = detailText(emptyHistoryText(routeAvailable), KivType::body(12), sessionsSecondaryColor(), block);
        empty->setObjectName(QStringLiteral("voiceHistoryEmpty"));
        column->addSpacing(12);
        column->addWidget(empty);
        column->addSpacing(12);
        return block;
    }
    auto* box = new VoiceDetailCard(14, block);
    kivMarkAccessibleList(box);
    auto* rows = new QVBoxLayout(box);
    // Padding at the sides only; the rows bring their own vertical margins.
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(0);
    // Rows in the directory's own order, one per appearance, even when two share a meeting.
    for (const VoiceDirectoryAppearance& appearance : person.appearances) {
        auto* row = new VoiceHistoryRow(appearance, box);
        // The session id is copied into the handler, since the loop's reference does not last
        // until the click. Passing the pane as context ends the connection when the pane is
        // destroyed, so the captured pointer is not used afterwards.
        connect(row, &QAbstractButton::clicked, this, [this, sessionId = appearance.sessionId] {
            // An empty callback is allowed; a click then does nothing.
            if (onOpenMeeting_) onOpenMeeting_(sessionId);
        });
        rows->addWidget(row);
        // Holds the rows in display order without owning them; box, their parent, deletes them.
        historyRows_ << row;
    }
    column->addWidget(box);
    return block;
}
