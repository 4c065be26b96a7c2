// One side of an exchange with its search marks.
#include "activity/messages/list/message_block.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "activity/messages/list/message_marks.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_text.h"

// Lays a heading over a verbatim text body and paints the rounded card behind both. The body has
// to exist before the constructor calls setHighlight, which works through body_. That method hands
// the body a function giving the marks for one appearance, so a new search text replaces the marks
// without rebuilding a widget.
MessageBlock::MessageBlock(const QString& label, const QString& text, QColor tint, const QString& highlight,
                           QWidget* parent)
    : QWidget(parent), text_(text), tint_(std::move(tint)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(17, 17, 17, 17);
    column->setSpacing(8);
    auto* heading = new SessionsText(label.toUpper(), KivType::mono(9.5, KivType::Weight::semibold),
                                     sessionsPrimaryColor(), this);
    heading->setObjectName(QStringLiteral("messageBlockLabel"));
    heading->setLetterSpacing(1.2);
    column->addWidget(heading);
    KivMarkdownText::Style style;
    style.font = KivType::body(13);
    // An empty side says so, unmarked; words are never cut.
    body_ = KivMarkdownText::verbatim(text.isEmpty() ? QStringLiteral("(empty)") : text, style, this);
    body_->setObjectName(QStringLiteral("messageBlockBody"));
    column->addWidget(body_);
    setHighlight(highlight);
}

void MessageBlock::setHighlight(const QString& highlight) {
    // With no text the body shows "(empty)", words that text_ does not hold, so there is nothing
    // to mark.
    if (text_.isEmpty()) return;
    // The function keeps its own copies of the text and the query, as it can run after this call
    // has returned.
    body_->setMarks([text = text_, highlight](KivAppearance appearance) {
        return messageMarks(text, highlight, appearance);
    });
}

void MessageBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half a pixel in on each side puts the one-pixel border on whole pixels, so it is neither
    // blurred nor cut at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
    painter.fillPath(card, KivPalette::card.resolved(this));
    QColor border = tint_;
    border.setAlphaF(float(tint_.alphaF() * 0.22));
    painter.setPen(QPen(border, 1));
    painter.drawPath(card);
}
