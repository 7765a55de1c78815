// Keeps the rear player showing the moment the front one shows. It hears
// both players' time reports; at each front tick it estimates where the
// rear player is at that instant (its last report carried on at its rate),
// hands the offset to CRearFollowRule and applies what that answers to the
// rear player: a seek, or a slightly different rate for a while.
#pragma once

#include "playback/rear_follow_rule.h"

#include <QElapsedTimer>

#include <cstdint>
#include <optional>

class CVlcPlayer;

namespace kolvex {

class CRearFollower {
public:
    explicit CRearFollower(CVlcPlayer& rear) : m_rear(rear) {}

    // Both players were opened, sought, resumed or given a new rate: the
    // rear player plays at `rate` and what was measured goes.
    void Restart(double rate);
    // A report of the rear player's current media.
    void OnRearTime(int64_t timeMs);
    // A report of the front player's current media; `follow`: both play
    // and the rear recording lasts that far, so the rear player is to be
    // corrected.
    void OnFrontTime(int64_t timeMs, bool follow);
    // Front minus rear at the front player's `frontMs`, the rear player's
    // last report carried on at its rate; none without a recent report.
    std::optional<int64_t> OffsetAt(int64_t frontMs) const;
    // The rear player's last reported time since the last restart; -1:
    // none yet.
    int64_t LastRearMs() const { return m_nRearMs; }

    // The last offset measured (front minus rear, ms) and how many were
    // measured so far, for diagnostics.
    int64_t LastOffsetMs() const { return m_nLastOffsetMs; }
    int64_t Measured() const { return m_nMeasured; }
    int Seeks() const { return m_nSeeks; }
    int Nudges() const { return m_nNudges; }

private:
    // A rear report older than this says too little about now.
    static constexpr int64_t kFreshMs = 700;

    CVlcPlayer& m_rear;
    CRearFollowRule m_rule;
    int64_t m_nRearMs = -1;
    QElapsedTimer m_rearSeen;
    double m_rearRate = 1.0;
    int64_t m_nLastOffsetMs = 0;
    int64_t m_nMeasured = 0;
    int m_nSeeks = 0;
    int m_nNudges = 0;
};

} // namespace kolvex
