// The small gold "NEW" capsule that marks unseen items.
#pragma once

#include <QWidget>

class KivNewPill : public QWidget {
    Q_OBJECT
public:
    explicit KivNewPill(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
