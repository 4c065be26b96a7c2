// The learning and knowledge views' shared pieces.
#include "activity/memories/learning/learning_widgets.h"

#include <QChildEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "models/status/activity_section.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"

// Builds the small widgets that the learning and knowledge views share, so that their fonts,
// colours and spacing agree. Most texts go through learningText, which takes its font from
// learningFont, where layout points become font points. Text and symbol colours are passed as
// functions that are given the widget, not as fixed values. LearningRowButton turns a whole row of
// such widgets into one button: it keeps the mouse away from them and takes its size from its
// layout.
QFont learningFont(double size, QFont::Weight weight, bool monospaced) {
    // Sizes are layout points, as the design's own faces take them: font points count 72 an inch,
    // layout points Qt's reference 96.
    constexpr double fontPointsPerLayoutPoint = 72.0 / 96.0;
    QFont font = QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    // A title of 12.5 layout points gets 12.5 * 0.75 = 9.375 font points; the fractional setter
    // keeps that from being rounded to a whole point.
    font.setPointSizeF(size * fontPointsPerLayoutPoint);
    font.setWeight(weight);
    return font;
}

SessionsTextColor learningAmber() {
    return [](const QWidget* widget) { return KivPalette::amber.resolved(widget); };
}

SessionsText* learningText(const QString& text, double size, SessionsTextColor color, QWidget* parent, int wrapLines,
                           QFont::Weight weight) {
    auto* label = new SessionsText(text, learningFont(size, weight), std::move(color), parent);
    if (wrapLines == 1) label->setCut(SessionsText::Cut::end);
    else label->setWraps(wrapLines);
    return label;
}

LearningRowButton::LearningRowButton(QWidget* parent) : KivAbstractButton(parent) {
    // The row's widgets sit on a plain holder: texts take their colours from where they stand, and
    // the style gives buttons a palette of their own.
    auto* holder = new QWidget(this);
    // The outer layout holds nothing but the holder and has no margins, so the holder fills the
    // button and the size methods below, which ask this layout, answer for the row.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(holder);
    row_ = new QHBoxLayout(holder);
    row_->setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Qt applies this attribute to the widget and its children, so marking the holder is enough for
// presses on the texts and symbols inside it to reach the button.
void LearningRowButton::adopt(QWidget* child) { child->setAttribute(Qt::WA_TransparentForMouseEvents); }

void LearningRowButton::childEvent(QChildEvent* event) {
    KivAbstractButton::childEvent(event);
    // Adoption waits for the polished event because a child that has just been added may still be
    // under construction. Only direct children arrive here, which in practice means the holder;
    // the row's widgets are covered through it.
    if (event->polished() && event->child()->isWidgetType()) adopt(static_cast<QWidget*>(event->child()));
}

// The size comes from the layout because the button has no text or icon of its own to measure.
QSize LearningRowButton::sizeHint() const { return layout()->sizeHint(); }
QSize LearningRowButton::minimumSizeHint() const { return layout()->minimumSize(); }
// A title may wrap to a second line, so a narrower row can need more height. Without these two
// overrides a parent layout would not learn of that.
bool LearningRowButton::hasHeightForWidth() const { return layout()->hasHeightForWidth(); }
int LearningRowButton::heightForWidth(int width) const { return layout()->heightForWidth(width); }

// The base class's painting is not called, so the button adds no frame or background. The wash is
// the text colour at 5 %, which stands out on light and dark backgrounds alike.
void LearningRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isDown()) {
        QColor wash = kivPrimaryTextColor(this);
        wash.setAlphaF(0.05f);
        painter.fillRect(rect(), wash);
    }
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect()), 6, this);
}

SessionsText* learningSectionTitle(const QString& title, double tracking, QWidget* parent) {
    // The string itself is upper-cased, not just its font, so it can grow: "ß" becomes "SS".
    auto* label = learningText(title.toUpper(), learningCaption2, sessionsSecondaryColor(), parent, 1, QFont::Bold);
    label->setLetterSpacing(tracking);
    return label;
}

QWidget* learningLabelledRow(const QString& label, const QString& value, int labelWidth, double valueSize, int spacing,
                             QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // A label wider than its box in this system font wraps rather than losing its end.
    auto* name = learningText(label, 10.5, sessionsSecondaryColor(), holder, 0, QFont::DemiBold);
    // The fixed width lines up the values of stacked rows, provided the caller passes the same
    // labelWidth for each of them.
    name->setFixedWidth(labelWidth);
    name->setAlignment(Qt::AlignRight | Qt::AlignTop);
    row->addWidget(name, 0, Qt::AlignTop);
    auto* shown = learningText(value, valueSize, sessionsPrimaryColor(), holder, 0);
    shown->setSelectable();
    row->addWidget(shown, 1, Qt::AlignTop);
    return holder;
}

KivButton* learningLinkButton(const QString& title, QWidget* parent) {
    return new KivButton(title, KivTextButtonStyle{}, parent);
}

KivButton* learningSmallButton(const QString& title, const QString& symbol, QWidget* parent) {
    auto* button = new KivButton(title, KivQuietButtonStyle{}, parent);
    button->setSymbol(symbol);
    return button;
}

KivSymbolView* learningSymbol(const QString& name, SessionsTextColor color, int size, int frame, QWidget* parent) {
    auto* symbol = new KivSymbolView(name, size, parent, std::move(color));
    symbol->centreInFrame(frame);
    return symbol;
}

SessionsText* learningIdentifier(const QString& id, QWidget* parent) {
    // The text is built directly because learningText has no way to ask for the monospaced font.
    auto* text = new SessionsText(id, learningFont(9.5, QFont::Normal, true), sessionsTertiaryColor(), parent);
    text->setCut(SessionsText::Cut::end);
    text->setContentsMargins(0, 0, 0, 2);
    text->setSelectable();
    return text;
}

QColor learningMemoriesTint(double opacity) {
    return activitySectionColor(ActivitySection::memories, opacity);
}

QWidget* learningTintCapsule(const QString& text, QWidget* parent) {
    return new SessionsCapsule(text, learningFont(10, QFont::DemiBold), sessionsPrimaryColor(),
                               sessionsFixedColor(learningMemoriesTint(0.16)), QMargins(7, 3, 7, 3), parent);
}

QWidget* learningProgress(int width, QWidget* parent) {
    return activityBusyBar(width, 4, parent);
}

QWidget* learningDetailTopRow(const QString& backTitle, std::function<void()> back, bool loading,
                              const QString& progressName) {
    // The row is returned without a parent, so the caller has to place it in a layout or own it
    // otherwise.
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    if (back) {
        auto* button = new KivButton(backTitle, KivTextButtonStyle{}, header);
        button->setSymbol(QStringLiteral("chevron.left"));
        // The callback is moved into the connection and goes away with the button. It must not be
        // used after this point.
        QObject::connect(button, &KivButton::clicked, button, std::move(back));
        row->addWidget(button);
    }
    // The stretch is added with or without a Back button, so the progress bar keeps to the
    // trailing edge in both cases.
    row->addStretch(1);
    if (loading) {
        QWidget* progress = learningProgress(28, header);
        progress->setObjectName(progressName);
        row->addWidget(progress);
    }
    return header;
}

// The lines are appended to the column, so the caller adds its other content first. An absent
// value adds no widget, and so no object with that name either.
void learningAddStatusLines(QVBoxLayout* column, QWidget* parent, const std::optional<QString>& copyNote,
                            const QString& noteName, const std::optional<QString>& error, const QString& errorName) {
    if (copyNote) {
        auto* copied = learningText(*copyNote, learningCaption2, sessionsSecondaryColor(), parent);
        copied->setObjectName(noteName);
        column->addWidget(copied);
    }
    if (error) {
        // The error is given 0 and wraps in full, while the copy note above keeps the default
        // single line and is cut at its end.
        auto* failure = learningText(*error, learningCaption2, learningAmber(), parent, 0);
        failure->setObjectName(errorName);
        column->addWidget(failure);
    }
}
