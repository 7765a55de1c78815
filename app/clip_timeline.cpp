/*
 * Lays a group of recordings end to end as one drive-time line and converts between list indexes,
 * drive times and the camera's clock, and proposes the range an export starts from. The
 * constructor builds one start offset per recording, and every lookup reads those offsets: IndexAt
 * finds a recording by binary search, ClockMsAt and DriveMsAtClock map through each recording's
 * start time, and HasRearBetween checks every recording that two drive times span. OfGroup copies
 * a group out of the recording manager, so the timeline holds no link back to it.
 */
#include "clip_timeline.h"

#include "library/recording_manager.h"

#include <algorithm>

namespace kolvex {

CClipTimeline::CClipTimeline(std::vector<ClipTimelineEntry> entries, int firstEntry,
                             QString firstPath)
    : m_entries(std::move(entries)), m_nFirstEntry(firstEntry), m_firstPath(std::move(firstPath)) {
    // An empty group has no clock; otherwise any recording with a start time of 0 clears the flag.
    m_bHasClock = !m_entries.empty();
    for (const ClipTimelineEntry& entry : m_entries) {
        m_offsets.push_back(m_nLengthMs);
        // A negative duration counts as 0. Example: durations 60000 and 45000 give offsets 0 and
        // 60000 and a length of 105000.
        m_nLengthMs += std::max<int64_t>(0, entry.durationMs);
        m_bHasClock = m_bHasClock && entry.startTime != 0;
    }
}

CClipTimeline CClipTimeline::OfGroup(const CRecordingManager& manager, int entry) {
    const auto& entries = manager.Entries();
    if (entry < 0 || entry >= static_cast<int>(entries.size()))
        return {};
    int first = entry, end = entry + 1;
    for (const RecordingGroup& group : manager.Groups()) {
        // A recording that lies in no group ends up as a group of its own.
        if (entry >= group.firstEntry && entry < group.firstEntry + group.count) {
            first = group.firstEntry;
            // The end is held to the list's size, so a group whose count runs past the list is cut
            // short.
            end = std::min(group.firstEntry + group.count, static_cast<int>(entries.size()));
            break;
        }
    }
    std::vector<ClipTimelineEntry> group;
    for (int e = first; e < end; ++e) {
        const RecordingEntry& r = entries[static_cast<size_t>(e)];
        group.push_back({r.name, r.meta.durationMs, r.meta.startTime, r.rear.exists});
    }
    return CClipTimeline(std::move(group), first, manager.GetPath(first));
}

int64_t CClipTimeline::OffsetOf(int entry) const {
    if (!Holds(entry))
        return 0;
    return m_offsets[static_cast<size_t>(entry - m_nFirstEntry)];
}

int64_t CClipTimeline::DriveMs(int entry, int64_t ms) const {
    if (!Holds(entry))
        return 0;
    // The list index becomes an index in the group by subtracting the first entry.
    const ClipTimelineEntry& e = Entry(entry - m_nFirstEntry);
    // The time inside the recording is held to its length. Example: the second recording at offset
    // 60000, 45000 ms long, with ms 50000, gives 105000.
    return OffsetOf(entry) + std::clamp<int64_t>(ms, 0, std::max<int64_t>(0, e.durationMs));
}

int CClipTimeline::IndexAt(int64_t driveMs) const {
    if (m_entries.empty())
        return -1;
    // The last recording that begins at or before the time.
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), driveMs);
    // upper_bound finds the first offset past driveMs, and the one before it is the recording.
    // Example: offsets 0 and 60000 give 1 for 60000 and for 105000, and 0 for a negative time.
    // Among recordings of zero length sharing an offset, the last one is picked.
    return std::max(0, static_cast<int>(after - m_offsets.begin()) - 1);
}

int64_t CClipTimeline::ClockMsAt(int64_t driveMs) const {
    const int index = IndexAt(driveMs);
    if (index < 0)
        return 0;
    // Start time in seconds times 1000, plus how far into that recording driveMs lies. This is not
    // held to the recording's length.
    return Entry(index).startTime * 1000 + driveMs - m_offsets[static_cast<size_t>(index)];
}

std::optional<int64_t> CClipTimeline::DriveMsAtClock(int64_t clockMs) const {
    if (!m_bHasClock)
        return std::nullopt;
    for (int i = 0; i < Count(); ++i) {
        const int64_t start = Entry(i).startTime * 1000;
        const int64_t end = start + Entry(i).durationMs;
        // Example: recording 0 starts at 1000 s and lasts 60000 ms, and recording 1 starts at 1100
        // s. A clock of 1080000 falls before recording 1 and gives its offset, 60000.
        if (clockMs < start) // in the gap before this recording (or before the group)
            return i == 0 ? std::nullopt
                          : std::optional<int64_t>(m_offsets[static_cast<size_t>(i)]);
        // The end is inclusive, so the last millisecond of a recording maps inside it. A clock
        // past the last recording ends the loop with nothing.
        if (clockMs <= end)
            return m_offsets[static_cast<size_t>(i)] + clockMs - start;
    }
    return std::nullopt;
}

bool CClipTimeline::HasRearBetween(int64_t fromMs, int64_t toMs) const {
    if (m_entries.empty())
        return false;
    // toMs is taken as exclusive, so a range ending exactly where a recording starts leaves that
    // recording out. The max keeps last at or after first when toMs is not after fromMs.
    const int first = IndexAt(fromMs), last = IndexAt(std::max(fromMs, toMs - 1));
    for (int i = first; i <= last; ++i)
        if (Entry(i).hasRear)
            return true;
    return false;
}

std::pair<int64_t, int64_t> DefaultClipRange(int64_t lengthMs, int64_t positionMs,
                                             std::optional<int64_t> markIn,
                                             std::optional<int64_t> markOut) {
    // A position just past a single mark is taken as no end at all.
    constexpr int64_t kShortestMs = 1'000;
    lengthMs = std::max<int64_t>(0, lengthMs);
    const auto hold = [lengthMs](int64_t ms) { return std::clamp<int64_t>(ms, 0, lengthMs); };
    positionMs = hold(positionMs);
    // Without marks: position 100000 gives 70000..130000.
    int64_t from = positionMs - kClipMarginMs, to = positionMs + kClipMarginMs;
    if (markIn && markOut && *markIn < *markOut) {
        from = *markIn;
        to = *markOut;
    } else if (markIn) {
        from = *markIn;
        // Example: markIn 90000 and position 100000 give 90000..100000. With markIn 99500, the
        // position is under 1000 ms past it, so the range is 99500..129500.
        to = positionMs >= *markIn + kShortestMs ? positionMs : *markIn + kClipMarginMs;
    } else if (markOut) {
        to = *markOut;
        from = positionMs + kShortestMs <= *markOut ? positionMs : *markOut - kClipMarginMs;
    }
    from = hold(from);
    to = hold(to);
    // Example: length 600000 with markIn 600000 clamps to 600000..600000, then becomes
    // 570000..600000. markOut 0 gives 0..0 and then 0..30000.
    if (to <= from) {
        // A mark at an end of the group: the margin on its inner side.
        if (from >= lengthMs)
            from = hold(to - kClipMarginMs);
        else
            to = hold(from + kClipMarginMs);
    }
    return {from, to};
}

} // namespace kolvex
