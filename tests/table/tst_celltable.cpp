// The table announces every change it makes, whoever asked for it, and a
// rewrite is heard as one reset.

#include "table/celltable.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <stdexcept>

using namespace kelvari;

// QTest::addColumn and QFETCH only carry types known to Qt's meta-type system, so the operation
// column of everyOperationIsAnnounced needs this declaration.
Q_DECLARE_METATYPE(std::function<void(CellTable &)>)

namespace {

// Every announcement of a table, in order, as short words.
class Announcements : public QObject {
public:
    // Connects to every announcing signal of the table and appends one line per emission to heard,
    // so the whole sequence, nesting and order included, can be checked with one QCOMPARE.
    explicit Announcements(CellTable &table) {
        // Hooks one signal carrying two ints and records it as name and both numbers, e.g.
        // rowsAboutToBeInserted(2, 3) becomes "+rows? 2 3"; name points at a string literal, so
        // capturing the pointer is enough.
        const auto lines = [this, &table](auto signal, const char *name) {
            connect(&table, signal, this, [this, name](int a, int b) {
                heard << QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(a).arg(b);
            });
        };
        lines(&CellTable::rowsAboutToBeInserted, "+rows?");
        lines(&CellTable::rowsInserted, "+rows");
        lines(&CellTable::rowsAboutToBeRemoved, "-rows?");
        lines(&CellTable::rowsRemoved, "-rows");
        lines(&CellTable::colsAboutToBeInserted, "+cols?");
        lines(&CellTable::colsInserted, "+cols");
        lines(&CellTable::colsAboutToBeRemoved, "-cols?");
        lines(&CellTable::colsRemoved, "-cols");
        lines(&CellTable::rowMoved, "row moved");
        lines(&CellTable::colMoved, "col moved");
        // QRect's right() and bottom() are inclusive, so a one-cell change at (2, 3) is recorded
        // as "cells 2,3-2,3".
        connect(&table, &CellTable::cellsChanged, this, [this](const QRect &area) {
            heard << QStringLiteral("cells %1,%2-%3,%4")
                         .arg(area.left())
                         .arg(area.top())
                         .arg(area.right())
                         .arg(area.bottom());
        });
        // Before any change the table is still as it was: its cell (1, 1) says which.
        connect(&table, &CellTable::aboutToChange, this, [this, &table] {
            // Nothing has been written to cell (1, 1) yet when any expected line is heard, so each
            // reads "change? " with its trailing space.
            heard << QStringLiteral("change? ") + QString::fromLatin1(table.cell(1, 1));
        });
        connect(&table, &CellTable::aboutToBeReset, this,
                [this] { heard << QStringLiteral("reset?"); });
        connect(&table, &CellTable::reset, this, [this] { heard << QStringLiteral("reset"); });
        connect(&table, &CellTable::changed, this, [this] { heard << QStringLiteral("changed"); });
    }
    QStringList heard;
};

} // namespace

class TestCellTable : public QObject {
    Q_OBJECT

private slots:
    // Every row starts from a table of 4 columns and 5 rows, and the counts follow from that size:
    // setRowCount(7) inserts 2 rows at 5, and setColCount(3) removes 1 column at 3. The expected
    // list is written with '|' between lines.
    void everyOperationIsAnnounced_data() {
        QTest::addColumn<std::function<void(CellTable &)>>("change");
        QTest::addColumn<QStringList>("heard");
        using Change = std::function<void(CellTable &)>;
        const auto list = [](const char *text) {
            return QString::fromLatin1(text).split(QLatin1Char('|'));
        };
        QTest::newRow("cell") << Change([](CellTable &t) { t.setCell(2, 3, "x"); })
                              << list("change? |cells 2,3-2,3|changed");
        QTest::newRow("cells") << Change([](CellTable &t) {
            // The writer returns the rectangle it touched, and the expected cellsChanged carries
            // exactly that rectangle, from (1, 1) to (2, 4).
            t.writeCells([](CellStore &cells) {
                cells.setCell(1, 1, "a");
                cells.setCell(2, 4, "b");
                return QRect(QPoint(1, 1), QPoint(2, 4));
            });
        }) << list("change? |cells 1,1-2,4|changed");
        QTest::newRow("insert rows") << Change([](CellTable &t) { t.insertRows(2, 3); })
                                     << list("change? |+rows? 2 3|+rows 2 3|changed");
        QTest::newRow("remove rows") << Change([](CellTable &t) { t.removeRows(1, 2); })
                                     << list("change? |-rows? 1 2|-rows 1 2|changed");
        QTest::newRow("more rows") << Change([](CellTable &t) { t.setRowCount(7); })
                                   << list("change? |+rows? 5 2|+rows 5 2|changed");
        QTest::newRow("fewer columns") << Change([](CellTable &t) { t.setColCount(3); })
                                       << list("change? |-cols? 3 1|-cols 3 1|changed");
        // Setting the count the table already has is heard as nothing at all, not even
        // aboutToChange, and changeCount stays the same.
        QTest::newRow("same count")
            << Change([](CellTable &t) { t.setRowCount(5); }) << QStringList();
        QTest::newRow("insert cols") << Change([](CellTable &t) { t.insertCols(0, 1); })
                                     << list("change? |+cols? 0 1|+cols 0 1|changed");
        QTest::newRow("remove cols") << Change([](CellTable &t) { t.removeCols(3, 1); })
                                     << list("change? |-cols? 3 1|-cols 3 1|changed");
        QTest::newRow("move row") << Change([](CellTable &t) { t.moveRow(1, 3); })
                                  << list("change? |row moved 1 3|changed");
        QTest::newRow("move col") << Change([](CellTable &t) { t.moveCol(2, 0); })
                                  << list("change? |col moved 2 0|changed");
        // Whatever a rewrite does inside is heard as one reset.
        QTest::newRow("rewrite") << Change([](CellTable &t) {
            // Inside the rewrite, direct store edits, the table's own inserts and writes, and a
            // nested rewrite all produce no lines of their own; only the outer reset? and reset
            // are heard.
            t.rewrite([&t](CellStore &cells) {
                cells.setRowCount(100);
                t.insertRows(1, 2);
                t.setCell(1, 1, "x");
                t.rewrite([](CellStore &inner) { inner.setCell(2, 2, "y"); });
            });
        }) << list("change? |reset?|reset|changed");
        // What a listener writes when the rewrite is announced is a change of its own.
        QTest::newRow("written before a rewrite") << Change([](CellTable &t) {
            // The listener is attached for this row only and runs while reset? is being announced,
            // so its setCell gets a full change announcement of its own, nested between reset? and
            // reset.
            const auto conn =
                connect(&t, &CellTable::aboutToBeReset, &t, [&t] { t.setCell(1, 1, "typed"); });
            t.rewrite([](CellStore &cells) { cells.setCell(2, 2, "y"); });
            disconnect(conn);
        }) << list("change? |reset?|change? |cells 1,1-1,1|changed|reset|changed");
    }
    // Each row gets a fresh table and recorder; changeCount must rise once per "changed" heard,
    // e.g. by 2 where a listener writes before a rewrite and by 0 for the unchanged count.
    void everyOperationIsAnnounced() {
        QFETCH(std::function<void(CellTable &)>, change);
        QFETCH(QStringList, heard);
        CellTable table(CellStore(4, 5));
        Announcements announcements(table);
        const quint64 before = table.changeCount();
        change(table);
        QCOMPARE(announcements.heard, heard);
        QCOMPARE(table.changeCount() - before, quint64(heard.count(QStringLiteral("changed"))));
    }

    // Traces one value through the operations: "a" at row 1 is pushed to row 2 by the insert,
    // moved to row 4, and after rows 0 and 1 are removed from the 6 rows it sits at row 2 of 4.
    void announcedChangesAreMade() {
        CellTable table(CellStore(4, 5));
        table.setCell(1, 1, "a");
        table.insertRows(1, 1);
        QCOMPARE(table.cell(1, 2), QByteArray("a"));
        table.moveRow(2, 4);
        QCOMPARE(table.cell(1, 4), QByteArray("a"));
        table.removeRows(0, 2);
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(table.cell(1, 2), QByteArray("a"));
    }

    // A rewrite that throws still ends, so that views are never left waiting.
    void rewriteEndsWhenAnExceptionLeavesIt() {
        CellTable table;
        // The spy is attached before the throwing rewrite, so its count shows that the reset was
        // emitted despite the exception.
        QSignalSpy reset(&table, &CellTable::reset);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, table.rewrite([](CellStore &cells) {
            cells.setCell(1, 1, "x");
            throw std::runtime_error("failed");
        }));
        QCOMPARE(reset.count(), 1);
        QVERIFY(!table.inRewrite());
        table.setCell(1, 1, "y"); // announced on its own again
        // Created after the write above, so it counts only the next write; one emission shows
        // writes are no longer held back by a rewrite.
        QSignalSpy cells(&table, &CellTable::cellsChanged);
        table.setCell(1, 2, "z");
        QCOMPARE(cells.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCellTable)
#include "tst_celltable.moc"
