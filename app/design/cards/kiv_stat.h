// A statistic cell: a large figure over a small monospaced caption, both cut to one line.
#pragma once

#include <QString>
#include <QWidget>

class KivStat : public QWidget {
    Q_OBJECT
public:
    static constexpr double lineGap = 2;

    KivStat(QString value, QString label, QWidget *parent = nullptr);

    QString value() const { return value_; }
    QString label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont valueFont_;
    QFont labelFont_;
    QString value_;
    QString label_;
};
