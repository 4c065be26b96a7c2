#pragma once
// The capsule under the finished list that clears it: an "xmark" and "Close all N finished
// sessions" in the secondary text colour, on a translucent capsule outlined by a hairline.

#include "design/buttons/kiv_abstract_button.h"

#include "models/pet/pet_appearance.h"

class PetCloseAllButton final : public KivAbstractButton {
public:
    PetCloseAllButton(int finishedCount, PetSize size, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    double glyphSize() const { return size_.typeSize(8); }

    PetSize size_;
};
