// The Recent list's row.
#include "activity/messages/list/message_row_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/messages/list/messages_list_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_type.h"

namespace {

// Builds a list row from a turn in three columns: a glyph, the texts and a chevron. The helpers
// here make the named labels, the attachment tag and the header line, and the constructor puts
// them together. Everything is read from the turn while building and only its ID is kept, so a
// changed turn needs a new row. The time label is likewise fixed by the `now` passed in.
SessionsText* messageRowText(const QString& text, const QFont& font, SessionsTextColor color, const char* name,
                             QWidget* parent) {
    auto* label = new SessionsText(text, font, std::move(color), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The attachment glyph with the count as its title; the summary is its tooltip.
QWidget* messageRowAttachments(const GlassesTurn& turn, QWidget* parent) {
    auto* label = new QWidget(parent);
    label->setObjectName(QStringLiteral("messageRowAttachments"));
    // Both the summary and the glyph are optional; a missing one becomes an empty string rather
    // than a read of an empty optional.
    label->setToolTip(turn.attachmentSummary().value_or(QString()));
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    auto* glyph = new KivSymbolView(turn.attachmentGlyph().value_or(QString()), 11, label);
    // The glyph's name is part of the object name, so the kind of attachment shown can be told
    // from the widget tree.
    glyph->setObjectName(QStringLiteral("messageRowAttachmentGlyph-") + turn.attachmentGlyph().value_or(QString()));
    row->addWidget(glyph);
    row->addWidget(messageRowText(QString::number(turn.attachments.size()), KivType::body(9.5),
                                  sessionsSecondaryColor(), "messageRowAttachmentCount", label));
    return label;
}

// Title and time are on every row, while origin, model and attachments appear only when the turn
// has them. A missing tag adds no widget, so it leaves no gap in the line.
QWidget* messageRowHeader(const GlassesTurn& turn, const QDateTime& now, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(messageRowText(messageTitle(turn.no), KivType::body(11.5, KivType::Weight::semibold),
                                   sessionsPrimaryColor(), "messageRowTitle", header));
    line->addWidget(messageRowText(turn.timeLabel(now), KivType::mono(10), sessionsTertiaryColor(), "messageRowTime",
                                   header));
    if (const std::optional<QString> origin = turn.originLabel()) {
        SessionsText* tag = messageRowText(*origin, KivType::mono(9, KivType::Weight::semibold),
                                           sessionsTertiaryColor(), "messageRowOrigin", header);
        tag->setLetterSpacing(0.6);
        tag->setToolTip(turn.originTitle().value_or(QString()));
        line->addWidget(tag);
    }
    if (const std::optional<QString> model = turn.modelLabel())
        line->addWidget(messageRowText(*model, KivType::mono(10), sessionsTertiaryColor(), "messageRowModel", header));
    // The glyph decides whether the tag appears at all, so messageRowAttachments is not called for
    // a turn without one.
    if (turn.attachmentGlyph()) line->addWidget(messageRowAttachments(turn, header));
    // Takes up the spare width, so the tags stay packed to the left instead of spreading over the
    // row.
    line->addStretch(1);
    return header;
}

}  // namespace

MessageRowView::MessageRowView(const GlassesTurn& turn, const QDateTime& now, QWidget* parent)
    : SpeakersPlainRow(46, parent), turnID_(turn.id) {
    setObjectName(QStringLiteral("messageRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 13, 0, 13);
    row->setSpacing(13);
    // Passed on as an optional: the tile itself deals with a turn that has no attachment category.
    const std::optional<QString> category = turn.attachmentCategory();
    row->addWidget(new ActivityMessageGlyph(category, this), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    column->addWidget(messageRowHeader(turn, now, this));
    SessionsText* query = messageRowText(turn.previewQuery(), KivType::body(12.5), sessionsPrimaryColor(),
                                         "messageRowQuery", this);
    query->setWraps(2);
    column->addWidget(query);
    SessionsText* answer =
        messageRowText(turn.text, KivType::body(11), sessionsSecondaryColor(), "messageRowAnswer", this);
    answer->setWraps(2);
    column->addWidget(answer);
    // The text column alone has a stretch factor, so it takes the width that the glyph and the
    // chevron leave.
    row->addLayout(column, 1);

    auto* trailing = new QVBoxLayout;
    // Three points from the top set the chevron near the header line, and the stretch below keeps
    // it there when the texts wrap and the row grows.
    trailing->setContentsMargins(0, 3, 0, 0);
    trailing->addWidget(new KivSymbolView(QStringLiteral("chevron.right"), 10, this, sessionsTertiaryColor()));
    trailing->addStretch(1);
    row->addLayout(trailing);
    // Comes after the last child is added; the row is the click target, not the labels and glyphs
    // lying on it.
    letPointerThrough();
}
