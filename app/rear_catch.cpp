#include "rear_catch.h"

#include "playback/vlc_player.h"

namespace kolvex {

void CRearCatch::Start(int64_t targetMs, int waitMs, QObject* owner) {
    if (!m_timer.isActive())
        m_rear.SetHeld(true);
    m_rear.SetTime(targetMs);
    m_nTargetMs = targetMs;
    Wait(waitMs, owner);
}

void CRearCatch::Wait(int waitMs, QObject* owner) {
    // Let go of to the millisecond: a coarse timer may fire 5 % early or late.
    m_timer.start(waitMs, Qt::PreciseTimer, owner);
}

bool CRearCatch::Release() {
    if (!m_timer.isActive())
        return false;
    m_timer.stop();
    m_rear.SetHeld(false);
    return true;
}

} // namespace kolvex
