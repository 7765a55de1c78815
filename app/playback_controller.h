// CPlaybackController: the front and rear players and everything that drives
// them. It owns both players and the posters that turn their libVLC events
// into reports, tells a report of the media that plays from a late one of a
// replaced media, keeps the pending seek and applies it on its own timer,
// keeps the rate table and its overlay, holds a player at its first picture,
// decides what the end of the front recording asks for, and keeps a list
// open waiting while the players let go of their files.
//
// The window asks it to open, play, pause, stop, seek and change the rate;
// it hears back through the signals below. Which recording plays, and what
// the lists, the slider and the instruments show, stay the window's.
#pragma once

#include "paired_start.h"
#include "rear_catch.h"
#include "rear_follower.h"

#include "playback/qt/player_event_poster.h"
#include "playback/seek_landing.h"
#include "playback/vlc_player.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kolvex {

class CPlaybackController : public QObject {
    Q_OBJECT
public:
    // The rate table: index 7, 1.0 X, is the default.
    static constexpr int kRateCount = 18;
    static constexpr int kDefaultRateIndex = 7;
    static double RateAt(int index);
    static const char* RateLabelAt(int index);

    // Both players load `vlcLibrary` (a libVLC library file).
    explicit CPlaybackController(const QByteArray& vlcLibrary, QObject* parent = nullptr);
    ~CPlaybackController() override;

    CVlcPlayer& Front() { return m_frontPlayer; }
    CVlcPlayer& Rear() { return m_rearPlayer; }
    const CVlcPlayer& Front() const { return m_frontPlayer; }
    const CVlcPlayer& Rear() const { return m_rearPlayer; }

    // Once, at the window's start: each usable player draws into its
    // surface, reports its events, plays at 1.0 X; the front one at full
    // volume, the rear one silent. Starts the seek timer.
    void Attach(CVlcPlayer::WindowHandle frontSurface, CVlcPlayer::WindowHandle rearSurface);
    // The picture height of the current recording (0: unknown), for the
    // size of the rate overlay.
    void SetPictureHeightSource(std::function<int()> source) {
        m_pictureHeight = std::move(source);
    }

    // Opening. The front media replaces the last one: a seek or a hold meant
    // for that one goes. `listedLengthMs` is the length the list read from
    // the file (0: unknown, libVLC is asked).
    void OpenFront(const QString& path, int64_t listedLengthMs);
    void SetFrontWindow(CVlcPlayer::WindowHandle surface);
    // The rear recording of the front one, playing silently in `surface`.
    void OpenRear(const QString& path, CVlcPlayer::WindowHandle surface);
    // No rear recording: the rear player is stopped and rebuilt so that
    // nothing of the last one (picture, rate overlay) stays behind.
    void DropRear(CVlcPlayer::WindowHandle surface);

    // Transport; each step only on a usable player.
    void PlayFront();
    // The players swapped in from the prepared pair play from their first
    // picture. They were sent there while paused, and libVLC starts a clock
    // resumed from such a seek at once, while the decoder has not started:
    // the first pictures of a 1080p recording came too late and were
    // dropped. Sought to the start once more as it plays, a player waits
    // for its first picture as after any seek and shows every one; the rear
    // one is started the same way, so that the two start together.
    void PlaySwappedInFront();
    void PlaySwappedInRear();
    void PauseFront();
    void PlayRear();
    void PauseRear();
    // Playing, not on its way to hold its first picture.
    bool FrontRunning() const;
    bool RearRunning() const;
    // Stopped (not paused): late reports must not bring back what the stop
    // cleared.
    bool FrontStopped() const;
    void StopFront();
    // Both players stopped, front first; a hold or a list open that waited
    // goes.
    void StopBoth();
    // StopBoth, then `next` once the players have let go of their files; the
    // window answers meanwhile. A later stop drops `next`.
    void StopBothThen(std::function<void()> next);
    bool WaitsForStop() const { return m_afterStopTimer.isActive(); }
    // Pauses what plays (full screen switches under a paused picture) and
    // plays it again afterwards.
    struct Suspension {
        bool front = false;
        bool rear = false;
    };
    Suspension Suspend();
    void Resume(const Suspension& suspension);

    // The first picture: the player is paused as soon as its recording runs
    // (a pause while it is still opening is ignored by libVLC); any other
    // command on the players first cancels this.
    void HoldFrontAtStart();
    void HoldRearAtStart();
    void CancelHolds();
    // The recording played again from its start and held there.
    void RestartFrontHeld();
    void RestartRearHeld();

    // Rates.
    int RateIndex() const { return m_nRateIndex; }
    // One entry faster (+1) or slower (-1), within the table; the overlay
    // follows without restarting its repeats.
    void ChangeRate(int step);
    // Back to 1.0 X on both players; the overlay is not touched.
    void ResetRate();
    void UpdateRateOverlay();
    // The overlay at once and on eleven more ticks of 300 ms.
    void RestartRateOverlay();
    int OverlayRepeats() const { return m_nOverlayRepeat; }

    // Seeking. The pending seek is applied to both players on the next tick
    // of the 500 ms seek timer; none while no seek waits (a target of 0 is
    // the start of the recording). While both play, both are held on their
    // way there and let go of together (CPairedStart).
    const std::optional<int64_t>& PendingSeek() const { return m_pendingSeekMs; }
    void SetPendingSeek(int64_t timeMs) { m_pendingSeekMs = timeMs; }
    void ClearPendingSeek() { m_pendingSeekMs.reset(); }
    void ApplyPendingSeek();
    // The front recording's length in ms: its listed length, else what
    // libVLC says; 0 or less when neither knows it.
    int64_t FrontLengthMs();

    // Whether the end of the front recording plays the next one. Turned
    // off, a next recording prepared in advance goes.
    bool AutoNext() const { return m_bAutoNext; }
    void SetAutoNext(bool on);

    // The next recording, prepared while the current one plays its last
    // seconds (preloadWanted asks for it): a second pair of players opens
    // it in the spare surfaces, under the shown ones, and holds it at its
    // first picture, front first, then rear (`rearPath` empty: none). Only
    // with auto play next. A seek, a stop, a rate change or another
    // opening drops it.
    void Preload(const QString& frontPath, int64_t listedLengthMs, const QString& rearPath,
                 CVlcPlayer::WindowHandle frontSurface, CVlcPlayer::WindowHandle rearSurface);
    void DropPreload();
    const QString& PreloadedFront() const { return m_preloadFront; }
    // The prepared pair becomes the current one, if it holds `frontPath`
    // (and, for the rear, `rearPath`): the players trade their media with
    // the spare ones, so Front() and Rear() drive the new recording, held
    // at its first picture in what were the spare surfaces; the caller
    // raises those and plays. The old pair is stopped a moment later; its
    // reports never reach the window again. Anything else prepared is
    // dropped.
    struct Swapped {
        bool front = false;
        bool rear = false;
        // The front player already plays (a rolling change): it must not be
        // started again.
        bool frontPlays = false;
    };
    Swapped SwapInPreload(const QString& frontPath, const QString& rearPath);
    // Whether the prepared front player was started ahead of the end
    // (a rolling change): it plays, silent, under the shown picture.
    bool PreloadRolls() const { return m_bPreloadRolling; }
    // What the end of the front and rear recordings do, as when their
    // report arrives: without auto play next, the front recording is held
    // at its start (heldAtStart); with it, nextWanted asks the window for
    // the next recording. The rear recording holds its first picture while
    // the front one plays on.
    void HandleFrontEnd();
    void HandleRearEnd();

    // The rear player follows the front one while both play: a seek when
    // it is far off, a slightly different rate for a while when it is a
    // little off (rear_follower.h).
    const CRearFollower& RearFollower() const { return m_rearFollower; }

signals:
    // Reports of the front player's current media, on the window's thread.
    void frontTime(qint64 timeMs);
    void frontState(int state);
    void frontError(int code);
    // The front recording ended and was held at its start.
    void heldAtStart();
    // The front recording ended with auto play next on.
    void nextWanted();
    // The seek timer sent both players to `timeMs`.
    void seekApplied(qint64 timeMs);
    // The front player's current media decoded its first picture: it shows
    // from now on.
    void frontPictures();
    // The current front recording, playing with auto play next, is near
    // its end: the window may prepare the next one (Preload).
    void preloadWanted();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnHoldTick(CVlcPlayer& player, QBasicTimer& timer, int& ticks);
    void ContinueAfterStop();
    // Both players just did something that moves their times apart or
    // together: the rear player's corrections start from scratch.
    void RestartFollowing();
    // Whether the rear player is to follow the front one at `frontMs`: both
    // play, and the rear recording lasts that far (a shorter one keeps its
    // hold near its start).
    bool RearFollows(int64_t frontMs);
    // Whether a seek to `targetMs` holds both players while they go there
    // and lets go of them together (CPairedStart): both play, and the rear
    // recording lasts that far.
    bool StartTogetherAt(int64_t targetMs) const;
    // The front player's time now, from its last report; none without a
    // recent one of the media it plays.
    std::optional<int64_t> FrontNowMs() const;
    // Both players to `targetMs`, together where they can.
    void SendBothTo(int64_t targetMs);
    // The first front report after an opening or a change of recording
    // with a rear report to compare: a rear player that started more than
    // 20 ms off catches up (CRearCatch). Whether it does.
    bool CatchRearAfterStart(int64_t frontMs);
    // The rear player held ahead of `frontNowMs` and let go of when the
    // front player gets there.
    void CatchRearUp(int64_t frontNowMs);
    void OnRearCatchTimer();
    // Whatever holds the players (a paired start, a rear catching up) lets
    // go now: a command of the user's comes first.
    void LetGoOfHolds();
    static bool IsCurrent(const QEvent* event, const CVlcPlayer& player);
    // The spare players, made on the first preload.
    bool MakeSpares();
    void PreloadRear();
    void AskForPreload(int64_t frontMs);
    void ReleaseSpares();
    void ForgetPreload();
    // The rolling change (see ScheduleRollingChange in the source).
    void ScheduleRollingChange(int64_t frontMs);
    void StartRolling();
    void StopRollingOnPause();

    // The posters first: they outlive the players that call them.
    CPlayerEventPoster m_frontPoster{this, CPlayerEventPoster::Role::Front};
    CPlayerEventPoster m_rearPoster{this, CPlayerEventPoster::Role::Rear};
    CPlayerEventPoster m_frontSparePoster{this, CPlayerEventPoster::Role::Front};
    CPlayerEventPoster m_rearSparePoster{this, CPlayerEventPoster::Role::Rear};
    QByteArray m_vlcLibrary;
    CVlcPlayer m_frontPlayer;
    CVlcPlayer m_rearPlayer;
    CRearFollower m_rearFollower{m_rearPlayer};
    CPairedStart m_pairedStart{m_frontPlayer, m_rearPlayer};
    CRearCatch m_rearCatch{m_rearPlayer};
    // An opening or a change of recording has yet to be checked for how
    // far apart it started the two players (CatchRearAfterStart).
    bool m_bCheckStart = false;
    // The front player's last report and when it came.
    int64_t m_nFrontReportMs = 0;
    QElapsedTimer m_frontReportSeen;
    // Reports of the time played before a seek took effect are dropped:
    // read as the new time they would move the slider back and forth,
    // prepare the next recording after a seek back from its last seconds
    // and hand the rear follower offsets of seconds.
    CSeekLanding m_frontLanding;
    CSeekLanding m_rearLanding;
    int64_t m_nRearLengthMs = 0;
    std::function<int()> m_pictureHeight;
    int m_nRateIndex = kDefaultRateIndex;
    int m_nOverlayRepeat = 10;
    std::optional<int64_t> m_pendingSeekMs;
    int64_t m_nFrontLengthMs = 0;
    bool m_bAutoNext = true;
    QBasicTimer m_seekTimer;
    QBasicTimer m_rateOverlayTimer;
    QBasicTimer m_frontHoldTimer;
    QBasicTimer m_rearHoldTimer;
    int m_nFrontHoldTicks = 0;
    int m_nRearHoldTicks = 0;
    QBasicTimer m_afterStopTimer;
    std::function<void()> m_afterStop;

    // The next recording's players and what they prepare.
    std::unique_ptr<CVlcPlayer> m_pFrontSpare;
    std::unique_ptr<CVlcPlayer> m_pRearSpare;
    QString m_preloadFront; // empty: nothing prepared
    QString m_preloadRear;
    int64_t m_nPreloadLengthMs = 0;
    bool m_bRearPreloaded = false; // the rear spare was given its recording
    bool m_bPreloadAsked = false;  // preloadWanted went out for this recording
    QBasicTimer m_frontSpareHoldTimer;
    QBasicTimer m_rearSpareHoldTimer;
    int m_nFrontSpareHoldTicks = 0;
    int m_nRearSpareHoldTicks = 0;
    // Stops the pair that was swapped out, once the new one plays.
    QBasicTimer m_releaseTimer;
    // The rolling change: when the prepared front player starts, and when
    // the window changes to it, both counted back from the end that the
    // front player's last report foretells.
    QTimer m_rollTimer;
    QTimer m_rollingChangeTimer;
    bool m_bPreloadRolling = false;
};

} // namespace kolvex
