// The window's bounding or input shape through the SHAPE extension of the X server, on Qt's own
// connection: the request goes out in order with the drawing Qt sends after it. Elsewhere the
// input region goes through the window's mask.
#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "platform/windows/window_shape.h"

namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void setXShape(xcb_connection_t* connection, QWindow& window, xcb_shape_kind_t kind, const QRegion& devicePixels) {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!shape || !shape->present) return;
    const auto id = xcb_window_t(window.winId());
    if (devicePixels.isEmpty()) {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(size_t(devicePixels.rectCount()));
    for (const QRect& rect : devicePixels)
        rectangles.push_back({qint16(rect.x()), qint16(rect.y()), quint16(rect.width()), quint16(rect.height())});
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         quint32(rectangles.size()), rectangles.data());
}

}  // namespace

void setWindowShapeInDevicePixels(QWindow& window, const QRegion& devicePixels) {
    if (xcb_connection_t* connection = x11Connection())
        setXShape(connection, window, XCB_SHAPE_SK_BOUNDING, devicePixels);
}

void setWindowInputShapeInDevicePixels(QWindow& window, const QRegion& devicePixels) {
    if (xcb_connection_t* connection = x11Connection())
        return setXShape(connection, window, XCB_SHAPE_SK_INPUT, devicePixels);
    // The mask counts points: each pixel's point, outward, so no drawn pixel is left out.
    const qreal ratio = window.devicePixelRatio();
    QRegion points;
    for (const QRect& rect : devicePixels)
        points += QRectF(QPointF(rect.topLeft()) / ratio, QSizeF(rect.size()) / ratio).toAlignedRect();
    window.setMask(points);
}
