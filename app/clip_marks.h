// The clip's start and end marks (keys I and O) on the drive time of one
// group: both belong to the same group, a mark set in another group
// replaces them, and the marks go when another group or source opens.
#pragma once

#include "clip_timeline.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace kolvex {

class CClipMarks {
public:
    // At `ms` into recording `entry` (a list index) of the group
    // `timeline`. A start at or after the end (or an end at or before the
    // start) drops the other mark: the two always make a range.
    void SetIn(const CClipTimeline& timeline, int entry, int64_t ms);
    void SetOut(const CClipTimeline& timeline, int entry, int64_t ms);
    void Clear();
    // Keeps the marks only while `timeline` is their group.
    void KeepFor(const CClipTimeline& timeline);

    bool Any() const { return m_in.has_value() || m_out.has_value(); }
    std::optional<int64_t> In() const { return m_in; }
    std::optional<int64_t> Out() const { return m_out; }
    // Whether the marks belong to `timeline`'s group.
    bool For(const CClipTimeline& timeline) const { return Any() && m_group.SameGroup(timeline); }

    // The marks as positions 0..1000 of recording `entry` (a list index in
    // `timeline`), as the position slider takes them: a mark in an earlier
    // recording is -1, one in a later recording 1001, a missing one `none`.
    std::pair<int, int> SliderPositions(const CClipTimeline& timeline, int entry, int none) const;

private:
    void Adopt(const CClipTimeline& timeline);

    std::optional<int64_t> m_in, m_out;
    CClipTimeline m_group; // the group the marks belong to
};

} // namespace kolvex
