// The design's picker: a menu button drawn like the text fields (card colour, hairline border,
// rounded corners, body text) with a down chevron at its trailing edge, in whichever appearance it
// is shown. The menu that opens is the platform's, in the window's palette.
#pragma once

#include <QComboBox>

#include "design/look/kiv_template_image.h"

class KivComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 5;
    static constexpr int chevronSide = 9;
    static constexpr int chevronGap = 8;

    explicit KivComboBox(QWidget *parent = nullptr);

    // Room for the longest item, so the choice never changes the picker's width; a crowded row
    // squeezes its neighbours (the search field), never the choice.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KivTemplateImage chevron_;
};
