#pragma once
// The pieces the control panel's settings cards share beside the design's card (KivCard): the
// tracked caption heading, a toggle and a row that is one button.

#include <QCheckBox>
#include <QWidget>

#include "design/buttons/kiv_abstract_button.h"
#include "design/cards/kiv_card.h"

class PanelLabel;

// "MORNING BRIEF": caption 2, bold, tracked by 1.3 points, in the secondary colour.
PanelLabel* cardHeading(const QString& text);

// A switch in the platform's style with its label, in the given font.
QCheckBox* panelToggle(const QString& label, const QFont& font, bool checked);

// A row whose whole rectangle is one button: the caller lays its content out in it, then calls
// finishContent so that clicks on the content reach the button. It draws nothing of its own but
// the focus ring.
class PanelRowButton : public KivAbstractButton {
    Q_OBJECT
public:
    explicit PanelRowButton(QWidget* parent = nullptr);
    void finishContent();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};
