#include "playback_controller.h"

#include "formats/native_path.h"
#include "playback/qt/player_messages.h"

#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kolvex {

namespace {

struct RateEntry {
    double rate;
    const char* label;
};

constexpr RateEntry kRates[CPlaybackController::kRateCount] = {
    {0.3, "0.3 X"}, {0.4, "0.4 X"}, {0.5, "0.5 X"}, {0.6, "0.6 X"}, {0.7, "0.7 X"}, {0.8, "0.8 X"},
    {0.9, "0.9 X"}, {1.0, "1.0 X"}, {1.2, "1.2 X"}, {1.4, "1.4 X"}, {1.6, "1.6 X"}, {1.8, "1.8 X"},
    {2.0, "2.0 X"}, {2.4, "2.4 X"}, {2.8, "2.8 X"}, {3.2, "3.2 X"}, {3.6, "3.6 X"}, {4.0, "4.0 X"},
};

constexpr int kSeekPeriodMs = 500;
constexpr int kOverlayRepeats = 10;
constexpr int kOverlayPeriodMs = 300;
constexpr int kDefaultOverlaySize = 48;
constexpr int kStopPauseMs = 200; // lets both players let go of their files
constexpr int kHoldPollMs = 20;   // how often a held player is looked at
constexpr int kHoldTicks = 150;   // at most 3 s until it runs
constexpr int kFullVolume = 200;
// The rear player is left alone this close to the end of its recording:
// its end comes, and with it the hold near its start.
constexpr int64_t kRearEndMarginMs = 500;
// Two players this close after an opening or a change of recording are
// left to the rear follower (caught up, the rear picture would stand still
// for a moment). Its nudge starts above 30 ms: two players started
// 20-30 ms apart would stay so.
constexpr int64_t kInStepMs = 20;
// How far ahead of the front player a rear player catching up is held:
// time for it to decode the picture it is to show there.
constexpr int kRearCatchMs = 250;
// The front player's last report tells where it is now for this long.
constexpr qint64 kFrontReportFreshMs = 700;
// A rear recording ending this close to the end of the front one waits
// for the change of recording instead of going back to its start.
constexpr int64_t kRearEndWaitMs = 1500;
// The next recording is prepared this long (on the clock, whatever the
// rate) before the current one ends: enough for a second pair of players
// to open it and hold its first pictures on a busy machine.
constexpr int64_t kPreloadLeadMs = 3000;
// The pair swapped out is stopped this long after the new one plays, not
// during the change itself: stopping a player waits for its threads.
constexpr int kReleaseDelayMs = 300;
// The rolling change. libVLC's reports of the front player's time come
// about every 300 ms and foretell its end report to within a few
// milliseconds; the last picture shows 35-55 ms before that report, and a
// player started from a held first picture shows its first new one 90-150
// ms after it is told to play (more on a busy machine). Waiting for the end
// report to start the next recording left the picture standing for the sum
// of the two. Instead, a report this close to the end (on the clock)...
constexpr int64_t kRollingWindowMs = 700;
// ...starts the prepared front player this long before the end, under the
// shown picture and silent, so that its first picture comes about when the
// last one's time is up...
constexpr int64_t kRollLeadMs = 110;
// ...and the window changes to it (raises its surface, starts the rear
// player, switches the instruments) this long before the end: after the
// last picture has shown, before the first new one is drawn.
constexpr int64_t kRollingChangeAheadMs = 20;
// The spare players' media counts lie far below any count a current player
// reaches: a report of a spare player, or of one just swapped out, never
// passes for one of the current recording.
constexpr int64_t kSpareSerialBase = -(int64_t{1} << 40);

} // namespace

double CPlaybackController::RateAt(int index) {
    return kRates[std::clamp(index, 0, kRateCount - 1)].rate;
}

const char* CPlaybackController::RateLabelAt(int index) {
    return kRates[std::clamp(index, 0, kRateCount - 1)].label;
}

CPlaybackController::CPlaybackController(const QByteArray& vlcLibrary, QObject* parent)
    : QObject(parent), m_vlcLibrary(vlcLibrary), m_frontPlayer(vlcLibrary.constData()),
      m_rearPlayer(vlcLibrary.constData()) {
    for (QTimer* timer : {&m_rollTimer, &m_rollingChangeTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_rollTimer, &QTimer::timeout, this, [this] { StartRolling(); });
    connect(&m_rollingChangeTimer, &QTimer::timeout, this, [this] {
        // Only while the recording still plays towards its end with a next
        // one prepared; otherwise the end report decides, as always.
        if (!FrontRunning() || m_preloadFront.isEmpty())
            return;
        HandleFrontEnd();
    });
}

CPlaybackController::~CPlaybackController() = default;

void CPlaybackController::Attach(CVlcPlayer::WindowHandle frontSurface,
                                 CVlcPlayer::WindowHandle rearSurface) {
    if (m_frontPlayer.m_bUsable) {
        m_frontPlayer.SetWindow(frontSurface);
        m_frontPoster.AttachTo(m_frontPlayer);
        m_nRateIndex = kDefaultRateIndex;
        m_frontPlayer.SetRate(1.0f);
    }
    if (m_rearPlayer.m_bUsable) {
        m_rearPlayer.SetWindow(rearSurface);
        m_rearPoster.AttachTo(m_rearPlayer);
        m_rearPlayer.SetRate(1.0f);
    }
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.SetVolume(kFullVolume);
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.SetVolume(0); // the rear recording is always silent
    m_seekTimer.start(kSeekPeriodMs, this);
}

void CPlaybackController::OpenFront(const QString& path, int64_t listedLengthMs) {
    LetGoOfHolds();
    CancelHolds();
    DropPreload();
    // A seek meant for the last recording is not one for this.
    m_pendingSeekMs.reset();
    m_frontPlayer.OpenMedia(NativePath(path).constData());
    m_nFrontLengthMs = listedLengthMs;
    m_bCheckStart = true;
    m_frontReportSeen.invalidate();
    RestartFollowing();
}

void CPlaybackController::SetFrontWindow(CVlcPlayer::WindowHandle surface) {
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.SetWindow(surface);
}

void CPlaybackController::OpenRear(const QString& path, CVlcPlayer::WindowHandle surface) {
    LetGoOfHolds();
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.SetWindow(surface);
    m_rearPlayer.OpenMedia(NativePath(path).constData());
    m_nRearLengthMs = 0;
    PlayRear();
}

void CPlaybackController::DropRear(CVlcPlayer::WindowHandle surface) {
    LetGoOfHolds();
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.Stop();
    m_rearPlayer.Recreate();
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.SetWindow(surface);
}

void CPlaybackController::PlayFront() {
    LetGoOfHolds();
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.Play();
    RestartFollowing();
}

void CPlaybackController::PlaySwappedInFront() {
    LetGoOfHolds();
    if (m_frontPlayer.m_bUsable) {
        m_frontPlayer.Play();
        m_frontPlayer.SetTime(0);
    }
    RestartFollowing();
}

void CPlaybackController::PauseFront() {
    LetGoOfHolds();
    StopRollingOnPause();
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.Pause();
    RestartFollowing();
}

void CPlaybackController::PlayRear() {
    LetGoOfHolds();
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.Play();
    RestartFollowing();
}

void CPlaybackController::PlaySwappedInRear() {
    LetGoOfHolds();
    if (m_rearPlayer.m_bUsable) {
        m_rearPlayer.Play();
        m_rearPlayer.SetTime(0);
    }
    RestartFollowing();
}

void CPlaybackController::PauseRear() {
    LetGoOfHolds();
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.Pause();
    RestartFollowing();
}

void CPlaybackController::RestartFollowing() {
    m_rearFollower.Restart(RateAt(m_nRateIndex));
}

bool CPlaybackController::RearFollows(int64_t frontMs) {
    // Not while the rear catches up, nor while the next recording is
    // prepared (its last 3 s): opening a second pair of players takes the
    // processor for a while, the players' times then tell little of their
    // pictures, and a nudge begun or kept up there carried the rear picture
    // up to five frames ahead by the end, where it stood while the front
    // one played on. Left alone, the two ended within a frame of each other.
    if (m_rearCatch.Active() || !m_preloadFront.isEmpty())
        return false;
    return StartTogetherAt(frontMs);
}

bool CPlaybackController::StartTogetherAt(int64_t targetMs) const {
    if (!FrontRunning() || !RearRunning() || m_rearHoldTimer.isActive())
        return false;
    // A rear recording that ends before the target has nothing to show
    // there: it is held at its start, as it would be by itself. (The
    // rear's length is asked when the rear reports its own time, not at
    // every front tick.)
    return m_nRearLengthMs > 0 && targetMs + kRearEndMarginMs < m_nRearLengthMs;
}

bool CPlaybackController::FrontRunning() const {
    // A front player on its way to hold its first picture counts as paused.
    return m_frontPlayer.m_bUsable && m_frontPlayer.m_bPlaying && !m_frontHoldTimer.isActive();
}

bool CPlaybackController::RearRunning() const {
    return m_rearPlayer.m_bUsable && m_rearPlayer.m_bPlaying;
}

bool CPlaybackController::FrontStopped() const {
    return m_frontPlayer.m_bUsable && !m_frontPlayer.m_bPlaying && !m_frontPlayer.m_bPaused;
}

void CPlaybackController::StopFront() {
    LetGoOfHolds();
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.Stop();
}

void CPlaybackController::StopBoth() {
    LetGoOfHolds();
    CancelHolds();
    DropPreload();
    // A list double-click that waited for the last stop is overtaken.
    m_afterStopTimer.stop();
    m_afterStop = nullptr;
    StopFront();
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.Stop();
}

void CPlaybackController::StopBothThen(std::function<void()> next) {
    StopBoth();
    m_afterStop = std::move(next);
    m_afterStopTimer.start(kStopPauseMs, this);
}

void CPlaybackController::ContinueAfterStop() {
    m_afterStopTimer.stop();
    std::function<void()> next = std::move(m_afterStop);
    m_afterStop = nullptr;
    if (next)
        next();
}

CPlaybackController::Suspension CPlaybackController::Suspend() {
    LetGoOfHolds();
    // A stopped player counts as not paused, as its flags say.
    StopRollingOnPause();
    Suspension suspension;
    suspension.front = m_frontPlayer.m_bUsable && !m_frontPlayer.m_bPaused;
    suspension.rear = m_rearPlayer.m_bUsable && !m_rearPlayer.m_bPaused;
    if (suspension.front)
        m_frontPlayer.Pause();
    if (suspension.rear)
        m_rearPlayer.Pause();
    return suspension;
}

void CPlaybackController::Resume(const Suspension& suspension) {
    if (suspension.front && m_frontPlayer.m_bUsable)
        m_frontPlayer.Play();
    if (suspension.rear && m_rearPlayer.m_bUsable)
        m_rearPlayer.Play();
    RestartFollowing();
}

void CPlaybackController::HoldFrontAtStart() {
    LetGoOfHolds();
    if (!m_frontPlayer.m_bUsable)
        return;
    m_nFrontHoldTicks = 0;
    m_frontHoldTimer.start(kHoldPollMs, this);
}

void CPlaybackController::HoldRearAtStart() {
    LetGoOfHolds();
    if (!m_rearPlayer.m_bUsable)
        return;
    m_nRearHoldTicks = 0;
    m_rearHoldTimer.start(kHoldPollMs, this);
}

void CPlaybackController::CancelHolds() {
    m_frontHoldTimer.stop();
    m_rearHoldTimer.stop();
}

void CPlaybackController::RestartFrontHeld() {
    LetGoOfHolds();
    if (!m_frontPlayer.m_bUsable)
        return;
    m_frontPlayer.Stop();
    m_frontPlayer.Play();
    HoldFrontAtStart();
}

void CPlaybackController::RestartRearHeld() {
    LetGoOfHolds();
    if (!m_rearPlayer.m_bUsable)
        return;
    m_rearPlayer.Stop();
    m_rearPlayer.Play();
    HoldRearAtStart();
}

void CPlaybackController::OnHoldTick(CVlcPlayer& player, QBasicTimer& timer, int& ticks) {
    // Running once it reports a time; a recording that never starts is
    // paused all the same when the wait is over.
    if (player.GetTime() <= 0 && ++ticks < kHoldTicks)
        return;
    timer.stop();
    player.Pause();
}

void CPlaybackController::ChangeRate(int step) {
    LetGoOfHolds();
    DropPreload();
    m_nRateIndex = std::clamp(m_nRateIndex + step, 0, kRateCount - 1);
    const float rate = static_cast<float>(RateAt(m_nRateIndex));
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.SetRate(rate);
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.SetRate(rate);
    RestartFollowing();
    UpdateRateOverlay();
}

void CPlaybackController::ResetRate() {
    LetGoOfHolds();
    DropPreload();
    m_nRateIndex = kDefaultRateIndex;
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.SetRate(1.0f);
    if (m_rearPlayer.m_bUsable)
        m_rearPlayer.SetRate(static_cast<float>(RateAt(kDefaultRateIndex)));
    RestartFollowing();
}

void CPlaybackController::UpdateRateOverlay() {
    const int enable = RateAt(m_nRateIndex) == 1.0 ? 0 : 1;
    const int height = m_pictureHeight ? m_pictureHeight() : 0;
    const int size = height > 0 ? static_cast<int>(height * 0.1) : kDefaultOverlaySize;
    const char* label = RateLabelAt(m_nRateIndex);
    m_frontPlayer.ShowMarquee(label, size, enable);
    m_rearPlayer.ShowMarquee(label, size, enable);
}

void CPlaybackController::RestartRateOverlay() {
    UpdateRateOverlay();
    m_nOverlayRepeat = kOverlayRepeats;
    m_rateOverlayTimer.start(kOverlayPeriodMs, this);
}

void CPlaybackController::ApplyPendingSeek() {
    if (!m_pendingSeekMs)
        return;
    const int64_t target = *m_pendingSeekMs;
    m_pendingSeekMs.reset();
    DropPreload();
    SendBothTo(target);
    emit seekApplied(target);
}

std::optional<int64_t> CPlaybackController::FrontNowMs() const {
    if (!m_frontReportSeen.isValid() || m_frontReportSeen.elapsed() > kFrontReportFreshMs)
        return std::nullopt;
    return m_nFrontReportMs +
           std::llround(static_cast<double>(m_frontReportSeen.elapsed()) * RateAt(m_nRateIndex));
}

void CPlaybackController::SendBothTo(int64_t targetMs) {
    m_bCheckStart = false;
    m_frontReportSeen.invalidate();
    // A rear player still catching up would be let go of on its own timer,
    // while the front one is still held.
    m_rearCatch.Release();
    // Both held while they go there, and let go of together.
    if (StartTogetherAt(targetMs))
        m_pairedStart.Hold(this);
    if (m_frontPlayer.m_bUsable) {
        m_frontPlayer.SetTime(targetMs);
        m_frontLanding.Expect(targetMs, m_frontPlayer.m_nMediaSerial, RateAt(m_nRateIndex));
    }
    if (m_rearPlayer.m_bUsable) {
        m_rearPlayer.SetTime(targetMs);
        m_rearLanding.Expect(targetMs, m_rearPlayer.m_nMediaSerial, RateAt(m_nRateIndex));
    }
    RestartFollowing();
}

bool CPlaybackController::CatchRearAfterStart(int64_t frontMs) {
    // A report of 0 comes while a player still opens, which ignores a
    // hold: both have to have played.
    if (!m_bCheckStart || frontMs <= 0 || m_rearFollower.LastRearMs() <= 0 ||
        !StartTogetherAt(frontMs))
        return false;
    const std::optional<int64_t> offset = m_rearFollower.OffsetAt(frontMs);
    if (!offset)
        return false;
    m_bCheckStart = false;
    // Faster than 1x, a rear player just started ignored the hold now and
    // then and played on from where it was sent, half a second ahead.
    if (std::abs(*offset) <= kInStepMs || RateAt(m_nRateIndex) > 1.0)
        return false;
    CatchRearUp(frontMs);
    return true;
}

void CPlaybackController::CatchRearUp(int64_t frontNowMs) {
    const double rate = RateAt(m_nRateIndex);
    const int64_t target = frontNowMs + std::llround(kRearCatchMs * rate);
    m_rearCatch.Start(target, kRearCatchMs, this);
    m_rearLanding.Expect(target, m_rearPlayer.m_nMediaSerial, rate);
    RestartFollowing();
}

void CPlaybackController::OnRearCatchTimer() {
    // Let go of when the front player's time, as its last report carries
    // on, reaches the rear player's.
    if (const std::optional<int64_t> now = FrontNowMs()) {
        const auto wait =
            std::llround(static_cast<double>(m_rearCatch.TargetMs() - *now) / RateAt(m_nRateIndex));
        if (wait >= 1 && wait <= kRearCatchMs) {
            m_rearCatch.Wait(static_cast<int>(wait), this);
            return;
        }
    }
    m_rearCatch.Release();
    RestartFollowing();
}

void CPlaybackController::LetGoOfHolds() {
    m_pairedStart.Release();
    m_rearCatch.Release();
}

int64_t CPlaybackController::FrontLengthMs() {
    // The recording's own duration, read when it was listed; libVLC is
    // asked only for a recording whose length the listing did not know,
    // and only until it knows it.
    if (m_nFrontLengthMs <= 0 && m_frontPlayer.m_bUsable)
        m_nFrontLengthMs = m_frontPlayer.GetLength();
    return m_nFrontLengthMs;
}

void CPlaybackController::HandleFrontEnd() {
    m_rollTimer.stop();
    m_rollingChangeTimer.stop();
    m_pendingSeekMs.reset();
    if (!m_bAutoNext) {
        RestartFrontHeld();
        emit heldAtStart();
        return;
    }
    emit nextWanted();
}

void CPlaybackController::HandleRearEnd() {
    // The front recording ends with it (the two files of one recording
    // rarely end on the same picture): with auto play next, the next pair
    // comes at once, and a rear player started again meanwhile would only
    // have to be stopped first, starting the next rear recording late.
    if (m_bAutoNext && m_frontPlayer.m_bUsable && FrontRunning()) {
        const int64_t left = FrontLengthMs() - m_frontPlayer.GetTime();
        if (left >= 0 && left < kRearEndWaitMs)
            return;
    }
    RestartRearHeld();
}

bool CPlaybackController::IsCurrent(const QEvent* event, const CVlcPlayer& player) {
    return static_cast<const CPlayerMessageEvent*>(event)->m_nLParam == player.m_nMediaSerial;
}

bool CPlaybackController::event(QEvent* event) {
    const int type = static_cast<int>(event->type());
    if (type != WM_PLAYER_TIME && type != WM_PLAYER_STATE && type != WM_PLAYER_ERROR &&
        type != WM_FRONT_END_REACHED && type != WM_REAR_END_REACHED && type != WM_REAR_TIME &&
        type != WM_PLAYER_VOUT)
        return QObject::event(event);
    // A report of a media that was replaced while it was on the way is
    // about nothing shown any more: its time would move the new recording's
    // slider and instruments, its end would skip a recording (both players
    // often end together, and the front's end opens the next rear recording
    // before the rear's own end arrives).
    const bool rear = type == WM_REAR_END_REACHED || type == WM_REAR_TIME;
    const CVlcPlayer& player = rear ? m_rearPlayer : m_frontPlayer;
    if (!IsCurrent(event, player))
        return true;
    const auto* message = static_cast<CPlayerMessageEvent*>(event);
    const qint64 wParam = message->m_nWParam;
    if (type == WM_PLAYER_TIME && m_frontLanding.IsStale(wParam, message->m_nLParam))
        return true;
    if (type == WM_REAR_TIME && m_rearLanding.IsStale(wParam, message->m_nLParam))
        return true;
    switch (type) {
    case WM_PLAYER_TIME:
        m_nFrontReportMs = wParam;
        m_frontReportSeen.start();
        if (!CatchRearAfterStart(wParam))
            m_rearFollower.OnFrontTime(wParam, RearFollows(wParam));
        emit frontTime(wParam);
        AskForPreload(wParam);
        ScheduleRollingChange(wParam);
        break;
    case WM_REAR_TIME:
        if (m_nRearLengthMs <= 0)
            m_nRearLengthMs = m_rearPlayer.GetLength();
        m_rearFollower.OnRearTime(wParam);
        break;
    case WM_PLAYER_VOUT:
        if (wParam > 0)
            emit frontPictures();
        break;
    case WM_PLAYER_STATE:
        if (m_pairedStart.IsEcho(static_cast<int>(wParam), message->m_nLParam))
            break;
        if (wParam == 4)
            m_pendingSeekMs.reset(); // paused: a seek still waiting is dropped
        emit frontState(static_cast<int>(wParam));
        break;
    case WM_PLAYER_ERROR:
        emit frontError(static_cast<int>(wParam));
        break;
    case WM_FRONT_END_REACHED:
        HandleFrontEnd();
        break;
    default:
        HandleRearEnd();
        break;
    }
    return true;
}

void CPlaybackController::timerEvent(QTimerEvent* event) {
    const int id = event->timerId();
    if (id == m_seekTimer.timerId()) {
        ApplyPendingSeek();
    } else if (id == m_rearCatch.TimerId()) {
        OnRearCatchTimer();
    } else if (id == m_pairedStart.TimerId()) {
        m_pairedStart.Release();
        RestartFollowing();
    } else if (id == m_afterStopTimer.timerId()) {
        ContinueAfterStop();
    } else if (id == m_frontHoldTimer.timerId()) {
        OnHoldTick(m_frontPlayer, m_frontHoldTimer, m_nFrontHoldTicks);
    } else if (id == m_rearHoldTimer.timerId()) {
        OnHoldTick(m_rearPlayer, m_rearHoldTimer, m_nRearHoldTicks);
    } else if (id == m_frontSpareHoldTimer.timerId()) {
        OnHoldTick(*m_pFrontSpare, m_frontSpareHoldTimer, m_nFrontSpareHoldTicks);
        if (!m_frontSpareHoldTimer.isActive()) {
            // Held where it got to, some pictures in: back to the first, so
            // that the change shows it and both players start together.
            m_pFrontSpare->SetTime(0);
            // The rear opens once the front holds: the two openings do not
            // take the cores from each other and from what plays.
            PreloadRear();
        }
    } else if (id == m_rearSpareHoldTimer.timerId()) {
        OnHoldTick(*m_pRearSpare, m_rearSpareHoldTimer, m_nRearSpareHoldTicks);
        if (!m_rearSpareHoldTimer.isActive())
            m_pRearSpare->SetTime(0);
    } else if (id == m_releaseTimer.timerId()) {
        m_releaseTimer.stop();
        ReleaseSpares();
    } else if (id == m_rateOverlayTimer.timerId()) {
        UpdateRateOverlay();
        if (m_nOverlayRepeat == 0)
            m_rateOverlayTimer.stop();
        else
            --m_nOverlayRepeat;
    }
    QObject::timerEvent(event);
}

void CPlaybackController::SetAutoNext(bool on) {
    m_bAutoNext = on;
    if (!on)
        DropPreload();
}

void CPlaybackController::AskForPreload(int64_t frontMs) {
    if (!m_bAutoNext || m_bPreloadAsked || !FrontRunning())
        return;
    const int64_t length = FrontLengthMs();
    if (length <= 0)
        return;
    const double left = static_cast<double>(length - frontMs) / RateAt(m_nRateIndex);
    if (left > static_cast<double>(kPreloadLeadMs))
        return;
    m_bPreloadAsked = true;
    emit preloadWanted();
}

bool CPlaybackController::MakeSpares() {
    if (!m_frontPlayer.m_bUsable)
        return false;
    // Made when first needed, not at the start: most of a session's
    // playing never reaches the end of a recording.
    const auto make = [this](std::unique_ptr<CVlcPlayer>& spare, CPlayerEventPoster& poster,
                             int volume) {
        if (spare)
            return;
        spare = std::make_unique<CVlcPlayer>(m_vlcLibrary.constData());
        if (!spare->m_bUsable)
            return;
        spare->m_nMediaSerial = kSpareSerialBase;
        poster.AttachTo(*spare);
        spare->SetVolume(volume);
    };
    make(m_pFrontSpare, m_frontSparePoster, 0);
    make(m_pRearSpare, m_rearSparePoster, 0);
    return m_pFrontSpare->m_bUsable;
}

void CPlaybackController::Preload(const QString& frontPath, int64_t listedLengthMs,
                                  const QString& rearPath, CVlcPlayer::WindowHandle frontSurface,
                                  CVlcPlayer::WindowHandle rearSurface) {
    // Whatever was prepared, or is still to be stopped, goes; the question
    // stays answered.
    ForgetPreload();
    ReleaseSpares();
    if (!m_bAutoNext || frontPath.isEmpty() || !MakeSpares())
        return;
    m_preloadFront = frontPath;
    m_preloadRear = rearPath;
    m_nPreloadLengthMs = listedLengthMs;
    m_bRearPreloaded = false;
    CVlcPlayer& front = *m_pFrontSpare;
    front.SetWindow(frontSurface);
    // Silent until it is swapped in: the first pictures play for a moment
    // before the hold.
    front.SetVolume(0);
    front.OpenMedia(NativePath(frontPath).constData());
    front.SetRate(static_cast<float>(RateAt(m_nRateIndex)));
    front.Play();
    m_nFrontSpareHoldTicks = 0;
    m_frontSpareHoldTimer.start(kHoldPollMs, this);
    if (m_pRearSpare->m_bUsable)
        m_pRearSpare->SetWindow(rearSurface);
    // The rear is no longer corrected (RearFollows): a nudge under way
    // ends now.
    RestartFollowing();
}

void CPlaybackController::PreloadRear() {
    if (m_preloadFront.isEmpty() || m_preloadRear.isEmpty() || !m_pRearSpare ||
        !m_pRearSpare->m_bUsable)
        return;
    CVlcPlayer& rear = *m_pRearSpare;
    rear.OpenMedia(NativePath(m_preloadRear).constData());
    rear.SetRate(static_cast<float>(RateAt(m_nRateIndex)));
    rear.Play();
    m_bRearPreloaded = true;
    m_nRearSpareHoldTicks = 0;
    m_rearSpareHoldTimer.start(kHoldPollMs, this);
}

void CPlaybackController::DropPreload() {
    // Asked again when the recording nears its end again.
    m_bPreloadAsked = false;
    if (m_preloadFront.isEmpty())
        return;
    ForgetPreload();
    ReleaseSpares();
}

void CPlaybackController::ScheduleRollingChange(int64_t frontMs) {
    if (!m_bAutoNext || m_preloadFront.isEmpty() || !m_pFrontSpare || !m_pFrontSpare->m_bUsable ||
        m_frontSpareHoldTimer.isActive() || !FrontRunning())
        return;
    const int64_t length = FrontLengthMs();
    if (length <= 0 || frontMs > length)
        return;
    const auto left =
        static_cast<int64_t>(static_cast<double>(length - frontMs) / RateAt(m_nRateIndex));
    if (left > kRollingWindowMs)
        return;
    // Each report foretells the end anew; a player already started stays.
    if (!m_bPreloadRolling)
        m_rollTimer.start(static_cast<int>(std::max<int64_t>(0, left - kRollLeadMs)));
    m_rollingChangeTimer.start(
        static_cast<int>(std::max<int64_t>(0, left - kRollingChangeAheadMs)));
}

void CPlaybackController::StartRolling() {
    if (m_bPreloadRolling || m_preloadFront.isEmpty() || !m_pFrontSpare ||
        !m_pFrontSpare->m_bUsable || m_frontSpareHoldTimer.isActive() || !FrontRunning())
        return;
    // As PlaySwappedInFront: sought to the start once more as it plays, it
    // waits for its first picture instead of dropping it.
    m_pFrontSpare->Play();
    m_pFrontSpare->SetTime(0);
    m_bPreloadRolling = true;
}

void CPlaybackController::StopRollingOnPause() {
    m_rollTimer.stop();
    m_rollingChangeTimer.stop();
    // A prepared player already running would play on under the paused
    // picture: it goes, and the next one is prepared anew when the
    // recording nears its end again.
    if (m_bPreloadRolling)
        DropPreload();
}

void CPlaybackController::ForgetPreload() {
    m_rollTimer.stop();
    m_rollingChangeTimer.stop();
    m_bPreloadRolling = false;
    m_preloadFront.clear();
    m_preloadRear.clear();
    m_bRearPreloaded = false;
}

void CPlaybackController::ReleaseSpares() {
    m_frontSpareHoldTimer.stop();
    m_rearSpareHoldTimer.stop();
    m_releaseTimer.stop();
    for (CVlcPlayer* spare : {m_pFrontSpare.get(), m_pRearSpare.get()}) {
        if (spare && spare->m_bUsable && (spare->m_bPlaying || spare->m_bPaused))
            spare->Stop();
    }
}

CPlaybackController::Swapped CPlaybackController::SwapInPreload(const QString& frontPath,
                                                                const QString& rearPath) {
    LetGoOfHolds();
    m_frontReportSeen.invalidate();
    Swapped swapped;
    if (m_preloadFront.isEmpty() || m_preloadFront != frontPath || !m_pFrontSpare) {
        DropPreload();
        return swapped;
    }
    // A player still on its way to its hold plays on from where it is.
    m_frontSpareHoldTimer.stop();
    m_rearSpareHoldTimer.stop();
    CancelHolds();
    m_pendingSeekMs.reset();
    swapped.front = true;
    swapped.frontPlays = m_bPreloadRolling;
    swapped.rear = m_bRearPreloaded && m_preloadRear == rearPath && m_pRearSpare &&
                   m_pRearSpare->m_bUsable && m_rearPlayer.m_bUsable;
    m_frontPlayer.SwapMediaWith(*m_pFrontSpare);
    m_frontPoster.SwapPlayersWith(m_frontSparePoster);
    // A new count: what the old front player reported under the last one
    // is about nothing shown any more.
    ++m_frontPlayer.m_nMediaSerial;
    m_nFrontLengthMs = m_nPreloadLengthMs;
    if (swapped.rear) {
        m_rearPlayer.SwapMediaWith(*m_pRearSpare);
        m_rearPoster.SwapPlayersWith(m_rearSparePoster);
        ++m_rearPlayer.m_nMediaSerial;
        m_nRearLengthMs = 0;
    }
    ForgetPreload();
    m_bPreloadAsked = false;
    m_frontPlayer.SetVolume(kFullVolume);
    // The two started apart by how long each took to its first picture.
    m_bCheckStart = swapped.rear;
    RestartFollowing();
    m_releaseTimer.start(kReleaseDelayMs, this);
    return swapped;
}

} // namespace kolvex
