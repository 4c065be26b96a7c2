// The session row and the job-run row.
#include "activity/sessions/session_row_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "activity/sessions/sessions_widgets.h"
#include "models/status/activity_section.h"
#include "design/look/kiv_icon_registry.h"
#include "design/cards/kiv_row_card.h"
#include "design/layout/kiv_place.h"
#include "design/look/kiv_type.h"

namespace {

using W = KivType::Weight;

// Builds the two clickable card rows from items already decided by the rules; the views choose
// fonts, colours and layout but not what is shown. Content is assembled first, wrapped in a card,
// and the card then fills the view and passes its click on as the view's own signal. The helpers
// here make the parts: a translucent wash, an icon label, the metadata line and the chevron. Items
// are read during construction only, so changed items need a new row.
QColor sessionRowWash(const QColor& color, double opacity) {
    QColor wash = color;
    wash.setAlphaF(opacity);
    return wash;
}

// A symbol of the icon registry in a fixed colour, `size` points square.
QLabel* sessionRowSymbol(const QString& name, int size, const QColor& color, QWidget* parent) {
    auto* symbol = new QLabel(parent);
    symbol->setPixmap(IconRegistry::icon(name, color).pixmap(size, size));
    // QIcon may hand back a pixmap smaller than asked for, so the label's size is fixed to keep
    // the square.
    symbol->setFixedSize(size, size);
    return symbol;
}

// Lays out badge, pin, state, clock, opened note, detail and waiting text in that order. Absent
// items add no widget, so they leave no double gap in the spacing.
QWidget* sessionRowMetadata(const ClaudeSession& session, const SessionRowItems& items, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QColor tint = kivProviderTint(session.provider);
    QFont badgeFont = KivType::mono(8.5, W::bold);
    badgeFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    row->addWidget(new SessionsCapsule(items.badge, badgeFont, sessionsFixedColor(tint),
                                       sessionsFixedColor(sessionRowWash(tint, 0.14)), QMargins(6, 2, 6, 2), line));
    if (items.pinned) {
        // The wash is a function of the widget because the primary text colour depends on where
        // the capsule stands; a colour computed here would not follow it.
        row->addWidget(new SessionsCapsule(
            QStringLiteral("PINNED"), badgeFont, sessionsSecondaryColor(),
            [](const QWidget* widget) { return sessionRowWash(kivPrimaryTextColor(widget), 0.08); },
            QMargins(6, 2, 6, 2), line));
    }
    if (items.stateChip) {
        const std::optional<KivColor> stateTint = sessionStateTint(session.state);
        SessionsTextColor color = sessionsSecondaryColor();
        // The tint is captured by value, because the text may ask for its colour long after this
        // function has returned. A state without a tint keeps the secondary colour set above.
        if (stateTint) color = [stateTint](const QWidget* widget) { return stateTint->resolved(widget); };
        row->addWidget(new SessionsText(*items.stateChip, KivType::body(10.5, W::semibold), color, line));
    }
    if (items.clockHint)
        row->addWidget(new SessionsText(*items.clockHint, KivType::body(10.5), sessionsSecondaryColor(), line));
    if (items.openedNote) {
        // Pinned to amber's light-appearance value, unlike the state chip, which resolves its
        // colour for the widget.
        auto* note = new SessionsText(*items.openedNote, KivType::body(10.5, W::medium),
                                      sessionsFixedColor(KivPalette::amber.resolved(KivAppearance::light)), line);
        note->setToolTip(items.openedTooltip);
        row->addWidget(note);
    }
    if (items.detail) {
        auto* detail = new SessionsText(*items.detail, items.detailIsScript ? KivType::mono(10.5) : KivType::body(10.5),
                                        sessionsSecondaryColor(), line);
        detail->setCut(SessionsText::Cut::end);
        row->addWidget(detail);
    }
    if (items.waiting) {
        auto* waiting = new SessionsText(*items.waiting, KivType::body(10.5), sessionsSecondaryColor(), line);
        waiting->setCut(SessionsText::Cut::end);
        row->addWidget(waiting);
    }
    // Takes up the spare width so that the items stay together at the leading edge.
    row->addStretch(1);
    return line;
}

// The trailing chevron in the tertiary colour of where it stands.
class SessionRowChevron : public QWidget {
public:
    explicit SessionRowChevron(QWidget* parent) : QWidget(parent) { setFixedSize(11, 11); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is looked up at each paint with this widget, so a repaint picks up a change
        // of surroundings.
        IconRegistry::image(QStringLiteral("chevron.right")).paint(painter, QRectF(rect()), sessionsTertiaryColor()(this));
    }
};

}  // namespace

// Keeps its own copy of the session, so session() still answers after the list it came from has
// been replaced.
SessionRowView::SessionRowView(const ClaudeSession& session, const SessionRowItems& items, QWidget* parent)
    : QWidget(parent), session_(session) {
    // The row is keyed by id because titles can repeat among sessions.
    setProperty(kivRowKeyProperty, session.id);
    // Has no parent yet; it is handed to kivRowCard below, and the card is then given to this
    // view.
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(13);
    row->addWidget(new SessionProviderGlyph(session, content), 0, Qt::AlignVCenter);
    auto* texts = new QWidget(content);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* title = new SessionsText(items.title, KivType::body(13.5, W::semibold), sessionsPrimaryColor(), texts);
    title->setCut(SessionsText::Cut::end);
    column->addWidget(title);
    if (!items.snippet.isEmpty()) {
        auto* snippet = new SessionsText(items.snippet, KivType::body(11), sessionsSecondaryColor(), texts);
        snippet->setWraps(2);
        column->addWidget(snippet);
    }
    column->addWidget(sessionRowMetadata(session, items, texts));
    // The stretch of 1 gives the texts the spare width, which pushes the match chip and the
    // chevron to the trailing edge.
    row->addWidget(texts, 1);
    if (items.matchLabel) {
        const ActivityTint sessionsTint = sectionTint(ActivitySection::sessions);
        const QColor wash = QColor::fromRgbF(float(sessionsTint.red), float(sessionsTint.green), float(sessionsTint.blue), 0.16f);
        row->addWidget(new SessionsCapsule(*items.matchLabel, KivType::mono(9.5, W::semibold), sessionsPrimaryColor(),
                                           sessionsFixedColor(wash), QMargins(7, 3, 7, 3), content),
                       0, Qt::AlignVCenter);
    }
    row->addWidget(new SessionRowChevron(content), 0, Qt::AlignVCenter);
    card_ = kivRowCard(content);
    card_->setParent(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    // The name goes on the card, not on this view, since the card is what gets clicked.
    card_->setAccessibleName(items.title);
    // One signal is connected straight to the other, so listeners need to know the row and not its
    // card.
    connect(card_, &KivRowCard::clicked, this, &SessionRowView::clicked);
}

// Put together like the session row, with its own copy of the run, but with no row key and no
// chevron.
JobRunRowView::JobRunRowView(const ScheduledJobRun& run, const JobRunRowItems& items, QWidget* parent)
    : QWidget(parent), run_(run) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    row->addWidget(sessionRowSymbol(QStringLiteral("checkmark.circle"), 12, KivPalette::green.resolved(KivAppearance::light),
                                    content));
    auto* label = new SessionsText(items.label, KivType::body(12.5, W::semibold), sessionsPrimaryColor(), content);
    label->setCut(SessionsText::Cut::end);
    row->addWidget(label);
    if (items.script) {
        auto* script = new SessionsText(*items.script, KivType::mono(10.5), sessionsSecondaryColor(), content);
        script->setCut(SessionsText::Cut::end);
        row->addWidget(script);
    }
    // Separates the label and script from the finish time and duration, which end up at the
    // trailing edge.
    row->addStretch(1);
    row->addWidget(new SessionsText(items.finishedTime, KivType::body(10.5), sessionsSecondaryColor(), content));
    if (items.duration) row->addWidget(new SessionsText(*items.duration, KivType::mono(10.5), sessionsSecondaryColor(), content));
    card_ = kivRowCard(content);
    card_->setParent(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    card_->setAccessibleName(items.label);
    connect(card_, &KivRowCard::clicked, this, &JobRunRowView::clicked);
}
