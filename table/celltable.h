#pragma once
// The one owner of every change to a table of cells. Whoever changes the table
// (a command, the grid's cell editor, a load, a sort) calls one of its
// operations, and the table announces the change itself: the grid's item model,
// the undo record and anything else that must see every change listen to the
// announcements. Nobody tells a view by hand, so a new command cannot forget to.
//
// The cells can be read at any time (cells()); they can be changed only through
// the operations below. A change that touches rows anywhere (a load, a sort, a
// replace-all) is a rewrite: it gets the cells to change as it likes, and the
// listeners hear one reset when it ends instead of a million small changes.

#include "table/cellstore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QRect>
#include <functional>
#include <vector>

namespace kelvari {

class CellTable : public QObject {
    Q_OBJECT
public:
    explicit CellTable(CellStore cells = CellStore(), QObject *parent = nullptr);
    ~CellTable() override;

    const CellStore &cells() const { return m_cells; }
    int colCount() const { return m_cells.colCount(); }
    int rowCount() const { return m_cells.rowCount(); }
    QByteArray cell(int col, int row) const { return m_cells.cell(col, row); }

    // --- cells; any cell can be written, also one outside the counts ---
    void setCell(int col, int row, QByteArrayView text);
    // Runs `write`, which writes cells of the rectangle it returns (column,
    // row) and nothing else; the rectangle is announced as changed.
    void writeCells(const std::function<QRect(CellStore &)> &write);

    // --- rows and columns: index may equal the count (append), count >= 1 ---
    void setRowCount(int count);
    void setColCount(int count);
    void insertRows(int index, int count);
    void removeRows(int index, int count);
    void insertCols(int index, int count);
    void removeCols(int index, int count);
    // One line to another place, those between shifting by one.
    void moveRow(int from, int to);
    void moveCol(int from, int to);

    // --- anything else ---
    // Runs `change` on the cells and announces one reset. While it runs, the
    // table's own operations are folded into that reset. Nests: only the
    // outermost rewrite announces.
    void rewrite(const std::function<void(CellStore &)> &change);
    // The same for a change that spans a scope:
    //   {
    //       const auto rewrite = table.startRewrite();
    //       rewrite.cells().setRowCount(n); ...
    //   } // announced here, also when an exception leaves the scope
    class [[nodiscard]] Rewrite {
    public:
        explicit Rewrite(CellTable &table) : m_table(table) { m_table.beginRewrite(); }
        ~Rewrite() { m_table.endRewrite(); }
        Rewrite(const Rewrite &) = delete;
        Rewrite &operator=(const Rewrite &) = delete;
        CellStore &cells() const { return m_table.m_cells; }

    private:
        CellTable &m_table;
    };
    [[nodiscard]] Rewrite startRewrite() { return Rewrite(*this); }
    bool inRewrite() const { return m_rewriteDepth > 0; }

    // Announced changes so far: whoever keeps something derived from the table
    // can tell whether it changed since.
    quint64 changeCount() const { return m_changeCount; }

signals:
    // Before every change announced below, while the table is still as it
    // was (before the rows signals, before aboutToBeReset). A listener may
    // read the table, and must not change it.
    void aboutToChange();
    // Before and after a change of rows (columns), in table indexes. A
    // listener may read the table on both sides of the change, and must not
    // change it.
    void rowsAboutToBeInserted(int index, int count);
    void rowsInserted(int index, int count);
    void rowsAboutToBeRemoved(int index, int count);
    void rowsRemoved(int index, int count);
    void colsAboutToBeInserted(int index, int count);
    void colsInserted(int index, int count);
    void colsAboutToBeRemoved(int index, int count);
    void colsRemoved(int index, int count);
    void rowMoved(int from, int to);
    void colMoved(int from, int to);
    // Cells of the rectangle (column, row) were written.
    void cellsChanged(const QRect &area);
    // A rewrite starts: the table is still as it was, and a listener may still
    // change it (a view puts what is being typed into its cell).
    void aboutToBeReset();
    // The rewrite is over: every row may have changed.
    void reset();
    // After every change announced above.
    void changed();

private:
    void aboutToWrite(); // aboutToChange, unless a rewrite covers the change
    void beginRewrite();
    void endRewrite();
    // Runs `change`, which inserts or removes lines, between the two signals
    // that announce it; inside a rewrite it simply runs.
    void changeLines(void (CellTable::*before)(int, int), void (CellTable::*after)(int, int),
                     int index, int count, const std::function<void()> &change);
    void announceCells(const QRect &area);
    void announced();

    CellStore m_cells;
    int m_rewriteDepth = 0;
    quint64 m_changeCount = 0;
};

} // namespace kelvari
