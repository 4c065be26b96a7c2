#pragma once
// A plain list row of the Speakers views that takes clicks over its whole rectangle: its children
// are laid out by the caller and let the pointer through, the row is washed while hovered or
// focused, and a divider runs along its bottom from `dividerInset` points in. Space or Return on the
// focused row clicks it, as a row card does.

#include <QAbstractButton>

class SpeakersPlainRow : public QAbstractButton {
    Q_OBJECT
public:
    SpeakersPlainRow(int dividerInset, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Call once the children are in place.
    void letPointerThrough();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int dividerInset_;
    bool hovered_ = false;
};

