/*
 * Fills the file list. Each added file becomes one FileListRow, which the shared row model stores
 * raw. When a cell is drawn, the matching entry of kFileColumns turns that row into text. AddFile
 * only packs its arguments into a row. The constructor hands the column table and a per-column
 * width share to the base, which applies it when InitColumns runs.
 */
#include "file_list_ctrl.h"

#include "list_cell_format.h"

#include "settings/string_ids.h"

namespace kolvex {

struct FileListRow {
    int group;
    int indexInGroup;
    QString folder;
    QString name;
    uint32_t durationMs;
    int64_t fileLength;
    int flags;
    int64_t startTime;
};

namespace {

const ListColumn<FileListRow> kFileColumns[] = {
    {StringId::ColumnId, [](const FileListRow& r) { return FileIdText(r.group, r.indexInGroup); }},
    {StringId::ColumnFileName, [](const FileListRow& r) { return r.name; }},
    {StringId::ColumnStartTime,
     [](const FileListRow& r) { return FormatLocalTime(r.startTime, "%H:%M:%S"); }},
    {StringId::ColumnEndTime,
     [](const FileListRow& r) {
         // The end time is the start plus the whole seconds of the duration, and the unsigned
         // division truncates: 125999 ms adds 125 seconds, not 126.
         return FormatLocalTime(r.startTime + r.durationMs / 1000u, "%H:%M:%S");
     }},
    {StringId::ColumnFileSize, [](const FileListRow& r) { return FormatMegabytes(r.fileLength); }},
    {StringId::ColumnFolder, [](const FileListRow& r) { return r.folder; }},
};

} // namespace

CKolvexFileListCtrl::CKolvexFileListCtrl(QWidget* parent)
    : CRecordingListOf(false, kFileColumns, 3, parent) {
    setObjectName(QStringLiteral("FileList"));
}

bool CKolvexFileListCtrl::AddFile(int group, int indexInGroup, const QString& folder,
                                  const QString& name, uint32_t durationMs, int64_t fileLength,
                                  int flags, int64_t startTime) {
    // Only the low eight bits of flags are kept, so 0x1234 is stored as 0x34; RowFlags reads them
    // back for the first column's lock icon.
    return AddRow(
        {group, indexInGroup, folder, name, durationMs, fileLength, flags & 0xff, startTime});
}

} // namespace kolvex
