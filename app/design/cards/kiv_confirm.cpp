// The in-window confirmation overlay.
#include "design/cards/kiv_confirm.h"

#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The card behind the dialog's text and buttons: a rounded card-coloured panel with a hairline
// border and a soft shadow.
class ConfirmCard : public QWidget {
public:
    explicit ConfirmCard(QWidget *parent) : QWidget(parent)
    {
        // The effect belongs to the widget once set. The shadow's alpha is 0.28 * 255 = 71.4,
        // rounded to 71.
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor(0, 0, 0, int(std::lround(0.28 * 255))));
        shadow->setBlurRadius(16);
        shadow->setOffset(0, 6);
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const KivAppearance appearance = kivAppearanceOf(this);
        const QPainterPath outline =
            kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), KivConfirm::cornerRadius);
        painter.fillPath(outline, KivPalette::card.resolved(appearance));
        painter.strokePath(outline, QPen(KivPalette::line.resolved(appearance), 1));
    }

    // Clicks on the card are the card's own: they must not reach the scrim behind it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

// Plain text shows any markup in a caller's title or message literally. Word wrap makes the
// label's height depend on its width, which placeCard allows for.
QLabel *wrappingLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

KivConfirmAction::KivConfirmAction(QString label, Kind kind, std::function<void()> run)
    : id(QUuid::createUuid()), label(std::move(label)), kind(kind), run(std::move(run))
{
}

KivConfirmAction KivConfirmAction::normal(QString label, std::function<void()> run)
{
    return {std::move(label), Kind::normal, std::move(run)};
}

KivConfirmAction KivConfirmAction::destructive(QString label, std::function<void()> run)
{
    return {std::move(label), Kind::destructive, std::move(run)};
}

KivConfirmAction KivConfirmAction::cancel(QString label, std::function<void()> run)
{
    return {std::move(label), Kind::cancel, std::move(run)};
}

KivConfirm *KivConfirm::on(QWidget *view)
{
    // A view has one overlay, reused by later confirmations. Searching direct children only keeps
    // an overlay that belongs to a nested view from being taken for this one's.
    if (auto *existing = view->findChild<KivConfirm *>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new KivConfirm(view);
}

// The labels are made as children of card_, so card_ must stay declared before them in the class:
// members are initialised in declaration order.
KivConfirm::KivConfirm(QWidget *view)
    : KivSheetLayer(view),
      card_(new ConfirmCard(this)),
      title_(wrappingLabel(KivType::body(13, KivType::Weight::semibold), card_)),
      message_(wrappingLabel(KivType::body(11), card_)),
      buttonRow_(new QHBoxLayout)
{
    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(itemSpacing);
    column->addWidget(title_);
    column->addWidget(message_);
    message_->setForegroundRole(QPalette::PlaceholderText);
    buttonRow_->setSpacing(buttonSpacing);
    buttonRow_->setContentsMargins(0, buttonRowExtraSpace, 0, 0);
    column->addLayout(buttonRow_);

    // The overlay stands in no layout of the view, so it watches the view's resizes to keep
    // covering it. It starts hidden until setPresented(true).
    view->installEventFilter(this);
    setGeometry(view->rect());
    hide();
}

void KivConfirm::setContent(const QString &title, const QString &message, QList<KivConfirmAction> actions)
{
    title_->setText(title);
    message_->setText(message);
    setSheetTitle(title);
    setSheetDescription(message);
    message_->setVisible(!message.isEmpty());

    // Later, not now: the content may be replaced from inside a button's own click.
    for (QAbstractButton *button : std::as_const(buttons_)) {
        // Hidden at once because deletion waits for the event loop, and the old button would
        // otherwise stay visible beside the new ones.
        button->hide();
        button->deleteLater();
    }
    buttons_.clear();
    // takeAt hands over the layout item, which must be deleted here; deleting it leaves the button
    // itself alone. This also clears the old stretch.
    while (QLayoutItem *item = buttonRow_->takeAt(0)) {
        delete item;
    }
    // The old cancel button is still alive until its deferred deletion, so the QPointer has not
    // cleared itself; left set, it would stop the loop below from picking the new one.
    cancelButton_ = nullptr;
    actions_ = std::move(actions);

    // The leading stretch takes the spare width and pushes the buttons to the trailing edge.
    buttonRow_->addStretch(1);
    for (const KivConfirmAction &action : actions_) {
        // Return presses the focused button only: the focus opens on the cancel button, so
        // confirming takes a deliberate move to the confirming one.
        const bool destructive = action.kind == KivConfirmAction::Kind::destructive;
        auto *button = new KivButton(action.label,
                                     destructive ? KivButtonStyle(KivPrimaryButtonStyle{true}) : KivQuietButtonStyle{},
                                     card_);
        if (action.kind == KivConfirmAction::Kind::cancel && !cancelButton_) {
            cancelButton_ = button;
        }
        // The lambda holds its own copy of the action, so it does not depend on actions_, which a
        // later setContent replaces.
        connect(button, &KivButton::clicked, this, [this, action] { activate(action); });
        buttonRow_->addWidget(button);
        buttons_.append(button);
    }
    setSafeFocus(cancelButton_ ? cancelButton_.data() : safestButton());
    placeCard();
}

QAbstractButton *KivConfirm::safestButton() const
{
    // Without a cancel button, the first that destroys nothing; a dialog of destructive buttons
    // alone opens on its first.
    for (qsizetype index = 0; index < buttons_.size(); ++index) {
        // buttons_ and actions_ run in parallel, one button per action in the same order. A
        // destructive action followed by a normal one gives the second button.
        if (actions_.at(index).kind != KivConfirmAction::Kind::destructive) return buttons_.at(index);
    }
    // value(0) gives null for a dialog with no actions, where at(0) would be out of range.
    return buttons_.value(0);
}

void KivConfirm::cancelFromKeyboard()
{
    // Goes through the button's click, so Escape takes the same path as the mouse: activate closes
    // the dialog, then runs the action. Without a cancel button nothing happens here.
    if (cancelButton_) {
        cancelButton_->click();
    }
}

void KivConfirm::activate(const KivConfirmAction &action)
{
    // Copied before closing, because presentedChanged can run a caller's code that replaces the
    // dialog's content; the callable then stays valid whatever becomes of the action.
    const std::function<void()> run = action.run;
    // The dialog closes first, so the action already sees it closed.
    setPresented(false);
    if (run) {
        run();
    }
}

void KivConfirm::setPresented(bool presented)
{
    // Setting the same state again emits nothing, so a caller bound to presentedChanged can write
    // the value back without a loop.
    if (presented == presented_) {
        return;
    }
    presented_ = presented;
    pressedOnScrim_ = false;
    if (presented) {
        if (parentWidget()) {
            setGeometry(parentWidget()->rect());
        }
        // Placed explicitly, since a geometry equal to the last one brings no resizeEvent to do
        // it.
        placeCard();
        raise();
        show();
    } else {
        hide();
    }
    // Emitted last, so listeners find the flag and the visibility already changed.
    emit presentedChanged(presented);
}

double KivConfirm::cardWidth(double overlayWidth)
{
    // An overlay 400 wide gives 364, capped at 330; one 300 wide gives 264; one 20 wide gives -16,
    // raised to 0.
    return std::clamp(overlayWidth - 2 * sideMargin, 0.0, maximumCardWidth);
}

QRect KivConfirm::cardGeometry() const
{
    return card_->geometry();
}

QString KivConfirm::title() const
{
    return title_->text();
}

QString KivConfirm::message() const
{
    return message_->text();
}

void KivConfirm::placeCard()
{
    const int width = int(std::floor(cardWidth(this->width())));
    // Buttons that would be squeezed into one row stand one above the other instead, so that no
    // label is cut.
    int rowWidth = buttonSpacing * std::max<int>(0, int(buttons_.size()) - 1);
    for (const QAbstractButton *button : std::as_const(buttons_)) {
        rowWidth += button->sizeHint().width();
    }
    // A card 330 wide has 302 inside its padding. Three buttons of 100 need 300 + 16 = 316 and are
    // stacked; two need 208 and share a row.
    buttonRow_->setDirection(rowWidth > width - 2 * padding ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    QLayout *column = card_->layout();
    // Brings the layout up to date with the new direction and texts before its height is asked
    // for.
    column->activate();
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
    // Centred, but never above the top edge: a card 340 high in an overlay of 300 would start at
    // -20 and starts at 0, so its title stays in view.
    card_->setGeometry((this->width() - width) / 2, std::max(0, (this->height() - height) / 2), width, height);
}

bool KivConfirm::eventFilter(QObject *watched, QEvent *event)
{
    // Only reacts to the view's resize and does not consume it, so the view still handles its own
    // event.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void KivConfirm::resizeEvent(QResizeEvent *event)
{
    placeCard();
    QWidget::resizeEvent(event);
}

void KivConfirm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::ink.resolved(this, scrimOpacity));
}

void KivConfirm::mousePressEvent(QMouseEvent *event)
{
    // Remembers where the press began: the dialog closes only if press and release both fall
    // outside the card, so a drag off the card leaves it open. Accepting the event keeps it from
    // the view beneath.
    pressedOnScrim_ = !card_->geometry().contains(event->position().toPoint());
    event->accept();
}

void KivConfirm::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onScrim = pressedOnScrim_ && !card_->geometry().contains(event->position().toPoint());
    pressedOnScrim_ = false;
    event->accept();
    // The scrim closes the dialog and runs no action, not even the cancel one.
    if (onScrim) {
        setPresented(false);
    }
}

KivConfirm *kivConfirm(QWidget *view, const QString &title, const QString &message, QList<KivConfirmAction> actions)
{
    // If the view's overlay is already open, its content is replaced in place and it stays open;
    // this function never changes whether it is shown.
    KivConfirm *confirm = KivConfirm::on(view);
    confirm->setContent(title, message, std::move(actions));
    return confirm;
}
