/*
 * Builds the widgets for the parts of a speaker review out of plain values. The rules functions
 * decide which timeline region applies and whether the unidentified note is due, while the kind
 * inside the given write-up picks that section's shape; fonts, spacing and colours are settled
 * here. The timeline, note and write-up builders can return null, so a caller has to test the
 * result before adding it to a layout. What comes back is a holder parented to the given widget,
 * with an object name by which it can be found. Nothing updates a holder afterwards: a changed
 * value means building a new one.
 */
#include "activity/speakers/speaker_review_regions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "design/buttons/kiv_button.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_palette.h"

namespace {

// A strip filled with amber at a low opacity in either appearance.
class SpeakerReviewBannerStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The amber is resolved against this widget at each paint, so a repaint after an appearance
    // change picks up the right shade. Child widgets paint after their parent, which keeps the
    // symbol, text and button on top of the fill.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), KivPalette::amber.resolved(this, 0.14));
    }
};

// Constructing the layout with the holder installs it there, and a widget can have one layout, so
// call this once per holder.
QVBoxLayout* speakerRegionColumn(QWidget* holder, QMargins margins, int spacing) {
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

}  // namespace

QFont speakerReviewFont(double size, KivType::Weight weight) { return KivType::body(size, weight); }

QFont speakerReviewMonoFont(double size, KivType::Weight weight) { return KivType::mono(size, weight); }

// Returns a function instead of a fixed colour, because the shade depends on the appearance of the
// widget being drawn: a brighter orange on dark, a deeper one on light.
SessionsTextColor speakerReviewOrange() {
    return [](const QWidget* widget) {
        return kivAppearanceOf(widget) == KivAppearance::dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xC9, 0x5F, 0x00);
    };
}

SessionsText* speakerReviewWrapped(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent) {
    auto* label = new SessionsText(text, font, std::move(color), parent);
    label->setWraps();
    return label;
}

// The hover binding is moved into the ribbon, the one region that reports a hovered run; the other
// cases drop it.
QWidget* speakerTimelineRegionView(const SpeakerReview& review, HoveredSpanBinding hovered, QWidget* parent) {
    switch (speakerTimelineRegion(review)) {
    case SpeakerTimelineRegion::none: return nullptr;
    case SpeakerTimelineRegion::ribbon: {
        auto* holder = new QWidget(parent);
        holder->setObjectName(QStringLiteral("speakerTimeline"));
        QVBoxLayout* column = speakerRegionColumn(holder, QMargins(16, 12, 16, 12), 6);
        auto* caption = new SessionsText(speakerTimelineCaption, speakerReviewMonoFont(9), sessionsTertiaryColor(), holder);
        caption->setLetterSpacing(1.4);
        column->addWidget(caption);
        column->addWidget(new TurnRibbon(review, std::move(hovered), holder));
        return holder;
    }
    case SpeakerTimelineRegion::versionNote: {
        auto* holder = new QWidget(parent);
        holder->setObjectName(QStringLiteral("speakerTimelineVersionNote"));
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(7);
        row->addWidget(new KivSymbolView(QStringLiteral("arrow.up.circle"), 11, holder, kivPrimaryTextColor), 0, Qt::AlignVCenter);
        // Stretch 1 gives the text all the width the symbol leaves, and that width decides where
        // it wraps.
        row->addWidget(speakerReviewWrapped(speakerTimelineVersionNote, speakerReviewFont(11),
                                            sessionsSecondaryColor(), holder),
                       1);
        return holder;
    }
    }
    // Each case above returns, so this line serves a value that matches no enumerator.
    return nullptr;
}

QWidget* speakerUnidentifiedNoteView(const SpeakerReview& review, QWidget* parent) {
    if (!speakerShowsUnidentifiedNote(review)) return nullptr;
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("speakerUnidentifiedNote"));
    QVBoxLayout* column = speakerRegionColumn(holder, QMargins(16, 0, 16, 10), 6);
    column->addWidget(new SessionsText(speakerUnidentifiedTitle, speakerReviewFont(13, KivType::Weight::semibold),
                                       sessionsPrimaryColor(), holder));
    column->addWidget(speakerReviewWrapped(speakerUnidentifiedDetail, speakerReviewFont(11.5), sessionsSecondaryColor(),
                                           holder));
    return holder;
}

// The check for nothing comes before the divider is made, otherwise an empty section would leave a
// stray line in the scroller. Every kind but sections is drawn as a single note.
QWidget* speakerWriteUpView(const SpeakerWriteUp& writeUp, QWidget* parent) {
    if (writeUp.kind == SpeakerWriteUp::Kind::nothing) return nullptr;
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("speakerWriteUp"));
    // The outer column has no margins so that the divider runs edge to edge; the 16-pixel side
    // padding belongs to the note or to the body below it.
    QVBoxLayout* outer = speakerRegionColumn(holder, QMargins(), 0);
    outer->addWidget(sessionsDivider(holder));
    if (writeUp.kind != SpeakerWriteUp::Kind::sections) {
        SessionsText* note = speakerReviewWrapped(writeUp.note, speakerReviewFont(11), sessionsSecondaryColor(), holder);
        note->setContentsMargins(16, 8, 16, 8);
        outer->addWidget(note);
        return holder;
    }
    auto* body = new QWidget(holder);
    QVBoxLayout* column = speakerRegionColumn(body, QMargins(16, 10, 16, 10), 10);
    if (writeUp.warning)
        column->addWidget(speakerReviewWrapped(*writeUp.warning, speakerReviewMonoFont(10.5), speakerReviewOrange(), body));
    // Each block gets its own widget so that two spacings can apply: 3 pixels between a title and
    // its text, 10 between one block and the next.
    for (const SpeakerWriteUp::Block& block : writeUp.blocks) {
        auto* section = new QWidget(body);
        QVBoxLayout* lines = speakerRegionColumn(section, QMargins(), 3);
        lines->addWidget(new SessionsText(block.title, speakerReviewMonoFont(9, KivType::Weight::semibold),
                                          sessionsSecondaryColor(), section));
        SessionsText* text = speakerReviewWrapped(block.text, speakerReviewFont(11.5), sessionsPrimaryColor(), section);
        text->setSelectable();
        lines->addWidget(text);
        column->addWidget(section);
    }
    outer->addWidget(body);
    return holder;
}

// The equal stretches above and below share the spare height, which centres the message and button
// vertically. The callback must hold a callable, since invoking an empty std::function throws.
QWidget* speakerReviewErrorState(const QString& error, std::function<void()> onTryAgain, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("speakerReviewErrorState"));
    QVBoxLayout* column = speakerRegionColumn(holder, QMargins(24, 24, 24, 24), 8);
    column->addStretch(1);
    SessionsText* text = speakerReviewWrapped(error, speakerReviewFont(12), sessionsPrimaryColor(), holder);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(text);
    auto* retry = new KivButton(QStringLiteral("Try again"), KivQuietButtonStyle{}, holder);
    // The holder is the connection's context, so the callback is disconnected when the holder is
    // destroyed.
    QObject::connect(retry, &QAbstractButton::clicked, holder, std::move(onTryAgain));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return holder;
}

QWidget* speakerReviewErrorBanner(const QString& error, std::function<void()> onDismiss, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("speakerReviewErrorBanner"));
    QVBoxLayout* outer = speakerRegionColumn(holder, QMargins(), 0);
    outer->addWidget(sessionsDivider(holder));
    auto* strip = new SpeakerReviewBannerStrip(holder);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    // Aligned to the top, like the Dismiss button, so that both stay beside the first line when a
    // long error wraps.
    row->addWidget(new KivSymbolView(QStringLiteral("exclamationmark.triangle"), 11, strip, kivPrimaryTextColor), 0, Qt::AlignTop);
    row->addWidget(speakerReviewWrapped(error, speakerReviewFont(11), sessionsPrimaryColor(), strip), 1);
    auto* dismiss = new KivButton(QStringLiteral("Dismiss"), KivQuietButtonStyle{}, strip);
    QObject::connect(dismiss, &QAbstractButton::clicked, holder, std::move(onDismiss));
    row->addWidget(dismiss, 0, Qt::AlignTop);
    outer->addWidget(strip);
    return holder;
}
