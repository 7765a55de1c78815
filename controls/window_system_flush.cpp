/*
 * Flushes Qt's xcb connection at once; with no GUI application or X connection it does nothing.
 */
#include "window_system_flush.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace kolvex {

void FlushWindowSystem() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
}

} // namespace kolvex
