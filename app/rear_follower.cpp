#include "rear_follower.h"

#include "playback/vlc_player.h"

#include <cmath>

namespace kolvex {

void CRearFollower::Restart(double rate) {
    if (m_rule.Nudging() && m_rear.m_bUsable)
        m_rear.SetRate(static_cast<float>(rate));
    m_rule.Restart(rate);
    m_rearRate = rate;
    m_nRearMs = -1;
}

void CRearFollower::OnRearTime(int64_t timeMs) {
    m_nRearMs = timeMs;
    m_rearSeen.start();
}

std::optional<int64_t> CRearFollower::OffsetAt(int64_t frontMs) const {
    if (m_nRearMs < 0 || !m_rearSeen.isValid() || m_rearSeen.elapsed() > kFreshMs)
        return std::nullopt;
    const int64_t rearNow =
        m_nRearMs + std::llround(static_cast<double>(m_rearSeen.elapsed()) * m_rearRate);
    return frontMs - rearNow;
}

void CRearFollower::OnFrontTime(int64_t timeMs, bool follow) {
    if (!follow) {
        // No longer followed (the rear recording's last moments, a hold): a
        // nudge under way would carry the rear off the front's pace until
        // the end, so that it ends, and the next recording starts, early.
        if (m_rule.Nudging())
            Restart(m_rule.Rate());
        return;
    }
    const std::optional<int64_t> offset = OffsetAt(timeMs);
    if (!offset)
        return;
    m_nLastOffsetMs = *offset;
    ++m_nMeasured;
    const RearStep step = m_rule.OnTick(timeMs, m_nLastOffsetMs);
    switch (step.kind) {
    case RearStep::Kind::Keep:
        break;
    case RearStep::Kind::Seek:
        ++m_nSeeks;
        m_rear.SetTime(step.seekToMs);
        // Its next report is the first one after the seek.
        m_nRearMs = -1;
        if (m_rearRate != m_rule.Rate()) {
            m_rearRate = m_rule.Rate();
            m_rear.SetRate(static_cast<float>(m_rearRate));
        }
        break;
    case RearStep::Kind::Rate:
        ++m_nNudges;
        m_rearRate = step.rate;
        m_rear.SetRate(static_cast<float>(step.rate));
        break;
    }
}

} // namespace kolvex
