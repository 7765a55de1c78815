#include "rear_follow_rule.h"

#include <algorithm>
#include <vector>

namespace kolvex {

void CRearFollowRule::Restart(double rate) {
    m_offsets.clear();
    m_rate = rate;
    m_nudge = 0;
    m_bSought = false;
    m_bSeekSpent = false;
}

int64_t CRearFollowRule::Median() const {
    std::vector<int64_t> sorted(m_offsets.begin(), m_offsets.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

RearStep CRearFollowRule::OnTick(int64_t frontMs, int64_t offsetMs) {
    m_offsets.push_back(offsetMs);
    while (m_offsets.size() > kWindow)
        m_offsets.pop_front();
    if (m_offsets.size() < kEnough)
        return {};
    const int64_t offset = Median();
    const int64_t size = offset < 0 ? -offset : offset;
    // A seek that left the rear player ahead aimed too far (a lead learnt
    // from a report that was off): the lead shrinks by what it overshot,
    // and the seek is made again with it. A busy machine leaves the rear
    // behind, never ahead, so this cannot chase a lag; and as the lead only
    // shrinks, it ends at the latest once the lead is spent.
    bool overshot = false;
    if (m_bSought) {
        m_bSought = false;
        overshot = offset < -kSeekAboveMs && m_seekLeadMs > 0;
        m_seekLeadMs = std::clamp<int64_t>(m_seekLeadMs + offset, 0, kMaxSeekLeadMs);
    }
    RearStep step;
    if (size > kSeekAboveMs && (!m_bSeekSpent || overshot)) {
        // What was measured before the seek says nothing about after it.
        m_offsets.clear();
        m_nudge = 0;
        m_bSought = true;
        m_bSeekSpent = true;
        step.kind = RearStep::Kind::Seek;
        step.seekToMs = frontMs + m_seekLeadMs;
        return step;
    }
    const int direction = offset > 0 ? 1 : -1; // +1: the rear player is behind
    if (m_nudge != 0) {
        if (size >= kSettledMs && direction == m_nudge)
            return {};
        m_nudge = 0;
        // The nudged offsets are history once it plays at the rate again.
        m_offsets.clear();
        step.kind = RearStep::Kind::Rate;
        step.rate = m_rate;
        return step;
    }
    if (size <= kNudgeAboveMs)
        return {};
    m_nudge = direction;
    m_offsets.clear();
    step.kind = RearStep::Kind::Rate;
    step.rate = m_rate * (1.0 + direction * kNudge);
    return step;
}

} // namespace kolvex
