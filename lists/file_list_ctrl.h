// CKolvexFileListCtrl: the list of recordings, one row per file, in the
// order the library adds them; six columns, each three tenths of its width.
// A double-click reports the row (-1 off the rows) through rowOpened.
#pragma once

#include "recording_list_view.h"

namespace kolvex {

struct FileListRow; // the values of one row

class CKolvexFileListCtrl : public CRecordingListOf<IFileListView, FileListRow> {
public:
    explicit CKolvexFileListCtrl(QWidget* parent = nullptr);

    // IFileListView.
    bool AddFile(int group, int indexInGroup, const QString& folder, const QString& name,
                 uint32_t durationMs, int64_t fileLength, int flags, int64_t startTime) override;
};

} // namespace kolvex
