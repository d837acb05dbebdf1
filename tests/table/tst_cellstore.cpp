/*
 * Exercises CellStore, a grid of byte-string cells addressed as (column, row) whose RowCount and
 * ColCount never fall below one, and in which cells beyond the counts can still be written and
 * read. Most tests fill a store with taggedStore, apply one operation, and use rowIs or tag to
 * check where each original row or cell ended up. Rows are held as PackedRow values that copies of
 * rows and of whole stores share, so several tests check with isSharedWith that a change reaches
 * only the side that made it, and two measure PackedRow::blockBytesInUse to see memory given back.
 * Numbered stores, whose column 0 reads as each row's number, are checked through row operations
 * and through the column changes that end the numbering.
 */
#include "platform/errors.h"
#include "platform/sjis.h"
#include "table/cellstore.h"

#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using namespace kelvari;

// One change of a store, for tables of cases.
using StoreOp = std::function<void(CellStore &)>;
// Registers the function type with Qt's meta-type system so QTest data columns can carry a store
// operation, as the numbering tables below do.
Q_DECLARE_METATYPE(StoreOp)

namespace {

// Column, a colon, then row: tag(2, 7) gives "2:7", so any cell's text tells where it started.
QByteArray tag(int col, int row) {
    return QByteArray::number(col) + ':' + QByteArray::number(row);
}

// The main window's shape: 4 columns, 101 rows, every cell naming its position.
CellStore taggedStore(int cols = 4, int rows = 101) {
    CellStore store(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            store.setCell(c, r, tag(c, r));
    return store;
}

// Row r of the store holds the tags of original row `from` (-1: empty).
bool rowIs(const CellStore &store, int r, int from) {
    // Only columns below colCount are compared, so cells written beyond ColCount never affect the
    // result.
    for (int c = 0; c < store.colCount(); ++c) {
        const QByteArray expected = from < 0 ? QByteArray() : tag(c, from);
        if (store.cell(c, r) != expected) {
            // The first mismatch is printed with its position and both texts, because the caller's
            // QVERIFY shows only a false result.
            qWarning("row %d col %d: '%s' expected '%s'", r, c, store.cell(c, r).constData(),
                     expected.constData());
            return false;
        }
    }
    return true;
}

} // namespace

class TestCellStore : public QObject {
    Q_OBJECT
private slots:
    // Besides empty and Japanese text, the table holds bytes that are not valid Shift-JIS, which
    // the store must keep as they are, and lengths of 127 and 128 bytes, where per the row name
    // the stored length grows to two bytes, plus one far longer text.
    void cellsRoundTrip_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("japanese") << sj(u"単語");
        QTest::newRow("trail byte 0x5C") << sj(u"表ソ");
        QTest::newRow("invalid shift-jis bytes") << QByteArray("\x81\x00\xff\x80", 4);
        QTest::newRow("127 bytes") << QByteArray(127, 'a');
        QTest::newRow("128 bytes: two-byte length") << QByteArray(128, 'b');
        QTest::newRow("70000 bytes") << QByteArray(70000, 'c');
    }
    // Column 1 has written neighbours on both sides, so a text of any length must neither spill
    // into them nor be disturbed when column 3 is later cleared; cellView must give the same bytes
    // as cell.
    void cellsRoundTrip() {
        QFETCH(QByteArray, text);
        CellStore store(4, 3);
        store.setCell(0, 1, "left");
        store.setCell(1, 1, text);
        store.setCell(3, 1, "right");
        QCOMPARE(store.cell(1, 1), text);
        QCOMPARE(store.cell(0, 1), QByteArray("left"));
        QCOMPARE(store.cell(3, 1), QByteArray("right"));
        QCOMPARE(QByteArray(store.cellView(1, 1).data(), qsizetype(store.cellView(1, 1).size())),
                 text);
        store.setCell(3, 1, {});
        QCOMPARE(store.cell(1, 1), text);
        QVERIFY(store.cell(3, 1).isEmpty());
    }

    // Both counts clamp to one: 0 and -5 each give 1, and deleting five rows from a single-row
    // store still leaves one.
    void countsNeverBelowOne() {
        CellStore store(4, 10);
        store.setRowCount(0);
        store.setColCount(-5);
        QCOMPARE(store.rowCount(), 1);
        QCOMPARE(store.colCount(), 1);
        store.deleteRows(0, 5);
        QCOMPARE(store.rowCount(), 1);
    }

    // Shrinking is lossy: after 10×4 goes to 5×2 and back, cell (1, 4) lies inside both shapes and
    // keeps its tag, while (2, 4), (0, 5) and (3, 9) return empty.
    void loweringCountsDropsCellsBeyond() {
        CellStore store = taggedStore(4, 10);
        store.setRowCount(5);
        store.setColCount(2);
        store.setRowCount(10);
        store.setColCount(4);
        QCOMPARE(store.cell(1, 4), tag(1, 4));
        QVERIFY(store.cell(2, 4).isEmpty());
        QVERIFY(store.cell(0, 5).isEmpty());
        QVERIFY(store.cell(3, 9).isEmpty());
    }

    // Writing at (6, 2) or (1, 8) leaves the counts at 4 and 5; reading far outside or at a
    // negative index gives an empty text, but writing at a negative index throws AppError.
    void outsideCellsReadableAndWritable() {
        CellStore store(4, 5);
        store.setCell(6, 2, "wide");
        store.setCell(1, 8, "below");
        QCOMPARE(store.cell(6, 2), QByteArray("wide"));
        QCOMPARE(store.cell(1, 8), QByteArray("below"));
        QCOMPARE(store.rowCount(), 5);
        QCOMPARE(store.colCount(), 4);
        QVERIFY(store.cell(100, 100).isEmpty());
        QVERIFY(store.cell(-1, 0).isEmpty());
        // Raising the counts shows them; lowering drops them.
        store.setRowCount(9);
        store.setColCount(7);
        QCOMPARE(store.cell(1, 8), QByteArray("below"));
        QCOMPARE(store.cell(6, 2), QByteArray("wide"));
        // Dropping ColCount to 4 discards column 6, so raising it again to 7 shows (6, 2) empty.
        store.setColCount(4);
        store.setColCount(7);
        QVERIFY(store.cell(6, 2).isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppError, store.setCell(-1, 0, "x"));
    }

    // Row views are ColCount wide: moving rows leaves cells beyond the last column
    // where they were.
    void rowOperationsLeaveOutsideColumnsInPlace() {
        // Column 5 lies beyond ColCount 4, so the row moves below shift only columns 0 to 3: after
        // inserting at 1, row 3 holds old row 2's tags while "outside" stays at row 2.
        CellStore store = taggedStore(4, 6);
        store.setCell(5, 2, "outside");
        store.insertRows(1, 1);
        QVERIFY(rowIs(store, 3, 2));
        QCOMPARE(store.cell(5, 2), QByteArray("outside"));
        QVERIFY(store.cell(5, 3).isEmpty());
        // Old row 2 sits at row 3 after the insert; deleting rows 0 and 1 brings it to row 1, and
        // "outside" still does not move.
        store.deleteRows(0, 2);
        QVERIFY(rowIs(store, 1, 2));
        QCOMPARE(store.cell(5, 2), QByteArray("outside"));
        store.clearRow(2);
        QVERIFY(rowIs(store, 2, -1));
        QCOMPARE(store.cell(5, 2), QByteArray("outside"));
    }

    // Index 0 inserts before the header row, and index 101, equal to RowCount, appends after the
    // last row.
    void insertRows_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::newRow("one row at 5") << 5 << 1;
        QTest::newRow("three rows at 5") << 5 << 3;
        QTest::newRow("inside the header row") << 0 << 1;
        QTest::newRow("append two") << 101 << 2;
        QTest::newRow("before the last row") << 100 << 1;
    }
    void insertRows() {
        QFETCH(int, index);
        QFETCH(int, count);
        CellStore store = taggedStore();
        store.insertRows(index, count);
        QCOMPARE(store.rowCount(), 101 + count);
        for (int r = 0; r < store.rowCount(); ++r) {
            // Rows before index keep their tags, the inserted ones are empty, and later rows come
            // from count rows up: with index 5 and count 3, rows 5 to 7 are empty and row 8 holds
            // old row 5.
            const int from = r < index ? r : (r < index + count ? -1 : r - count);
            QVERIFY2(rowIs(store, r, from), qPrintable(QString::number(r)));
        }
    }

    // Inserting two rows at 1 makes the grid reach row 6, so old rows 3 and 4 land on rows 5 and 6
    // and "below 1" at row 5 is overwritten; row 7 lies past the new last row and keeps "below 3".
    void insertRowsOverwritesCellsJustBelowTheGrid() {
        CellStore store = taggedStore(4, 5);
        store.setCell(0, 5, "below 1");
        store.setCell(0, 7, "below 3");
        store.insertRows(1, 2);
        QVERIFY(rowIs(store, 6, 4));
        QCOMPARE(store.cell(0, 7), QByteArray("below 3"));
    }

    // Index 99 with count 5 removes only rows 99 and 100, leaving 99; index 101, equal to
    // RowCount, removes nothing.
    void deleteRows_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("one row at 5") << 5 << 1 << 100;
        QTest::newRow("count clamped at the end") << 99 << 5 << 99;
        QTest::newRow("the last row") << 100 << 1 << 100;
        QTest::newRow("header row") << 0 << 1 << 100;
        QTest::newRow("index = count: nothing") << 101 << 3 << 101;
    }
    void deleteRows() {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, rowsAfter);
        CellStore store = taggedStore();
        store.deleteRows(index, count);
        QCOMPARE(store.rowCount(), rowsAfter);
        // For "one row at 5", removed is 1, so rows 0 to 4 keep their tags and row 5 holds old row
        // 6.
        const int removed = 101 - rowsAfter;
        for (int r = 0; r < rowsAfter; ++r)
            QVERIFY2(rowIs(store, r, r < index ? r : r + removed), qPrintable(QString::number(r)));
        // Nothing of the removed rows survives beyond the new last row.
        store.setRowCount(101);
        // Raising RowCount back to 101 must show empty rows, proving the deleted rows' cells were
        // not left past the new end.
        for (int r = rowsAfter; r < 101; ++r)
            QVERIFY(rowIs(store, r, -1));
    }

    // Deleting both rows of a two-row store leaves one empty row instead of none.
    void deleteAllRowsLeavesOne() {
        CellStore store = taggedStore(4, 2);
        store.deleteRows(0, 2);
        QCOMPARE(store.rowCount(), 1);
        QVERIFY(rowIs(store, 0, -1));
    }

    // Indexes must lie from 0 up to the count: inserting at -1 or 6 of 5 rows throws, as does
    // deleting columns at 5 of 4, while a count of zero or below changes nothing.
    void badRowArgumentsAreRangeErrors() {
        CellStore store = taggedStore(4, 5);
        QVERIFY_THROWS_EXCEPTION(AppError, store.insertRows(-1, 1));
        QVERIFY_THROWS_EXCEPTION(AppError, store.insertRows(6, 1));
        QVERIFY_THROWS_EXCEPTION(AppError, store.deleteRows(-1, 1));
        QVERIFY_THROWS_EXCEPTION(AppError, store.deleteCols(5, 1));
        store.insertRows(2, 0);
        store.deleteRows(2, -1);
        QCOMPARE(store.rowCount(), 5);
        QVERIFY(rowIs(store, 2, 2));
    }

    // Inserting two columns at 1 pushes old columns 1 to 3 to 3 to 5; deleting three from 0 then
    // removes old column 0 and both empty ones; deleting ten from 1 clamps at the end and leaves
    // one column.
    void insertAndDeleteCols() {
        CellStore store = taggedStore(4, 3);
        store.insertCols(1, 2);
        QCOMPARE(store.colCount(), 6);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(store.cell(0, r), tag(0, r));
            QVERIFY(store.cell(1, r).isEmpty());
            QVERIFY(store.cell(2, r).isEmpty());
            QCOMPARE(store.cell(3, r), tag(1, r));
            QCOMPARE(store.cell(5, r), tag(3, r));
        }
        store.deleteCols(0, 3);
        QCOMPARE(store.colCount(), 3);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(store.cell(0, r), tag(1, r));
            QCOMPARE(store.cell(2, r), tag(3, r));
        }
        store.deleteCols(1, 10);
        QCOMPARE(store.colCount(), 1);
        QCOMPARE(store.cell(0, 2), tag(1, 2));
    }

    // The destination comes first: copyRow(3, 1) fills row 3 from row 1, then copyCol(0, 2) fills
    // column 0 from column 2 in every row, so (0, 3) now holds tag(2, 1).
    void copyAndClearViews() {
        CellStore store = taggedStore(4, 4);
        store.copyRow(3, 1);
        QVERIFY(rowIs(store, 3, 1));
        store.copyCol(0, 2);
        QCOMPARE(store.cell(0, 3), tag(2, 1));
        QCOMPARE(store.cell(0, 0), tag(2, 0));
        store.clearCol(1);
        for (int r = 0; r < 4; ++r)
            QVERIFY(store.cell(1, r).isEmpty());
        QCOMPARE(store.cell(2, 0), tag(2, 0));
    }

    // moveRow(1, 4) takes row 1 out and puts it at 4, so rows 2 to 4 shift up one; moveRow(4, 1)
    // restores every row.
    void moveRowAndCol() {
        CellStore store = taggedStore(4, 6);
        store.moveRow(1, 4);
        QVERIFY(rowIs(store, 1, 2));
        QVERIFY(rowIs(store, 3, 4));
        QVERIFY(rowIs(store, 4, 1));
        store.moveRow(4, 1);
        for (int r = 0; r < 6; ++r)
            QVERIFY(rowIs(store, r, r));
        // Column 3 moves to 0 and columns 0 to 2 shift right, so column 1 holds old column 0 and
        // column 3 old column 2.
        store.moveCol(3, 0);
        QCOMPARE(store.cell(0, 2), tag(3, 2));
        QCOMPARE(store.cell(1, 2), tag(0, 2));
        QCOMPARE(store.cell(3, 2), tag(2, 2));
        // A target of 6 in a six-row store is out of range and throws.
        QVERIFY_THROWS_EXCEPTION(AppError, store.moveRow(0, 6));
    }

    // Each entry of order gives, for a position from first on, the offset within the range of the
    // row or column it takes: with first 1 and {1, 2, 3, 0}, row 1 takes row 2, row 4 takes row 1.
    void permute_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("identity") << 1 << QList<int>{0, 1, 2};
        QTest::newRow("reverse") << 0 << QList<int>{4, 3, 2, 1, 0};
        QTest::newRow("one long cycle") << 1 << QList<int>{1, 2, 3, 0};
        QTest::newRow("two cycles") << 0 << QList<int>{1, 0, 3, 4, 2};
        QTest::newRow("empty") << 2 << QList<int>{};
    }
    // The same permutation is applied to rows of one store and to columns of another, and both are
    // checked against one expected origin per index.
    void permute() {
        QFETCH(int, first);
        QFETCH(QList<int>, order);
        const std::vector<int> vec(order.begin(), order.end());
        CellStore rows = taggedStore(5, 5);
        rows.permuteRows(first, vec);
        CellStore cols = taggedStore(5, 5);
        cols.permuteCols(first, vec);
        for (int i = 0; i < 5; ++i) {
            const bool inside = i >= first && i < first + order.size();
            const int from = inside ? first + order[i - first] : i;
            QVERIFY(rowIs(rows, i, from));
            for (int r = 0; r < 5; ++r)
                QCOMPARE(cols.cell(i, r), tag(from, r));
        }
    }

    // A repeated index, a range running past the last row (3 plus 3 of 5) and an entry outside the
    // range each throw, and the store is checked to be unchanged after all three.
    void badPermutationIsRejectedUntouched() {
        CellStore store = taggedStore(4, 5);
        QVERIFY_THROWS_EXCEPTION(AppError, store.permuteRows(0, {0, 0, 1}));
        QVERIFY_THROWS_EXCEPTION(AppError, store.permuteRows(3, {0, 1, 2}));
        QVERIFY_THROWS_EXCEPTION(AppError, store.permuteCols(0, {1, 2}));
        for (int r = 0; r < 5; ++r)
            QVERIFY(rowIs(store, r, r));
    }

    // cellOf gives an empty view for an empty cell and for an index past the row's last cell, and
    // a row whose cells are all empty packs to an empty PackedRow.
    void packedRows() {
        const CellStore::PackedRow packed = CellStore::packRow({"a", "", sj(u"語"), "", ""});
        QCOMPARE(CellStore::cellOf(packed, 0), std::string_view("a"));
        QVERIFY(CellStore::cellOf(packed, 1).empty());
        QCOMPARE(CellStore::cellOf(packed, 2), std::string_view(sj(u"語").constData(), 2));
        QVERIFY(CellStore::cellOf(packed, 7).empty());
        QVERIFY(CellStore::packRow({"", ""}).empty());
        // Cells that lie in one text a byte apart (a data line's fields) are
        // packed in one copy: the same row as from cells apart.
        for (const qsizetype wordLength : {127, 128}) {
            // The fields lie in one buffer: reading at 0 to 2, the word from 3, a zero-length view
            // between the two commas, and "p" last; lengths 127 and 128 fall on both sides of the
            // length size change tested above.
            const QByteArray line = "ab," + QByteArray(wordLength, 'w') + ",,p";
            const QByteArrayView v(line);
            const QByteArrayView reading = v.first(2), word = v.sliced(3, wordLength),
                                 empty = v.sliced(4 + wordLength, 0), last = v.last(1);
            // The first cell is a null view here and an empty QByteArray in the other row, so both
            // kinds of empty must pack alike.
            const PackedRow adjacent =
                CellStore::packRow({QByteArrayView(), reading, word, empty, last});
            const PackedRow apart = CellStore::packRow(
                {QByteArray(), reading.toByteArray(), word.toByteArray(), QByteArray(), "p"});
            QCOMPARE(adjacent.view(), apart.view());
            QCOMPARE(CellStore::cellOf(adjacent, 2).size(), size_t(wordLength));
        }
        // packedRow of row 50 in a two-row store is empty; of the isRowEmpty calls on row 1, only
        // the last excludes column 2, which holds the Japanese text.
        CellStore store(3, 2);
        store.setPackedRow(1, packed);
        QCOMPARE(store.cell(2, 1), sj(u"語"));
        QCOMPARE(store.packedRow(1), packed);
        QVERIFY(store.packedRow(50).empty());
        QVERIFY(store.isRowEmpty(0, 0, 2));
        QVERIFY(!store.isRowEmpty(1, 1, 2));
        QVERIFY(store.isRowEmpty(1, 1, 1));
    }

    // Copies of rows (a snapshot of the document holds them) share the bytes
    // with the store; no change of the store may reach into them.
    void rowCopiesKeepTheirText_data() {
        // The number of each row picks a case in the switch below, so the names must stay in the
        // order of its cases.
        QTest::addColumn<int>("operation");
        const char *names[] = {"setCell",
                               "clearRow",
                               "copyRow",
                               "copyCol",
                               "clearCol",
                               "insertCols",
                               "deleteCols",
                               "moveCol",
                               "permuteCols",
                               "lower ColCount",
                               "cell beyond ColCount",
                               "setCell of the same length"};
        for (int i = 0; i < int(std::size(names)); ++i)
            QTest::newRow(names[i]) << i;
    }
    // Every row is copied and its text saved as a std::string while the copy still shares the
    // store's bytes; after the operation each copy must read its old text and at least one store
    // row must have stopped sharing.
    void rowCopiesKeepTheirText() {
        QFETCH(int, operation);
        CellStore store = taggedStore(4, 6);
        store.setCell(5, 3, "outside");
        std::vector<PackedRow> copies;
        std::vector<std::string> texts;
        for (int r = 0; r < 6; ++r) {
            copies.push_back(store.packedRow(r));
            texts.emplace_back(copies.back().view());
            QVERIFY(copies.back().isSharedWith(store.packedRow(r)));
        }
        switch (operation) {
        case 0:
            store.setCell(2, 1, "x");
            break;
        case 1:
            store.clearRow(3);
            break;
        case 2:
            store.copyRow(1, 3);
            break;
        case 3:
            store.copyCol(0, 2);
            break;
        case 4:
            store.clearCol(1);
            break;
        case 5:
            store.insertCols(1, 1);
            break;
        case 6:
            store.deleteCols(0, 1);
            break;
        case 7:
            store.moveCol(3, 0);
            break;
        case 8:
            store.permuteCols(0, {3, 2, 1, 0});
            break;
        case 9:
            store.setColCount(2);
            break;
        case 10:
            // Column 6 is beyond ColCount 4, yet the write still has to leave row 2's held copy
            // intact.
            store.setCell(6, 2, "far");
            break;
        case 11: // renumbering writes texts of the old length
            store.setCell(1, 2, QByteArray(qsizetype(store.cellView(1, 2).size()), 'z'));
            break;
        }
        bool someRowChanged = false;
        for (int r = 0; r < 6; ++r) {
            QCOMPARE(copies[size_t(r)].view(), std::string_view(texts[size_t(r)]));
            if (!copies[size_t(r)].isSharedWith(store.packedRow(r)))
                someRowChanged = true;
        }
        QVERIFY(someRowChanged);
    }

    // Column 0 of a numbered store reads as the row's number through every row
    // operation, and the other cells move with their rows.
    void numberedRowsFollowRowOperations_data() {
        QTest::addColumn<StoreOp>("op");
        QTest::addColumn<QList<int>>("origins"); // rows 1.. came from these rows (-1: empty)
        const auto row = [](const char *name, StoreOp op, QList<int> origins) {
            QTest::newRow(name) << op << origins;
        };
        // Inserting one row at 2 leaves row 2 empty and moves old rows 2 and 3 to 3 and 4, while
        // column 0 still reads 1 to 4.
        row("insert", [](CellStore &s) { s.insertRows(2, 1); }, {1, -1, 2, 3});
        row("delete", [](CellStore &s) { s.deleteRows(2, 1); }, {1, 3});
        row("move", [](CellStore &s) { s.moveRow(1, 3); }, {2, 3, 1});
        row("permute", [](CellStore &s) { s.permuteRows(1, {2, 0, 1}); }, {3, 1, 2});
        row("copy row", [](CellStore &s) { s.copyRow(3, 1); }, {1, 2, 1});
        row("clear row", [](CellStore &s) { s.clearRow(2); }, {1, -1, 3});
        row("more rows", [](CellStore &s) { s.setRowCount(6); }, {1, 2, 3, -1, -1});
        // Row 3 is written whole with "junk" in column 0, yet column 0 still reads "3" and the
        // numbering stays in force.
        row("whole row written",
            [](CellStore &s) {
                s.setPackedRow(3, CellStore::packRow({"junk", "1:3", "2:3", "3:3"}));
            },
            {1, 2, 3});
    }
    void numberedRowsFollowRowOperations() {
        QFETCH(StoreOp, op);
        QFETCH(QList<int>, origins);
        CellStore store = taggedStore(4, 4);
        // taggedStore(4, 4) has rows 1 to 3 below the header, and numbering them returns 3.
        QCOMPARE(store.numberRows(1), 3);
        QVERIFY(store.rowsNumbered());
        op(store);
        // Row 0 is not numbered, so the store has one row more than origins and keeps its tag in
        // column 0.
        QCOMPARE(store.rowCount(), int(origins.size()) + 1);
        QCOMPARE(store.cell(0, 0), tag(0, 0));
        for (int r = 1; r < store.rowCount(); ++r) {
            QCOMPARE(store.cell(0, r), QByteArray::number(r));
            const int from = origins[r - 1];
            for (int c = 1; c < 4; ++c)
                QCOMPARE(store.cell(c, r), from < 0 ? QByteArray() : tag(c, from));
        }
        QVERIFY(store.rowsNumbered());
        // With numbering already in force, a second numberRows(1) returns 0.
        QCOMPARE(store.numberRows(1), 0);
    }

    // What moves or overwrites a number writes every number out as a cell first:
    // column 0 then holds exactly what the numbering showed, changed only where
    // the operation changes it.
    void changingColumnZeroEndsNumbering_data() {
        // Only "same number" and "column 1 moves" keep the numbering; the row helper marks every
        // other case as ending it.
        QTest::addColumn<StoreOp>("op");
        QTest::addColumn<QList<QByteArray>>("column0"); // rows 1..3 afterwards
        QTest::addColumn<bool>("numbered");
        const auto row = [](const char *name, StoreOp op, QList<QByteArray> column0) {
            QTest::newRow(name) << op << column0 << false;
        };
        const QList<QByteArray> numbers{"1", "2", "3"};
        QTest::newRow("same number")
            << StoreOp([](CellStore &s) { s.setCell(0, 2, "2"); }) << numbers << true;
        QTest::newRow("column 1 moves")
            << StoreOp([](CellStore &s) { s.moveCol(1, 3); }) << numbers << true;
        row("other text", [](CellStore &s) { s.setCell(0, 2, "x"); }, {"1", "x", "3"});
        row("cleared", [](CellStore &s) { s.setCell(0, 2, {}); }, {"1", "", "3"});
        // Moving column 1 to 0 leaves column 0 holding old column 1's tags; the copy and permute
        // rows likewise end with old column 2's tags there.
        row("move column", [](CellStore &s) { s.moveCol(1, 0); }, {"1:1", "1:2", "1:3"});
        row("insert column", [](CellStore &s) { s.insertCols(0, 1); }, {"", "", ""});
        row("delete column", [](CellStore &s) { s.deleteCols(0, 1); }, {"1:1", "1:2", "1:3"});
        row("clear column", [](CellStore &s) { s.clearCol(0); }, {"", "", ""});
        row("copy column", [](CellStore &s) { s.copyCol(0, 2); }, {"2:1", "2:2", "2:3"});
        row("permute columns",
            [](CellStore &s) {
                s.permuteCols(0, {2, 1, 0});
            },
            {"2:1", "2:2", "2:3"});
        // replaceRows takes the new rows and a column count; only row 1 is written, so rows 2 and
        // 3 end with empty cells in column 0.
        row("replace rows",
            [](CellStore &s) {
                s.replaceRows({PackedRow(), CellStore::packRow({"a"}), PackedRow(), PackedRow()},
                              4);
            },
            {"a", "", ""});
    }
    void changingColumnZeroEndsNumbering() {
        QFETCH(StoreOp, op);
        QFETCH(QList<QByteArray>, column0);
        QFETCH(bool, numbered);
        CellStore store = taggedStore(4, 4);
        store.numberRows(1);
        op(store);
        QCOMPARE(store.rowsNumbered(), numbered);
        for (int r = 1; r < 4; ++r)
            QCOMPARE(store.cell(0, r), column0[r - 1]);
        // Without the numbering, column 0 moves with its rows.
        store.insertRows(1, 1);
        QCOMPARE(store.cell(0, 1), numbered ? QByteArray("1") : QByteArray());
        QCOMPARE(store.cell(0, 3), numbered ? QByteArray("3") : column0[1]);
    }

    // Numbering starts only below rows that read their numbers already; others
    // keep their texts and the numbers below are written as cells.
    void numberRowsBelowForeignTextsWritesThem() {
        // Row 1 keeps its tag, which is not its number, so numbering does not start; row 2's "2"
        // already matches, and rows 3 and 4 get "3" and "4" written as ordinary cells.
        CellStore store = taggedStore(4, 5);
        store.setCell(0, 2, "2");
        QCOMPARE(store.numberRows(3), 4);
        QVERIFY(!store.rowsNumbered());
        QCOMPARE(store.cell(0, 1), tag(0, 1));
        QCOMPARE(store.cell(0, 2), QByteArray("2"));
        QCOMPARE(store.cell(0, 3), QByteArray("3"));
        QCOMPARE(store.cell(0, 4), QByteArray("4"));
        // Once rows 3 and 4 already read their numbers, a second call writes nothing and returns
        // 0.
        QCOMPARE(store.numberRows(3), 0);
    }

    // Rows of every length share blocks or get their own, and keep their bytes
    // while the rows around them come and go.
    void rowsKeepTheirBytesWhileOthersGo_data() {
        // The lengths run from one byte to far more than the other rows here, so kept rows either
        // share space with small rows or need their own.
        QTest::addColumn<int>("length");
        for (int length : {1, 100, 8180, 8200, 70000, 200000})
            QTest::newRow(QByteArray::number(length).constData()) << length;
    }
    void rowsKeepTheirBytesWhileOthersGo() {
        QFETCH(int, length);
        const QByteArray text(length, 'k');
        std::vector<PackedRow> kept;
        {
            std::vector<PackedRow> others;
            // Small rows are packed between the kept ones and all destroyed when the inner scope
            // ends; the kept rows at 500, 1500 and 2500 must still read their text and number.
            for (int i = 0; i < 3000; ++i) {
                others.push_back(CellStore::packRow({QByteArray::number(i)}));
                if (i % 1000 == 500)
                    kept.push_back(CellStore::packRow({"a", text, QByteArray::number(i)}));
            }
        }
        QCOMPARE(kept.size(), size_t(3));
        for (size_t i = 0; i < kept.size(); ++i) {
            QCOMPARE(CellStore::cellOf(kept[i], 1), std::string_view(text.constData()));
            QCOMPARE(CellStore::cellOf(kept[i], 2),
                     std::string_view(QByteArray::number(int(500 + 1000 * i)).constData()));
        }
    }

    // Every block but the one still being filled goes once its rows have gone,
    // one by one or with their store (a run of rows at a time), however many
    // holders a row had.
    void blocksGoWithTheirRows_data() {
        QTest::addColumn<bool>("inStore");
        QTest::newRow("rows dropped one by one") << false;
        QTest::newRow("rows dropped with their stores") << true;
    }
    void blocksGoWithTheirRows() {
        QFETCH(bool, inStore);
        // The byte count is read before and after, so usage from other tests is subtracted out.
        const std::size_t before = PackedRow::blockBytesInUse();
        std::vector<PackedRow> rows;
        for (int i = 0; i < 200000; ++i)
            rows.push_back(CellStore::packRow({"", QByteArray::number(i), "word"}));
        // Packing 200000 rows must raise usage by more than a MiB, proving the check at the end
        // measures a real release.
        QCOMPARE_GT(PackedRow::blockBytesInUse(), before + 1024 * 1024);
        // In the store case the rows pass to a store and to its copy; once the vector is cleared
        // and the store reset, the copy alone holds them and must still read row 123456.
        if (inStore) {
            auto store = std::make_unique<CellStore>(3, 1);
            store->assignRows(0, rows, 3);
            auto copy = std::make_unique<CellStore>(*store);
            rows.clear();
            QCOMPARE(copy->cell(1, 123456), QByteArray("123456"));
            store.reset();
            QCOMPARE(copy->cell(1, 123456), QByteArray("123456"));
            copy.reset();
        } else {
            QCOMPARE(CellStore::cellOf(rows[123456], 1), std::string_view("123456"));
            rows.clear();
        }
        // After every holder is gone, at most 64 KiB above the start may remain, the block still
        // being filled.
        QCOMPARE_LE(PackedRow::blockBytesInUse(), before + 64 * 1024);
    }

    // copyRow shares the row rather than copying bytes; moving row 2 to 5 and inserting at 0 carry
    // it to row 6, and the swap of rows 1 and 2 does not touch it.
    void rowMovesShareRows() {
        CellStore store = taggedStore(4, 6);
        const PackedRow row2 = store.packedRow(2);
        store.copyRow(4, 2);
        QVERIFY(store.packedRow(4).isSharedWith(row2));
        store.moveRow(2, 5);
        store.insertRows(0, 1);
        store.permuteRows(1, {1, 0});
        QVERIFY(store.packedRow(6).isSharedWith(row2));
        // A copy of the store shares every row until one side changes it.
        CellStore other = store;
        other.setCell(1, 6, "changed");
        QVERIFY(store.packedRow(6).isSharedWith(row2));
        QCOMPARE(store.cell(1, 6), tag(1, 2));
        // Equal text is equal, shared or not.
        QCOMPARE(PackedRow(row2.view()), row2);
        QVERIFY(!PackedRow(row2.view()).isSharedWith(row2));
    }

    // Rewriting two cells of every row in turn leaves each block half full of
    // replaced rows that no single release frees; the store gives such blocks
    // back, but never copies rows someone else still holds.
    void rewritesGiveEmptiedBlocksBack_data() {
        QTest::addColumn<bool>("copyHeld");
        QTest::newRow("store alone") << false;
        QTest::newRow("a copy holds the old rows") << true;
    }
    void rewritesGiveEmptiedBlocksBack() {
        QFETCH(bool, copyHeld);
        const int rows = 100000;
        // Each text is the kind letter followed by the number right-justified to nine characters:
        // text('a', 42) is "a" plus seven spaces and "42", ten bytes in all.
        auto text = [](char kind, int r) { return kind + QByteArray::number(r).rightJustified(9); };
        CellStore store(3, rows);
        for (int r = 0; r < rows; ++r)
            store.setPackedRow(r, CellStore::packRow({"", text('a', r), text('b', r)}));
        std::optional<CellStore> copy;
        if (copyHeld)
            copy = store;
        // Usage is measured after the first fill, so the bound below counts only what the rewrites
        // add.
        const std::size_t before = PackedRow::blockBytesInUse();
        for (int r = 0; r < rows; ++r) {
            store.setCell(1, r, text('c', r));
            store.setCell(2, r, text('d', r));
        }
        // Every 997th row is sampled; with a copy held, that copy must still read the 'a' and 'b'
        // texts the store has replaced.
        for (int r = 0; r < rows; r += 997) {
            QCOMPARE(store.cell(1, r), text('c', r));
            QCOMPARE(store.cell(2, r), text('d', r));
            if (copy) {
                QCOMPARE(copy->cell(1, r), text('a', r));
                QCOMPARE(copy->cell(2, r), text('b', r));
            }
        }
        // Without a copy the rewrites may add at most half of the first fill's usage, which holds
        // only if blocks of replaced rows are given back.
        if (!copyHeld)
            QCOMPARE_LE(PackedRow::blockBytesInUse(), before + before / 2);
    }

    // With room to spare the rows' own table becomes the store's.
    void assignRowsSharesThem_data() {
        QTest::addColumn<bool>("roomInRows");
        QTest::newRow("moved in") << false;
        QTest::newRow("table taken over") << true;
    }
    void assignRowsSharesThem() {
        QFETCH(bool, roomInRows);
        std::vector<PackedRow> rows{CellStore::packRow({"1", "a"}),
                                    CellStore::packRow({"2", "b", "", "", "wide"})};
        std::vector<PackedRow> given;
        // Reserving 8 before copying gives the vector spare capacity, the case where the store can
        // take over the vector itself.
        if (roomInRows)
            given.reserve(8);
        given = rows;
        CellStore store(4, 2);
        store.setCell(1, 0, "title");
        // Rows go in from row 1, so the given rows land on rows 1 and 2 while row 0 keeps "title",
        // and the store's row 1 shares the original packed row.
        store.assignRows(1, std::move(given), 5);
        QCOMPARE(store.rowCount(), 2); // rows below the last one are stored, not shown
        QCOMPARE(store.cell(1, 0), QByteArray("title"));
        QVERIFY(store.packedRow(1).isSharedWith(rows[0]));
        QCOMPARE(store.cell(4, 2), QByteArray("wide"));
        // The wide row's cell beyond ColCount stays in place when rows move.
        store.setRowCount(3);
        store.insertRows(0, 1);
        QCOMPARE(store.cell(1, 3), QByteArray("b"));
        QCOMPARE(store.cell(4, 2), QByteArray("wide"));
    }

    void replaceRows_data() {
        QTest::addColumn<int>("newRows");
        QTest::addColumn<bool>("belowKept");
        // A cell written below the old last row (row 8 of 5) is kept when the
        // new count reaches past the old one, as raising RowCount would.
        QTest::newRow("more rows") << 7 << true;
        QTest::newRow("fewer rows") << 3 << false;
        QTest::newRow("none: one empty row") << 0 << false;
    }
    // The old grid is 5×4 with "below" at row 8 and "wide" at column 6; the new rows have two
    // columns each, and ColCount becomes 2.
    void replaceRows() {
        QFETCH(int, newRows);
        QFETCH(bool, belowKept);
        CellStore store = taggedStore(4, 5);
        store.setCell(1, 8, "below");
        store.setCell(6, 1, "wide");
        std::vector<CellStore::PackedRow> rows;
        for (int r = 0; r < newRows; ++r)
            rows.push_back(CellStore::packRow({"n", QByteArray::number(r)}));
        store.replaceRows(std::move(rows), 2);
        // Zero rows still leave RowCount at one, an empty row.
        QCOMPARE(store.rowCount(), std::max(1, newRows));
        QCOMPARE(store.colCount(), 2);
        for (int r = 0; r < newRows; ++r)
            QCOMPARE(store.cell(1, r), QByteArray::number(r));
        QVERIFY(store.cell(6, 1).isEmpty()); // old rows are replaced whole
        if (newRows == 0)
            QVERIFY(store.isRowEmpty(0, 0, 1));
        // Raising RowCount to 9 shows "below" only when the new count of 7 reached past the old 5.
        store.setRowCount(9);
        QCOMPARE(store.cell(1, 8), belowKept ? QByteArray("below") : QByteArray());
        // Rows still move as whole rows after a load.
        store.insertRows(0, 1);
        QVERIFY(store.isRowEmpty(0, 0, 1));
        if (newRows > 0)
            QCOMPARE(store.cell(1, 1), QByteArray("0"));
    }
};

// Runs the tests without a GUI application object; the moc output is included below because the
// QObject class is declared in this source file.
QTEST_GUILESS_MAIN(TestCellStore)
#include "tst_cellstore.moc"
