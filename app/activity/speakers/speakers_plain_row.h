#pragma once
// A plain list row of the Speakers views that takes clicks over its whole rectangle: its children
// are laid out by the caller and let the pointer through, the row is washed while hovered or
// focused, the focus ring drawn round it while focused, and a divider runs along its bottom from
// `dividerInset` points in.

#include "design/buttons/kiv_abstract_button.h"

class SpeakersPlainRow : public KivAbstractButton {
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

private:
    int dividerInset_;
    bool hovered_ = false;
};

