// The window's bounding shape through the SHAPE extension of the X server, on Qt's own connection:
// the request goes out in order with the drawing Qt sends after it.
#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "platform/window_shape.h"

void setWindowShapeInDevicePixels(QWindow& window, const QRegion& devicePixels) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!shape || !shape->present) return;
    const auto id = xcb_window_t(window.winId());
    if (devicePixels.isEmpty()) {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(size_t(devicePixels.rectCount()));
    for (const QRect& rect : devicePixels)
        rectangles.push_back({qint16(rect.x()), qint16(rect.y()), quint16(rect.width()), quint16(rect.height())});
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         quint32(rectangles.size()), rectangles.data());
}
