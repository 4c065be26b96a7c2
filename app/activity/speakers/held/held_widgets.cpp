/*
 * Small builders for the held-voice views: text labels, buttons, a busy bar, a transparent
 * scroller, a painted surface and a sheet frame whose content is swapped whole. The context
 * accessors go through the window host at each call and store nothing. The undo helper ties one
 * confirmation dialog to a handle that its sheet owns, setting it before the dialog opens and
 * clearing it when the dialog closes.
 */
#include "activity/speakers/held/held_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_window_host.h"
#include "activity/held_undo_confirm.h"
#include "controller/controller_model.h"
#include "design/cards/kiv_confirm.h"
#include "design/layout/kiv_block_swap.h"

ControllerModel& HeldViewContext::model() const { return host.windowModel(); }
HeldVoiceState& HeldViewContext::held() const { return host.windowModel().heldVoices(); }
VoiceState& HeldViewContext::voices() const { return host.windowModel().voices(); }

SessionsTextColor heldMutedColor() {
    return [](const QWidget* widget) { return KivPalette::muted.resolved(widget); };
}

SessionsTextColor heldAccentColor() {
    return [](const QWidget* widget) { return KivPalette::accent.resolved(widget); };
}

SessionsText* heldText(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent, int maxLines) {
    auto* label = new SessionsText(text, font, std::move(color), parent);
    label->setWraps(maxLines);
    return label;
}

SessionsText* heldLine(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent) {
    auto* label = new SessionsText(text, font, std::move(color), parent);
    label->setCut(SessionsText::Cut::end);
    return label;
}

KivButton* heldButton(const QString& title, KivButtonStyle style, QWidget* parent, std::function<void()> action) {
    auto* button = new KivButton(title, std::move(style), parent);
    QObject::connect(button, &KivButton::clicked, button, [action = std::move(action)] {
        // An empty action is allowed; the click then does nothing instead of calling an empty
        // std::function, which would throw.
        if (action) action();
    });
    return button;
}

QWidget* heldSpinner(QWidget* parent) { return activityBusyBar(28, 5, parent); }

KivConfirm* presentHeldUndo(QWidget* sheet, KivConfirm* current, ControllerModel& model, const QString& handle,
                            std::optional<QString>& shown, std::function<void()> changed) {
    // Set before the dialog is presented, so a `changed` run by the opening already finds the
    // handle.
    shown = handle;
    ControllerModel* undoing = &model;
    KivConfirm* confirm =
        heldUndoConfirm(sheet, [undoing, handle] { undoing->heldVoices().undoHeldNaming(handle); });
    // The sheet owns `shown` and the connection, so the reference lives as long as the connection.
    if (confirm != current)
        QObject::connect(confirm, &KivConfirm::presentedChanged, sheet,
                         [&shown, changed = std::move(changed)](bool presented) {
                             // Reset comes before `changed`, so the callback sees no handle once
                             // the dialog has closed.
                             if (!presented) shown.reset();
                             changed();
                         });
    confirm->setPresented(true);
    return confirm;
}

QScrollArea* heldScroll(QWidget* content, QWidget* parent) {
    QScrollArea* scroll = sessionsScroll(content, parent);
    // The window colour stays: it tells the views inside which appearance they stand in.
    QPalette clear = scroll->viewport()->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->viewport()->setPalette(clear);
    return scroll;
}

HeldSurface::HeldSurface(double radius, KivColor fill, bool outlined, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(fill), outlined_(outlined) {}

void HeldSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1-wide outline inside the widget: across a width of 10 the
    // path runs from 0.5 to 9.5 and the stroke covers 0 to 10.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    painter.fillPath(shape, fill_.resolved(this));
    if (outlined_) painter.strokePath(shape, QPen(KivPalette::line.resolved(this), 1));
}

HeldSheetFrame::HeldSheetFrame(QWidget* sheet, int spacing) : sheet_(sheet), column_(new QVBoxLayout(sheet)) {
    column_->setContentsMargins(24, 24, 24, 24);
    column_->setSpacing(spacing);
}

QVBoxLayout* HeldSheetFrame::replaceContent(int spacing) {
    auto* made = new QWidget(sheet_);
    kivSwapBlock(column_, content_, made, -1, 1);
    // Stored only after the swap, which still needs the old block. A column returned earlier
    // belongs to that old block, so callers must use the new one.
    content_ = made;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}
