#pragma once
// The item model behind TmStrGrid: the non-header cells of a CellStore as items,
// the header rows and columns as header data. Grid (column, row) = (view column
// + fixed columns, view row + fixed rows). Texts are decoded only when a cell is
// shown, so scrolling a million-row grid costs nothing per row, and a long cell
// only as far as it can be seen (both roles; the editor reads the store).
//
// Every change of the table goes through the model, which tells its views: cell
// writes, row and column insertion, removal and moves, a change of the header
// counts. A change that reaches under the header rows (columns) resets the views,
// since header cells are header data, not items.

#include "grid/cellstore.h"

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QRect>
#include <functional>

namespace kelvari {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(CellStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edited text, encoded to CP932; false when CP932 cannot hold it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The header counts the model shows.
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    // Shows other header counts (a reset).
    void setFixedCounts(int fixedRows, int fixedCols);
    // Shows another table (a reset).
    void setStore(CellStore &store);

    // Grid coordinates of an item, and the item of a grid cell (invalid for a
    // header cell or a cell outside the counts).
    int gridCol(const QModelIndex &index) const { return index.column() + m_fixedCols; }
    int gridRow(const QModelIndex &index) const { return index.row() + m_fixedRows; }
    QModelIndex indexOf(int col, int row) const;

    // --- cells; any cell can be written, also one outside the counts ---
    void setCell(int col, int row, QByteArrayView text);
    // Runs `write` on the table and shows the cells of the rectangle it returns
    // (grid coordinates) anew once.
    void writeCells(const std::function<QRect(CellStore &)> &write);
    // The outcome of an edited text for its cell.
    enum class EditResult { Written, Unchanged, Unmappable };
    // Writes `text` encoded to CP932 into the item's cell, unless the cell holds
    // those bytes already; `unmappable` gets the characters CP932 cannot hold.
    EditResult writeEditText(const QModelIndex &index, const QString &text,
                             QString *unmappable = nullptr);
    // The table's cells in the rectangle were written directly; shows them anew.
    void cellsWritten(int left, int top, int right, int bottom);
    // The same for cells a command wrote: also announced (cellsAnnounced), so
    // that the window hears of the change from the table's owner.
    void announceCellsWritten(int left, int top, int right, int bottom);

    // --- rows and columns, in grid indexes ---
    void setRowCount(int count);
    void setColCount(int count);
    void insertGridRows(int index, int count);
    void removeGridRows(int index, int count);
    void insertGridCols(int index, int count);
    void removeGridCols(int index, int count);
    void moveGridRow(int from, int to);
    void moveGridCol(int from, int to);

    // Direct changes of the table: the outermost begin starts a reset, its end
    // lowers the header counts below the table's counts and ends the reset.
    // Inside, the model's own changes are not announced one by one. Nests.
    // Views hear of the outermost one (bulkChangeStarting and so on).
    //   {
    //       const auto bulk = model.bulkChange();
    //       table.setRowCount(n); ...
    //   } // the views show the new cells from here
    void beginBulkChange();
    void endBulkChange();
    bool inBulkChange() const { return m_bulkDepth > 0; }
    int bulkDepth() const { return m_bulkDepth; }
    class [[nodiscard]] BulkChange {
    public:
        explicit BulkChange(GridModel &model) : m_model(model) { m_model.beginBulkChange(); }
        // Also when an exception leaves the scope: the model takes changes again.
        ~BulkChange() { m_model.endBulkChange(); }
        BulkChange(const BulkChange &) = delete;
        BulkChange &operator=(const BulkChange &) = delete;

    private:
        GridModel &m_model;
    };
    [[nodiscard]] BulkChange bulkChange() { return BulkChange(*this); }

signals:
    // Before the outermost bulk change starts (a view puts what is being typed
    // into its cell), when it is about to end (the table complete, the reset
    // still open) and once its reset has ended.
    void bulkChangeStarting();
    void bulkChangeEnding();
    void bulkChangeEnded();
    // announceCellsWritten outside a bulk change.
    void cellsAnnounced();

private:
    // Runs `change` inside a reset, the header counts lowered after it.
    void resetAround(const std::function<void()> &change);
    void fitFixedToCounts();
    // Runs `change`, which inserts (removes) the rows (columns) [index, index +
    // count), with the views told.
    enum class Lines { InsertRows, RemoveRows, InsertCols, RemoveCols };
    void changeLines(Lines lines, int index, int count, const std::function<void()> &change);

    CellStore *m_store;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_bulkDepth = 0;
};

} // namespace kelvari
