#pragma once
// The pet presenter's window and screens as tests see them: a panel that records its passes,
// frames and focus and, like the desktop, reports each frame change at once; screens of fixed
// visible frames (y-up).

#include <functional>

#include "pet/panel/pet_panel_window.h"
#include "pet/panel/session_pet_presenter.h"

class FakePetPanel final : public PetPanelWindow {
public:
    FakePetPanel(SessionPetPresenter& presenter, QRectF stored) : presenter_(presenter), frame_(stored) {}

    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& frame) override {
        const bool moved = frame.topLeft() != frame_.topLeft();
        const bool resized = frame.size() != frame_.size();
        frame_ = frame;
        framesSet.append(frame);
        if (moved) presenter_.windowDidMove();
        if (resized) presenter_.windowDidResize();
    }
    void orderOut() override {
        ++orderOuts;
        visible = false;
        key = false;
    }
    void orderFrontRegardless() override { visible = true; }
    void makeKeyAndOrderFront() override {
        visible = true;
        key = true;
        ++keyRequests;
    }
    bool isKey() const override { return key; }
    void setRoot(double characterScale, QSizeF viewport) override {
        ++passes;
        lastScale = characterScale;
        lastViewport = viewport;
    }
    double fittingHeight(double width, double) override { return fitting ? fitting(width) : 200; }

    // The user drags the panel to a new bottom-left corner.
    void dragTo(QPointF corner) {
        frame_.moveTopLeft(corner);
        presenter_.windowDidMove();
    }
    // Something other than the presenter gives the panel a new size (the toolkit fitting content).
    void resizeFromOutside(QSizeF size) {
        frame_.setSize(size);
        presenter_.windowDidResize();
    }

    bool visible = false;
    bool key = false;
    int keyRequests = 0;
    int orderOuts = 0;
    int passes = 0;
    double lastScale = 0;
    QSizeF lastViewport;
    QList<QRectF> framesSet;
    std::function<double(double width)> fitting;

private:
    SessionPetPresenter& presenter_;
    QRectF frame_;
};

class FakePetScreens final : public PetScreens {
public:
    QList<QRectF> visibleFrames() const override { return frames; }
    std::optional<QRectF> mainVisibleFrame() const override {
        return frames.isEmpty() ? std::nullopt : std::optional<QRectF>(frames.first());
    }

    QList<QRectF> frames;
};
