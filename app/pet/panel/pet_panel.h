#pragma once
// The pet's floating window: frameless, above other windows, on every workspace, out of the task
// lists and switchers under its own name, shown without taking the focus and able to take it only
// while the message card is open, translucent, dragged by its background, its frame kept in the
// preferences under "KivSessionPet". It hosts the root view the presenter asks for and reports the
// moves and resizes it did not make itself; a move the window manager makes while a pointer button
// is held (an Alt+drag) is the user's, kept as a drag by its background is.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/storage/preferences_store.h"
#include "pet/panel/pet_panel_window.h"
#include "pet/panel/pet_window_shape.h"

class SessionPetPresenter;
class PetOutlineTaker;

// Builds the pet's root view for a character scale and sprite viewport.
using PetRootBuilder = std::function<QWidget*(double characterScale, QSizeF viewport)>;

class PetPanel final : public QWidget, public PetPanelWindow {
public:
    static inline const QString autosaveKey = QStringLiteral("KivSessionPet");
    // The window's title and accessible name.
    static inline const QString windowName = QStringLiteral("Session pet");
    // The frame a panel without a stored one starts from (y-up).
    static inline const QRectF initialFrame{0, 0, 260, 240};

    // Restores the stored frame, if any.
    PetPanel(SessionPetPresenter& presenter, PreferencesStore& preferences, PetRootBuilder buildRoot);

    QRectF frame() const override;
    void setFrame(const QRectF& frame) override;
    void orderOut() override;
    void orderFrontRegardless() override;
    void makeKeyAndOrderFront() override;
    bool isKey() const override;
    void setRoot(double characterScale, QSizeF viewport) override;
    double fittingHeight(double width, double proposedHeight) override;

    QWidget* root() const { return root_; }
    // While the control panel holds the user, the pet stands among the other windows rather than
    // above them, and does not raise itself, so the panel and its dialogs stand over it; then it
    // is above the others again. It yields so too while one of the application's own windows (the
    // Activity window, the plain panel, their dialogs) has the keyboard, which then stands over it.
    void yieldToPanel(bool yielding);
    // Called by the layer over the views as the last drawing of a repaint, before Qt sends what the
    // repaint drew to the display.
    void repaintDrawn(const QRect& painted);
    // Saves at once the frame a move or resize that has just ended was to save a moment later.
    void savePendingFrame();

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Gives the window its present size as its least and largest.
    void askForOwnSize();
    // A geometry in Qt's coordinates (y down) as a frame (y up).
    static QRectF flippedFrame(const QRect& geometry);
    void restoreFrame();
    void saveFrame();
    void setFocusable(bool focusable);
    // Shows the hidden window, asking the desktop to leave it out of its task lists and switchers.
    void showOutOfTaskLists();
    // Cuts the window to what it draws now, or with a compositor only where it takes the pointer.
    void reshape();
    // The window's backing store, when it is an image.
    QImage* storeImage();
    // The display's pixels (the backing store's, devicePixelRatio to a point) that `area` in points
    // covers, within the window.
    QRect devicePixels(const QRect& area);
    // Whether the window's backing store keeps what it shows, its see-through parts included.
    bool keepsShownPixels();
    // The pixels the window shows in `area` (the display's pixels), in place in its backing store,
    // when it keeps them with their see-through parts; else the panel's views drawn again there.
    std::optional<QImage> shownPixels(const QRect& area);
    QImage drawnAgain(const QRect& area);
    // The outline of the window on the desktop, in the display's pixels; an empty region shows it
    // whole.
    void setShape(const QRegion& cut);
    // The geometry is the last one the panel was given, not one the desktop or the user chose.
    bool isAppliedGeometry() const { return applied_ && geometry() == *applied_; }

    SessionPetPresenter& presenter_;
    PreferencesStore& preferences_;
    PetRootBuilder buildRoot_;
    QWidget* root_ = nullptr;
    // Over the root: it paints last in every repaint of the window (pet_outline_taker.h).
    PetOutlineTaker* outlineTaker_;
    bool compositorRuns_ = true;
    bool reshapeScheduled_ = false;
    // The window is repainting on an update request, and the outline is to be taken from what
    // the repaint drew before the drawing is shown (by the outline taker, else right after it).
    bool repainting_ = false;
    bool reshapeAfterRepaint_ = false;
    bool drawingShape_ = false;
    // Stands among the other windows, or above them, as the control panel and the application's
    // window that has the keyboard (none: another program's) say.
    void applyYield();

    // Standing below the control panel while it holds the user, and below the application's own
    // window while it has the keyboard.
    bool panelHolds_ = false;
    // The going of the window that has the keyboard while the pet stands below it.
    QMetaObject::Connection holderFollowing_;
    bool yielding_ = false;
    // Where the outline is to be drawn again for the repaints since it was last drawn (in points),
    // the outline (in the display's pixels; empty: nothing drawn), the window's size in those
    // pixels it was drawn at (none: draw it whole next time) and the cut the X window was last
    // given since it showed (empty: none).
    QRect shapeArea_;
    QRegion shape_;
    QSize shapedPixels_;
    std::optional<QRegion> appliedShape_;
    PetOutlineMemory outlines_;
    std::optional<QRect> applied_;
    // The user has taken hold of the window's background since it showed: a move it did not
    // apply is the user's drag, not the desktop's own placement.
    bool heldByUser_ = false;
    QTimer saveSoon_;
    // Where the pointer holds the panel while it is dragged by hand (no window manager to ask).
    std::optional<QPoint> dragOffset_;
};
