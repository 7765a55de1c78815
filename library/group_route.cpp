// The whole route of the current recording's group on the map, under the
// recording's own path: the drive seen as one.
#include "recording_manager.h"

#include "file_system.h"
#include "formats/native_path.h"
#include "map_statements.h"

#include "tracks/recording_blocks.h"
#include "tracks/track_math.h"

namespace kolvex {

void CRecordingManager::SetGroupRoute(bool on) {
    if (m_bGroupRoute == on)
        return;
    m_bGroupRoute = on;
    PlotGroupRoute();
}

void CRecordingManager::PlotGroupRoute() {
    if (!m_pMap)
        return;
    const RecordingGroup* shown = nullptr;
    if (m_bGroupRoute && m_nCurFile >= 0) {
        for (const RecordingGroup& group : m_groups) {
            if (m_nCurFile >= group.firstEntry && m_nCurFile < group.firstEntry + group.count) {
                shown = &group;
                break;
            }
        }
    }
    const QString key =
        shown ? GetPath(shown->firstEntry) + QLatin1Char('\n') + QString::number(shown->count)
              : QString();
    if (key == m_strGroupRouteShown)
        return;
    if (!m_strGroupRouteShown.isEmpty())
        m_pMap->RunScript(kGroupRouteDelete);
    m_strGroupRouteShown = key;
    if (!shown)
        return;
    // Each member's GPS block as the file holds it; one that cannot be read
    // leaves a gap, not a wrong line.
    for (int k = 0; k < shown->count; ++k) {
        const int entry = shown->firstEntry + k;
        if (entry < 0 || entry >= static_cast<int>(m_entries.size()))
            break;
        const QString path = GetPath(entry);
        const VideoMetaInfo& meta = m_entries[static_cast<size_t>(entry)].meta;
        RecordingBlocks blocks;
        if (!IsRegularFile(path) ||
            !ReadRecordingBlocks(NativePath(path).toStdString(), meta, blocks, kGpsBlock) ||
            !blocks.gpsWhole)
            continue;
        const size_t count = blocks.gps.size() / kGpsSampleSize;
        for (size_t i = 0; i < count; ++i) {
            const GpsSample sample = LoadGpsSample(blocks.gps.data() + i * kGpsSampleSize);
            if (IsPlottable(sample))
                m_pMap->RunScript(GroupRoutePlotStatement(sample));
        }
    }
}

} // namespace kolvex
