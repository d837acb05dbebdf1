#pragma once
// The item model behind TmStrGrid: the non-header cells of a table as items,
// the header rows and columns as header data. Grid (column, row) = (view column
// + fixed columns, view row + fixed rows). Texts are decoded only when a cell is
// shown, so scrolling a million-row grid costs nothing per row, and a long cell
// only as far as it can be seen (both roles; the editor reads the store).
//
// The model changes nothing but an edited cell: it listens to the table's
// announcements and translates them for its views. A change that reaches under
// the header rows (columns) resets the views, since header cells are header
// data, not items; so does a rewrite of the table.

#include "table/celltable.h"

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <functional>

namespace kelvari {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(CellTable &table, QObject *parent = nullptr);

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
    void setTable(CellTable &table);

    // Grid coordinates of an item, and the item of a grid cell (invalid for a
    // header cell or a cell outside the counts).
    int gridCol(const QModelIndex &index) const { return index.column() + m_fixedCols; }
    int gridRow(const QModelIndex &index) const { return index.row() + m_fixedRows; }
    QModelIndex indexOf(int col, int row) const;

    // The outcome of an edited text for its cell.
    enum class EditResult { Written, Unchanged, Unmappable };
    // Writes `text` encoded to CP932 into the item's cell, unless the cell holds
    // those bytes already; `unmappable` gets the characters CP932 cannot hold.
    EditResult writeEditText(const QModelIndex &index, const QString &text,
                             QString *unmappable = nullptr);

    // While the table is being rewritten: the views wait for its end.
    bool inRewrite() const { return m_inRewrite; }

signals:
    // Before a rewrite of the table starts (a view puts what is being typed
    // into its cell), when it has ended (the table complete, the views' reset
    // still open) and once the reset is over.
    void rewriteStarting();
    void rewriteEnding();
    void rewriteEnded();
    // The table lost rows (columns) down to the header counts, which were lowered.
    void fixedCountsLowered();
    // Around a change of the table's rows or columns: before the views hear of
    // it (they move their current index off removed rows at once) and after.
    void shapeChanging();
    void shapeChanged();

private:
    void listen();
    // Runs `change` inside a reset, the header counts lowered after it.
    void resetAround(const std::function<void()> &change);
    void fitFixedToCounts();
    void showCells(int left, int top, int right, int bottom);
    // The two sides of a change of rows (columns) of the table. A change among
    // the header lines moves header lines into the items (or out), and removing
    // every item leaves fewer header lines: those reset the views.
    enum class Lines { InsertRows, RemoveRows, InsertCols, RemoveCols };
    void linesChanging(Lines lines, int index, int count);
    void linesChanged(Lines lines);
    void tableRewriteStarting();
    void tableRewriteEnded();

    CellTable *m_table;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    bool m_inRewrite = false;
    // The views were told of a reset (not of single lines) for the change of
    // lines under way.
    bool m_linesReset = false;
};

} // namespace kelvari
