// Driving events and trip figures of the opened recordings, for the window
// (marks, tooltip, panel) and the command line (events, summary).
#include "recording_manager.h"

#include "formats/native_path.h"
#include "tracks/sample_decoding.h"

namespace kolvex {

bool CRecordingManager::AnalyseEntry(int entry, const EventThresholds& thresholds,
                                     RecordingAnalysis& out) const {
    // Cleared first, so every false return leaves an empty analysis.
    out = {};
    if (entry < 0 || entry >= static_cast<int>(m_entries.size()))
        return false;
    const VideoMetaInfo& meta = m_entries[static_cast<size_t>(entry)].meta;
    std::vector<GpsSample> gps;
    std::vector<GSensorSample> gsensor;
    // The samples come fresh from the file, not from the buffers LoadRecordingData filled, so any
    // listed entry can be analysed.
    if (!ReadRecordingSamples(NativePath(GetPath(entry)).toStdString(), meta, gps, gsensor))
        return false;
    out = AnalyseRecording(gps, gsensor, meta, thresholds);
    return true;
}

bool CRecordingManager::AnalyseCurrent(const EventThresholds& thresholds,
                                       RecordingAnalysis& out) const {
    out = {};
    if (m_nCurFile < 0 || m_nCurFile >= static_cast<int>(m_entries.size()))
        return false;
    const VideoMetaInfo& meta = m_entries[static_cast<size_t>(m_nCurFile)].meta;
    // When LoadRecordingData could not read the file, it had already released the buffers, so this
    // analyses zero-size blocks and still returns true.
    out = AnalyseRecording(LoadGpsBlock(m_gpsData.data(), m_nGpsDataSize),
                           LoadGSensorBlock(m_gsensorData.data(), m_nGSensorDataSize), meta,
                           thresholds);
    return true;
}

bool CRecordingManager::AnalyseGroup(int group, const EventThresholds& thresholds,
                                     TripFigures& out) const {
    out = {};
    if (group < 0 || group >= static_cast<int>(m_groups.size()))
        return false;
    const RecordingGroup& g = m_groups[static_cast<size_t>(group)];
    bool allRead = true;
    // A group's members are the consecutive entries from firstEntry; a group with count 0 gives
    // empty figures and true.
    for (int e = g.firstEntry; e < g.firstEntry + g.count; ++e) {
        RecordingAnalysis analysis;
        // A member that fails adds nothing, and the loop goes on: with three members and the
        // second unreadable, the figures hold the first and third, and the result is false.
        if (AnalyseEntry(e, thresholds, analysis))
            AddTripFigures(out, analysis.figures);
        else
            allRead = false;
    }
    return allRead;
}

} // namespace kolvex
