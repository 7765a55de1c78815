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
    // A report this near the target is the seek's own (a seek lands on the
    // picture asked for, give or take the reports' quarter-second steps).
    static constexpr int64_t kNearMs = 1000;
    // After this many reports elsewhere the seek counts as done wherever it
    // landed: libVLC takes well under a second to seek a local file.
    static constexpr int kMaxStaleReports = 8;

    // `media` names what the player plays (its media count): a report of
    // another media is never this seek's business.
    void Expect(int64_t targetMs, int64_t media) {
        m_targetMs = targetMs;
        m_nMedia = media;
        m_nStale = 0;
    }
    void Forget() { m_targetMs.reset(); }
    bool Expecting() const { return m_targetMs.has_value(); }

    // True for a report of the time the player played before the seek.
    bool IsStale(int64_t reportedMs, int64_t media) {
        if (!m_targetMs)
            return false;
        if (media != m_nMedia) {
            m_targetMs.reset();
            return false;
        }
        const int64_t distance = reportedMs - *m_targetMs;
        if ((distance < 0 ? -distance : distance) <= kNearMs || ++m_nStale > kMaxStaleReports) {
            m_targetMs.reset();
            return false;
        }
        return true;
    }

private:
    std::optional<int64_t> m_targetMs;
    int64_t m_nMedia = 0;
    int m_nStale = 0;
};

} // namespace kolvex
