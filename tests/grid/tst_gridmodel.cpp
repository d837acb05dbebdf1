/*
 * Tests how GridModel turns a CellTable's changes into item-model signals and how it checks edited
 * text against CP932. Recorder logs each signal as one text line in view coordinates, where table
 * cells minus the header row and column become items. Each data row runs one Change on a fresh
 * 4-column, 5-row table and compares the log and the resulting item and header sizes. The edit
 * test drives writeEditText and setData on a single cell.
 */
#include "grid/gridmodel.h"
#include "platform/sjis.h"
#include "table/celltable.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <functional>

using namespace kelvari;

namespace {

using Change = std::function<void(CellTable &, GridModel &)>;

// What the model told its views, one line per signal, in view coordinates.
class Recorder {
public:
    // Every connection uses m_context as its context object, so Qt drops all of them when the
    // Recorder is destroyed, and the lambdas never outlive m_seen.
    explicit Recorder(GridModel &model) {
        // Builds one slot per row or column signal; name points at a string literal, so capturing
        // the pointer stays valid.
        const auto lines = [this](const char *name) {
            return [this, name](const QModelIndex &, int first, int last) {
                // The slot takes only the parent, first and last arguments, which Qt accepts for
                // signals that carry more.
                m_seen << QStringLiteral("%1 %2-%3").arg(QLatin1String(name)).arg(first).arg(last);
            };
        };
        QObject::connect(&model, &GridModel::rowsInserted, &m_context, lines("rowsInserted"));
        QObject::connect(&model, &GridModel::rowsRemoved, &m_context, lines("rowsRemoved"));
        QObject::connect(&model, &GridModel::columnsInserted, &m_context, lines("colsInserted"));
        QObject::connect(&model, &GridModel::columnsRemoved, &m_context, lines("colsRemoved"));
        QObject::connect(&model, &GridModel::modelReset, &m_context,
                         [this] { m_seen << QStringLiteral("reset"); });
        QObject::connect(&model, &GridModel::dataChanged, &m_context,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             // Logged as "column,row" of the top-left then bottom-right index, so
                             // "data 0,1-0,1" is view column 0, row 1.
                             m_seen << QStringLiteral("data %1,%2-%3,%4")
                                           .arg(topLeft.column())
                                           .arg(topLeft.row())
                                           .arg(bottomRight.column())
                                           .arg(bottomRight.row());
                         });
        QObject::connect(&model, &GridModel::headerDataChanged, &m_context,
                         [this](Qt::Orientation orientation, int first, int last) {
                             // Horizontal header changes are title-row cells and vertical ones are
                             // row headers; the numbers are view sections.
                             m_seen << QStringLiteral("%1 %2-%3")
                                           .arg(orientation == Qt::Horizontal
                                                    ? QLatin1String("titles")
                                                    : QLatin1String("rowHeaders"))
                                           .arg(first)
                                           .arg(last);
                         });
    }
    const QStringList &seen() const { return m_seen; }

private:
    // Exists only as the connection context.
    QObject m_context;
    QStringList m_seen;
};

// Turns Latin-1 literals into the expected log; an empty list means no signal at all.
QStringList lines(std::initializer_list<const char *> texts) {
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

} // namespace

// Needed so QTest::addColumn can store the Change functor in a data row.
Q_DECLARE_METATYPE(Change)

class TstGridModel : public QObject {
    Q_OBJECT
private slots:
    // The table's announcements reach the views, as items where they can and as
    // a reset where header rows (columns) become items or items headers.
    void changesAnnounceThemselves_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("expected");
        // Sizes are compared as QSize(columns, rows). The 4x5 table with one header row and column
        // starts at 3x4 items and 1x1 fixed.
        QTest::addColumn<QSize>("itemsAfter"); // columns x rows
        QTest::addColumn<QSize>("fixedAfter"); // columns x rows

        // Table rows 2 and 3 are view rows 1 and 2, one less than the table row because of the
        // title row.
        QTest::newRow("rows inserted below the titles")
            << Change([](CellTable &t, GridModel &) { t.insertRows(2, 2); })
            << lines({"rowsInserted 1-2"}) << QSize(3, 6) << QSize(1, 1);
        QTest::newRow("a row inserted above the titles")
            << Change([](CellTable &t, GridModel &) { t.insertRows(0, 1); }) << lines({"reset"})
            << QSize(3, 5) << QSize(1, 1);
        QTest::newRow("rows removed")
            << Change([](CellTable &t, GridModel &) { t.removeRows(2, 2); })
            << lines({"rowsRemoved 1-2"}) << QSize(3, 2) << QSize(1, 1);
        // Only the title row is left, so the fixed row count drops to 0 and that row becomes the
        // single item row.
        QTest::newRow("every item row removed: the title row goes too")
            << Change([](CellTable &t, GridModel &) { t.removeRows(1, 4); }) << lines({"reset"})
            << QSize(3, 1) << QSize(1, 0);
        // Going from 5 to 7 table rows adds rows 5 and 6, which are view rows 4 and 5.
        QTest::newRow("row count raised")
            << Change([](CellTable &t, GridModel &) { t.setRowCount(7); })
            << lines({"rowsInserted 4-5"}) << QSize(3, 6) << QSize(1, 1);
        QTest::newRow("row count lowered")
            << Change([](CellTable &t, GridModel &) { t.setRowCount(3); })
            << lines({"rowsRemoved 2-3"}) << QSize(3, 2) << QSize(1, 1);
        QTest::newRow("a column appended")
            << Change([](CellTable &t, GridModel &) { t.insertCols(4, 1); })
            << lines({"colsInserted 3-3"}) << QSize(4, 4) << QSize(1, 1);
        QTest::newRow("the header column removed")
            << Change([](CellTable &t, GridModel &) { t.removeCols(0, 1); }) << lines({"reset"})
            << QSize(2, 4) << QSize(1, 1);
        QTest::newRow("column count lowered to the header column")
            << Change([](CellTable &t, GridModel &) { t.setColCount(1); }) << lines({"reset"})
            << QSize(1, 4) << QSize(0, 1);
        // A move is announced as changed data over view rows 0 to 2 plus their row headers, not as
        // a row move.
        QTest::newRow("a row moved down")
            << Change([](CellTable &t, GridModel &) { t.moveRow(1, 3); })
            << lines({"data 0,0-2,2", "rowHeaders 0-2"}) << QSize(3, 4) << QSize(1, 1);
        QTest::newRow("a title cell written")
            << Change([](CellTable &t, GridModel &) { t.setCell(2, 0, "title"); })
            << lines({"titles 1-1"}) << QSize(3, 4) << QSize(1, 1);
        QTest::newRow("an item written")
            << Change([](CellTable &t, GridModel &) { t.setCell(2, 3, "x"); })
            << lines({"data 1,2-1,2"}) << QSize(3, 4) << QSize(1, 1);
        // Writes beyond the column and row counts send nothing and leave the sizes as they were.
        QTest::newRow("a cell outside the counts written")
            << Change([](CellTable &t, GridModel &) { t.setCell(9, 9, "hidden"); }) << lines({})
            << QSize(3, 4) << QSize(1, 1);
        QTest::newRow("a block written") << Change([](CellTable &t, GridModel &) {
            t.writeCells([](CellStore &t) {
                t.setCell(1, 1, "a");
                t.setCell(2, 2, "b");
                // The returned rectangle is in table coordinates; (1,1)-(2,2) is reported as view
                // cells 0,0-1,1.
                return QRect(QPoint(1, 1), QPoint(2, 2));
            });
        }) << lines({"data 0,0-1,1"}) << QSize(3, 4)
                                         << QSize(1, 1);
        // The expected sizes show that the first argument is the fixed row count and the second
        // the fixed column count: 2 fixed rows leave 4x3 items.
        QTest::newRow("header counts changed")
            << Change([](CellTable &, GridModel &m) { m.setFixedCounts(2, 0); }) << lines({"reset"})
            << QSize(4, 3) << QSize(0, 2);
        // Inserting three rows gives 8 and removing three columns leaves 1. With one fixed row,
        // that is 1x7 items and no fixed column, yet only a single reset is seen.
        QTest::newRow("a rewrite resets once, nested too") << Change([](CellTable &t, GridModel &) {
            t.rewrite([&t](CellStore &) {
                t.insertRows(1, 3);
                t.rewrite([&t](CellStore &cells) {
                    cells.setCell(1, 1, "a");
                    t.removeCols(1, 3);
                });
                t.moveRow(1, 2);
            });
        }) << lines({"reset"}) << QSize(1, 7) << QSize(0, 1);
    }
    void changesAnnounceThemselves() {
        QFETCH(Change, change);
        QFETCH(QStringList, expected);
        QFETCH(QSize, itemsAfter);
        QFETCH(QSize, fixedAfter);

        CellTable table(CellStore(4, 5));
        GridModel model(table);
        // Attached before the change so it checks the model's consistency through every signal,
        // failing the test through QtTest.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Created after the model and before the change, so only the change's own signals are
        // logged.
        Recorder recorder(model);
        change(table, model);
        QCOMPARE(recorder.seen(), expected);
        QCOMPARE(QSize(model.columnCount(), model.rowCount()), itemsAfter);
        QCOMPARE(QSize(model.fixedCols(), model.fixedRows()), fixedAfter);
    }

    // An edit writes CP932 bytes, nothing when they are the cell's already, and
    // nothing but the refused characters when CP932 cannot hold the text.
    void editedTextsAreChecked_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("unmappable");

        // Reference CP932 bytes for the expected written value and for the unchanged case.
        const QByteArray kanji = sjis::encode(QStringLiteral("漢字")).bytes;
        QTest::newRow("written") << QByteArray("old") << QStringLiteral("漢字")
                                 << int(GridModel::EditResult::Written) << kanji << QString();
        QTest::newRow("same bytes") << kanji << QStringLiteral("漢字")
                                    << int(GridModel::EditResult::Unchanged) << kanji << QString();
        // The emoji and the accented letter have no CP932 form, so the cell keeps "old" and
        // exactly these two characters are reported, in the order typed.
        QTest::newRow("not in CP932") << QByteArray("old") << QStringLiteral("a\U0001F600b\u00E9")
                                      << int(GridModel::EditResult::Unmappable) << QByteArray("old")
                                      << QStringLiteral("\U0001F600\u00E9");
    }
    void editedTextsAreChecked() {
        QFETCH(QByteArray, before);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QByteArray, after);
        QFETCH(QString, unmappable);

        CellTable table(CellStore(3, 3));
        table.setCell(1, 2, before);
        GridModel model(table);
        Recorder recorder(model);
        // Table cell (column 1, row 2) is view item column 0, row 1, which matches the logged
        // "data 0,1-0,1".
        const QModelIndex item = model.indexOf(1, 2);
        QString refused;
        // writeEditText returns the EditResult and fills refused only with characters CP932 cannot
        // hold.
        QCOMPARE(int(model.writeEditText(item, typed, &refused)), result);
        QCOMPARE(table.cell(1, 2), after);
        QCOMPARE(refused, unmappable);
        QCOMPARE(recorder.seen(), result == int(GridModel::EditResult::Written)
                                      ? lines({"data 0,1-0,1"})
                                      : lines({}));
        // Qt's own edit path takes the same check.
        QCOMPARE(model.setData(item, typed), result != int(GridModel::EditResult::Unmappable));
    }
};

// A QCoreApplication is enough because the tests use no widgets.
QTEST_GUILESS_MAIN(TstGridModel)
#include "tst_gridmodel.moc"
