#pragma once
// The card: a column of content 13 points inside a rounded rectangle of radius 12 filled with the
// card colour and outlined with a 1-point hairline, no shadow, as tall as its content. The control
// panel's settings cards and the meeting import and merge cards are this card.

#include <QWidget>

class QVBoxLayout;

class KivCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 13;
    static constexpr double cornerRadius = 12;

    // The card with an empty column of `spacing` between its rows.
    explicit KivCard(int spacing, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};
