// The commands that change words change the document's table, the one a save
// writes and the modified test compares. To tell it apart from what the grid
// reaches, the grid here shows a copy of it, which must stay as it was.

#include "app/commandrunner.h"
#include "app/importreportdialog.h"
#include "app/searchcommands.h"
#include "app/searchrequest.h"
#include "app/tfrmjisho.h"
#include "app/tfrmjisho_form.h"
#include "document/documentmodel.h"
#include "grid/tmstrgrid.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "table/celltable.h"
#include "tests/app/windowfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QPushButton>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Two duplicates: undoing their removal puts back several rows in one pass.
const QStringList kRows{QStringLiteral("ほん|本|名詞"), QStringLiteral("き|木|名詞"),
                        QStringLiteral("ほん|本|名詞"), QStringLiteral("き|木|名詞")};

// kRows with these rows (from 1) changed.
QStringList changed(const QList<std::pair<int, QString>> &rows) {
    // Row numbers count from 1, so {{1, replaced}} overwrites kRows[0] and leaves the other three
    // rows as they are.
    QStringList out = kRows;
    for (const auto &[row, text] : rows)
        out[row - 1] = text;
    return out;
}

// Rows 1 to 5 as "reading|word|part of speech".
QStringList rowsOf(const CellStore &table) {
    // Five rows are read because the import case adds a fifth row to the four rows of kRows.
    QStringList out;
    for (int r = 1; r <= 5; ++r)
        out << sjis::decode(table.cell(1, r)) + u'|' + sjis::decode(table.cell(2, r)) + u'|' +
                   sjis::decode(table.cell(3, r));
    return out;
}

// Fills the expected list up to the five rows that rowsOf reads. Cells past the data read as
// empty, so "remove duplicates" expects its two rows followed by three "||".
QStringList padded(QStringList rows) {
    while (rows.size() < 5)
        rows << QStringLiteral("||");
    return rows;
}

struct Fixture : WindowFixture {
    std::shared_ptr<CellTable> shown;

    // The cells go in before the copy is made, so the copy starts with the same rows as the
    // document's table; only after setTable does the grid show the copy.
    Fixture() {
        for (int r = 0; r < kRows.size(); ++r) {
            const QStringList cells = kRows[r].split(u'|');
            for (int c = 0; c < 3; ++c)
                grid().SetCells(c + 1, r + 1, sjis::sj(cells[c]));
        }
        shown = std::make_shared<CellTable>(document().cells());
        grid().setTable(shown);
    }
    CellTable &document() { return window->document().table(); }
    void trigger(const char *name) {
        window->findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }
    void removeDuplicates() {
        // The dialogs are scripted before the action is triggered, in the order the command asks
        // for them: first the modal choice, then the result message.
        dialogs
            .expectModal([](QDialog &dialog) {
                dialog.findChild<QPushButton *>(QStringLiteral("btnRemoveDuplicates"))->click();
                return dialog.result();
            })
            .expectMessage(QStringLiteral("重複した 2 行を削除しました"));
        trigger("mmDuplicates");
    }
    void replaceAll() {
        // Column 1 is the reading, and "ほん" stands in rows 1 and 3, which gives the two
        // replacements.
        dialogs.expectMessage(QStringLiteral("2 件置換しました。"));
        window->searchCommands().replaceAll(
            SearchRequest{.text = QStringLiteral("ほん"), .column = 1}, QStringLiteral("ぼん"));
    }
};

} // namespace

class TestDocumentTableCommands : public QObject {
    Q_OBJECT
private slots:
    // Each case names a command and lists the document's rows as expected after it runs.
    void commandsChangeTheDocumentsTable_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("after");
        const QString replaced = QStringLiteral("ぼん|本|名詞");
        QTest::newRow("import") << QStringLiteral("import")
                                << (kRows + QStringList{QStringLiteral("い|伊|名詞")});
        QTest::newRow("remove duplicates")
            << QStringLiteral("remove duplicates") << kRows.mid(0, 2);
        QTest::newRow("remove duplicates, undone")
            << QStringLiteral("remove duplicates, undo") << kRows;
        QTest::newRow("replace all")
            << QStringLiteral("replace all") << changed({{1, replaced}, {3, replaced}});
        QTest::newRow("replace all, undone") << QStringLiteral("replace all, undo") << kRows;
        QTest::newRow("replace one") << QStringLiteral("replace one") << changed({{1, replaced}});
        QTest::newRow("part of speech")
            << QStringLiteral("part of speech") << changed({{2, QStringLiteral("き|木|副詞")}});
        // The command writes a cell and then throws, so the expected unchanged kRows shows that
        // the runner puts back the changes of a failed command.
        QTest::newRow("failed command put back") << QStringLiteral("fail") << kRows;
    }
    void commandsChangeTheDocumentsTable() {
        QFETCH(QString, command);
        QFETCH(QStringList, after);
        Fixture f;
        const QStringList shownBefore = rowsOf(f.shown->cells());

        if (command == u"import") {
            const QString path = f.root.filePath(QStringLiteral("in.txt"));
            QVERIFY(writeFileBytes(path, QStringLiteral("い\t伊\t名詞\t\n").toUtf8()));
            // The open-file dialog returns the path, and the report dialog is closed with its
            // import button. The tab-separated line then lands as row 5.
            f.dialogs.expectOpenFile(path, 0).expectModal([](QDialog &dialog) {
                static_cast<ImportReportDialog &>(dialog).btnImport()->click();
                return dialog.result();
            });
            f.trigger("mmImport");
        } else if (command.startsWith(u"remove duplicates")) {
            f.removeDuplicates();
        } else if (command.startsWith(u"replace all")) {
            f.replaceAll();
        } else if (command == u"replace one") {
            // The current cell is row 1, column 1, so replaceNext changes only the first match and
            // row 3 keeps "ほん".
            f.grid().SetRow(1);
            f.grid().SetCol(1);
            QVERIFY(f.window->searchCommands().replaceNext(
                SearchRequest{.text = QStringLiteral("ほん"), .column = 1},
                QStringLiteral("ぼん")));
        } else if (command == u"part of speech") {
            // With row 2 current, a click on the 副詞 button writes that row's part of speech.
            f.grid().SetRow(2);
            for (QAbstractButton *button : f.window->form().rgHinsiButtons->buttons())
                if (button->text() == u"副詞")
                    button->click();
        } else if (command == u"fail") {
            f.dialogs.expectMessage(QStringLiteral("壊れました"));
            QVERIFY(!f.window->commands().run(
                [&f] {
                    f.document().setCell(1, 2, "x");
                    throw AppError(QStringLiteral("壊れました"));
                },
                CommandRunner::Table::Changes));
        }
        // Undo runs only for the cases whose name ends in "undo", after the command itself.
        if (command.endsWith(u"undo"))
            f.trigger("mmUndo");

        // Every scripted dialog must have been shown; a message or modal that never appeared fails
        // here.
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(rowsOf(f.document().cells()), padded(after));
        // The copy the grid shows is unchanged, so each command wrote to the document's table and
        // not to what the grid reaches.
        QCOMPARE(rowsOf(f.shown->cells()), shownBefore);
    }
};

QTEST_MAIN(TestDocumentTableCommands)
#include "tst_documenttablecommands.moc"
