// Field frame drawing.
#include "design/fields/kiv_field.h"

#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The field draws the background and border; the edit inside must not draw its own.
void dropOwnFrame(QWidget *content)
{
    if (auto *lineEdit = qobject_cast<QLineEdit *>(content)) {
        lineEdit->setFrame(false);
    }
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(content)) {
        spinBox->setFrame(false);
    }
    // The casts are separate ifs, not an else chain, because one widget can match several: a text
    // edit is both a QFrame and a QAbstractScrollArea.
    if (auto *frame = qobject_cast<QFrame *>(content)) {
        frame->setFrameShape(QFrame::NoFrame);
    }
    if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(content)) {
        scrollArea->viewport()->setAutoFillBackground(false);
    }
    // Works on a copy of the content's palette and changes only Base, the role entry widgets fill
    // their background with, so the text colours stay as they were.
    QPalette palette = content->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    content->setPalette(palette);
    content->setAutoFillBackground(false);
}

} // namespace

// Adding the content to the layout makes it a child of the field, which then deletes it. A null
// content leaves an empty frame.
KivField::KivField(QWidget *content, QWidget *parent) : QWidget(parent), content_(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(0);
    if (content) {
        // Set on the content itself, so the field's size holds whatever font its surroundings set.
        content->setFont(KivType::body(fontSize));
        dropOwnFrame(content);
        layout->addWidget(content);
    }
}

void KivField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KivAppearance appearance = kivAppearanceOf(this);
    // The half-pixel inset keeps the one-wide border inside the widget: at width 100 the outline
    // runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QPainterPath outline = kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    painter.fillPath(outline, KivPalette::card.resolved(appearance));
    painter.strokePath(outline, QPen(KivPalette::line.resolved(appearance), 1));
}

// The field is made without a parent, so the caller must put it in a layout or give it one.
KivField *kivField(QWidget *content)
{
    return new KivField(content);
}
