// Sorting the stops by their places and stepping through them.
#include "design/kiv_reading_order.h"

#include <QApplication>
#include <QEvent>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace {

struct Stop {
    QWidget *widget;
    QRect place;
};

bool isStop(QWidget *widget, QWidget *root)
{
    // A dialog made over `root` is a window of its own, with its own Tab.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled() &&
           widget->window() == root->window() && widget->isVisibleTo(root);
}

} // namespace

QList<QWidget *> kivReadingOrder(QWidget *root)
{
    // A section built again a moment ago has its widgets where its layout puts them only once the
    // layout's pending request runs: run it first, so that no new widget is read at its parent's corner.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<Stop> stops;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (isStop(widget, root)) stops.append({widget, QRect(widget->mapTo(root, QPoint(0, 0)), widget->size())});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) {
        return a.place.top() != b.place.top() ? a.place.top() < b.place.top() : a.place.left() < b.place.left();
    });
    // A row is the stops that begin above the middle of its first one; each row reads left to right.
    QList<QWidget *> order;
    for (qsizetype first = 0; first < stops.size();) {
        const int middle = stops.at(first).place.center().y();
        qsizetype end = first + 1;
        while (end < stops.size() && stops.at(end).place.top() < middle) ++end;
        std::stable_sort(stops.begin() + first, stops.begin() + end,
                         [](const Stop &a, const Stop &b) { return a.place.left() < b.place.left(); });
        for (qsizetype index = first; index < end; ++index) order << stops.at(index).widget;
        first = end;
    }
    return order;
}

bool kivFocusInReadingOrder(QWidget *root, bool next)
{
    const QList<QWidget *> order = kivReadingOrder(root);
    if (order.isEmpty()) return false;
    QWidget *focused = QApplication::focusWidget();
    // The focus may sit inside a stop (a field's inner editor): that stop is where it stands.
    while (focused && focused != root && !order.contains(focused)) focused = focused->parentWidget();
    const qsizetype at = focused ? order.indexOf(focused) : -1;
    const qsizetype count = order.size();
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    order.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
