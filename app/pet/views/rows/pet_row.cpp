/*
 * Builds one list row from a text button and a fixed-width slot holding two stacked layers, the
 * info lines and the action buttons. Enter and leave events only report to the shared hover
 * object; its changed signal, like a focus change touching the row, comes back through
 * followHover, which switches the headline, the mouse handling and both opacities together.
 * Presses on the text, the buttons and the menu items all end in the runner given at construction.
 */
#include "pet/views/rows/pet_row.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "design/buttons/kiv_menu.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "pet/views/motion/ledger_breathing.h"
#include "pet/views/widgets/pet_widgets.h"
#include "pet/views/rows/pet_ticker_line.h"

PetRowView::PetRowView(PetRowContent content, PetRowRunner run, PetRowHover& hover,
                       const PetRowSurroundings& surroundings, QWidget* parent)
    : QWidget(parent),
      content_(std::move(content)),
      run_(std::move(run)),
      hover_(hover),
      reduceMotion_(surroundings.reduceMotion),
      barInset_(surroundings.size.length(6)),
      barWidth_(surroundings.size.length(3)),
      barRadius_(surroundings.size.length(2)) {
    setAttribute(Qt::WA_Hover);
    // Read before the children are built, because buildText passes it to the headline. A row
    // rebuilt under a resting pointer thus starts in its hovered look.
    hovered_ = hover_.isHovered(content_.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildText(surroundings), 1);
    row->addWidget(buildSlot(surroundings.size), 0, Qt::AlignVCenter);
    // Connected after both halves exist: followHover uses the headline, the action layer and the
    // two effects without a null check.
    connect(&hover_, &PetRowHover::changed, this, &PetRowView::followHover);
    // The keyboard on one of the row's buttons shows them as the pointer over the row does.
    focusFollow_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Both ends of the move count: `now` catches focus arriving in the row, `old` catches it
        // leaving. Either may be null, which isAncestorOf answers with false.
        if (isAncestorOf(old) || isAncestorOf(now)) followHover();
    });
    // The first state is set at once, without animation. followHover could not do it, since it
    // returns early while the hover state equals hovered_.
    petFade(infoOpacity_, hovered_ ? 0 : 1, 0, false);
    petFade(actionOpacity_, hovered_ ? 1 : 0, 0, false);
    // A layer faded to nothing still receives the mouse, so the hidden buttons must be made
    // transparent to it or they could be pressed unseen.
    actionLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, !hovered_);
}

// Qt's own disconnect comes only in the QObject destructor, after QWidget's has deleted the
// children, which is too late for a lambda that uses this class's members.
PetRowView::~PetRowView() { disconnect(focusFollow_); }

QWidget* PetRowView::buildText(const PetRowSurroundings& surroundings) {
    const PetSize& size = surroundings.size;
    textArea_ = new PetLayoutButton(this);
    textArea_->setToolTip(PetRowRules::rowHelp);
    // Read by its session, as a sighted user tells the rows apart; what a press does is its description.
    textArea_->setAccessibleName(PetRowRules::accessibleRowName(content_));
    textArea_->setAccessibleDescription(PetRowRules::actionLook(content_.primary, content_).help);
    textArea_->setFocusPolicy(Qt::TabFocus);
    connect(textArea_, &QAbstractButton::clicked, this, [this] { run_(content_.primary); });
    auto* label = new QVBoxLayout(textArea_);
    label->setContentsMargins(int(size.length(11)), int(size.length(7)), 0, int(size.length(7)));
    label->setSpacing(int(size.length(2)));

    auto* headline = new QHBoxLayout();
    headline->setSpacing(int(size.length(6)));
    if (content_.breathing) {
        auto* dot = new PetDot(content_.tint, size.length(5), textArea_);
        dot->breathe(!reduceMotion_, surroundings.clock, surroundings.timers);
        headline->addWidget(dot, 0, Qt::AlignVCenter);
    }
    const PetTickerLineStyle style{size.typeSize(12),
                                   content_.dim ? kivSecondaryTextColor(this) : kivPrimaryTextColor(this),
                                   PetTicker::Face::body, KivType::Weight::semibold};
    headline_ = new TickerLine(content_.outcome, style, reduceMotion_, hovered_, surroundings.clock,
                               surroundings.timers, textArea_);
    // The ignored width keeps a long headline from widening the row; it takes whatever the stretch
    // leaves it, and the title below does the same.
    headline_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    headline_->setAccessibleName(content_.outcome);
    headline->addWidget(headline_, 1);
    label->addLayout(headline);

    auto* detail = new QHBoxLayout();
    detail->setSpacing(int(size.length(5)));
    detail->addWidget(new PetProviderGlyph(content_.mark, content_.markTint, size, textArea_), 0, Qt::AlignVCenter);
    auto* title = new PetTextLine(content_.title, KivType::body(size.typeSize(9)), PetRowTint::secondary, textArea_);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    detail->addWidget(title, 1);
    label->addLayout(detail);
    return textArea_;
}

QWidget* PetRowView::buildSlot(const PetSize& size) {
    auto* slot = new QWidget(this);
    // The fixed width keeps the text column still while the slot swaps its layers.
    slot->setFixedWidth(int(size.length(74)));
    auto* layers = new QStackedLayout(slot);
    // Both layers stay visible in the same place, so each can fade through its own opacity effect;
    // the default mode would show one at a time.
    layers->setStackingMode(QStackedLayout::StackAll);

    infoLayer_ = new QWidget(slot);
    auto* info = new QVBoxLayout(infoLayer_);
    info->setContentsMargins(0, 0, int(size.length(4)), 0);
    info->setSpacing(int(size.length(2)));
    info->addStretch(1);
    auto* age = new PetTextLine(content_.age, KivType::mono(size.typeSize(8), KivType::Weight::bold), content_.tint,
                                infoLayer_);
    age->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    info->addWidget(age);
    auto* second = new PetTextLine(content_.workspace.toLower(), KivType::body(size.typeSize(8)),
                                   PetRowTint::secondary, infoLayer_);
    second->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    info->addWidget(second);
    info->addStretch(1);
    infoOpacity_ = new QGraphicsOpacityEffect(infoLayer_);
    infoLayer_->setGraphicsEffect(infoOpacity_);

    actionLayer_ = new QWidget(slot);
    auto* actions = new QHBoxLayout(actionLayer_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    actions->addStretch(1);
    for (PetRowAction action : content_.actions) {
        const PetRowActionLook look = PetRowRules::actionLook(action, content_);
        auto* button = new PetSymbolButton(look.symbol, size.typeSize(9), size.length(4), actionLayer_);
        button->setToolTip(look.help);
        button->setAccessibleName(look.help);
        // Tab only, so that a click leaves no focus behind: followHover counts focus inside this
        // layer as hovering, and the row would keep its buttons after the pointer had gone.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QAbstractButton::clicked, this, [this, action] { run_(action); });
        actions->addWidget(button, 0, Qt::AlignVCenter);
        buttons_.append(button);
    }
    actionOpacity_ = new QGraphicsOpacityEffect(actionLayer_);
    actionLayer_->setGraphicsEffect(actionOpacity_);

    layers->addWidget(infoLayer_);
    layers->addWidget(actionLayer_);
    // The current widget is raised to the top. Otherwise the info layer, added first, would stay
    // current and lie over the buttons.
    layers->setCurrentWidget(actionLayer_);
    return slot;
}

// Builds a new menu on each call and hands it to the caller. The row is the context of the
// connections, so an item triggered after the row's end runs nothing.
std::unique_ptr<QMenu> PetRowView::contextMenu() {
    auto menu = std::make_unique<KivMenu>();
    for (PetRowAction action : content_.actions) {
        QAction* item = menu->addAction(PetRowRules::actionLook(action, content_).menuLabel);
        connect(item, &QAction::triggered, this, [this, action] { run_(action); });
    }
    return menu;
}

void PetRowView::enterEvent(QEnterEvent* event) {
    hover_.entered(content_.id);
    QWidget::enterEvent(event);
}

void PetRowView::leaveEvent(QEvent* event) {
    hover_.left(content_.id);
    QWidget::leaveEvent(event);
}

void PetRowView::contextMenuEvent(QContextMenuEvent* event) {
    if (content_.actions.isEmpty()) return;
    const std::unique_ptr<QMenu> menu = contextMenu();
    // Blocks until the menu closes; the local pointer then deletes it.
    menu->exec(event->globalPos());
}

void PetRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bar is inset at both ends and its height is held at zero or more: with an inset of 6, a
    // row 40 high gets a bar of 28, and one 10 high gets 0 instead of -2.
    const QRectF bar(0, barInset_, barWidth_, std::max(0.0, height() - 2 * barInset_));
    QPainterPath shape;
    shape.addRoundedRect(bar, barRadius_, barRadius_);
    painter.fillPath(shape, petTintColor(content_.tint, this));
}

// The row counts as hovered while the pointer is on it or the focus is inside its action layer;
// focus on the text button alone does not count. The early return matters because the shared
// signal reaches every connected row, and those whose state is unchanged must not restart their
// fades.
void PetRowView::followHover() {
    const bool hovered = hover_.isHovered(content_.id) || actionLayer_->isAncestorOf(QApplication::focusWidget());
    if (hovered == hovered_) return;
    hovered_ = hovered;
    headline_->setActive(hovered_);
    // Switched as the fade starts, so the buttons take presses at once when appearing and none
    // while fading out.
    actionLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, !hovered_);
    petFade(infoOpacity_, hovered_ ? 0 : 1, hoverSwapMilliseconds, !reduceMotion_);
    petFade(actionOpacity_, hovered_ ? 1 : 0, hoverSwapMilliseconds, !reduceMotion_);
}
