// The message card's queued rows.
#include "pet/views/card/pet_queued_messages.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controller/controller_model.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "pet/views/text/pet_link_button.h"
#include "pet/views/text/pet_text.h"
#include "pet/views/widgets/pet_widgets.h"

namespace {

using W = KivType::Weight;

// Accent shares the return after the switch, so it is also what a tint without a case of its own
// would get.
QColor petQueueTintColor(PetQueueTint tint, const QWidget* widget) {
    switch (tint) {
    case PetQueueTint::amber:
        return KivPalette::amber.resolved(widget);
    case PetQueueTint::green:
        return KivPalette::green.resolved(widget);
    case PetQueueTint::accent:
        break;
    }
    return KivPalette::accent.resolved(widget);
}

// The amber dot before the header.
class PetQueueDot : public QWidget {
public:
    // Both sides are fixed to the same length, so the ellipse that fills the widget is a circle.
    PetQueueDot(int edge, QWidget* parent) : QWidget(parent) { setFixedSize(edge, edge); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KivPalette::amber.resolved(this));
        painter.drawEllipse(QRectF(rect()));
    }
};

// The row's message: the whole area is one plain button around the text.
class PetQueueTextButton : public QAbstractButton {
public:
    // Takes over a label made for another parent: from here on the button owns the text and shows
    // it through its layout.
    PetQueueTextButton(PetText* text, QWidget* parent) : QAbstractButton(parent), text_(text) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        text->setParent(this);
        // Without this the label would receive the mouse itself; clicks now reach the button under
        // it.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(text);
        // A click on a queued message must not take the keyboard from the field in which the next
        // one is being typed.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return text_->hasHeightForWidth(); }
    // The width is passed on unchanged, which is right as long as the layout has no margins; with
    // margins they would have to be subtracted first.
    int heightForWidth(int width) const override { return text_->heightForWidth(width); }

protected:
    // QAbstractButton leaves this method pure, so it has to exist; the label draws itself as a
    // child.
    void paintEvent(QPaintEvent*) override {}

private:
    PetText* text_;
};

}  // namespace

PetQueuedMessages::PetQueuedMessages(ControllerModel& model, PetOpenInControl openInControl, QWidget* parent)
    : QWidget(parent), model_(model), openInControl_(std::move(openInControl)) {
    column_ = new QVBoxLayout(this);
    // Draws what the model already holds, so the rows do not depend on a later change to appear.
    render();
}

// Cheap enough to be called on each render of the card: it gathers what the rows are drawn from
// and returns if that equals the last drawing.
void PetQueuedMessages::render() {
    const PetMessageCardState& card = model_.petMessageCard();
    // Of the turn being edited just the id is compared. The pet's size in pixels is included
    // because the lengths and fonts in rebuild() are computed from it.
    Inputs inputs{card.petQueuedTurns.get(), card.petExpandedTurnID.get(),
                  card.petEditingTurn.get() ? std::optional(card.petEditingTurn.get()->clientTurnId) : std::nullopt,
                  model_.pet().petSize->pixels()};
    // Leaving early keeps the row widgets alive, so a button held down while the user types
    // elsewhere or the state changes is not replaced under the mouse.
    if (drawn_ == inputs) return;
    drawn_ = inputs;
    const std::optional<ClaudeSession> target = card.petComposeTarget.get();
    SessionQueueOperations& queue = model_.sessionChat().queueOperations();
    // The rules for the look get the question of full text as a function, asked per turn. Without
    // a target the answer is no.
    look_ = petQueueLook(inputs.turns, inputs.expanded, inputs.editing, [&](const QueuedSessionTurn& turn) {
        return target && queue.queuedTurnHasFullText(*target, turn);
    });
    rebuild();
}

void PetQueuedMessages::rebuild() {
    // takeAt() hands over the layout item, and deleting that does not delete its widget, so both
    // are disposed of separately.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The widget lives on until the event loop deletes it, so it is hidden now to keep it
            // from showing among the new rows. It may not be deleted directly: a click on a row's
            // own button can change the model and lead here while that button is still emitting
            // its signal.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // With no rows the whole widget is hidden, so the card's column keeps no gap for an empty
    // queue.
    setVisible(!look_.rows.isEmpty());
    if (look_.rows.isEmpty()) return;
    const PetSize size = model_.pet().petSize.get();
    const auto L = [&size](double x) { return int(size.length(x)); };
    const auto T = [&size](double x) { return size.typeSize(x); };
    column_->setContentsMargins(0, L(2), 0, 0);
    column_->setSpacing(L(3));

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(L(5));
    headerRow->addWidget(new PetQueueDot(L(5), header), 0, Qt::AlignVCenter);
    QFont headerFont = KivType::mono(T(8), W::bold);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    headerRow->addWidget(new PetText(look_.header, headerFont, petSecondaryColor(), 1, header));
    headerRow->addStretch(1);
    column_->addWidget(header);

    // The state labels share one column, 58 wide at the pet's scale. Their font never goes below
    // 8, so on a small pet the column widens to the longest label shown instead of cutting it.
    const QFont stateFont = KivType::mono(T(8), W::bold);
    double widestState = 0;
    for (const PetQueuedRowLook& rowLook : look_.rows)
        widestState = std::max(widestState, QFontMetricsF(stateFont).horizontalAdvance(rowLook.stateLabel));
    // The width is rounded up with one pixel to spare: if L(58) is 58 and the widest label
    // measures 61.3, the column is 62 + 1 = 63 wide. The detail line below is indented by the same
    // value.
    const int stateWidth = std::max(L(58), int(std::ceil(widestState)) + 1);

    const std::optional<ClaudeSession> target = model_.petMessageCard().petComposeTarget.get();
    for (const PetQueuedRowLook& rowLook : look_.rows) {
        auto* row = new QWidget(this);
        // The row carries the turn's id as its object name, so it can be found among its siblings.
        row->setObjectName(rowLook.turn.clientTurnId);
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(L(4));
        auto* main = new QHBoxLayout;
        main->setSpacing(L(6));
        auto* state = new PetText(rowLook.stateLabel, stateFont,
                                  [tint = rowLook.stateTint](const QWidget* w) { return petQueueTintColor(tint, w); },
                                  1, row);
        state->setObjectName(QStringLiteral("state"));
        state->setFixedWidth(stateWidth);
        // Lowered so that the label and the message share their first baseline.
        const QFont messageFont = KivType::body(T(10));
        // Both are aligned at the top, so the label moves down by the difference in ascent: 12.4
        // against 9.1 gives 3.3, rounded to 3. It is never negative, so a label with the larger
        // ascent stays at the top.
        const int baselineDrop =
            std::max(0, qRound(QFontMetricsF(messageFont).ascent() - QFontMetricsF(state->font()).ascent()));
        state->setContentsMargins(0, baselineDrop, 0, 0);
        main->addWidget(state, 0, Qt::AlignTop);
        SessionQueueOperations& queue = model_.sessionChat().queueOperations();
        // Without a target there is no session to ask for the turn's text, and the preview stored
        // in the turn stands in.
        const QString shown = target ? queue.queuedTurnText(*target, rowLook.turn) : rowLook.turn.preview;
        auto* text = new PetText(shown, messageFont, [](const QWidget* w) { return kivPrimaryTextColor(w); },
                                 rowLook.unfolded ? 12 : 1, row);
        auto* textButton = new PetQueueTextButton(text, row);
        textButton->setObjectName(QStringLiteral("text"));
        textButton->setToolTip(rowLook.textHelp);
        textButton->setAccessibleName(rowLook.textAccessibleName);
        // The turn is copied into the handler, as in the cancel and edit handlers below: rowLook
        // refers to an entry of look_, which the next render replaces while the button may still
        // exist.
        connect(textButton, &QAbstractButton::clicked, this,
                [this, turn = rowLook.turn] { model_.pet().queue.togglePetExpandedTurn(turn); });
        main->addWidget(textButton, 1, Qt::AlignTop);
        if (rowLook.showsCancel) {
            auto* cancel = new PetSymbolButton(QStringLiteral("xmark"), T(8), L(3), row);
            cancel->setObjectName(QStringLiteral("cancel"));
            cancel->setToolTip(petQueueCancelHelp);
            cancel->setAccessibleName(petQueueCancelName);
            connect(cancel, &QAbstractButton::clicked, this,
                    [this, turn = rowLook.turn] { model_.pet().queue.cancelPetQueuedTurn(turn); });
            main->addWidget(cancel, 0, Qt::AlignTop);
        }
        rowColumn->addLayout(main);
        if (rowLook.unfolded) {
            auto* detail = new QHBoxLayout;
            // Under the message text: past the state column and the spacing after it.
            detail->setContentsMargins(stateWidth + L(6), 0, 0, 0);
            detail->setSpacing(L(10));
            // Either the note or an empty stretch takes the free width, so the edit link sits at
            // the trailing edge in both cases.
            if (rowLook.showsPreviewNote)
                detail->addWidget(new PetText(petQueuePreviewNote, KivType::body(T(8)), petTertiaryColor(), 0, row), 1);
            else
                detail->addStretch(1);
            if (rowLook.showsEdit) {
                auto* edit = new PetLinkButton(QStringLiteral("Edit"), KivType::body(T(9), W::semibold), row);
                edit->setObjectName(QStringLiteral("edit"));
                edit->setToolTip(petQueueEditHelp);
                connect(edit, &QAbstractButton::clicked, this,
                        [this, turn = rowLook.turn] { model_.pet().queue.beginEditingPetTurn(turn); });
                detail->addWidget(edit, 0, Qt::AlignTop);
            }
            // The rows' layouts are made without a parent and get one when they are added, so they
            // are deleted along with the row.
            rowColumn->addLayout(detail);
        }
        column_->addWidget(row);
    }

    if (look_.overflowLink) {
        auto* link = new PetLinkButton(*look_.overflowLink, KivType::body(T(9), W::semibold), this);
        link->setObjectName(QStringLiteral("overflow"));
        connect(link, &QAbstractButton::clicked, this, [this] {
            // The session is read at the click and not when the rows are built, so the link opens
            // the target the card has at that moment; with none it does nothing.
            if (const std::optional<ClaudeSession> session = model_.petMessageCard().petComposeTarget.get())
                if (openInControl_) openInControl_(*session);
        });
        column_->addWidget(link, 0, Qt::AlignLeft);
    }
}
