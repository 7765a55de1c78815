// CKolvexGroupListCtrl: the list of groups of consecutive recordings, one
// row per group, each with a check box the user ticks for the file
// operations. A double-click reports the row (-1 off the rows) through
// rowOpened.
#pragma once

#include "recording_list_view.h"

namespace kolvex {

struct GroupListRow; // the values of one row

class CKolvexGroupListCtrl : public CRecordingListOf<IGroupListView, GroupListRow> {
public:
    explicit CKolvexGroupListCtrl(QWidget* parent = nullptr);

    // IGroupListView.
    bool AddGroup(int group, const QString& resolutionName, int64_t totalDurationMs,
                  int64_t totalBytes, int flags, int64_t startTime) override;
    bool IsChecked(int item) const override { return ListModel()->IsChecked(item); }
};

} // namespace kolvex
