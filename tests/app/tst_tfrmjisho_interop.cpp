// The main window's export, import and duplicate search, driven through the
// menu items on the real window with scripted dialogs.

#include "app/documentcommands.h"
#include "app/importreportdialog.h"
#include "app/tfrmjisho.h"
#include "app/tfrmjisho_form.h"
#include "grid/tmstrgrid.h"
#include "interop/exporter.h"
#include "interop/formatlist.h"
#include "platform/sjis.h"
#include "tests/app/windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Reads columns 1 to 3 of a grid row, decoding each from Shift-JIS and joining them with '|', so
// an empty row reads "||" and a filled one reads "reading|word|part of speech".
struct Fixture : WindowFixture {
    QString rowText(int row) {
        return sjis::decode(grid().Cells(1, row)) + u'|' + sjis::decode(grid().Cells(2, row)) +
               u'|' + sjis::decode(grid().Cells(3, row));
    }
};

// Turns a UTF-16 literal into UTF-8 bytes, both to build import files and to compare with what an
// export wrote.
QByteArray utf8(const char16_t *text) {
    return QString::fromUtf16(text).toUtf8();
}

} // namespace

class TestTfrmJishoInterop : public QObject {
    Q_OBJECT
private slots:
    // The save dialog is scripted to return a path with filter index 0, the first entry of
    // exportFormats(); the export runs with no further question because every row passes.
    void exportWritesTheChosenFormat() {
        Fixture f;
        f.setRow(1, u"ほん", u"本", u"名詞");
        f.setRow(2, u"き", u"木", u"名詞");
        const QString path = f.root.filePath(QStringLiteral("out.txt"));
        f.dialogs.expectSaveFile(path, 0);
        f.trigger("mmExport");
        QVERIFY(f.dialogs.allAnswered());
        // The first dialog shown is the save dialog; its filter string must name every export
        // format, so the user can pick any of them.
        const QString filter = f.dialogs.shown().first().filter;
        for (InteropFormat format : exportFormats())
            QVERIFY2(filter.contains(interopFormatName(format)),
                     qPrintable(interopFormatName(format)));
        // Rows come out in grid order, one per line, as reading, word and part of speech separated
        // by tabs, each line ending in a tab before the newline.
        QCOMPARE(readFileBytes(path), utf8(u"ほん\t本\t名詞\t\nき\t木\t名詞\t\n"));
    }

    // A name without a suffix gets the format's; an existing file of that name
    // is only replaced when the user says so.
    void exportAddsTheFormatsSuffix() {
        Fixture f;
        f.setRow(1, u"ほん", u"本", u"名詞");
        // The filter index is the format's position in exportFormats(), so looking it up keeps the
        // test right if that list changes order.
        const int atok = int(exportFormats().indexOf(InteropFormat::Atok));
        const QString bare = f.root.filePath(QStringLiteral("out"));
        const QString path = bare + QStringLiteral(".txt");
        // The dialog hands back the bare name "out"; the window adds the format's ".txt" itself.
        f.dialogs.expectSaveFile(bare, atok);
        f.trigger("mmExport");
        QVERIFY(f.dialogs.allAnswered());
        QVERIFY(!QFile::exists(bare));
        // Nothing is written under the bare name, and the suffixed file starts with this format's
        // own leading bytes rather than the tab-separated text of index 0.
        QVERIFY(readFileBytes(path).startsWith("\xFF\xFE!\0!\0A\0"));

        // Plants a file under the suffixed name so the second export meets the overwrite question.
        QVERIFY(writeFileBytes(path, "old"));
        // The overwrite question names "out.txt", the name with the suffix added; answering No
        // must leave the planted "old" bytes in place.
        f.dialogs.expectSaveFile(bare, atok)
            .expectMessage(QStringLiteral("out.txt は既に"), ResultNo);
        f.trigger("mmExport");
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(readFileBytes(path), QByteArray("old"));
    }

    // A part of speech the grammar check refuses: the user is asked, and No writes nothing.
    void exportWithErrorsAsksFirst() {
        Fixture f;
        f.setRow(1, u"ほん", u"本", u"名詞");
        // Row 2 carries the part of speech the grammar check refuses for this format, which
        // triggers the question before anything is written.
        f.setRow(2, u"いく", u"行く", u"動詞");
        const QString path = f.root.filePath(QStringLiteral("out.txt"));
        f.dialogs.expectSaveFile(path, 0).expectMessage(QStringLiteral("エクスポートしますか"),
                                                        ResultNo);
        f.trigger("mmExport");
        QVERIFY(f.dialogs.allAnswered());
        // The question offers exactly Yes and No, so the user can back out.
        QCOMPARE(f.dialogs.shown().last().buttons, MessageButton::Yes | MessageButton::No);
        // After No, the file is not even created.
        QVERIFY(!QFile::exists(path));

        // Yes exports the rows the format can hold and names the one it could not.
        f.dialogs.expectSaveFile(path, 0)
            .expectMessage(QStringLiteral("エクスポートしますか"), ResultYes)
            .expectMessage(QStringLiteral("2行目"));
        f.trigger("mmExport");
        QVERIFY(f.dialogs.allAnswered());
        // Only the start is checked: row 1 leads the file, written as in the first test.
        QVERIFY(readFileBytes(path).startsWith(utf8(u"ほん\t本\t名詞\t\n")));
    }

    void importAppendsAfterTheLastRow_data() {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("mozc") << 0 << utf8(u"ほん\t本\t名詞\t\nひとつ\nき\t木\t名詞\t\n");
        // Plain text follows the formats an export writes; guessing comes last.
        const int text = int(exportFormats().size());
        QTest::newRow("text") << text << sjis::sj(u"ほん,本,名詞\r\nひとつ\r\nき\t木\t名詞\r\n");
        QTest::newRow("guessed") << text + 1 << utf8(u"ほん\t本\t名詞\t\nひとつ\nき\t木\t名詞\t\n");
    }
    void importAppendsAfterTheLastRow() {
        QFETCH(int, filterIndex);
        QFETCH(QByteArray, file);
        Fixture f;
        // Row 2 is left empty, so the rows imported after row 3 show that the import appends after
        // the last filled row and does not fill the gap.
        f.setRow(1, u"あ", u"亜", u"名詞");
        f.setRow(3, u"い", u"伊", u"名詞");
        // Marks the setup as the saved state, so the modified flag checked at the end comes from
        // the import alone.
        f.window->documentCommands().RecordSnapshot();
        const QString path = f.root.filePath(QStringLiteral("in.txt"));
        QVERIFY(writeFileBytes(path, file));
        // The whole report comes first; nothing is in the table until 取り込む.
        QString report;
        bool tableUntouched = false;
        // The modal is the import report dialog. The lambda reads the report and checks that row 4
        // is still empty before clicking 取り込む, then returns the dialog's result as its exec()
        // value.
        f.dialogs.expectOpenFile(path, filterIndex).expectModal([&](QDialog &dialog) {
            auto &confirm = static_cast<ImportReportDialog &>(dialog);
            report = confirm.reportText();
            tableUntouched = f.rowText(4) == QStringLiteral("||");
            confirm.btnImport()->click();
            return dialog.result();
        });
        f.trigger("mmImport");
        QVERIFY(f.dialogs.allAnswered());
        QVERIFY(tableUntouched);
        // The report opens with the count of importable lines (2) and lists the rejected line with
        // its number and text.
        QVERIFY2(report.startsWith(QStringLiteral("2 件を取り込みます。")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("2行目：")) &&
                report.contains(QStringLiteral("ひとつ")));
        QCOMPARE(f.rowText(4), QStringLiteral("ほん|本|名詞"));
        QCOMPARE(f.rowText(5), QStringLiteral("き|木|名詞"));
        QCOMPARE(f.rowText(3), QStringLiteral("い|伊|名詞"));
        // Column 0 holds row numbers, and the new row 5 is numbered like the others.
        QCOMPARE(f.grid().Cells(0, 5), QByteArray("5"));
        // The cursor lands on the first imported row.
        QCOMPARE(f.grid().Row(), 4);
        QVERIFY(f.window->documentCommands().IsDocumentModified());
    }

    // Guessing finds no format: the user is told which were tried, the grid stays.
    void importOfNoKnownFormatIsRefused() {
        Fixture f;
        f.setRow(1, u"あ", u"亜", u"名詞");
        const QString path = f.root.filePath(QStringLiteral("in.txt"));
        QVERIFY(writeFileBytes(path, utf8(u"ほん,本,名詞\n")));
        // The index exportFormats().size() + 1 asks for guessing. A comma-separated line fits no
        // format, so the message lists the formats that were tried.
        f.dialogs.expectOpenFile(path, int(exportFormats().size()) + 1)
            .expectMessage(QStringLiteral("試した形式: mozc"));
        f.trigger("mmImport");
        QVERIFY(f.dialogs.allAnswered());
        // The grid gains nothing after the refusal: row 2 stays empty.
        QCOMPARE(f.rowText(2), QStringLiteral("||"));
    }

    // The file's encoding is a guess the user can overrule; キャンセル leaves the table.
    void importLetsTheUserChooseTheEncoding() {
        Fixture f;
        const QString path = f.root.filePath(QStringLiteral("in.txt"));
        // "かな,仮名" in EUC-JP: as Shift-JIS, half-width katakana.
        QVERIFY(writeFileBytes(path, QByteArray("\xA4\xAB\xA4\xCA,\xB2\xBE\xCC\xBE\n")));
        const int text = int(exportFormats().size());
        QStringList reports;
        // Plain text fixes the format, so only the encoding is guessed.
        f.dialogs.expectOpenFile(path, text).expectModal([&](QDialog &dialog) {
            auto &confirm = static_cast<ImportReportDialog &>(dialog);
            reports << confirm.reportText();
            // Changing the combo re-reads the file, and the report text then shows the chosen
            // encoding marked as chosen rather than guessed.
            confirm.cbEncoding()->setCurrentIndex(
                confirm.cbEncoding()->findText(QStringLiteral("Shift-JIS")));
            reports << confirm.reportText();
            // Closing instead of importing leaves row 1 empty.
            confirm.btnClose()->click();
            return dialog.result();
        });
        f.trigger("mmImport");
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(reports.size(), 2);
        QVERIFY2(reports[0].contains(QStringLiteral("EUC-JP (内容から判断)")),
                 qPrintable(reports[0]));
        QVERIFY2(reports[1].contains(QStringLiteral("Shift-JIS (指定による)")),
                 qPrintable(reports[1]));
        QCOMPARE(f.rowText(1), QStringLiteral("||"));

        // Chosen and taken: the rows come in as that encoding reads them.
        f.dialogs.expectOpenFile(path, text).expectModal([&](QDialog &dialog) {
            auto &confirm = static_cast<ImportReportDialog &>(dialog);
            confirm.btnImport()->click();
            return dialog.result();
        });
        f.trigger("mmImport");
        QVERIFY(f.dialogs.allAnswered());
        // The line holds only reading and word, yet row 1 gets 名詞 as its part of speech.
        QCOMPARE(f.rowText(1), QStringLiteral("かな|仮名|名詞"));
    }

    void duplicatesAreListedAndShown() {
        Fixture f;
        // Rows 1 and 3 are equal and row 2 differs. The cursor starts on row 2, so the jump to row
        // 3 comes from the pick in the list.
        f.setRow(1, u"ほん", u"本", u"名詞");
        f.setRow(2, u"き", u"木", u"名詞");
        f.setRow(3, u"ほん", u"本", u"名詞");
        f.grid().SetRow(2);
        QStringList texts;
        int rowAfterPick = 0;
        f.dialogs.expectModal([&](QDialog &dialog) {
            auto *list = dialog.findChild<QListWidget *>();
            for (int i = 0; i < list->count(); ++i) {
                texts << list->item(i)->text();
                // Each list item keeps its grid row under Qt::UserRole; making it current moves
                // the grid's cursor to that row while the dialog is still open.
                if (list->item(i)->data(Qt::UserRole).toInt() == 3)
                    list->setCurrentRow(i);
            }
            rowAfterPick = f.grid().Row();
            // The row is read before the dialog closes, and Rejected closes it without further
            // action.
            return int(QDialog::Rejected);
        });
        f.trigger("mmDuplicates");
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(rowAfterPick, 3);
        const QString all = texts.join(u'\n');
        QVERIFY2(all.contains(QStringLiteral("1行目")) && all.contains(QStringLiteral("3行目")),
                 qPrintable(all));
        // Row 2 has no twin, so it is not listed.
        QVERIFY(!all.contains(QStringLiteral("2行目")));
    }

    // The later rows of every group go in one step, which 元に戻す takes back whole.
    void removingDuplicatesKeepsTheFirstAndUndoesInOneStep() {
        Fixture f;
        // Rows 1, 3 and 5 share reading and word, and rows 2 and 6 are equal. Row 5 differs only
        // in part of speech yet is removed, so rows 3, 5 and 6 go (3 rows) and rows 1, 2, 4 and 7
        // remain, closing up to rows 1 to 4.
        const char16_t *rows[][3] = {
            {u"ほん", u"本", u"名詞"}, {u"き", u"木", u"名詞"},   {u"ほん", u"本", u"名詞"},
            {u"い", u"伊", u"名詞"},   {u"ほん", u"本", u"動詞"}, {u"き", u"木", u"名詞"},
            {u"う", u"宇", u"名詞"},
        };
        for (int r = 0; r < 7; ++r)
            f.setRow(r + 1, rows[r][0], rows[r][1], rows[r][2]);
        QStringList before;
        // Row 8 is empty, which also checks that undo puts nothing extra after the restored rows.
        for (int r = 1; r <= 8; ++r)
            before << f.rowText(r);
        // RowCount counts row 0, the title row, so the last data row is rowCount - 1.
        const int rowCount = f.grid().RowCount();
        f.dialogs
            .expectModal([](QDialog &dialog) {
                // The dialog's remove button is found by its object name and clicked; its result
                // then closes the modal.
                dialog.findChild<QPushButton *>(QStringLiteral("btnRemoveDuplicates"))->click();
                return dialog.result();
            })
            .expectMessage(QStringLiteral("重複した 3 行を削除しました"));
        f.trigger("mmDuplicates");
        QVERIFY(f.dialogs.allAnswered());
        // The rows are deleted, not cleared, so the count shrinks by 3.
        QCOMPARE(f.grid().RowCount(), rowCount - 3);
        QCOMPARE(f.rowText(1), QStringLiteral("ほん|本|名詞"));
        QCOMPARE(f.rowText(2), QStringLiteral("き|木|名詞"));
        QCOMPARE(f.rowText(3), QStringLiteral("い|伊|名詞"));
        QCOMPARE(f.rowText(4), QStringLiteral("う|宇|名詞"));
        QCOMPARE(f.rowText(5), QStringLiteral("||"));
        QCOMPARE(f.grid().Cells(0, 3), QByteArray("3"));
        // Column 0 is renumbered down to the new last row, rowCount - 4.
        QCOMPARE(f.grid().Cells(0, rowCount - 4), QByteArray::number(rowCount - 4));

        QVERIFY(f.window->form().mmUndo->isEnabled());
        f.trigger("mmUndo");
        // A single undo brings back the count and all 8 rows, and leaves nothing more to undo, so
        // the removal was one step.
        QCOMPARE(f.grid().RowCount(), rowCount);
        for (int r = 1; r <= 8; ++r)
            QCOMPARE(f.rowText(r), before.at(r - 1));
        QCOMPARE(f.grid().Cells(0, rowCount - 1), QByteArray::number(rowCount - 1));
        QVERIFY(!f.window->form().mmUndo->isEnabled());
    }

    void noDuplicatesSaysSo() {
        Fixture f;
        f.setRow(1, u"ほん", u"本", u"名詞");
        // Same reading but a different word: not a duplicate.
        f.setRow(2, u"ほん", u"品", u"名詞");
        f.dialogs.expectMessage(QStringLiteral("重複はありません"));
        f.trigger("mmDuplicates");
        QVERIFY(f.dialogs.allAnswered());
    }
};

QTEST_MAIN(TestTfrmJishoInterop)
#include "tst_tfrmjisho_interop.moc"
