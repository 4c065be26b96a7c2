// Sorting the stops by their places and stepping through them.
#include "design/access/kiv_reading_order.h"

#include <QApplication>
#include <QEvent>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

bool isStop(QWidget *widget, QWidget *root)
{
    // A dialog made over `root` is a window of its own, with its own Tab.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled() &&
           widget->window() == root->window() && widget->isVisibleTo(root);
}

// One way of cutting a block of siblings: into bands from top to bottom, or columns from left to right.
struct Cut {
    int (*start)(const QRect &);
    int (*end)(const QRect &);
};
constexpr Cut intoBands{[](const QRect &place) { return place.top(); },
                        [](const QRect &place) { return place.top() + place.height(); }};
constexpr Cut intoColumns{[](const QRect &place) { return place.left(); },
                          [](const QRect &place) { return place.left() + place.width(); }};

// Siblings in the order a user reads them: split into bands where no sibling spans the gap between
// them, read top to bottom; a band split into columns the same way, read left to right; each part
// read so in turn. A calendar beside a list is read whole before the list, a grid row by row.
QList<QWidget *> readingOrderOf(QList<QWidget *> siblings)
{
    if (siblings.size() < 2) return siblings;
    for (const Cut &cut : {intoBands, intoColumns}) {
        std::stable_sort(siblings.begin(), siblings.end(), [&cut](QWidget *a, QWidget *b) {
            return cut.start(a->geometry()) < cut.start(b->geometry());
        });
        QList<QList<QWidget *>> parts;
        int reached = INT_MIN;
        for (QWidget *sibling : siblings) {
            if (parts.isEmpty() || cut.start(sibling->geometry()) >= reached) parts.append(QList<QWidget *>());
            parts.last() << sibling;
            reached = std::max(reached, cut.end(sibling->geometry()));
        }
        if (parts.size() < 2) continue;
        QList<QWidget *> order;
        for (const QList<QWidget *> &part : parts) order << readingOrderOf(part);
        return order;
    }
    // Siblings laid over one another: the higher first, then the one further left.
    std::stable_sort(siblings.begin(), siblings.end(), [](QWidget *a, QWidget *b) {
        const QRect first = a->geometry();
        const QRect second = b->geometry();
        return first.top() != second.top() ? first.top() < second.top() : first.left() < second.left();
    });
    return siblings;
}

// The stops under `parent` in reading order, each block of the window read whole where it stands:
// a widget's place is read among its siblings, so a list scrolled under its header still reads below it.
void appendStops(QWidget *parent, QWidget *root, QList<QWidget *> &order)
{
    QList<QWidget *> shown;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !child->isHidden()) shown << child;
    }
    for (QWidget *child : readingOrderOf(shown)) {
        if (isStop(child, root)) order << child;
        appendStops(child, root, order);
    }
}

QWidget *stopAtOrAfter(const QList<QWidget *> &order, QWidget *root, const QRect &place)
{
    for (QWidget *stop : order) {
        const QRect at(stop->mapTo(root, QPoint(0, 0)), stop->size());
        const bool inItsBand = at.top() < place.top() + place.height() && at.top() + at.height() > place.top();
        if ((inItsBand && at.left() >= place.left()) || at.top() >= place.top() + place.height()) return stop;
    }
    return order.isEmpty() ? nullptr : order.last();
}

} // namespace

QList<QWidget *> kivReadingOrder(QWidget *root)
{
    // A section built again a moment ago has its widgets where its layout puts them only once the
    // layout's pending request runs: run it first, so that no new widget is read at its parent's corner.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget *> order;
    appendStops(root, root, order);
    return order;
}

bool kivFocusInReadingOrder(QWidget *root, bool next)
{
    const QList<QWidget *> order = kivReadingOrder(root);
    if (order.isEmpty()) return false;
    QWidget *const holder = QApplication::focusWidget();
    QWidget *focused = holder;
    // The focus may sit inside a stop (a field's inner editor): that stop is where it stands.
    while (focused && focused != root && !order.contains(focused)) focused = focused->parentWidget();
    const qsizetype count = order.size();
    const qsizetype at = focused ? order.indexOf(focused) : -1;
    if (at < 0 && holder && holder != root && root->isAncestorOf(holder)) {
        // The focus on a widget that is no stop (a page that opened on its heading, a control just
        // turned off or hidden, which Qt moves the focus from) stands just before the stop at its
        // place, not before the window's first.
        const qsizetype after = order.indexOf(stopAtOrAfter(order, root, QRect(holder->mapTo(root, QPoint(0, 0)), holder->size())));
        order.at(next ? after : (after + count - 1) % count)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    order.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void kivFocusOpenedView(QWidget *view)
{
    const QList<QWidget *> stops = kivReadingOrder(view);
    if (!stops.isEmpty()) stops.first()->setFocus(Qt::OtherFocusReason);
    else view->setFocus(Qt::OtherFocusReason);
}

QWidget *kivStopAtOrAfter(QWidget *root, const QRect &place)
{
    return stopAtOrAfter(kivReadingOrder(root), root, place);
}
