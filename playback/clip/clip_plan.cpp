/*
 * Turns a time range, counted from the start of one recording, into the pieces a clip is cut from.
 * It walks forward from that entry through the rest of its group and keeps each recording's
 * overlap with the range, in that recording's own milliseconds. An error text is set when the
 * entry does not exist, when the range is empty, or when nothing overlaps.
 */
#include "clip_plan.h"

#include "formats/native_path.h"
#include "library/rear_file.h"
#include "library/recording_manager.h"

#include <algorithm>

namespace kolvex {

std::vector<ClipPart> PlanClip(const CRecordingManager& manager, int entry, int64_t fromMs,
                               int64_t toMs, QString& error) {
    std::vector<ClipPart> parts;
    const auto& entries = manager.Entries();
    if (entry < 0 || entry >= static_cast<int>(entries.size())) {
        error = QStringLiteral("no such recording");
        return parts;
    }
    // If no group contains the entry, the walk may run on to the last entry of all.
    int groupEnd = static_cast<int>(entries.size());
    for (const RecordingGroup& g : manager.Groups()) {
        if (entry >= g.firstEntry && entry < g.firstEntry + g.count) {
            groupEnd = g.firstEntry + g.count;
            break;
        }
    }
    if (fromMs < 0 || toMs <= fromMs) {
        error = QStringLiteral("the range is empty or begins before the recording");
        return parts;
    }
    // Offsets along the group as the clip plays it.
    int64_t begin = 0;
    // Example: two recordings of 60000 ms and a range of 50000..70000 give 50000..60000 of the
    // first; begin is then 60000, so the second gives 0..10000, and the loop stops once begin
    // reaches toMs.
    for (int e = entry; e < groupEnd && begin < toMs; ++e) {
        const RecordingEntry& r = entries[static_cast<size_t>(e)];
        const int64_t length = r.meta.durationMs;
        const int64_t from = std::max<int64_t>(fromMs - begin, 0);
        const int64_t to = std::min<int64_t>(toMs - begin, length);
        if (from < to) {
            ClipPart part;
            const QString path = manager.GetPath(e);
            part.frontPath = NativePath(path).toStdString();
            const QString rear = FindRearFile(path);
            // A front recording without a rear file leaves rearPath empty.
            if (!rear.isEmpty())
                part.rearPath = NativePath(rear).toStdString();
            part.meta = r.meta;
            part.fromMs = from;
            part.toMs = to;
            parts.push_back(std::move(part));
        }
        begin += length;
    }
    if (parts.empty())
        error = QStringLiteral("the range lies after the end of the recordings");
    return parts;
}

} // namespace kolvex
