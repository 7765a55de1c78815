// Both players held still at one time and let go of at the same instant,
// so that they play on in step. libVLC starts a player's clock when it is
// let go of after a seek made while it was held; two players sent to the
// same time while held and let go of together therefore play in step,
// whichever of them decodes faster. Sent there while playing, each starts
// its clock once its own decoder is ready (the 1080p front player later
// than the 720p rear one, by up to a few hundred milliseconds on a busy
// machine), and they stay that far apart until the rear follower has
// nudged the difference away.
//
// libVLC reports a hold and its end as a pause and a play. The front
// player's such reports (the hold's "echoes") are not the user's doing and
// are dropped, so that the play button and the screen saver stay as they
// are.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>

#include <cstdint>

class CVlcPlayer;
class QObject;

namespace kolvex {

class CPairedStart {
public:
    // How long both stay held: time for both to decode the picture they
    // were sent to, which they show meanwhile.
    static constexpr int kHoldMs = 250;

    CPairedStart(CVlcPlayer& front, CVlcPlayer& rear) : m_front(front), m_rear(rear) {}

    // Holds both players (unless they are held already); the caller sends
    // them where they are to start. `owner` receives the timer event that
    // is to call Release, kHoldMs from now (a later Hold moves it on).
    void Hold(QObject* owner);
    bool Held() const { return m_timer.isActive(); }
    int TimerId() const { return m_timer.timerId(); }
    // Lets go of both now. False if nothing was held.
    bool Release();
    // Whether a front player's state report (3 playing, 4 paused) of its
    // media `serial` is the echo of a hold or a release; it is used up.
    bool IsEcho(int state, int64_t serial);

private:
    void ExpectEcho();

    CVlcPlayer& m_front;
    CVlcPlayer& m_rear;
    QBasicTimer m_timer;
    int m_nEchoes = 0;
    int64_t m_nEchoSerial = 0;
    // An echo comes within moments; a report long after is the user's,
    // even if libVLC left out an echo (a hold while the media still opens
    // is ignored and reports nothing).
    QElapsedTimer m_echoClock;
};

} // namespace kolvex
