// The pet's Qt window: its flags, the flip of its frame, focus only for the message card, drags
// and the stored frame.
#include "pet/panel/pet_panel.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "pet/panel/pet_outline_taker.h"
#include "pet/views/outline/pet_shaped_edges.h"
#include "pet/panel/qt_pet_screens.h"
#include "pet/panel/session_pet_presenter.h"
#include "models/pet/pet_panel_placement.h"
#include "platform/windows/all_workspaces.h"
#include "platform/windows/compositor_presence.h"
#include "platform/windows/pointer_buttons.h"
#include "platform/windows/task_lists.h"
#include "platform/windows/window_shape.h"

namespace {

// A stored frame larger than any screen is a damaged one.
constexpr double petPanelLargestStoredSide = 16384;

}  // namespace

PetPanel::PetPanel(SessionPetPresenter& presenter, PreferencesStore& preferences, PetRootBuilder buildRoot)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      presenter_(presenter),
      preferences_(preferences),
      buildRoot_(std::move(buildRoot)),
      outlineTaker_(new PetOutlineTaker(*this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Its own name in the desktop's lists and to assistive technology, not the application's.
    setWindowTitle(windowName);
    setAccessibleName(windowName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    winId();
    if (QWindow* window = windowHandle()) showOnAllWorkspaces(*window);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &PetPanel::applyYield);
    saveSoon_.setSingleShot(true);
    saveSoon_.setInterval(400);
    connect(&saveSoon_, &QTimer::timeout, this, &PetPanel::saveFrame);
    setFrame(initialFrame);
    restoreFrame();
}

QRectF PetPanel::frame() const { return flippedFrame(geometry()); }

QRectF PetPanel::flippedFrame(const QRect& geometry) {
    return PetPanelPlacement::flipped(QRectF(geometry), QtPetScreens::primaryBottomEdge());
}

void PetPanel::setFrame(const QRectF& frame) {
    // Qt keeps a window within its layout's limits by moving the bottom edge; bounding the size
    // here first keeps the bottom-left corner where it was asked to be.
    const QSizeF bounded = frame.size().expandedTo(QSizeF(layout()->totalMinimumSize()));
    const QRectF flipped =
        PetPanelPlacement::flipped(QRectF(frame.topLeft(), bounded), QtPetScreens::primaryBottomEdge());
    const QRect rounded(qRound(flipped.x()), qRound(flipped.y()), qRound(flipped.width()), qRound(flipped.height()));
    applied_ = rounded;
    // The old size's limits are widened to take the new one before it is given, so that no size
    // between the two is.
    setMinimumSize(minimumSize().boundedTo(rounded.size()));
    setMaximumSize(maximumSize().expandedTo(rounded.size()));
    setGeometry(rounded);
    askForOwnSize();
}

void PetPanel::askForOwnSize() {
    // A tiling desktop floats a window whose least and largest sizes are one, and tiles any other
    // (sway fills its workspace with it): the window asks for the size it has alone. The desktop
    // then neither tiles it nor resizes it; its size is the presenter's.
    setFixedSize(size());
}

void PetPanel::setFocusable(bool focusable) {
    if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowDoesNotAcceptFocus, !focusable);
    setAttribute(Qt::WA_ShowWithoutActivating, !focusable);
}

void PetPanel::orderOut() {
    hide();
    setFocusable(false);
}

void PetPanel::orderFrontRegardless() {
    if (!isVisible()) showOutOfTaskLists();
    if (!yielding_) raise();
}

void PetPanel::makeKeyAndOrderFront() {
    setFocusable(true);
    if (!isVisible()) showOutOfTaskLists();
    raise();
    activateWindow();
}

void PetPanel::showOutOfTaskLists() {
    if (QWindow* window = windowHandle()) listInTaskLists(*window, false);
    show();
}

void PetPanel::savePendingFrame() {
    if (!saveSoon_.isActive()) return;
    saveSoon_.stop();
    saveFrame();
}

void PetPanel::yieldToPanel(bool yielding) {
    panelHolds_ = yielding;
    applyYield();
}

void PetPanel::applyYield() {
    // Qt names only the application's own windows as the one with the keyboard; one that closes
    // may leave Qt naming none without telling, so its going is followed too.
    QWindow* focused = QGuiApplication::focusWindow();
    const bool ownWindowHolds = focused && focused != windowHandle() && focused->isVisible();
    disconnect(holderFollowing_);
    if (ownWindowHolds) holderFollowing_ = connect(focused, &QWindow::visibleChanged, this, &PetPanel::applyYield);
    const bool yielding = panelHolds_ || ownWindowHolds;
    if (yielding_ == yielding) return;
    yielding_ = yielding;
    // On the native window only: the widget's own flags would make Qt build the window anew.
    if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowStaysOnTopHint, !yielding);
    // The window that has the keyboard was raised under the pet, still above it then.
    if (ownWindowHolds) focused->raise();
    if (!yielding && isVisible()) raise();
}

bool PetPanel::isKey() const { return isActiveWindow(); }

void PetPanel::setRoot(double characterScale, QSizeF viewport) {
    QWidget* fresh = buildRoot_(characterScale, viewport);
    if (root_) {
        delete layout()->replaceWidget(root_, fresh);
        root_->deleteLater();
    } else {
        layout()->addWidget(fresh);
    }
    root_ = fresh;
    // A new child stacks on top: the taker goes over it again, to paint after it.
    outlineTaker_->raise();
    // The window's limits follow the new root at once, not on a later turn.
    layout()->activate();
}

double PetPanel::fittingHeight(double width, double proposedHeight) {
    if (!root_) return 0;
    const int hinted =
        root_->hasHeightForWidth() ? root_->heightForWidth(int(std::ceil(width))) : root_->sizeHint().height();
    // A root without a layout gives no hint (-1); its own limits still hold.
    const int measured = std::clamp(hinted, root_->minimumHeight(), root_->maximumHeight());
    return std::min(double(measured), proposedHeight);
}

bool PetPanel::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // A root whose least size grew past the window's (a view revealed inside it) grows the
        // window, as the layout would grow one without a size of its own; a size the presenter
        // did not give, which it takes back to the resting corner.
        const bool handled = QWidget::event(event);
        const QSize least = layout()->totalMinimumSize();
        if (!size().expandedTo(least).isEmpty() && size().expandedTo(least) != size()) {
            setMaximumSize(maximumSize().expandedTo(least));
            resize(size().expandedTo(least));
            askForOwnSize();
        }
        return handled;
    }
    if (event->type() != QEvent::UpdateRequest) return QWidget::event(event);
    // A repaint the window asked for (a frame of the sprite) has its outline taken straight after
    // it, not on a turn of the event loop of its own.
    repainting_ = true;
    const bool handled = QWidget::event(event);
    repainting_ = false;
    // A repaint the taker did not see (none of it under the taker) is cut right after it.
    if (std::exchange(reshapeAfterRepaint_, false)) reshape();
    return handled;
}

void PetPanel::repaintDrawn(const QRect& painted) {
    if (drawingShape_) return;
    // Every view under the taker has drawn this repaint into the backing store, and Qt has not yet
    // sent it to the display. Without a compositor the X server shows a kept pixel as its colour
    // multiplied by its opacity: the soft edge of a curve against the see-through edge (a
    // capsule's rounded end) would show near-black, a translucent fill darkened. Every repaint,
    // whichever view drew it and whether or not it changes the outline (a breath of the ledger),
    // is made opaque in its own colours or see-through here, before it is sent, pixel by pixel of
    // the display: on a scaled desktop a point's pixels are drawn apart, each with its own opacity.
    if (!compositorRuns_)
        if (std::optional<QImage> shown = shownPixels(devicePixels(painted & rect()))) petHardenEdges(*shown);
    // The new outline goes out first.
    if (repainting_ && std::exchange(reshapeAfterRepaint_, false)) reshape();
}

void PetPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window manager moving the pet while a button is held is the user's drag (an Alt+drag),
    // whose press the window manager took before it could reach the pet.
    if (!heldByUser_ && !isAppliedGeometry() && pointerButtonHeld()) heldByUser_ = true;
    saveSoon_.start();
    if (!isAppliedGeometry() && heldByUser_) presenter_.windowDidMove();
}

void PetPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    outlineTaker_->setGeometry(rect());
    saveSoon_.start();
    if (!isAppliedGeometry()) presenter_.windowDidResize();
}

void PetPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A desktop may place the window where it chooses as it shows: no move is the user's until
    // the user takes hold of it.
    heldByUser_ = false;
    // A compositor may have started or stopped since the window last showed.
    compositorRuns_ = desktopCompositorRuns();
    // What changed while hidden is not known: the first outline after showing is drawn whole, and
    // sent to the X window whatever it was cut to before.
    shapedPixels_ = QSize();
    appliedShape_.reset();
    // The cut of the other way, from before a compositor started or stopped, goes.
    if (QWindow* window = windowHandle()) {
        if (compositorRuns_) setWindowShapeInDevicePixels(*window, QRegion());
        else setWindowInputShapeInDevicePixels(*window, QRegion());
    }
}

void PetPanel::paintEvent(QPaintEvent* event) {
    // The panel draws nothing itself; a repaint of what it holds may change its outline.
    if (drawingShape_) return;
    // Read now, while this repaint's own area says which widget repainted: a breath of the ledger
    // keeps the outline and adds nothing to draw again.
    shapeArea_ |= petShapeRedrawArea(*this, event->region());
    if (shapeArea_.isEmpty() && shapedPixels_ == devicePixels(rect()).size()) return;
    if (repainting_) {
        reshapeAfterRepaint_ = true;
        return;
    }
    if (reshapeScheduled_) return;
    reshapeScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        reshapeScheduled_ = false;
        reshape();
    });
}

void PetPanel::reshape() {
    const QRect repainted = std::exchange(shapeArea_, QRect());
    if (!isVisible()) return;
    // A frame of the sprite redraws only its own widget: the outline is drawn again there alone,
    // the rest of the shape kept. A new size, a new scale or no shape yet takes all. The outline
    // counts the display's pixels, as the drawing it follows does.
    const QRect window = devicePixels(rect());
    const bool whole = shapedPixels_ != window.size();
    const QRect area = whole ? window : devicePixels(repainted);
    if (area.isEmpty()) return;
    std::optional<QImage> shown = shownPixels(area);
    const QImage drawn = shown ? *std::move(shown) : drawnAgain(area);
    shapedPixels_ = window.size();
    shape_ = whole ? petWindowShape(drawn, false) : petWindowShapeUpdated(shape_, area, drawn, outlines_);
    setShape(shape_.isEmpty() ? QRegion(0, 0, 1, 1) : shape_);
}

QImage* PetPanel::storeImage() {
    QBackingStore* store = backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

QRect PetPanel::devicePixels(const QRect& area) {
    const qreal ratio = devicePixelRatioF();
    const QRect covered = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
    // The backing store is what the display is sent: the window's pixels end where it ends.
    const QImage* store = storeImage();
    const QSize whole = store ? store->size() : QRectF(QPointF(), QSizeF(size()) * ratio).toAlignedRect().size();
    return covered & QRect(QPoint(0, 0), whole);
}

bool PetPanel::keepsShownPixels() {
    // The window's backing store holds what its last repaint drew, see-through parts included
    // when it has an alpha channel, which Qt clears before each repaint of a translucent window (a
    // store without one is not cleared). The store's own format says so: Qt's Wayland windows
    // report no alpha channel in their format while their store has one.
    const QImage* store = storeImage();
    return store && store->format() == QImage::Format_ARGB32_Premultiplied &&
           testAttribute(Qt::WA_TranslucentBackground);
}

std::optional<QImage> PetPanel::shownPixels(const QRect& area) {
    if (!keepsShownPixels()) return std::nullopt;
    QImage& image = *storeImage();
    if (!image.rect().contains(area)) return std::nullopt;
    // In place: nothing repaints the window before the outline is taken, and what is changed here
    // is what the X server is sent.
    return QImage(image.scanLine(area.y()) + qsizetype(area.x()) * 4, area.width(), area.height(),
                  image.bytesPerLine(), image.format());
}

QImage PetPanel::drawnAgain(const QRect& area) {
    QImage drawn(area.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    const qreal ratio = devicePixelRatioF();
    // The points of the display's pixels in `area`, outward.
    const QRect points = QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio).toAlignedRect();
    // Each child is drawn on its own: the panel's own drawing would be cut to its present shape.
    drawingShape_ = true;
    {
        QPainter painter(&drawn);
        // The views draw in points, the image counts the display's pixels.
        painter.translate(-area.topLeft());
        painter.scale(ratio, ratio);
        for (QObject* object : children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // The outline taker draws nothing, and is the view whose repaint this is: Qt refuses
            // to paint a view inside its own repaint ("Recursive repaint detected").
            if (!child || child == outlineTaker_ || !child->isVisible() || child->isWindow()) continue;
            const QRect part = points & child->geometry();
            if (part.isEmpty()) continue;
            child->render(&painter, part.topLeft(), QRegion(part.translated(-child->pos())),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    drawingShape_ = false;
    return drawn;
}

void PetPanel::setShape(const QRegion& cut) {
    // The window on the desktop alone is cut. A mask on the widget would clip each repaint to the
    // outline as well, and Qt draws a region of many rows through its thread pool: every frame of
    // the sprite, and the clearing of the window under it, would wake threads for a few pixels.
    // The cut counts the display's pixels, which the window's own mask, in points, cannot. Where
    // a compositor draws the see-through parts the window shows whole and only its input is cut,
    // so that a click beside the figure reaches the window under it.
    QWindow* window = windowHandle();
    if (!window || (appliedShape_ && cut == *appliedShape_)) return;
    if (compositorRuns_) setWindowInputShapeInDevicePixels(*window, cut);
    else setWindowShapeInDevicePixels(*window, cut);
    appliedShape_ = cut;
}

void PetPanel::mousePressEvent(QMouseEvent* event) {
    // Only presses that no view of the pet took reach the panel: its background drags it.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    heldByUser_ = true;
    QWindow* window = windowHandle();
    if (window && window->startSystemMove()) return;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void PetPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragOffset_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - *dragOffset_);
}

void PetPanel::mouseReleaseEvent(QMouseEvent* event) {
    dragOffset_.reset();
    QWidget::mouseReleaseEvent(event);
}

void PetPanel::restoreFrame() {
    const std::optional<QVariantMap> stored = preferences_.dictionaryValue(autosaveKey);
    if (!stored) return;
    const auto number = [&](const char* key) { return stored->value(QString::fromLatin1(key)).toDouble(); };
    const QRectF frame(number("x"), number("y"), number("width"), number("height"));
    const auto sane = [](double value) { return std::isfinite(value) && std::abs(value) <= petPanelLargestStoredSide; };
    if (!sane(frame.x()) || !sane(frame.y()) || !sane(frame.width()) || !sane(frame.height())) return;
    if (frame.width() <= 0 || frame.height() <= 0) return;
    setFrame(frame);
}

void PetPanel::saveFrame() {
    // Where the user took it, else where the panel was placed; never a place the desktop chose.
    const QRectF current = heldByUser_ || !applied_ ? frame() : flippedFrame(*applied_);
    preferences_.setDictionary(autosaveKey, QVariantMap{{QStringLiteral("x"), current.x()},
                                                        {QStringLiteral("y"), current.y()},
                                                        {QStringLiteral("width"), current.width()},
                                                        {QStringLiteral("height"), current.height()}});
}
