#pragma once
// A list of short labels as clickable chips wrapped into rows. Unlike ChipFlowLayout, which
// measures each chip against the width it is given, the rows here are broken by a fixed estimate
// per character, so they are known before any layout and are the same on every render; when the
// view is narrower than a row, the row runs past its edge rather than being squeezed.

#include <QList>
#include <QString>
#include <functional>

#include "design/buttons/kiv_abstract_button.h"

struct FlowChipItem {
    QString label;
    // Extra words for the hover help; empty for none.
    QString detail;
    friend bool operator==(const FlowChipItem&, const FlowChipItem&) = default;
};

inline constexpr double flowChipRowWidth = 560;
inline constexpr double flowChipSpacing = 6;

// 6.4 points per user-perceived character plus 22.
double flowChipEstimate(const QString& label);
// Starts a new row when the next chip would pass 560 points and the row already holds one; an
// over-wide chip sits alone. No items give one empty row.
QList<QList<FlowChipItem>> flowChipRows(const QList<FlowChipItem>& items);
// The label, or the label, " · " and the detail.
QString flowChipHelp(const FlowChipItem& item);

// One chip: the label on a faint capsule with a hairline.
class FlowChip : public KivAbstractButton {
    Q_OBJECT
public:
    FlowChip(const FlowChipItem& item, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class FlowChips : public QWidget {
    Q_OBJECT
public:
    FlowChips(const QList<FlowChipItem>& items, std::function<void(const QString&)> action, QWidget* parent = nullptr);

    const QList<FlowChip*>& chips() const { return chips_; }
    qsizetype rowCount() const { return rows_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QList<QList<FlowChip*>> rowChips_;
    QList<FlowChip*> chips_;
    qsizetype rows_ = 0;
};
