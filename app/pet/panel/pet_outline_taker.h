#pragma once
// The see-through layer over the pet's views, the last widget to paint in each repaint of the pet's
// window. Without a compositor the window is cut to the pixels it draws; taking that outline after
// Qt has sent the repaint to the X server left one frame shown inside the previous frame's outline,
// its see-through pixels black where the figure had shrunk. Painting last, the layer hands the
// panel the moment the repaint is drawn but not yet shown, so the outline and the frame change
// together. It draws nothing and takes no input.

#include <QWidget>

class PetPanel;

class PetOutlineTaker final : public QWidget {
public:
    explicit PetOutlineTaker(PetPanel& panel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetPanel& panel_;
};
