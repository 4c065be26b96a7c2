#pragma once
// What the pet's presenter needs of its floating window and of the screens, so that it is tested
// with fakes. Every rectangle here has y growing upward from the primary screen's bottom edge
// (see PetPanelFrame); the Qt window flips them.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>

class PetPanelWindow {
public:
    virtual ~PetPanelWindow() = default;

    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    // Hidden, and no longer able to take keyboard focus until it is made key again.
    virtual void orderOut() = 0;
    // Shown above other windows without taking the keyboard focus.
    virtual void orderFrontRegardless() = 0;
    // Shown and given the keyboard focus, so that the message card takes typing at once.
    virtual void makeKeyAndOrderFront() = 0;
    virtual bool isKey() const = 0;

    // Replaces the root view by one built for this character scale and sprite viewport.
    virtual void setRoot(double characterScale, QSizeF viewport) = 0;
    // The root view's height when laid out at this width, offered at most `proposedHeight`.
    virtual double fittingHeight(double width, double proposedHeight) = 0;
};

class PetScreens {
public:
    virtual ~PetScreens() = default;
    // Each screen's area less panels and docks, in the desktop's order of screens.
    virtual QList<QRectF> visibleFrames() const = 0;
    // The primary screen's visible frame; none when there is no screen.
    virtual std::optional<QRectF> mainVisibleFrame() const = 0;
};
