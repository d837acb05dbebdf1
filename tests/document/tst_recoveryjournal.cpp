// The recovery journal: its records survive a cut at any byte, and replaying
// it rebuilds the table after every kind of change the table knows.

#include "document/journalformat.h"
#include "document/journalrecovery.h"
#include "document/recoveryjournal.h"
#include "document/wordlist.h"
#include "table/celltable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <numeric>

using namespace kelvari;

// Lets QTest data columns and QFETCH carry the change lambdas; without this registration a
// std::function could not be stored in a test row.
Q_DECLARE_METATYPE(std::function<void(CellTable &)>)

namespace {

// Puts the column letter before the row number, so cell(12, 'p') yields "p12" and every cell of
// the grid holds distinct text.
QByteArray cell(int row, char column) {
    return column + QByteArray::number(row);
}

// A word grid of `rows` data rows, r1,w1,p1 ... and the title row.
CellStore filledGrid(int rows) {
    // Row 0 is the title row, so data rows run from 1 to rows; the first of the four packed fields
    // stays empty and only the three word columns receive text.
    CellStore cells = newWordGrid(rows);
    for (int row = 1; row <= rows; ++row)
        cells.setPackedRow(row, CellStore::packRow({QByteArrayView(), cell(row, 'r'),
                                                    cell(row, 'w'), cell(row, 'p')}));
    return cells;
}

// Copies each packed row's raw bytes into a QByteArray so QCOMPARE can compare and print whole row
// lists.
QList<QByteArray> textsOf(const std::vector<PackedRow> &rows) {
    QList<QByteArray> texts;
    for (const PackedRow &row : rows)
        texts << QByteArray(row.data(), qsizetype(row.size()));
    return texts;
}

} // namespace

// Each slot builds its own table and temporary folder, so no state passes from one test to the
// next.
class TestRecoveryJournal : public QObject {
    Q_OBJECT
private slots:
    // A kill at any byte of the file leaves the records before it readable,
    // and says that the rest is damaged.
    void aCutAtAnyByteLeavesTheRecordsBefore() {
        // Entries 1 and 3 keep their default kind and carry only row changes; entry 4 is a comment
        // record whose comment is left empty.
        std::vector<JournalEntry> entries(5);
        entries[0].kind = JournalEntry::Kind::Start;
        // The document name mixes slashes with non-ASCII characters, and the check after full
        // decoding shows it survives encoding; 99 is the hash read back below.
        entries[0].start = JournalStart{QStringLiteral("/辞書/a.jmf"), true, {true, 40, 7}, 99};
        entries[1].rows.rowCount = 2;
        // Replayed on an empty list, one Write step taking two written rows from index 0 yields
        // ["ab", "cd"].
        entries[1].rows.steps = {RowStep{RowStep::Kind::Write, 0, 2}};
        entries[1].rows.written = {PackedRow("ab"), PackedRow("cd")};
        entries[2].kind = JournalEntry::Kind::Comment;
        entries[2].comment = QStringLiteral("コメント");
        entries[3].rows.rowCount = 3;
        // Applied to ["ab", "cd"] this builds three rows: Keep 1,1 takes old row 1 "cd", Write 0,1
        // takes the written "ef", Keep 0,1 takes old row 0 "ab", giving ["cd", "ef", "ab"] as
        // checked below.
        entries[3].rows.steps = {RowStep{RowStep::Kind::Keep, 1, 1},
                                 RowStep{RowStep::Kind::Write, 0, 1},
                                 RowStep{RowStep::Kind::Keep, 0, 1}};
        entries[3].rows.written = {PackedRow("ef")};
        entries[4].kind = JournalEntry::Kind::Comment;
        // ends collects the byte offset where each record finishes, which is where a cut leaves
        // that record whole.
        QByteArray file = journalHead();
        std::vector<qsizetype> ends;
        for (JournalEntry &entry : entries) {
            // Each record gets its own timestamp, one millisecond after the one before.
            entry.timeMs = 1700000000000 + qint64(ends.size());
            file += encodeJournalEntry(entry);
            ends.push_back(file.size());
        }
        // Tries every length from the bare head to the whole file, so a cut falls once on each
        // byte of every record.
        for (qsizetype cut = journalHead().size(); cut <= file.size(); ++cut) {
            const JournalContents read = decodeJournal(QByteArrayView(file).first(cut));
            // Counts the record ends at or before the cut: with cut equal to ends[1] two records
            // are whole, and one byte less leaves only the first.
            const auto whole = std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin();
            QVERIFY(read.isJournal);
            QCOMPARE(qsizetype(read.entries.size()), qsizetype(whole));
            // With no whole record, any byte past the head is damage and a cut right at the head
            // is a clean empty journal; otherwise any byte beyond the last whole record's end
            // means damage.
            QCOMPARE(read.damaged,
                     whole == 0 ? cut > journalHead().size() : cut != ends[whole - 1]);
        }
        const JournalContents all = decodeJournal(file);
        QCOMPARE(all.entries[0].start.documentName, QStringLiteral("/辞書/a.jmf"));
        QCOMPARE(all.entries[0].start.hash, quint64(99));
        QCOMPARE(all.entries[2].comment, QStringLiteral("コメント"));
        // Record 3 keeps rows by their index in the list record 1 built, so the two must be
        // applied in journal order.
        std::vector<PackedRow> rows;
        QVERIFY(applyRowChanges(rows, all.entries[1].rows));
        QVERIFY(applyRowChanges(rows, all.entries[3].rows));
        QCOMPARE(textsOf(rows), (QList<QByteArray>{"cd", "ef", "ab"}));
        // A flipped byte inside a record ends the reading there.
        QByteArray flipped = file;
        // ends[2] is where the fourth record starts; flipping the low bit of a byte twelve bytes
        // into it leaves three records readable, and the fifth record, though intact, is not read
        // past the broken one.
        flipped[ends[2] + 12] = char(flipped[ends[2] + 12] ^ 1);
        const JournalContents read = decodeJournal(flipped);
        QCOMPARE(read.entries.size(), std::size_t(3));
        QVERIFY(read.damaged);
    }

    // Whatever changed the table, the journal rebuilds it; the saved rows are
    // those of the document as it was read.
    void replayRebuildsTheTable_data() {
        using Change = std::function<void(CellTable &)>;
        // differing is the differingRows count the recovered document must report for that change.
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("differing");
        QTest::newRow("typing into a cell")
            << Change([](CellTable &t) { t.setCell(2, 5, "typed"); }) << 1;
        QTest::newRow("rows inserted") << Change([](CellTable &t) {
            // Two blank rows go in and only one gets text, and the expected count is one.
            t.insertRows(3, 2);
            t.setCell(1, 3, "new");
        }) << 1;
        // Removing three rows drops three saved words, so three rows differ.
        QTest::newRow("rows removed") << Change([](CellTable &t) { t.removeRows(2, 3); }) << 3;
        // A move keeps every row's text, and with a count of zero here and for the reversed sort,
        // rows that only changed place are not counted.
        QTest::newRow("a row moved") << Change([](CellTable &t) { t.moveRow(1, 20); }) << 0;
        QTest::newRow("a sort, reversed") << Change([](CellTable &t) {
            t.rewrite([](CellStore &cells) {
                // order has one entry per data row, 30 with the title row left out; filling it
                // through reverse iterators gives 29, 28, ..., 0, which permuteRows applies from
                // row 1.
                std::vector<int> order(size_t(cells.rowCount() - 1));
                std::iota(order.rbegin(), order.rend(), 0);
                cells.permuteRows(1, order);
            });
        }) << 0;
        QTest::newRow("a replace-all") << Change([](CellTable &t) {
            t.rewrite([](CellStore &cells) {
                // Column 3 changes in rows 1, 4, ..., 28 of the 31-row grid: ten rows, the
                // expected count.
                for (int row = 1; row < cells.rowCount(); row += 3)
                    cells.setCell(3, row, "replaced");
            });
        }) << 10;
        QTest::newRow("rows appended") << Change([](CellTable &t) {
            // Five blank rows are appended and only the last gets text, so one row differs.
            t.setRowCount(t.rowCount() + 5);
            t.setCell(1, t.rowCount() - 1, "last");
        }) << 1;
        QTest::newRow("several changes, one record") << Change([](CellTable &t) {
            // Three edits before one flush: two typed cells and one removed row give three
            // differing rows, all in a single record.
            t.setCell(1, 1, "one");
            t.removeRows(10, 1);
            t.setCell(1, 12, "two");
        }) << 3;
    }
    void replayRebuildsTheTable() {
        QFETCH(std::function<void(CellTable &)>, change);
        QFETCH(int, differing);
        // The temporary folder is the journal root; both abandonedJournals and the journal's own
        // folder are found under it.
        QTemporaryDir root;
        CellTable table(filledGrid(30));
        RecoveryJournal journal(table, root.path());
        // restart writes the start record; the rows the table holds at this point are the saved
        // rows checked below.
        journal.restart(JournalStart{QStringLiteral("新規辞書1.jmf"), false, {}, 0}, QString());
        change(table);
        journal.setComment(QStringLiteral("変えた"));
        // flush hands over the pending changes and waitUntilWritten blocks until they are on disk;
        // reading the folder earlier could miss the record.
        journal.flush();
        journal.waitUntilWritten();
        QVERIFY2(abandonedJournals(root.path()).isEmpty(),
                 "a running program's journal is its own");
        std::optional<RecoveredDocument> doc = readRecoveryJournal(journal.currentFolder());
        QVERIFY(doc);
        QVERIFY(!doc->damaged);
        // savedRows are compared with a freshly built grid because the table itself has changed
        // since restart.
        QCOMPARE(textsOf(doc->savedRows), textsOf(dataRowsOf(filledGrid(30))));
        QCOMPARE(textsOf(doc->rows), textsOf(dataRowsOf(table.cells())));
        QCOMPARE(doc->differingRows, differing);
        QCOMPARE(doc->comment, QStringLiteral("変えた"));
        QCOMPARE(doc->start.documentName, QStringLiteral("新規辞書1.jmf"));

        // A later change is a record of its own, on top of the one before.
        table.setCell(3, 2, "later");
        // The edit just made comes after the first record, so replay must apply both records in
        // order to match the table.
        journal.flush();
        journal.waitUntilWritten();
        doc = readRecoveryJournal(journal.currentFolder());
        QVERIFY(doc);
        QCOMPARE(textsOf(doc->rows), textsOf(dataRowsOf(table.cells())));
    }

    // A journal cut in its last record restores what it can read and says so;
    // one whose program is gone is offered, and end() removes it.
    void damagedAndAbandonedJournals() {
        QTemporaryDir root;
        QString folder;
        {
            // This inner scope destroys table and journal without end(), leaving the folder behind
            // as a program that died would.
            CellTable table(filledGrid(5));
            RecoveryJournal journal(table, root.path());
            journal.restart(JournalStart{QStringLiteral("a.jmf"), false, {}, 0}, QString());
            table.setCell(1, 1, "one");
            // Two flushes write two records; the second one holds "two".
            journal.flush();
            table.setCell(1, 2, "two");
            journal.flush();
            journal.waitUntilWritten();
            folder = journal.currentFolder();
        } // the journal stays: the program did not end it
        QCOMPARE(abandonedJournals(root.path()), QStringList{folder});
        QFile file(QDir(folder).filePath(QStringLiteral("journal")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Cutting three bytes lands inside the last record, so only the first record survives and
        // the result is flagged as damaged.
        QVERIFY(file.resize(file.size() - 3));
        file.close();
        const std::optional<RecoveredDocument> doc = readRecoveryJournal(folder);
        QVERIFY(doc);
        QVERIFY(doc->damaged);
        // rows[0] is data row 1, set to "one" by the first record; rows[1], data row 2, lacks
        // "two" because that record was cut.
        QVERIFY(QByteArray(doc->rows[0].data(), qsizetype(doc->rows[0].size())).contains("one"));
        QVERIFY(!QByteArray(doc->rows[1].data(), qsizetype(doc->rows[1].size())).contains("two"));

        CellTable table(filledGrid(5));
        RecoveryJournal journal(table, root.path());
        journal.restart(JournalStart{QStringLiteral("b.jmf"), false, {}, 0}, QString());
        table.setCell(1, 1, "x");
        journal.flush();
        journal.waitUntilWritten();
        const QString own = journal.currentFolder();
        QVERIFY(QFile::exists(own));
        // end() is the orderly finish: unlike the scope above, it removes this journal's own
        // folder.
        journal.end();
        QVERIFY(!QFile::exists(own));
    }
};

// Builds main around a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestRecoveryJournal)
#include "tst_recoveryjournal.moc"
