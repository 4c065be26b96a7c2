// The message card's widgets and how they follow the model.
#include "pet/views/card/pet_message_card.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "controller/controller_model.h"
#include "design/look/kiv_motion.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "pet/views/card/pet_send_button.h"
#include "pet/views/text/pet_link_button.h"
#include "pet/views/text/pet_text.h"
#include "pet/views/widgets/pet_widgets.h"
#include "pet/views/rules/pet_row_rules.h"

namespace {

using W = KivType::Weight;

// A rounded rectangle behind its content, filled and outlined in colours the card sets.
class PetCardBox : public QWidget {
public:
    PetCardBox(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}
    // The colours arrive as functions and are called with this widget in each paint, so what they
    // resolve to is not cached here.
    void setColors(PetTextColor fill, PetTextColor stroke, double strokeWidth) {
        fill_ = std::move(fill);
        stroke_ = std::move(stroke);
        strokeWidth_ = strokeWidth;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is drawn centred on its path, so the rectangle shrinks by half the stroke: a
        // stroke of 1 moves each edge in by 0.5 and the outline is not cut at the widget's edge.
        const double inset = strokeWidth_ / 2;
        // Either function may be unset: without a fill the box is transparent, without a stroke it
        // has no outline.
        painter.setBrush(fill_ ? fill_(this) : QColor(Qt::transparent));
        painter.setPen(stroke_ ? QPen(stroke_(this), strokeWidth_) : QPen(Qt::NoPen));
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
    }

private:
    double radius_;
    PetTextColor fill_;
    PetTextColor stroke_;
    double strokeWidth_ = 0;
};

// The bubble of the text just sent: a rounded box around the text that it lays out itself, so
// that box and text can be drawn lower while the bubble slides in.
class PetSentBubble : public QWidget {
public:
    // There is no layout here. The text is a plain child that place() positions, which lets the
    // drop move it without the card's column being laid out again.
    PetSentBubble(const PetSize& size, QWidget* parent)
        : QWidget(parent), padX_(size.length(9)), padY_(size.length(5)), radius_(size.length(9)) {
        text_ = new PetText(QString(), KivType::body(size.typeSize(10)),
                            [](const QWidget* w) { return kivPrimaryTextColor(w); }, 3, this);
        // The vertical Minimum policy makes the size hint the least height, so the card's column
        // does not squeeze the text when space is short.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }
    PetText* text() const { return text_; }
    void setAccepted(bool accepted) {
        accepted_ = accepted;
        update();
    }
    // Shifts box and text down inside a widget that itself stays put. What passes the lower edge
    // is clipped, so a drop equal to the widget's height hides the bubble entirely and 0 is its
    // resting place.
    void setDrop(double drop) {
        drop_ = drop;
        place();
        update();
    }
    // The height comes from heightForWidth() at the hinted width, so the two answers given to the
    // layout agree.
    QSize sizeHint() const override {
        const QSize inner = text_->sizeHint();
        return {inner.width() + int(2 * padX_), heightForWidth(inner.width() + int(2 * padX_))};
    }
    QSize minimumSizeHint() const override {
        return {int(2 * padX_) + 20, int(2 * padY_) + text_->minimumSizeHint().height()};
    }
    bool hasHeightForWidth() const override { return true; }
    // The text gets the width less both paddings, at least 1, and the vertical padding is added
    // back. With a padding of 9, a width of 100 leaves 82 for wrapping. place() subtracts the same
    // int(2 * padX_), so the measured and the real text width match.
    int heightForWidth(int width) const override {
        return text_->heightForWidth(std::max(1, width - int(2 * padX_))) + int(2 * padY_);
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accepted_ ? KivPalette::gold.resolved(this, 0.18) : KivPalette::raised.resolved(this));
        // The drop is applied to the box here and to the text in place(); both must use the same
        // value or the text would slide out of its box.
        painter.drawRoundedRect(QRectF(rect()).translated(0, drop_), radius_, radius_);
    }

private:
    // Must run after a change of size or of the drop. The drop changes the text's position but not
    // its size, so the text does not wrap anew during the slide.
    void place() {
        text_->setGeometry(int(padX_), int(padY_ + drop_), std::max(1, width() - int(2 * padX_)),
                           std::max(1, height() - int(2 * padY_)));
    }

    PetText* text_;
    double padX_;
    double padY_;
    double radius_;
    bool accepted_ = false;
    double drop_ = 0;
};

// The secondary tint leaves the switch and shares the return below it. With no default case, a
// compiler can warn when a new tint is not handled.
QColor petStatusColor(PetStatusTint tint, const QWidget* widget) {
    switch (tint) {
    case PetStatusTint::green:
        return KivPalette::green.resolved(widget);
    case PetStatusTint::amber:
        return KivPalette::amber.resolved(widget);
    case PetStatusTint::secondary:
        break;
    }
    return kivSecondaryTextColor(widget);
}

}  // namespace

PetComposerField::PetComposerField(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next widget instead of putting a tab character into the message.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The field wraps at its own width, a long word anywhere, and never scrolls sideways: text put
    // in while the card was still being laid out (narrower than it ends up) must not stay shifted
    // left with its first letters cut.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Hiding the scroll bar does not stop its value from moving, so a shift is undone here.
    // Setting 0 emits the signal once more, and the test for 0 ends the recursion.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int offset) {
        if (offset != 0) horizontalScrollBar()->setValue(0);
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // sizeHint() adds up line heights and a small constant; a document margin would take space
    // that this sum does not contain.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    setAccessibleName(QStringLiteral("Message"));
    // The height follows each change of the text, whether typed or set by the card. The call after
    // it gives the empty field its one-line height.
    connect(this, &QPlainTextEdit::textChanged, this, &PetComposerField::fitHeight);
    fitHeight();
}

// Counts lines as wrapped, not paragraphs: two paragraphs that wrap to 3 and 1 lines give 4. A
// block that has not been laid out yet reports no lines and counts as one. The result stays within
// 1 and maxVisibleLines, so nine lines give 6.
int PetComposerField::visibleLines() const {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, 1, maxVisibleLines);
}

QSize PetComposerField::sizeHint() const {
    // With three lines, a line spacing of 16 and no frame, the height is 3 * 16 + 2 = 50.
    return {120, visibleLines() * fontMetrics().lineSpacing() + 2 * frameWidth() + 2};
}

// Fixing the height can itself cause a resize, which calls this again through resizeEvent(). That
// settles once the height no longer changes. The vertical scroll bar stays off below the limit, so
// it takes no width from a short message.
void PetComposerField::fitHeight() {
    setFixedHeight(sizeHint().height());
    setVerticalScrollBarPolicy(visibleLines() >= maxVisibleLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void PetComposerField::keyPressEvent(QKeyEvent* event) {
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // This test has to come before the plain Return below, which would otherwise submit. The line
    // break replaces a selection, as typing would.
    if (returnKey && (event->modifiers() & Qt::AltModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    // The key is consumed even when no handler is set, so Return never reaches the base class,
    // which would insert a line break. Shift+Return submits as well, since Alt is the one modifier
    // tested.
    if (returnKey) {
        if (onSubmit) onSubmit();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (onEscape) onEscape();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PetComposerField::resizeEvent(QResizeEvent* event) {
    // The base class goes first because it wraps the text to the new width; the lines counted
    // afterwards are then the current ones.
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

// Both focus handlers let the base class finish before they call out, as the card's callback may
// draw the whole card again.
void PetComposerField::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (onFocusChange) onFocusChange();
}

void PetComposerField::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (onFocusChange) onFocusChange();
}

// The pet's size is read once, here. A card keeps the scale it was built with, so another size
// needs a new card.
PetMessageCard::PetMessageCard(ControllerModel& model, PetOpenInControl openInControl, QWidget* parent)
    : QWidget(parent), model_(model), openInControl_(std::move(openInControl)), size_(model.pet().petSize.get()) {
    // L cuts lengths to whole pixels for the layouts, so 12.5 becomes 12; T leaves type sizes as
    // they are.
    const auto L = [this](double x) { return int(size_.length(x)); };
    const auto T = [this](double x) { return size_.typeSize(x); };
    // paintEvent() fills a rounded shape; without this attribute the corners outside it would be
    // opaque when the card is a window of its own.
    setAttribute(Qt::WA_TranslucentBackground);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(L(10), L(8), L(10), L(8));
    column_->setSpacing(L(6));

    // 1. Header.
    header_ = new QHBoxLayout;
    header_->setSpacing(L(6));
    QFont toFont = KivType::mono(T(8), W::bold);
    toFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    header_->addWidget(new PetText(QStringLiteral("TO"), toFont, petSecondaryColor(), 1, this), 0, Qt::AlignVCenter);
    title_ = new PetText(QString(), KivType::body(T(10), W::semibold),
                         [](const QWidget* w) { return kivPrimaryTextColor(w); }, 1, this);
    // Ignored keeps a long title from widening the card: the label takes whatever width the glyph
    // and the close button leave.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    header_->addWidget(title_, 1, Qt::AlignVCenter);
    auto* close = new PetSymbolButton(QStringLiteral("xmark"), T(9), L(4), this);
    close->setObjectName(QStringLiteral("close"));
    close->setToolTip(petComposerCloseHelp);
    close->setAccessibleName(petComposerCloseName);
    connect(close, &QAbstractButton::clicked, this, [this] { model_.pet().composer.closePetComposer(); });
    header_->addWidget(close, 0, Qt::AlignVCenter);
    column_->addLayout(header_);

    // 2. The bubble of the text just sent, at the trailing edge.
    bubbleRow_ = new QWidget(this);
    auto* bubbleLine = new QHBoxLayout(bubbleRow_);
    bubbleLine->setContentsMargins(0, 0, 0, 0);
    // The fixed gap keeps even a long bubble away from the leading edge, and the stretch after it
    // pushes a short one to the trailing side.
    bubbleLine->addSpacing(L(40));
    bubbleLine->addStretch(1);
    auto* bubble = new PetSentBubble(size_, bubbleRow_);
    // The member is a plain QWidget pointer because the bubble's class is known in this source
    // file alone; render() casts it back.
    bubble_ = bubble;
    bubbleText_ = bubble->text();
    bubbleLine->addWidget(bubble);
    // The opacity effect sits on the whole row, which takes ownership of it. Fade and slide are
    // therefore separate animations and can be run or skipped independently.
    auto* bubbleOpacity = new QGraphicsOpacityEffect(bubbleRow_);
    bubbleRow_->setGraphicsEffect(bubbleOpacity);
    bubbleRow_->hide();
    bubbleFade_ = new QPropertyAnimation(bubbleOpacity, "opacity", this);
    bubbleFade_->setDuration(int(bubbleSeconds * 1000));
    bubbleFade_->setEasingCurve(QEasingCurve::OutCubic);
    // stop() does not emit finished, so this runs when a fade reaches its end and not when
    // render() interrupts one to start another.
    connect(bubbleFade_, &QPropertyAnimation::finished, this, [this] {
        // A bubble that faded out is gone unless a new text arrived meanwhile.
        if (!look_.sentBubble) bubbleRow_->hide();
    });
    bubbleSlide_ = new QVariantAnimation(this);
    bubbleSlide_->setDuration(int(bubbleSeconds * 1000));
    bubbleSlide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(bubbleSlide_, &QVariantAnimation::valueChanged, this,
            [bubble](const QVariant& drop) { bubble->setDrop(drop.toDouble()); });
    column_->addWidget(bubbleRow_);

    // 3. The field and the send button.
    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(L(6));
    auto* fieldBox = new PetCardBox(L(10), this);
    fieldBox_ = fieldBox;
    auto* fieldInside = new QVBoxLayout(fieldBox);
    fieldInside->setContentsMargins(L(10), L(6), L(10), L(6));
    field_ = new PetComposerField(fieldBox);
    field_->setFont(KivType::body(T(11)));
    fieldInside->addWidget(field_);
    // Box and send button are aligned at the bottom, so the button stays level with the last line
    // while the field grows upward.
    inputRow->addWidget(fieldBox, 1, Qt::AlignBottom);
    send_ = new PetSendButton(size_, this);
    connect(send_, &QAbstractButton::clicked, this, [this] { model_.pet().send.sendPetMessage(); });
    inputRow->addWidget(send_, 0, Qt::AlignBottom);
    column_->addLayout(inputRow);
    // Return and a click on the send button end in the same model call, so there is one path for
    // sending.
    field_->onSubmit = [this] { model_.pet().send.sendPetMessage(); };
    field_->onEscape = [this] { model_.pet().composer.escapePetComposer(); };
    // The report goes out even while the card draws; just the redraw is skipped. Otherwise a focus
    // change is drawn at once, because the look depends on whether the field has the keyboard.
    field_->onFocusChange = [this] {
        if (focusReport_) focusReport_(field_->hasFocus());
        if (!rendering_) render();
    };
    connect(field_, &QPlainTextEdit::textChanged, this, &PetMessageCard::draftEdited);

    // 4-7. Status or hint, queue note, queue, failure link.
    status_ = new PetText(QString(), KivType::body(T(9)), petSecondaryColor(), 3, this);
    column_->addWidget(status_);
    note_ = new PetText(QString(), KivType::body(T(9)), petSecondaryColor(), 2, this);
    column_->addWidget(note_);
    // The member is passed on because the constructor's parameter has already been moved from.
    queue_ = new PetQueuedMessages(model_, openInControl_, this);
    column_->addWidget(queue_);
    failureLink_ = new PetLinkButton(petComposerFailureLink, KivType::body(T(9), W::semibold), this);
    // The session is looked up at the click, so the link follows the card's present target.
    // Without a target, or without a callback, the click does nothing.
    connect(failureLink_, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<ClaudeSession> session = model_.petMessageCard().petComposeTarget.get())
            if (openInControl_) openInControl_(*session);
    });
    column_->addWidget(failureLink_, 0, Qt::AlignLeft);

    borderBlend_ = new QVariantAnimation(this);
    borderBlend_->setDuration(int(borderSeconds * 1000));
    borderBlend_->setEasingCurve(QEasingCurve::OutCubic);
    // The animation merely stores the blend and asks for a repaint; paintEvent() derives the
    // border's colour and width from it.
    connect(borderBlend_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        acceptedBlend_ = value.toDouble();
        update();
    });

    connect(&model_.petMessageCard(), &ModelState::changed, this, &PetMessageCard::render);
    connect(&model_.pet(), &ModelState::changed, this, &PetMessageCard::render);
    // The first drawing has to wait until here, because render() touches widgets and animations
    // created throughout the constructor.
    render();
}

PetMessageCard::~PetMessageCard() {
    // The field loses its focus while the widgets below this one are torn down: nothing to draw then.
    field_->onFocusChange = nullptr;
    // These callbacks hold a pointer to the card. QWidget's destructor deletes the child widgets
    // after the card's own members are gone, so a late call would work on destroyed members.
    field_->onSubmit = nullptr;
    field_->onEscape = nullptr;
    // QObject would cut these connections too, but later, once the card's members are destroyed.
    // Doing it first keeps a model change from calling render() in between.
    disconnect(&model_.petMessageCard(), nullptr, this, nullptr);
    disconnect(&model_.pet(), nullptr, this, nullptr);
}

bool PetMessageCard::reduceMotion() const {
    return PetMotions::reducesMotion(KivMotion::reduceMotion(), model_.pet().petMotion());
}

void PetMessageCard::renderHeader(const ClaudeSession& target) {
    // The key holds the provider and the title. While it is unchanged the glyph is kept, so typing
    // does not rebuild the header.
    if (!shownHeader_.changed(kivDrawnKey({target.provider, target.title()}))) return;
    if (glyph_) {
        header_->removeWidget(glyph_);
        glyph_->deleteLater();
    }
    glyph_ = new PetProviderGlyph(target.petProviderMark(), kivProviderTint(target.provider), size_, this);
    // Index 1 is the place after TO and before the title, which is why the old glyph is removed
    // from the layout first.
    header_->insertWidget(1, glyph_, 0, Qt::AlignVCenter);
    title_->setText(target.title());
}

void PetMessageCard::render() {
    const PetMessageCardState& card = model_.petMessageCard();
    const std::optional<ClaudeSession> target = card.petComposeTarget.get();
    // Without a target the card is on its way out: it keeps what it showed last.
    if (!target || rendering_) return;
    // Set until the last line of this method. A nested call is dropped, not queued, and a return
    // added in between without a reset would keep the card from drawing again.
    rendering_ = true;
    renderHeader(*target);

    PetComposerFacts facts;
    facts.provider = target->provider;
    facts.phase = card.petSendPhase.get();
    facts.sentText = card.petSentText.get();
    facts.hint = card.petComposeHint.get();
    facts.queueNote = card.petQueueNote.get();
    facts.editing = card.petEditingTurn->has_value();
    facts.fieldFocused = field_->hasFocus();
    // The old state has to be saved before look_ is replaced: the animations below start from the
    // difference between the two.
    const bool wasAccepted = look_.accepted;
    const std::optional<QString> previousBubble = look_.sentBubble;
    look_ = petComposerLook(facts);
    const bool still = reduceMotion();

    // A new text slides the bubble in from below while it fades in (under reduced motion it only
    // fades); a cleared text fades it out.
    const bool bubbleArrives = look_.sentBubble && look_.sentBubble != previousBubble;
    // A cleared text starts the fade once, since by the next render the previous bubble is empty
    // too. A row that is not on screen needs no fade.
    const bool bubbleLeaves = !look_.sentBubble && previousBubble && bubbleRow_->isVisible();
    // The text is left alone when the model has none, so a bubble on its way out still shows its
    // words while it fades.
    if (look_.sentBubble) bubbleText_->setText(*look_.sentBubble);
    static_cast<PetSentBubble*>(bubble_)->setAccepted(look_.accepted);
    if (bubbleArrives) {
        bubbleRow_->show();
        bubbleFade_->stop();
        bubbleFade_->setStartValue(0.0);
        bubbleFade_->setEndValue(1.0);
        bubbleFade_->start();
        bubbleSlide_->stop();
        if (!still) {
            // The size hint is used because the row was only just shown and may not have its final
            // height yet. The new text is already set, so a hint of 40 gives a slide from 40 down
            // to 0.
            bubbleSlide_->setStartValue(double(bubble_->sizeHint().height()));
            bubbleSlide_->setEndValue(0.0);
            bubbleSlide_->start();
        }
    } else if (bubbleLeaves) {
        // A slide still under way is ended at its resting place, so the bubble fades out without
        // moving.
        bubbleSlide_->stop();
        static_cast<PetSentBubble*>(bubble_)->setDrop(0);
        bubbleFade_->stop();
        bubbleFade_->setStartValue(1.0);
        bubbleFade_->setEndValue(0.0);
        bubbleFade_->start();
    }

    // The field follows the draft unless it already holds it (then the cursor stays where it is).
    syncing_ = true;
    // A keystroke sets the draft, the model reports a change, and that leads back here with equal
    // texts. Setting the text again would move the cursor and clear the undo history.
    if (field_->toPlainText() != card.petComposeDraft.get()) {
        field_->setPlainText(card.petComposeDraft.get());
        field_->moveCursor(QTextCursor::End);
    }
    // The flag covers the lines above because setPlainText() emits textChanged at once; without it
    // draftEdited() would write the model's own text back to the model.
    syncing_ = false;
    // Disabling a focused field takes its focus away, so that has to be noted before setEnabled().
    // The first render that finds the field enabled again hands the keyboard back.
    if (!look_.fieldEnabled && field_->hasFocus()) refocus_ = true;
    field_->setEnabled(look_.fieldEnabled);
    if (look_.fieldEnabled && refocus_) {
        refocus_ = false;
        field_->setFocus(Qt::OtherFocusReason);
    }
    field_->setPlaceholderText(look_.placeholder);
    field_->setToolTip(look_.fieldHelp);
    // The outline is captured by value because the function runs in later paints, when look_ may
    // hold something else.
    static_cast<PetCardBox*>(fieldBox_)->setColors(
        [](const QWidget* w) { return KivPalette::card.resolved(w); },
        [outline = look_.outline](const QWidget* w) {
            switch (outline) {
            case PetFieldOutline::editing:
                return KivPalette::amber.resolved(w);
            case PetFieldOutline::focused:
                return KivPalette::gold.resolved(w, 0.7);
            case PetFieldOutline::line:
                break;
            }
            return KivPalette::line.resolved(w);
        },
        1);
    send_->setPhase(facts.phase, card.petComposeDraft.get(), still);

    // Status and hint share one label, and the status wins when both are present.
    if (look_.statusLine) {
        status_->setText(*look_.statusLine);
        status_->setColor([tint = look_.statusTint](const QWidget* w) { return petStatusColor(tint, w); });
    } else if (look_.hintLine) {
        status_->setText(*look_.hintLine);
        status_->setColor(petTertiaryColor());
    }
    // A hidden label keeps its old text, which is why statusText() tests the visibility before it
    // returns any.
    status_->setVisible(look_.statusLine || look_.hintLine);
    if (look_.queueNote) note_->setText(*look_.queueNote);
    note_->setVisible(look_.queueNote.has_value());
    queue_->render();
    failureLink_->setVisible(look_.showsFailureLink);
    // Other renders, such as one per keystroke, leave a running blend alone; restarting it each
    // time would hold it up.
    if (wasAccepted != look_.accepted) {
        // The border turns gold (and back) over 0.3 s, at once under reduced motion.
        borderBlend_->stop();
        // This target is the blend's end value and hides the session of the same name from here
        // on.
        const double target = look_.accepted ? 1.0 : 0.0;
        if (still) {
            acceptedBlend_ = target;
            update();
        } else {
            // The blend starts from its present value, so a change back at 0.4 runs from 0.4 to 0
            // without a jump.
            borderBlend_->setStartValue(acceptedBlend_);
            borderBlend_->setEndValue(target);
            borderBlend_->start();
        }
    }
    rendering_ = false;
}

// Carries typed text to the model; changes that render() makes itself are held off by syncing_.
void PetMessageCard::draftEdited() {
    if (syncing_) return;
    model_.petMessageCard().petComposeDraft.set(field_->toPlainText());
}

// isVisibleTo(this) asks whether the label would show if the card did, so the answer also holds
// while the card itself is hidden.
QString PetMessageCard::statusText() const { return status_->isVisibleTo(this) ? status_->text() : QString(); }
QString PetMessageCard::queueNoteText() const { return note_->isVisibleTo(this) ? note_->text() : QString(); }
// Taken from the look, not from the label: it is empty as soon as the model's text is cleared,
// although the bubble may still be fading.
QString PetMessageCard::bubbleText() const { return look_.sentBubble.value_or(QString()); }
bool PetMessageCard::failureLinkShown() const { return failureLink_->isVisibleTo(this); }

void PetMessageCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double blend = acceptedBlend_;
    // The border widens from 1 to 1.5 as it turns gold; halfway, at a blend of 0.5, it is 1.25
    // wide.
    const double stroke = 1.0 + 0.5 * blend;
    const double radius = size_.length(12);
    const QRectF frame = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const QColor line = KivPalette::line.resolved(this);
    const QColor gold = KivPalette::gold.resolved(this);
    // Mixes each colour channel in a straight line: from 0.2 to 0.8 at a blend of 0.5 gives 0.5.
    // The blend stays within 0 and 1, as fromRgbF() needs for its channels.
    const auto mix = [blend](double from, double to) { return float(from + (to - from) * blend); };
    const QColor border = QColor::fromRgbF(mix(line.redF(), gold.redF()), mix(line.greenF(), gold.greenF()),
                                           mix(line.blueF(), gold.blueF()), mix(line.alphaF(), gold.alphaF()));
    // The regular material: the panel colour, a little translucent over the desktop.
    painter.setBrush(KivPalette::panel.resolved(this, 0.94));
    painter.setPen(QPen(border, stroke));
    painter.drawRoundedRect(frame, radius, radius);
}

void PetMessageCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The panel may draw the card again while it is typed in: the new card takes over the keyboard
    // and the cursor of the one it replaces at once, so no keystroke falls between the two.
    auto* previous = dynamic_cast<PetComposerField*>(QApplication::focusWidget());
    if (previous && previous != field_ && field_->isEnabled()) {
        QTextCursor cursor = field_->textCursor();
        // The new card's text may be shorter than the old one's, so the position is limited to its
        // end: 12 in a text of 8 characters becomes 8. A selection is not carried over.
        cursor.setPosition(std::min(previous->textCursor().position(), int(field_->toPlainText().size())));
        field_->setTextCursor(cursor);
        field_->setFocus(Qt::OtherFocusReason);
    } else if (isActiveWindow() && !QApplication::focusWidget() && field_->isEnabled()) {
        // With the window active and no widget holding the keyboard, nobody loses it, so the field
        // takes it without waiting for the timer.
        field_->setFocus(Qt::OtherFocusReason);
    }
    // A card shown twice in quick succession keeps one pending request, not two.
    focusTask_.cancel();
    focusTask_ = model_.timers().schedule(focusDelaySeconds, this, [this] {
        // Tested again when the timer fires, because a render during the delay may have disabled
        // the field.
        if (field_->isEnabled()) field_->setFocus(Qt::OtherFocusReason);
    });
}
