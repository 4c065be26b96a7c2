#pragma once
// A text link of the pet's views in the accent colour, a plain button that never takes the
// keyboard focus from the message card's field.

#include <QAbstractButton>
#include <QFont>

class PetLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    PetLinkButton(const QString& title, const QFont& font, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
