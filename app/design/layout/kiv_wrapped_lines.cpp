// Counting the lines of a wrapped text with Qt's own text layout.
#include "design/layout/kiv_wrapped_lines.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// Lays `text` out in `font` with `wrap`, each line `width` wide, and hands each line to `visit`.
template <typename Visit>
void layOutLines(const QString& text, const QFont& font, QTextOption::WrapMode wrap, qreal width, Visit visit) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        visit(line);
    }
    layout.endLayout();
}

}  // namespace

int kivWrappedLineCount(const QString& text, const QFont& font, int width) {
    int lines = 0;
    layOutLines(text, font, QTextOption::WrapAtWordBoundaryOrAnywhere, std::max(1, width),
                [&lines](const QTextLine&) { ++lines; });
    return std::max(1, lines);
}

int kivNaturalTextWidth(const QString& text, const QFont& font) {
    qreal widest = 0;
    // Wider than any text a view shows; NoWrap keeps each line whole in any case.
    layOutLines(text, font, QTextOption::NoWrap, 1e6,
                [&widest](const QTextLine& line) { widest = std::max(widest, line.naturalTextWidth()); });
    return int(std::ceil(widest));
}
