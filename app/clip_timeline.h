// A group of recordings as a clip plays them: one after another, without
// the gaps between them. Times along it ("drive time") run from 0 at the
// start of the group's first recording; the clip's marks and range are
// drive times, so that a range may cross recordings.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kolvex {

class CRecordingManager;

struct ClipTimelineEntry {
    QString name; // the recording's file name
    int64_t durationMs = 0;
    int64_t startTime = 0; // the camera's clock (seconds since 1970 as local time), 0 unknown
    bool hasRear = false;  // a rear camera file was found beside it
};

class CClipTimeline {
public:
    CClipTimeline() = default;
    // `firstEntry`: the list index of the group's first recording.
    // `firstPath`: its path, which tells a group of a later load apart.
    CClipTimeline(std::vector<ClipTimelineEntry> entries, int firstEntry,
                  QString firstPath = QString());
    // The group that recording `entry` of the library belongs to; empty
    // when there is no such recording.
    static CClipTimeline OfGroup(const CRecordingManager& manager, int entry);

    bool Empty() const { return m_entries.empty(); }
    int FirstEntry() const { return m_nFirstEntry; }
    const QString& FirstPath() const { return m_firstPath; }
    // The same group of the same load.
    bool SameGroup(const CClipTimeline& other) const {
        return m_nFirstEntry == other.m_nFirstEntry && m_firstPath == other.m_firstPath;
    }
    int Count() const { return static_cast<int>(m_entries.size()); }
    const ClipTimelineEntry& Entry(int indexInGroup) const {
        return m_entries[static_cast<size_t>(indexInGroup)];
    }
    int64_t LengthMs() const { return m_nLengthMs; }
    // Whether `entry` (a list index) belongs to this group.
    bool Holds(int entry) const {
        return entry >= m_nFirstEntry && entry < m_nFirstEntry + Count();
    }

    // Drive time of `ms` into recording `entry` (a list index).
    int64_t DriveMs(int entry, int64_t ms) const;
    // Where along the group recording `entry` (a list index) begins.
    int64_t OffsetOf(int entry) const;
    // The recording (index in the group) playing at `driveMs`; the end of
    // the group counts to the last one.
    int IndexAt(int64_t driveMs) const;

    // Whether every recording knows its start on the camera's clock.
    bool HasClock() const { return m_bHasClock; }
    // The camera's clock at `driveMs`, ms since 1970 as local time.
    int64_t ClockMsAt(int64_t driveMs) const;
    // The drive time the camera's clock `clockMs` falls on; a time between
    // two recordings counts as the start of the later one. Nothing outside
    // the group or without a clock.
    std::optional<int64_t> DriveMsAtClock(int64_t clockMs) const;

    // Whether any recording between the two drive times has a rear file.
    bool HasRearBetween(int64_t fromMs, int64_t toMs) const;

private:
    std::vector<ClipTimelineEntry> m_entries;
    std::vector<int64_t> m_offsets; // drive time where each recording begins
    int m_nFirstEntry = -1;
    QString m_firstPath;
    int64_t m_nLengthMs = 0;
    bool m_bHasClock = false;
};

// The range an export proposes: from the start mark to the end mark when
// both are set; with one mark, from it to the position (or 30 s on when the
// position is on its wrong side); without marks, 30 s either side of the
// position. Within the group, never empty for a group of any length.
constexpr int64_t kClipMarginMs = 30'000;
std::pair<int64_t, int64_t> DefaultClipRange(int64_t lengthMs, int64_t positionMs,
                                             std::optional<int64_t> markIn,
                                             std::optional<int64_t> markOut);

} // namespace kolvex
