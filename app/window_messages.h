// The program's own window messages as Qt events: the type of the event is
// the message number, in the range 0xC01..0xC0E. The players' reports
// (0xC01, 0xC06..0xC08, 0xC0E) are posted from libVLC's threads and live
// with the player glue. The configuration dialog reports its changes as
// signals, which the window posts to itself as these messages: they arrive
// after the dialog's own step, in the order it made them. The controls and
// the lists report
// through signals: full screen (0xC04), opening a group (0xC09) or a file
// (0xC0A), the volume (0xC0C) and the position (0xC0D) have no message.
#pragma once

#include "playback/qt/player_messages.h"

#include <QEvent>
#include <QtGlobal>

enum WindowMessage : int {
    WM_LANGUAGE_CHANGED = 0xC02, // the configuration dialog's languageChanged
    WM_PLAYER_RESERVED = 0xC03,  // no sender
    WM_RESTORE_CONTROLS = 0xC05, // no sender
    WM_MAP_CHANGED = 0xC0B,      // the configuration dialog's mapChanged
};

class CWindowMessageEvent : public QEvent {
public:
    explicit CWindowMessageEvent(int message, qint64 wParam = 0, qint64 lParam = 0)
        : QEvent(static_cast<QEvent::Type>(message)), m_nWParam(wParam), m_nLParam(lParam) {}

    qint64 m_nWParam;
    qint64 m_nLParam;
};
