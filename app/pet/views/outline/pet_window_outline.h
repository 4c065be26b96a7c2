#pragma once
// Which of the pet's views never change the outline of its window: without a compositor the window
// is cut to the pixels it draws, and drawing that outline again is the costly part of a repaint. A
// view that draws only over pixels the views under it always draw leaves every pixel as
// see-through as it was, so a repaint of it alone keeps the outline as it is.

class QWidget;

void markKeepsPetWindowOutline(QWidget& view);
bool keepsPetWindowOutline(const QWidget& view);
