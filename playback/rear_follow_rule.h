// What the rear player is told so that it shows the moment the front one
// shows. At each front tick it is handed the offset between the two players'
// times (front minus rear, in the recording's milliseconds) and answers: keep
// going, seek the rear player (a large offset: a change of recording or a
// seek that left it behind), or play it a little faster or slower until
// the offset is gone (a small one: a seek is a visible jump, a slightly
// different rate is not).
//
// libVLC reports a player's time only a few times a second and in steps,
// so a single offset says little: the rule goes by the median of the last
// few, and keeps still until it has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace kolvex {

struct RearStep {
    enum class Kind { Keep, Seek, Rate };
    Kind kind = Kind::Keep;
    int64_t seekToMs = 0; // Seek: the rear player's new time
    double rate = 1.0;    // Rate: the rear player's rate from now on
};

class CRearFollowRule {
public:
    // Offsets larger than this are sought away.
    static constexpr int64_t kSeekAboveMs = 250;
    // A nudge starts above this and ends below kSettledMs (or once the rear
    // player overtook the front one).
    static constexpr int64_t kNudgeAboveMs = 30;
    static constexpr int64_t kSettledMs = 10;
    // How much faster or slower a nudged rear player plays.
    static constexpr double kNudge = 0.08;
    // The offsets the median is taken over, and how many are needed.
    static constexpr size_t kWindow = 5;
    static constexpr size_t kEnough = 3;
    static constexpr int64_t kMaxSeekLeadMs = 1000;

    // Everything measured so far goes: both players were just opened,
    // sought, resumed or given a new rate (`rate`, the front player's), and
    // the rule may seek once more.
    // The caller puts the rear player back to `rate`. The seek lead stays.
    void Restart(double rate);
    RearStep OnTick(int64_t frontMs, int64_t offsetMs);

    double Rate() const { return m_rate; }
    // How far ahead of the front player's time a seek sends the rear one:
    // a seek takes a while before the rear player shows pictures again, and
    // the front one plays on meanwhile. Learnt from what each seek left.
    int64_t SeekLeadMs() const { return m_seekLeadMs; }
    bool Nudging() const { return m_nudge != 0; }

private:
    int64_t Median() const;

    std::deque<int64_t> m_offsets;
    double m_rate = 1.0;
    int m_nudge = 0; // +1 faster, -1 slower, 0 none
    int64_t m_seekLeadMs = 0;
    bool m_bSought = false; // the next median is what the last seek left
    // One seek per start: a player that lags because the machine is busy
    // would only lag more for every seek; what one seek left is nudged away.
    bool m_bSeekSpent = false;
};

} // namespace kolvex
