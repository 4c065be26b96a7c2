// A layout that sets small widgets (chips) left to right and wraps them onto new lines like words,
// each chip at its own preferred size. Its geometry is two pure functions so that it can be
// checked without a display.
#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class ChipFlowLayout : public QLayout {
    Q_OBJECT
public:
    static constexpr double defaultSpacing = 7;

    explicit ChipFlowLayout(QWidget *parent = nullptr, double spacing = defaultSpacing);
    ~ChipFlowLayout() override;

    // The size the chips want within `width`, or on one line when no width is given. With a
    // width the answer is exactly that width, however narrow the content.
    static QSizeF sizeThatFits(std::optional<double> width, const QList<QSizeF> &chipSizes, double spacing);
    // The top-left corner of each chip within `bounds`, in chip order. A chip whose trailing
    // edge lands exactly on the bounds stays on its line; the first chip of a line never wraps.
    static QList<QPointF> placements(const QRectF &bounds, const QList<QSizeF> &chipSizes, double spacing);

    double chipSpacing() const { return spacing_; }
    void setChipSpacing(double spacing);

    int spacing() const override;
    void setSpacing(int spacing) override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Visible chips only: a hidden widget takes no place in the flow.
    QList<QLayoutItem *> visibleItems() const;
    static QList<QSizeF> idealSizes(const QList<QLayoutItem *> &items);

    QList<QLayoutItem *> items_;
    double spacing_;
};
