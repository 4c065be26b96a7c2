// Shared pieces of the design gallery: captions, light-and-dark panels and PNG output.
#pragma once

#include "design/look/kiv_palette.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace gallery {

// A small muted caption naming what stands beside or below it.
// Before the application exists: offscreen unless told otherwise, and twice the pixels so the
// pictures hold up when looked at closely.
void prepareRendering();

// After it exists: creates the output folder named by the only argument into `folder` and answers
// 0; on a wrong call (2) or a folder that cannot be made (1) says why on standard error. Motion is
// reduced for stills.
int prepareOutputFolder(int argc, char *argv[], const char *program, QString &folder);

QLabel *caption(const QString &text, QWidget *parent = nullptr);
// A group heading in the display face.
QLabel *heading(const QString &text, QWidget *parent = nullptr);

// A page: a heading over `body`.
QWidget *titledPage(const QString &title, QWidget *body);

// Two panels side by side, light and dark, each built by `build` in its own appearance.
QWidget *appearancePair(const std::function<QWidget *(KivAppearance)> &build);
// One panel in the given appearance, holding `content`.
QWidget *appearancePanel(KivAppearance appearance, QWidget *content);

// Lets pending layout, timers and paint events run for about `milliseconds`.
void settle(int milliseconds = 30);

// Shows `page` offscreen, renders it and writes <folder>/<name>.png. Returns false (after saying
// why on standard error) when the file could not be written.
// `beforeGrab` runs once the page is shown, and the grab waits `settleMilliseconds` after it.
bool savePage(QWidget *page, const QString &folder, const QString &name, const std::function<void()> &beforeGrab = {},
              int settleMilliseconds = 30);

} // namespace gallery
