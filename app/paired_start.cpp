/*
 * Hold and Release each count one expected echo, and IsEcho uses these counts up against the front
 * player's pause and play reports.
 */
#include "paired_start.h"

#include "playback/vlc_player.h"

namespace kolvex {
namespace {

constexpr qint64 kEchoWithinMs = 1000;

} // namespace

void CPairedStart::Hold(QObject* owner) {
    if (!m_timer.isActive()) {
        m_front.SetHeld(true);
        m_rear.SetHeld(true);
        ExpectEcho();
    }
    m_timer.start(kHoldMs, owner);
}

bool CPairedStart::Release() {
    if (!m_timer.isActive())
        return false;
    m_timer.stop();
    m_front.SetHeld(false);
    m_rear.SetHeld(false);
    ExpectEcho();
    return true;
}

// The count restarts when the media changed or more than 1 s has passed, so a hold and its release
// 250 ms apart on one media expect two echoes.
void CPairedStart::ExpectEcho() {
    const int64_t serial = m_front.m_nMediaSerial;
    if (serial != m_nEchoSerial || !m_echoClock.isValid() ||
        m_echoClock.elapsed() > kEchoWithinMs) {
        m_nEchoes = 0;
        m_nEchoSerial = serial;
    }
    ++m_nEchoes;
    m_echoClock.start();
}

// Only playing (3) and paused (4) reports match, and each match uses up one expected echo.
bool CPairedStart::IsEcho(int state, int64_t serial) {
    if (state != 3 && state != 4)
        return false;
    if (m_nEchoes <= 0 || serial != m_nEchoSerial || m_echoClock.elapsed() > kEchoWithinMs)
        return false;
    --m_nEchoes;
    return true;
}

} // namespace kolvex
