#pragma once
// The pet's window on a desktop without a compositing manager: its see-through parts would show
// black there, so the window is cut to the pixels it draws. With a compositor it keeps no shape.

#include <QImage>
#include <QRegion>

// The pixels of `drawn` that are not fully transparent; an empty region (no shape) when a
// compositor runs.
QRegion petWindowShape(const QImage& drawn, bool compositorRuns);
