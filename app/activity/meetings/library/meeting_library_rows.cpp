// The meeting library's rows.
#include "activity/meetings/library/meeting_library_rows.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/sessions/sessions_widgets.h"
#include "models/status/activity_section.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/cards/kiv_row_card.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_type.h"

namespace {

using W = KivType::Weight;

// The card's content: the text column, a stretch, then the trailing pieces and the chevron.
KivRowCard* meetingRowCard(QVBoxLayout* texts, const QList<QWidget*>& trailing) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(12);
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the texts all spare width, which pushes the trailing pieces and the
    // chevron to the right edge.
    row->addLayout(texts, 1);
    // The pieces may arrive without a parent; adding them to this layout makes content their
    // parent and owner.
    for (QWidget* piece : trailing) row->addWidget(piece, 0, Qt::AlignTop);
    // Coloured when drawn: rows are built before they join a dark window.
    auto* chevron = new KivSymbolView(QStringLiteral("chevron.right"), 11, content);
    chevron->setObjectName(QStringLiteral("meetingRowChevron"));
    row->addWidget(chevron, 0, Qt::AlignTop);
    return kivRowCard(content);
}

SessionsText* meetingRowTitle(const QString& title) {
    auto* text = new SessionsText(title, KivType::body(13.5, W::semibold), sessionsPrimaryColor());
    text->setObjectName(QStringLiteral("meetingRowTitle"));
    text->setWraps();
    return text;
}

// Only a line count above one turns wrapping on, so subtitles stay on a single line and a snippet
// can take two.
SessionsText* meetingRowLine(const QString& line, SessionsTextColor color, int lines, const char* name) {
    auto* text = new SessionsText(line, KivType::body(11), std::move(color));
    text->setObjectName(QString::fromLatin1(name));
    if (lines > 1) text->setWraps(lines);
    return text;
}

}  // namespace

KivRowCard* meetingRow(ControllerModel& model, const MeetingLibraryParts& parts, const QString& title,
                       const QString& subtitle, const QString& sessionId) {
    // The layout has no widget yet, so the labels put in it stay without a parent until
    // meetingRowCard adds it to the card's content.
    auto* texts = new QVBoxLayout;
    texts->addWidget(meetingRowTitle(title));
    texts->addWidget(meetingRowLine(subtitle, sessionsSecondaryColor(), 1, "meetingRowSubtitle"));
    QList<QWidget*> trailing;
    if (!sessionId.isEmpty() && parts.statusPills) trailing << parts.statusPills(model, sessionId, nullptr);
    return meetingRowCard(texts, trailing);
}

// Differs from a month row in two ways: a snippet stands between title and subtitle, left out when
// empty so no blank line remains, and the match badge comes before the pills.
KivRowCard* meetingHitRow(ControllerModel& model, const MeetingLibraryParts& parts, const LibrarySearchHit& hit,
                          ClockStyle clock) {
    auto* texts = new QVBoxLayout;
    texts->addWidget(meetingRowTitle(hit.meeting.title));
    if (!hit.snippet.isEmpty())
        texts->addWidget(meetingRowLine(hit.snippet, sessionsSecondaryColor(), 2, "meetingHitSnippet"));
    texts->addWidget(meetingRowLine(hit.meeting.subtitle(clock), sessionsTertiaryColor(), 1, "meetingRowSubtitle"));
    QList<QWidget*> trailing;
    auto* badge = new SessionsCapsule(hit.matchLabel(), KivType::mono(9.5, W::semibold), sessionsPrimaryColor(),
                                      sessionsFixedColor(activitySectionColor(ActivitySection::meetings, 0.16)), QMargins(7, 3, 7, 3));
    badge->setObjectName(QStringLiteral("meetingHitMatch"));
    trailing << badge;
    if (!hit.meeting.sessionId.isEmpty() && parts.statusPills)
        trailing << parts.statusPills(model, hit.meeting.sessionId, nullptr);
    return meetingRowCard(texts, trailing);
}

// The count is fixed for the list's lifetime; other data needs a new list. The first batch is
// built here and the rest follow from scrolling, range changes and resizing. The builder is kept
// and called later, so whatever it captures must stay valid as long as the list.
MeetingLazyList::MeetingLazyList(qsizetype count, RowBuilder build, QWidget* parent)
    : QScrollArea(parent), count_(count), build_(std::move(build)) {
    setFrameShape(QFrame::NoFrame);
    // The area is no stop of the keyboard: its rows are, and it scrolls to the one Tab reaches.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    kivMarkAccessibleList(content_);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(22, 12, 22, 12);
    column_->setSpacing(6);
    // This stretch stays the last item, which keeps a short list at the top instead of spreading
    // its rows over the height.
    column_->addStretch(1);
    setWidget(content_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillNearView(); });
    // New rows lengthen the range, which calls fillNearView again. Batches therefore follow each
    // other until more than a screenful lies below the view or the rows run out.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fillNearView(); });
    buildMore(batchSize);
}

// Rows share one column, so this also moves those already built.
void MeetingLazyList::setRowLayout(const QMargins& margins, int spacing) {
    column_->setContentsMargins(margins);
    column_->setSpacing(spacing);
}

// upTo is a total, not a number to add. With 30 rows, the first call with 24 builds 0 to 23; the
// next asks for 48, is cut to 30 and builds 24 to 29. A total already reached builds nothing.
void MeetingLazyList::buildMore(qsizetype upTo) {
    const qsizetype end = std::min(upTo, count_);
    for (; built_ < end; ++built_) {
        QWidget* row = build_(built_, content_);
        // Inserts before the closing stretch: with three rows and the stretch the count is 4, so
        // the new row goes to index 3.
        column_->insertWidget(column_->count() - 1, row);
        // Shown at once, not on a later turn, so the list is laid out with it.
        if (content_->isVisible()) row->show();
    }
}

// With a 600 pixel viewport and a maximum of 1500, a value of 900 leaves 600 below and builds a
// batch, while 899 leaves 601 and does not. When nothing scrolls, maximum and value are both 0 and
// the test holds.
void MeetingLazyList::fillNearView() {
    if (built_ >= count_) return;
    const QScrollBar* bar = verticalScrollBar();
    // Within one screenful of the end of what is built (or nothing to scroll yet): build more.
    if (bar->maximum() - bar->value() <= viewport()->height()) buildMore(built_ + batchSize);
}

void MeetingLazyList::resizeEvent(QResizeEvent* event) {
    // The base class goes first so the viewport has its new height. A taller view can come within
    // a screenful of the end without the scroll value changing.
    QScrollArea::resizeEvent(event);
    fillNearView();
}
