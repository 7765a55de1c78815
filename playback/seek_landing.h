// Tells the time reports a player sent before a seek took effect from those
// after it. libVLC seeks on its own thread: for a while after it is told to
// seek, a player still reports the time it played before, and such a report
// read as the new time would, for one, prepare the next recording again
// right after a seek back from a recording's last seconds.
#pragma once

#include <cstdint>
#include <optional>

namespace kolvex {

class CSeekLanding {
public:
    // A report this near the target, in the recording's time at 1x, is
    // the seek's own: a seek lands on the picture asked for, and the first
    // report after it comes within a second or so. Faster rates reach
    // further in that second.
    static constexpr int64_t kNearMs = 1000;
    // After this many reports elsewhere the seek counts as done wherever it
    // landed: libVLC takes well under a second to seek a local file.
    static constexpr int kMaxStaleReports = 8;

    // `media` names what the player plays (its media count): a report of
    // another media is never this seek's business. `rate` is the player's.
    void Expect(int64_t targetMs, int64_t media, double rate) {
        m_targetMs = targetMs;
        m_nMedia = media;
        m_nNearMs =
            rate > 1.0 ? static_cast<int64_t>(static_cast<double>(kNearMs) * rate) : kNearMs;
        m_nStale = 0;
    }

    // True for a report of the time the player played before the seek.
    bool IsStale(int64_t reportedMs, int64_t media) {
        if (!m_targetMs)
            return false;
        if (media != m_nMedia) {
            m_targetMs.reset();
            return false;
        }
        const int64_t distance = reportedMs - *m_targetMs;
        if ((distance < 0 ? -distance : distance) <= m_nNearMs || ++m_nStale > kMaxStaleReports) {
            m_targetMs.reset();
            return false;
        }
        return true;
    }

private:
    std::optional<int64_t> m_targetMs;
    int64_t m_nMedia = 0;
    int64_t m_nNearMs = kNearMs;
    int m_nStale = 0;
};

} // namespace kolvex
