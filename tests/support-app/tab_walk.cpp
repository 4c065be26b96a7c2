// Tab pressed through a window, and its stops compared with their places on screen.
#include "support-app/tab_walk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <utility>

#include "support-app/event_loop.h"

namespace {

// A rectangle in the window's coordinates as if no scroll area had scrolled.
QRect unscrolledPlace(QWidget& window, QWidget* widget) {
    // mapTo gives the place as currently scrolled, and adding the scroll values undoes that: a
    // widget shown at y 40 in an area scrolled down by 300 is placed at 340.
    QRect place(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    // Goes up through all parents below the window, so nested scroll areas each add their own
    // offset.
    for (QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            place.translate(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        }
    }
    return place;
}

}  // namespace

QList<QWidget*> tabWalk(QWidget& window, int bound) {
    QWidget* first = QApplication::focusWidget();
    // Focus in another window is no start for this walk, so one Tab is sent to this window to give
    // it a first stop.
    if (!first || first->window() != &window) {
        QTest::keyClick(&window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    QList<QWidget*> stops;
    if (!first) return stops;
    stops << first;
    // The first stop is listed before any press, so the list holds at most bound + 1 entries.
    for (int press = 0; press < bound; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Work queued by the key press is done before the focus is read.
        processPendingEvents();
        QWidget* now = QApplication::focusWidget();
        // Only a return to the first stop closes the round. Should Tab circle among later stops,
        // they repeat in the list until the bound ends the walk.
        if (!now || now == first) break;
        stops << now;
    }
    return stops;
}

// The label is the first that is not empty of accessible name, button text and tool tip; with
// none, the quotes stay empty. A result reads: QPushButton "Save" at 10,20 80x24.
QString describeStop(QWidget& window, QWidget* stop) {
    QString label = stop->accessibleName();
    if (label.isEmpty()) {
        if (auto* button = qobject_cast<QAbstractButton*>(stop)) label = button->text();
    }
    if (label.isEmpty()) label = stop->toolTip();
    const QRect place = unscrolledPlace(window, stop);
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(stop->metaObject()->className()), label)
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

// Compares neighbours only and reports the first pair out of order; stop numbers in the message
// count from 0.
QString readingOrderFault(QWidget& window, const QList<QWidget*>& stops) {
    QList<QRect> places;
    for (QWidget* stop : stops) places << unscrolledPlace(window, stop);
    for (qsizetype index = 1; index < stops.size(); ++index) {
        const QRect before = places.at(index - 1);
        const QRect after = places.at(index);
        // One row: the two overlap by height; a stop in the same row stands to the right.
        const bool sameRow = after.top() < before.bottom() && before.top() < after.bottom();
        // A stop spanning y 10 to 29 and a next one spanning 25 to 44 overlap, so they form one
        // row and the left edges decide. Without overlap the next stop must not begin higher up.
        const bool follows = sameRow ? after.left() >= before.left() : after.top() >= before.top();
        if (!follows) {
            return QStringLiteral("stop %1, %2, comes after %3")
                .arg(index)
                .arg(describeStop(window, stops.at(index)), describeStop(window, stops.at(index - 1)));
        }
    }
    return {};
}

// Checks each stop against all earlier ones, not just its neighbour, because with blocks side by
// side the stop it should have preceded may lie far back in the walk.
QString blockReadingOrderFault(QWidget& window, const QList<QWidget*>& stops) {
    QList<QRect> places;
    for (QWidget* stop : stops) places << unscrolledPlace(window, stop);
    // The comparisons are strict, so two places that share only a single pixel line do not count
    // as one row; sameColumn does the same for the width.
    const auto sameRow = [](const QRect& one, const QRect& other) {
        return one.top() < other.bottom() && other.top() < one.bottom();
    };
    const auto sameColumn = [](const QRect& one, const QRect& other) {
        return one.left() < other.right() && other.left() < one.right();
    };
    for (qsizetype later = 1; later < stops.size(); ++later) {
        const QRect after = places.at(later);
        bool rowBegun = false;
        for (qsizetype earlier = 0; earlier < later; ++earlier) {
            const QRect before = places.at(earlier);
            // Stays true once one earlier stop shares this row; the check after the inner loop
            // needs the answer for all of them.
            rowBegun = rowBegun || sameRow(after, before);
            // Faults need a clear gap: the later stop must end before the earlier one begins, so
            // overlapping places are not reported here.
            const bool above = sameColumn(after, before) && after.bottom() < before.top();
            const bool leftOf = sameRow(after, before) && after.right() < before.left();
            if (above || leftOf) {
                return QStringLiteral("stop %1, %2, comes after %3, which stands %4 it")
                    .arg(later)
                    .arg(describeStop(window, stops.at(later)), describeStop(window, stops.at(earlier)),
                         above ? QStringLiteral("below") : QStringLiteral("to the right of"));
            }
        }
        // Up to the next block beside: into a row the walk has already begun, never above it.
        const QRect before = places.at(later - 1);
        // Say a calendar's rows run from y 100 to 300 with a list beside it. Going from the row at
        // 300 up to a list entry at 100 is fine, as the walk has stood in that row; going up to an
        // entry at 40 is reported.
        if (after.bottom() < before.top() && !rowBegun) {
            return QStringLiteral("stop %1, %2, goes up from %3 to a row none of the stops before it stands in")
                .arg(later)
                .arg(describeStop(window, stops.at(later)), describeStop(window, stops.at(later - 1)));
        }
    }
    return {};
}

QStringList stopsLosingTheKeyboard(QWidget& window, const QList<QWidget*>& stops, const std::function<void()>& pass) {
    // A pass may delete widgets. QPointer then turns null instead of dangling, and the
    // descriptions are taken beforehand because a deleted widget can no longer be described.
    QList<std::pair<QPointer<QWidget>, QString>> described;
    for (QWidget* stop : stops) described.append({stop, describeStop(window, stop)});
    QStringList lost;
    for (const auto& [stop, description] : described) {
        if (!stop) {
            lost << description + QStringLiteral(" went in an earlier pass");
            continue;
        }
        stop->setFocus(Qt::TabFocusReason);
        pass();
        // The pointer is tested again because this pass may have deleted the stop. A stop that
        // never accepted the focus is listed as well. No events are processed here, so pass must
        // finish any deferred work itself.
        if (!stop || QApplication::focusWidget() != stop) lost << description;
    }
    return lost;
}
