/*
 * Fills the group list. Each added group becomes one GroupListRow, which the shared row model
 * keeps raw. When a cell is drawn, kGroupColumns turns the row into five texts, with the start
 * time shown as both date and time. AddGroup only packs its arguments, and IsChecked reads the
 * model's check mark.
 */
#include "group_list_ctrl.h"

#include "list_cell_format.h"

#include "settings/string_ids.h"

namespace kolvex {

struct GroupListRow {
    int group;
    QString resolution;
    int64_t durationMs;
    int64_t bytes;
    int flags;
    int64_t startTime;
};

namespace {

// Array order is both the header order and the index CellText uses; column 0 is also where the
// model draws the lock icon.
const ListColumn<GroupListRow> kGroupColumns[] = {
    {StringId::ColumnGroup, [](const GroupListRow& r) { return GroupIdText(r.group); }},
    {StringId::ColumnResolution, [](const GroupListRow& r) { return r.resolution; }},
    {StringId::ColumnStartTime,
     [](const GroupListRow& r) { return FormatLocalTime(r.startTime, "%Y-%m-%d %H:%M:%S"); }},
    {StringId::ColumnLength,
     [](const GroupListRow& r) { return FormatWholeSeconds(r.durationMs); }},
    {StringId::ColumnFileSize, [](const GroupListRow& r) { return FormatMegabytes(r.bytes); }},
};

} // namespace

CKolvexGroupListCtrl::CKolvexGroupListCtrl(QWidget* parent)
    // Check boxes: the user ticks groups for the file operations. Five
    // columns share the width.
    : CRecordingListOf(true, kGroupColumns, 2, parent) {
    setObjectName(QStringLiteral("GroupList"));
}

bool CKolvexGroupListCtrl::AddGroup(int group, const QString& resolutionName,
                                    int64_t totalDurationMs, int64_t totalBytes, int flags,
                                    int64_t startTime) {
    // Flags are cut to their low eight bits as in the file list; the duration stays in
    // milliseconds until FormatWholeSeconds turns it into text when drawn.
    return AddRow({group, resolutionName, totalDurationMs, totalBytes, flags & 0xff, startTime});
}

} // namespace kolvex
