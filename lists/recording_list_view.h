// The report view both lists are: a table of whole rows with grid lines,
// no sorting, the lock icon in the first column, and a double-click that
// reports which row was hit.
#pragma once

#include "recording_list_model.h"

#include "library/list_views.h"

#include <QTableView>

#include <functional>

#include <vector>

namespace kolvex {

class CRecordingListView : public QTableView {
    Q_OBJECT

public:
    // `model` belongs to the view.
    CRecordingListView(CRecordingListModel* model, QWidget* parent);

    // The report look: whole rows, grid lines, rows in the order added.
    void SetReportStyle();
    // The lock icons of the first column. Returns true.
    bool AttachLockImages();
    // The column headers in the current language.
    void RelabelColumns() { m_pModel->RelabelColumns(); }

    CRecordingListModel* ListModel() const { return m_pModel; }
    // The tip of a row, asked for when the mouse rests on it; none while
    // unset or when it gives an empty text.
    std::function<QString(int row)> m_rowTip;
    int ItemCount() const { return m_pModel->rowCount(); }

signals:
    // A double-click of the left button on row `row`, -1 off the rows. The
    // receiver runs before the view settles its selection.
    void rowOpened(int row);

protected:
    // Inserts the columns, each `width` pixels wide.
    void InsertColumns(const std::vector<unsigned>& headerIds, int width);

    void RemoveAll() { m_pModel->RemoveAllRows(); }
    // Marks the row (-1: every row) as the current one or not; the view's
    // own current row and selection follow, so that the list never shows a
    // second row as chosen.
    void Highlight(int item, bool highlighted);
    // Scrolls vertically until the row is wholly visible.
    void ScrollRowIntoView(int item);

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void TakeHighlightColours();
    // The view's current row and selection on the highlighted row, or on
    // none when no row is highlighted.
    void SelectHighlightedRow();

    CRecordingListModel* m_pModel;
};

// A list the library fills through `View` (one of the interfaces of
// library/list_views.h), keeping its rows as values of `Row` shown in a
// table of columns that outlives the list.
template <class View, class Row> class CRecordingListOf : public CRecordingListView, public View {
public:
    // Inserts the table's columns, each the share of the control's width
    // the list was made with. Returns true.
    bool InitColumns() {
        InsertColumns(Rows().HeaderIds(), width() * m_nColumnTenths / 10);
        return true;
    }

    void DeleteAllItems() override { RemoveAll(); }
    void SetDropHighlight(int item, bool highlighted) override { Highlight(item, highlighted); }
    void EnsureVisible(int item) override { ScrollRowIntoView(item); }

protected:
    // Each column is `columnTenths` tenths of the control's width.
    CRecordingListOf(bool checkBoxes, std::span<const ListColumn<Row>> columns, int columnTenths,
                     QWidget* parent)
        : CRecordingListView(new CRowListModel<Row>(checkBoxes, columns), parent),
          m_nColumnTenths(columnTenths) {}

    bool AddRow(Row row) { return Rows().Append(std::move(row)); }

private:
    CRowListModel<Row>& Rows() const { return static_cast<CRowListModel<Row>&>(*ListModel()); }

    int m_nColumnTenths;
};

} // namespace kolvex
