#pragma once
// The small indeterminate spinner that says "something is running": a turning arc in the
// foreground colour of where it stands, still when motion is reduced.

#include <QVariantAnimation>
#include <QWidget>

class BusySpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 14;

    explicit BusySpinner(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {diameter, diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation turn_;
};
