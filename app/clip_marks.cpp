/*
 * Keeps the clip's in and out marks on one group's drive time, so they always form a valid range.
 * Every setter checks that the entry belongs to the given timeline, drops marks from another group
 * through Adopt, and then drops whichever mark would cross the new one. SliderPositions maps both
 * marks onto a single recording's 0..1000 slider scale.
 */
#include "clip_marks.h"

#include <algorithm>

namespace kolvex {

void CClipMarks::Adopt(const CClipTimeline& timeline) {
    if (!m_group.SameGroup(timeline)) {
        m_in.reset();
        m_out.reset();
    }
    m_group = timeline;
}

void CClipMarks::SetIn(const CClipTimeline& timeline, int entry, int64_t ms) {
    // An entry outside the group is ignored, and the marks stay as they were.
    if (!timeline.Holds(entry))
        return;
    Adopt(timeline);
    m_in = timeline.DriveMs(entry, ms);
    // Example: with the out mark at 3000, setting the in mark at 5000 drops the out mark.
    if (m_out && *m_out <= *m_in)
        m_out.reset();
}

void CClipMarks::SetOut(const CClipTimeline& timeline, int entry, int64_t ms) {
    if (!timeline.Holds(entry))
        return;
    Adopt(timeline);
    m_out = timeline.DriveMs(entry, ms);
    if (m_in && *m_in >= *m_out)
        m_in.reset();
}

void CClipMarks::Clear() {
    m_in.reset();
    m_out.reset();
    m_group = CClipTimeline();
}

void CClipMarks::KeepFor(const CClipTimeline& timeline) {
    if (Any() && !m_group.SameGroup(timeline))
        Clear();
}

std::pair<int, int> CClipMarks::SliderPositions(const CClipTimeline& timeline, int entry,
                                                int none) const {
    if (!For(timeline) || !timeline.Holds(entry))
        return {none, none};
    const int64_t begin = timeline.OffsetOf(entry);
    // Entry takes a group-relative index, whereas OffsetOf takes the list index.
    const int64_t length = timeline.Entry(entry - timeline.FirstEntry()).durationMs;
    const auto position = [&](const std::optional<int64_t>& mark) {
        if (!mark)
            return none;
        if (*mark < begin)
            return -1;
        // A zero length reports 1001 rather than dividing by zero.
        if (*mark > begin + length || length <= 0)
            return 1001;
        // Example: begin 60000, length 120000 and a mark at 90000 give 30000 * 1000 / 120000 =
        // 250.
        return static_cast<int>((*mark - begin) * 1000 / length);
    };
    return {position(m_in), position(m_out)};
}

} // namespace kolvex
