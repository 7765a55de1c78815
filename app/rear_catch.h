// The rear player caught up with the front one without touching the front
// one: held a little ahead of where the front player is, at the picture it
// is to show then, and let go of at the instant the front player gets
// there. libVLC starts a held player's clock when it is let go of, so the
// two then play in step however long the rear one took to decode that
// picture; meanwhile its picture stands still for a moment, while the
// front one plays on untouched. The caller times the letting go from the
// front player's reports (Wait, Release).
#pragma once

#include <QBasicTimer>

#include <cstdint>

class CVlcPlayer;
class QObject;

namespace kolvex {

class CRearCatch {
public:
    explicit CRearCatch(CVlcPlayer& rear) : m_rear(rear) {}

    // Holds the rear player at `targetMs`; `owner` gets a timer event
    // `waitMs` from now, when the front player should be about there.
    void Start(int64_t targetMs, int waitMs, QObject* owner);
    // Another `waitMs` until the front player is there.
    void Wait(int waitMs, QObject* owner);
    bool Active() const { return m_timer.isActive(); }
    int TimerId() const { return m_timer.timerId(); }
    int64_t TargetMs() const { return m_nTargetMs; }
    // Lets go of the rear player now. False if it was not held.
    bool Release();

private:
    CVlcPlayer& m_rear;
    QBasicTimer m_timer;
    int64_t m_nTargetMs = 0;
};

} // namespace kolvex
