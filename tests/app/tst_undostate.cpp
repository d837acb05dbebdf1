// The row commands' core: where the undo record's row goes as rows move, the
// line a paste takes, and the renumbering of column 0.

#include "app/rowtext.h"
#include "app/undostate.h"
#include "document/snapshot.h"
#include "document/wordlist.h"
#include "platform/sjis.h"
#include "table/cellstore.h"

#include <QTest>

using namespace kelvari;

namespace {

// Three distinct texts for the three row cells, so a step's texts can be compared whole against
// what was saved.
const RowTexts kTexts{"r", "w", "p"};

// Applies a script of row changes: "i3" inserts one row at 3, "d3" deletes row 3,
// "m3>6" moves row 3 to 6, "c" clears.
void apply(UndoState &undo, const QString &script) {
    // Empty parts are skipped, so an empty script changes nothing. The first character of each
    // step picks the call, and an unknown letter is ignored; for example "d3" calls rowsRemoved(3,
    // 1).
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        const QChar kind = step.front();
        if (kind == u'c') {
            undo.clear();
        } else if (kind == u'm') {
            // "m3>6" is split at '>' into the source row 3 and the target row 6.
            const QStringList ends = step.mid(1).split(u'>');
            undo.rowMoved(ends[0].toInt(), ends[1].toInt());
        } else if (kind == u'i') {
            undo.rowsInserted(step.mid(1).toInt(), 1);
        } else if (kind == u'd') {
            undo.rowsRemoved(step.mid(1).toInt(), 1);
        }
    }
}

} // namespace

class TestUndoState : public QObject {
    Q_OBJECT
private slots:
    // A fresh state has row 0, no texts, no deleted mark and is not enabled, so undo yields a
    // Nothing step.
    void startsEmptyAndDisabled() {
        UndoState undo;
        QCOMPARE(undo.UndoSnapshot().row, 0);
        QVERIFY(undo.UndoSnapshot().texts.isEmpty());
        QVERIFY(!undo.UndoRowDeleted());
        QVERIFY(!undo.enabled());
        QCOMPARE(undo.takeStep().kind, UndoState::Step::Kind::Nothing);
    }

    // The snapshot recorded from row 5, then rows change.
    void recordedRowFollowsTheRows_data() {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<int>("kind"); // 0 nothing, 1 rewrite, 2 reinsert
        QTest::addColumn<int>("row");
        QTest::newRow("no change") << QString() << 1 << 5;
        QTest::newRow("insert below") << QStringLiteral("i6") << 1 << 5;
        // Inserting at the recorded row itself pushes the row down: 5 becomes 6. Inserting at 6
        // leaves it at 5.
        QTest::newRow("insert at the row") << QStringLiteral("i5") << 1 << 6;
        QTest::newRow("insert above twice") << QStringLiteral("i1 i2") << 1 << 7;
        QTest::newRow("delete above") << QStringLiteral("d2") << 1 << 4;
        QTest::newRow("delete below") << QStringLiteral("d9") << 1 << 5;
        // Deleting the recorded row turns the Rewrite into a Reinsert at the place the row stood.
        // Later changes then move that place: "d1" gives 4, "i2" gives 6, and "d5" or "i5" at the
        // place leave it at 5.
        QTest::newRow("the row deleted") << QStringLiteral("d5") << 2 << 5;
        QTest::newRow("deleted, then a row above deleted") << QStringLiteral("d5 d1") << 2 << 4;
        QTest::newRow("deleted, then the next deleted") << QStringLiteral("d5 d5") << 2 << 5;
        QTest::newRow("deleted, then inserted above") << QStringLiteral("d5 i2") << 2 << 6;
        QTest::newRow("deleted, then inserted at its place") << QStringLiteral("d5 i5") << 2 << 5;
        QTest::newRow("moved itself") << QStringLiteral("m5>9") << 1 << 9;
        // A row moved from above to below shifts the record up: m2>8 takes 5 to 4. A row moved
        // from below to above shifts it down: m8>1 takes 5 to 6.
        QTest::newRow("a row above moved below") << QStringLiteral("m2>8") << 1 << 4;
        QTest::newRow("a row below moved above") << QStringLiteral("m8>1") << 1 << 6;
        // After "d5" the reinsert place is 5; moving row 7, which lies below it, up to 2 pushes
        // the place to 6.
        QTest::newRow("a row moved past its place") << QStringLiteral("d5 m7>2") << 2 << 6;
        QTest::newRow("another document") << QStringLiteral("c") << 0 << 0;
        // Six deletions at 0 carry the record down onto and past the title row's index, after
        // which the step is Nothing.
        QTest::newRow("the title row deleted under it")
            << QStringLiteral("d0 d0 d0 d0 d0 d0") << 0 << 0;
    }
    void recordedRowFollowsTheRows() {
        QFETCH(QString, changes);
        QFETCH(int, kind);
        QFETCH(int, row);
        UndoState undo;
        undo.save(5, kTexts);
        QVERIFY(undo.enabled());
        apply(undo, changes);
        // takeStep uses up the record. Afterwards the state is disabled and the mark is cleared,
        // and even after setEnabled(true) the next step is Nothing, so the record itself is gone
        // and not just the flag.
        const UndoState::Step step = undo.takeStep();
        QCOMPARE(static_cast<int>(step.kind), kind);
        if (kind != 0) {
            QCOMPARE(step.row, row);
            QCOMPARE(step.texts, kTexts);
        }
        // Used up: a second undo does nothing.
        QVERIFY(!undo.enabled());
        QVERIFY(!undo.UndoRowDeleted());
        undo.setEnabled(true);
        QCOMPARE(undo.takeStep().kind, UndoState::Step::Kind::Nothing);
    }

    // Only setRowDeleted sets the mark, and save() keeps it. The step kind still comes from the
    // row tracking: a Rewrite here, not a Reinsert. Taking the step clears the mark.
    void deletedMarkIsTheCommandsOwn() {
        UndoState undo;
        undo.save(3, kTexts);
        undo.setRowDeleted(true);
        // SaveUndo leaves the mark alone.
        undo.save(4, kTexts);
        QVERIFY(undo.UndoRowDeleted());
        QCOMPARE(undo.UndoSnapshot().row, 4);
        QCOMPARE(undo.takeStep().kind, UndoState::Step::Kind::Rewrite);
        QVERIFY(!undo.UndoRowDeleted());
    }

    // An inserted row at 5, then rows change: undo removes that row, wherever it is.
    void insertedRowIsWhatUndoRemoves_data() {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<int>("row"); // 0: nothing to remove
        QTest::newRow("no change") << QString() << 5;
        QTest::newRow("insert above") << QStringLiteral("i2") << 6;
        QTest::newRow("insert at the row") << QStringLiteral("i5") << 6;
        QTest::newRow("delete above") << QStringLiteral("d1") << 4;
        QTest::newRow("dragged") << QStringLiteral("m5>8") << 8;
        QTest::newRow("removed already") << QStringLiteral("d5") << 0;
        QTest::newRow("another document") << QStringLiteral("c") << 0;
    }
    void insertedRowIsWhatUndoRemoves() {
        QFETCH(QString, changes);
        QFETCH(int, row);
        UndoState undo;
        // The record before the insertion is replaced by it.
        undo.save(7, kTexts);
        undo.saveInserted(5);
        QVERIFY(undo.enabled());
        apply(undo, changes);
        // For an inserted row, takeSteps yields one Remove step, or none once the row is already
        // gone or the document was cleared.
        const std::vector<UndoState::Step> steps = undo.takeSteps();
        if (row == 0) {
            QVERIFY(steps.empty());
        } else {
            QCOMPARE(steps.size(), size_t(1));
            QCOMPARE(steps.front().kind, UndoState::Step::Kind::Remove);
            QCOMPARE(steps.front().row, row);
        }
        QVERIFY(!undo.enabled());
    }

    // Rows 3, 4 and 7 removed in one command come back, last first, each where
    // it stood once the ones before it are back.
    void removedRowsComeBackInOrder_data() {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QList<int>>("places");
        // Worked case with no change. After rows 3, 4 and 7 are removed, the old row 7's place is
        // 5, since two rows above it went. Inserting c at 5, then b at 3, then a at 3 pushes c to
        // 7 and b to 4, which restores the original order.
        QTest::newRow("no change") << QString() << QList<int>{5, 3, 3};
        QTest::newRow("a row above deleted") << QStringLiteral("d1") << QList<int>{4, 2, 2};
        // A row inserted at 4 after the removal falls between b's and c's old places, so only c's
        // place moves, to 6.
        QTest::newRow("a row inserted between") << QStringLiteral("i4") << QList<int>{6, 3, 3};
    }
    void removedRowsComeBackInOrder() {
        QFETCH(QString, changes);
        QFETCH(QList<int>, places);
        UndoState undo;
        const RowTexts a{"a", "", ""}, b{"b", "", ""}, c{"c", "", ""};
        undo.saveRemoved({{3, a}, {4, b}, {7, c}});
        // saveRemoved sets the deleted mark by itself.
        QVERIFY(undo.UndoRowDeleted());
        apply(undo, changes);
        const std::vector<UndoState::Step> steps = undo.takeSteps();
        QCOMPARE(steps.size(), size_t(3));
        const RowTexts expected[] = {c, b, a};
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(steps[i].kind, UndoState::Step::Kind::Reinsert);
            QCOMPARE(steps[i].row, places[qsizetype(i)]);
            QCOMPARE(steps[i].texts, expected[i]);
        }
    }

    void clipboardRowText_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("partOfSpeech");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("たなか") << QStringLiteral("田中")
                               << QStringLiteral("固有人姓")
                               << QStringLiteral("たなか,田中,固有人姓");
        QTest::newRow("comma") << QStringLiteral("a") << QStringLiteral("A,B")
                               << QStringLiteral("p") << QStringLiteral("a,\"A,B\",p");
        // Only the word field is quoted, and both the ASCII comma and "、" trigger the quotes; the
        // same characters in the reading or part-of-speech field pass unquoted.
        QTest::newRow("ideographic comma kept")
            << QStringLiteral("a") << QStringLiteral("A、B") << QStringLiteral("p")
            << QStringLiteral("a,\"A、B\",p");
        QTest::newRow("commas elsewhere unquoted")
            << QStringLiteral("a,b") << QStringLiteral("w") << QStringLiteral("、")
            << QStringLiteral("a,b,w,、");
        // メA is 83 81 41: the bytes of "、" (81 41) inside, but no "、".
        QTest::newRow("0x81 0x41 only as a character")
            << QStringLiteral("") << QStringLiteral("メA") << QStringLiteral("")
            << QStringLiteral(",メA,");
    }
    void clipboardRowText() {
        QFETCH(QString, reading);
        QFETCH(QString, word);
        QFETCH(QString, partOfSpeech);
        QFETCH(QString, text);
        // Every input and the expected text go through sj(), so the function is checked on encoded
        // bytes and quoting must follow characters, not single bytes.
        QCOMPARE(kelvari::clipboardRowText({sj(reading), sj(word), sj(partOfSpeech)}), sj(text));
    }

    void pastedLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("one line") << QByteArray("a,b,c") << QByteArray("a,b,c");
        QTest::newRow("CR LF at the end") << QByteArray("a,b,c\r\n") << QByteArray("a,b,c");
        QTest::newRow("LF at the end") << QByteArray("a,b,c\n") << QByteArray("a,b,c");
        QTest::newRow("two lines") << QByteArray("a,b,c\r\nd,e,f") << QByteArray("a,b,c");
        QTest::newRow("lone CR") << QByteArray("a,b\rc") << QByteArray("a,b");
        // Leading line breaks are skipped, and the first non-empty line is taken up to its CR, LF
        // or CRLF. Input with nothing but breaks gives an empty result.
        QTest::newRow("breaks first") << QByteArray("\n\r\na,b,c\r\n") << QByteArray("a,b,c");
        QTest::newRow("only breaks") << QByteArray("\r\n\r\n") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Characters whose second byte is 0x5C, as the row name says, must come through whole.
        QTest::newRow("Shift-JIS 0x5C trail byte") << sj(u"表,ソ,名詞") << sj(u"表,ソ,名詞");
    }
    void pastedLine() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, line);
        QCOMPARE(kelvari::pastedLine(text).toByteArray(), line);
    }

    void renumberRows() {
        CellStore cells(4, 12);
        for (int row = 1; row < 12; ++row) {
            cells.setCell(1, row, "r" + QByteArray::number(row));
            cells.setCell(3, row, "p");
        }
        // On an empty column 0 the first call fills rows 1 to 11 and reports 11. After the
        // insertion below, and after the deletion further on, the call reports 0 while column 0
        // still reads 1 to 12 and then 1 to 11.
        QCOMPARE(kelvari::numberRows(cells, 1), 11);
        cells.insertRows(4, 1);
        QCOMPARE(kelvari::numberRows(cells, 4), 0);
        for (int row = 1; row < 13; ++row)
            QCOMPARE(cells.cell(0, row), QByteArray::number(row));
        // The other cells moved with their rows and kept their texts.
        QCOMPARE(cells.cell(1, 5), QByteArray("r4"));
        QCOMPARE(cells.cell(3, 5), QByteArray("p"));
        QCOMPARE(cells.cell(1, 12), QByteArray("r11"));
        QCOMPARE(cells.cell(3, 12), QByteArray("p"));
        // The inserted row 4 gets its number in column 0 but empty text in its other cells.
        QCOMPARE(cells.cell(1, 4), QByteArray());
        cells.deleteRows(2, 1);
        QCOMPARE(kelvari::numberRows(cells, 2), 0);
        QCOMPARE(cells.cell(0, 11), QByteArray("11"));
        // The title row, row 0, is never numbered.
        QCOMPARE(cells.cell(0, 0), QByteArray());
    }

    // The snapshot shares the rows below an inserted one: it still sees the same
    // words, and still sees a changed one.
    void renumberingKeepsTheSnapshotExact() {
        CellStore cells(4, 12);
        for (int row = 1; row < 12; ++row) {
            cells.setCell(0, row, QByteArray::number(row));
            cells.setCell(1, row, "r" + QByteArray::number(row));
        }
        // A row insertion followed by renumbering alone does not count as a change against the
        // recorded snapshot, but a real edit of a word does.
        const DocumentSnapshot snapshot = DocumentSnapshot::record(cells, "c");
        cells.insertRows(1, 1);
        kelvari::numberRows(cells, 1);
        QVERIFY(!snapshot.isModified(cells, "c"));
        cells.setCell(1, 5, "changed");
        QVERIFY(snapshot.isModified(cells, "c"));
    }
};

QTEST_GUILESS_MAIN(TestUndoState)
#include "tst_undostate.moc"
