// A background texture of evenly spaced dots in the plate ink that fades in along the diagonal,
// from nothing at the top-leading corner to full strength at the far corner. It ignores the
// pointer, so whatever lies beneath it stays clickable.
#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class KivHalftonePlate : public QWidget {
    Q_OBJECT
public:
    static constexpr double dotPitch = 9;
    static constexpr double dotDiameter = 2.1;
    // The share of the diagonal, from the leading corner, where no dot shows yet.
    static constexpr double clearShare = 0.12;

    explicit KivHalftonePlate(bool strong = false, QWidget *parent = nullptr);

    bool isStrong() const { return strong_; }
    void setStrong(bool strong);

    // The dot colour's opacity: darker dots for a strong plate.
    static double dotOpacity(bool strong) { return strong ? 0.28 : 0.14; }
    // Dot centres for a plate of `size`: a grid from the top-left corner that runs one pitch past
    // the right and bottom edges, so the edges are always covered.
    static QList<QPointF> dotCentres(const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool strong_;
};
