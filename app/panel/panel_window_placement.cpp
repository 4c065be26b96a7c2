// The placement arithmetic.
#include "panel/panel_window_placement.h"

#include <algorithm>

namespace {

// Between the icon and the panel's edge.
constexpr int gap = 4;

int clampedInto(int start, int length, int areaStart, int areaLength) {
    // A panel larger than the area keeps its start at the area's start.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

QPoint panelWindowOrigin(const QRect& anchor, const QSize& panel, const QRect& screen) {
    const int x = anchor.center().x() - panel.width() / 2;
    const bool iconInUpperHalf = anchor.center().y() < screen.center().y();
    const int y = iconInUpperHalf ? anchor.bottom() + 1 + gap : anchor.top() - gap - panel.height();
    return {clampedInto(x, panel.width(), screen.left(), screen.width()),
            clampedInto(y, panel.height(), screen.top(), screen.height())};
}
