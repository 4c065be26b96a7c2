// Holding the panel's column in place around the section the user is at.
#include "panel/panel_scroll_anchor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

PanelScrollAnchor::PanelScrollAnchor(QScrollArea* area, QObject* parent)
    : QObject(parent), area_(area), column_(area->widget()) {
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (keeping_) return;
        // The user scrolled (or the range cut the value): what shows is the place from now on.
        awaitingRange_ = false;
        remember(true);
        releaseRoom(area_->verticalScrollBar()->value());
    });
    // The area resizes the column before it widens the scroll range, so at the end of the column
    // a section pushed down could not be followed yet: it is followed again once the range has grown.
    connect(area_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        keep();
        // The range that came is the one the column will keep: what shows now is the user's place.
        awaitingRange_ = false;
        reveal();
        rememberSoon();
    });
    column_->installEventFilter(this);
    // The keyboard's control is where the user is from the moment it takes the keyboard.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && column_->isAncestorOf(now)) rememberSoon();
    });
}

void PanelScrollAnchor::watch(QWidget* section) {
    sections_.append(section);
    section->installEventFilter(this);
    connect(section, &QObject::destroyed, this, [this, section] {
        sections_.removeAll(section);
        remembered_.remove(section);
    });
    rememberSoon();
}

bool PanelScrollAnchor::eventFilter(QObject* watched, QEvent* event) {
    // The column itself moves as it scrolls; only its growing or shrinking counts.
    const bool laidOut = watched == column_
                             ? event->type() == QEvent::Resize
                             : event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                   event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (laidOut) {
        // A layout pass moves the sections one at a time: the anchor is put back after each move,
        // and the column is taken as settled once the pass is over.
        keep();
        rememberSoon();
    }
    return QObject::eventFilter(watched, event);
}

void PanelScrollAnchor::remember(bool userScrolled) {
    // A place the view could not follow yet is no place the user saw: it waits for the range.
    if (awaitingRange_) return;
    remembered_.clear();
    anchor_ = nullptr;
    const int scrolled = area_->verticalScrollBar()->value();
    for (QWidget* section : std::as_const(sections_))
        if (!section->isHidden()) remembered_.insert(section, {section->y() - scrolled, section->height()});
    if (QWidget* control = keyboardControl()) {
        const int top = control->mapTo(column_, QPoint(0, 0)).y() - scrolled;
        const bool inView = top + control->height() > 0 && top < area_->viewport()->height();
        keyboardSection_ = inView ? sectionOf(control) : nullptr;
        if (keyboardSection_)
            keyboardControlMiddle_ = control->mapTo(keyboardSection_, QPoint(0, control->height() / 2)).y();
    } else if (userScrolled || QApplication::focusWidget()) {
        // The keyboard went elsewhere, or the view moved on without it.
        keyboardSection_ = nullptr;
    }
}

QWidget* PanelScrollAnchor::keyboardControl() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->isVisible() && column_->isAncestorOf(focus) ? focus : nullptr;
}

QWidget* PanelScrollAnchor::sectionOf(QWidget* control) const {
    for (QWidget* section : sections_)
        if (section == control || section->isAncestorOf(control)) return section;
    return nullptr;
}

void PanelScrollAnchor::rememberSoon() {
    if (rememberQueued_) return;
    rememberQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        rememberQueued_ = false;
        reveal();
        remember();
    });
}

void PanelScrollAnchor::bringIntoView(QWidget* widget) {
    revealing_ = widget;
    rememberSoon();
}

void PanelScrollAnchor::reveal() {
    if (!revealing_ || revealing_->isHidden()) return;
    // The widget was just placed: the layout passes still waiting set it and the column where they
    // stand before its place is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!revealing_ || revealing_->isHidden()) return;
    QScrollBar* bar = area_->verticalScrollBar();
    const int top = revealing_->mapTo(column_, QPoint(0, 0)).y();
    const int bottom = top + revealing_->height();
    const int view = area_->viewport()->height();
    int wanted = bar->value();
    if (bottom > wanted + view) wanted = bottom - view;
    if (top < wanted) wanted = top;
    // The column has not grown to hold it yet: the widened range brings it.
    if (wanted > bar->maximum()) return;
    revealing_ = nullptr;
    keeping_ = true;
    bar->setValue(wanted);
    keeping_ = false;
    remember();
}

void PanelScrollAnchor::keep() {
    if (keeping_) return;
    if (!anchor_) anchor_ = anchorSection();
    const auto place = anchor_ ? remembered_.constFind(anchor_) : remembered_.constEnd();
    if (place == remembered_.constEnd()) return;
    QScrollBar* bar = area_->verticalScrollBar();
    const int wanted = anchor_->y() - place->top;
    // What follows the anchor folded away: the column keeps the room the view needs to stay, so
    // that the control the user just used is not pulled from under the pointer.
    const int room = wanted + area_->viewport()->height();
    if (wanted > bar->maximum() && wanted > 0 && column_->height() < room) column_->setMinimumHeight(room);
    keeping_ = true;
    bar->setValue(wanted);
    keeping_ = false;
    awaitingRange_ = wanted > bar->maximum() || wanted < bar->minimum();
}

void PanelScrollAnchor::releaseRoom(int value) {
    const int kept = column_->minimumHeight();
    if (kept == 0) return;
    const int shown = value + area_->viewport()->height();
    const int needed = column_->heightForWidth(column_->width());
    // Room the sections fill again, or no view needs, is given back whole.
    if (shown <= (needed >= 0 ? needed : column_->sizeHint().height())) column_->setMinimumHeight(0);
    else if (shown < kept) column_->setMinimumHeight(shown);
}

PanelScrollAnchor::UserPlace PanelScrollAnchor::userPlace() const {
    QWidget* section = anchorSection();
    const auto place = section ? remembered_.constFind(section) : remembered_.constEnd();
    if (place == remembered_.constEnd()) return {section, false};
    int middle = place->height / 2;
    const QPoint pointer = area_->viewport()->mapFromGlobal(QCursor::pos());
    if (section == keyboardSection_) middle = keyboardControlMiddle_;
    else if (area_->viewport()->rect().contains(pointer)) middle = pointer.y() - place->top;
    return {section, middle > place->height / 2};
}

QWidget* PanelScrollAnchor::anchorSection() const {
    // The section of the control that has the keyboard first: a user at the keys follows it, a
    // click gives it the keyboard, and while an operation has taken the keyboard away (its card
    // hands it back when the operation ends) the section still holds the user's place.
    if (keyboardSection_ && remembered_.contains(keyboardSection_)) return keyboardSection_;
    const QWidget* viewport = area_->viewport();
    const QPoint pointer = viewport->mapFromGlobal(QCursor::pos());
    const bool pointerInView = viewport->rect().contains(pointer);
    // Else the first section whose top is in view, which the sections above may push or pull
    // whole; else the one across the top of the view.
    QWidget* firstTopInView = nullptr;
    QWidget* acrossTop = nullptr;
    for (QWidget* section : sections_) {
        const auto place = remembered_.constFind(section);
        if (place == remembered_.constEnd()) continue;
        const int bottom = place->top + place->height;
        if (bottom <= 0 || place->top >= viewport->height()) continue;
        if (pointerInView && pointer.y() >= place->top && pointer.y() < bottom) return section;
        if (place->top < 0) acrossTop = section;
        else if (!firstTopInView || place->top < remembered_.value(firstTopInView).top) firstTopInView = section;
    }
    return firstTopInView ? firstTopInView : acrossTop;
}
