// Construction, reset and the paths of the recordings.
#include "recording_manager.h"

#include "rear_file.h"

namespace kolvex {

CRecordingManager::CRecordingManager() = default;

int CRecordingManager::Init(IGroupListView* groupList, IFileListView* fileList,
                            const InstrumentViews& instruments, IMainWindowLink* mainWnd) {
    m_nCurFile = -1;
    m_nCurGroup = 0;
    m_gpsData.clear();
    m_nGpsDataSize = 0;
    m_gsensorData.clear();
    m_nGSensorDataSize = 0;
    m_entries.clear();
    m_groups.clear();
    m_rows.clear();
    m_pGroupList = groupList;
    m_pFileList = fileList;
    m_pGSensor = instruments.graph;
    m_pMap = instruments.map;
    m_pCompass = instruments.compass;
    m_pSpeed = instruments.speed;
    m_pStatusBoard = instruments.statusBoard;
    m_pMainWnd = mainWnd;
    return 1;
}

int CRecordingManager::Reset() {
    m_entries.clear();
    m_groups.clear();
    m_rows.clear();
    m_nCurFile = -1;
    PlotGroupRoute(); // no recording, no group: the route goes
    m_unreadableFolders.clear();
    if (m_pGroupList)
        m_pGroupList->DeleteAllItems();
    if (m_pFileList)
        m_pFileList->DeleteAllItems();
    if (m_pGSensor)
        m_pGSensor->ClearSamples();
    return 1;
}

QString CRecordingManager::GetRearPath(int entry) const {
    if (entry < 0 || entry >= static_cast<int>(m_entries.size()) ||
        !m_entries[static_cast<size_t>(entry)].rear.exists)
        return QString();
    return FindRearFile(GetPath(entry));
}

QString CRecordingManager::GetPath(int entry) const {
    if (entry < 0 || entry >= static_cast<int>(m_entries.size()))
        return QString();
    const RecordingEntry& e = m_entries[static_cast<size_t>(entry)];
    // A file opened by its bare name lies in the working folder; joining
    // the empty folder with '/' would move it to the file-system root.
    if (e.root.isEmpty() && e.subdir.isEmpty())
        return e.name;
    // Doubled separators that the joining makes are harmless and kept, so
    // that the path matches the folder column of the file list.
    return e.root + u'/' + e.subdir + u'/' + e.name;
}

} // namespace kolvex
