/*
 * Tests drive the dictionary editor window TfrmJisho through its menus, toolbar buttons, grid and
 * dialogs, and check what it reads from and writes back to a registry-style settings store. Most
 * tests build a Fixture, seed settings with setting() before open() constructs and shows the
 * window, then trigger actions and compare geometry, grid cells, menu entries and stored values.
 * ScriptedDialogs stands in for every message and file dialog: a test queues answers with
 * expectMessage, expectOpenFile and expectSaveFile, then checks allAnswered() and the recorded
 * shown() list. One test uses the real QtDialogs, with a timer that answers each message box with
 * Escape.
 */
#include "app/tfrmjisho.h"

#include "app/documentcommands.h"
#include "app/historymenu.h"
#include "app/tfrmjisho_form.h"
#include "document/documentmodel.h"
#include "grid/tmstrgrid.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/qtdialogs.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "settings/settingsstore.h"
#include "tests/support/accessiblenames.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"
#include "widgets/explorerbutton.h"
#include "widgets/japanesefonts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Every settings section sits under this key; the helpers join it to a section with a backslash,
// so "Window" becomes kProduct + "\\Window".
const QByteArray kProduct = SettingsStore::kProductKey;

// The history entries close the File menu; export, import and registering into
// the input methods close the conversion menu.
bool historyLast(TfrmJisho &w) {
    // Compares tails of both menus: the File menu's last entries.size() actions must equal the
    // history entries in order. With no history, mid(file.size()) is an empty list and matches the
    // empty entries, so the check holds for a fresh window too.
    const QList<QAction *> file = w.form().mmFile->actions();
    const QList<QAction *> &entries = w.historyMenu().entries();
    const QList<QAction *> conversion = w.form().mmHenkan->actions();
    return file.mid(file.size() - entries.size()) == entries &&
           conversion.mid(conversion.size() - 4) ==
               QList<QAction *>{w.form().N12, w.form().mmExport, w.form().mmImport,
                                w.form().mmImeRegister};
}

// A data root, the scripted dialogs and, on demand, the window on top of them.
struct Fixture {
    // Declared before registry, so the data root exists when Registry::forDataRoot() runs during
    // member initialisation.
    TestDataRoot root;
    // The window keeps a reference to these dialogs; because window is declared after them, it is
    // destroyed first.
    ScriptedDialogs dialogs;
    Registry registry = Registry::forDataRoot();
    // Empty until open(); a second open() constructs the new window before the assignment destroys
    // the old one.
    std::unique_ptr<TfrmJisho> window;

    // Writes every value as a string, numeric ones included, so tests can seed text such as "0x20"
    // or "-5" and see how the window parses it.
    void setting(const QByteArray &section, const QByteArray &name, const QByteArray &text) {
        registry.writeString(RegRoot::CurrentUser, kProduct + '\\' + section, name, text);
    }
    // Returns "<absent>" rather than an empty array, so a comparison can tell a missing value from
    // one stored as empty.
    QByteArray stored(const QByteArray &section, const QByteArray &name) const {
        const std::optional<RegValue> value =
            registry.readValue(RegRoot::CurrentUser, kProduct + '\\' + section, name);
        return value ? value->data : QByteArray("<absent>");
    }
    // The window reads its settings while it is being constructed, so every setting() call must
    // come before this.
    TfrmJisho &open() {
        window = std::make_unique<TfrmJisho>(dialogs);
        window->show();
        // A window that never becomes exposed only logs a warning; the checks that follow are what
        // fail.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        return *window;
    }
    // Valid only after open(), since it goes through window.
    TmStrGrid &grid() { return window->grid(); }
    // The settings file becomes a folder: every later write of a setting fails.
    bool makeSettingsUnwritable() {
        const QString file = registry.fileFor(RegRoot::CurrentUser);
        QFile::remove(file);
        return QDir().mkpath(file);
    }
    // Both widgets are found by object name so tests can measure how their size follows the
    // window.
    QWidget &hinsi() { return *window->findChild<QGroupBox *>(QStringLiteral("rgHinsi")); }
    QWidget &comment() { return *window->findChild<QLineEdit *>(QStringLiteral("edtComment")); }
    // Column 0 holds the row numbers; columns 1 to 3 are the three data columns whose widths the
    // window stores and resizes.
    QList<int> columnWidths() {
        return {grid().ColWidths(0), grid().ColWidths(1), grid().ColWidths(2), grid().ColWidths(3)};
    }
};

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows for the slot
// with the same name without that suffix.
class TestTfrmJisho : public QObject {
    Q_OBJECT
private slots:
    // With nothing stored, the window takes its design values: 602 by 425 at the origin, columns
    // 30, 120, 104 and 68, and MaxRow 100, which gives 101 grid rows because row 0 is the header.
    void emptyStoreGivesDesignWindow() {
        Fixture f;
        TfrmJisho &w = f.open();
        QCOMPARE(w.pos(), QPoint(0, 0));
        QCOMPARE(w.size(), QSize(602, 425));
        QCOMPARE(f.columnWidths(), (QList<int>{30, 120, 104, 68}));
        QCOMPARE(f.grid().RowCount(), 101);
        QCOMPARE(f.grid().Cells(0, 1), QByteArray("1"));
        QCOMPARE(f.grid().Cells(0, 100), QByteArray("100"));
        QCOMPARE(f.grid().Cells(1, 0), sj(u"読み"));
        QCOMPARE(f.grid().Cells(2, 0), sj(u"単語"));
        QCOMPARE(f.grid().Cells(3, 0), sj(u"品詞"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvari 2.0b - 新規辞書1.jmf"));
        QCOMPARE(w.document().CurrentFileName(), QStringLiteral("新規辞書1.jmf"));
        QCOMPARE(w.document().NewFileCounter(), 1);
        QCOMPARE(w.state().MaxRow, 100);
        QVERIFY(w.state().ShowFullPath);
        QVERIFY(w.state().ShowAtokUtility);
        QVERIFY(w.state().ShowAtokHelp);
        // chopped(1) drops the trailing separator of the program folder, so a folder "C:\prog\"
        // yields a SaveDir of "C:\prog".
        QCOMPARE(w.state().SaveDir, QDir::toNativeSeparators(Folders::programFolder()).chopped(1));
        QVERIFY(w.state().AtokFolder.isEmpty());
        QCOMPARE(w.helpFile(), Folders::programFolder() + QStringLiteral("Ruvex.hlp"));
        QVERIFY(w.testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // Reading the settings leaves the product key and an empty history section.
        QVERIFY(f.registry.keyExists(RegRoot::CurrentUser, kProduct + "\\History"));
        QVERIFY(f.registry.valueNames(RegRoot::CurrentUser, kProduct + "\\History").isEmpty());
        QVERIFY(w.document().history().isEmpty());
        // Ten fixed actions and no history entries; the separator mmBar stays hidden while the
        // history is empty.
        QCOMPARE(w.form().mmFile->actions().size(), 10);
        QVERIFY(!w.form().mmBar->isVisible());
        // Activation arrives through the event loop after show(), so this polls instead of
        // checking once.
        QTRY_VERIFY(w.state().WindowActivated);
    }

    void storedValuesShapeTheWindow() {
        Fixture f;
        f.setting("Window", "Left", "12");
        f.setting("Window", "Top", "34");
        f.setting("Window", "Height", "525");
        f.setting("Window", "Width", "700");
        f.setting("Grid", "Yomi", "90");
        f.setting("Grid", "Tango", "80");
        f.setting("Grid", "Hinsi", "70");
        // Stored as hexadecimal text: 0x20 is 32 rows, so the grid has 33 rows with the last
        // numbered "32".
        f.setting("General", "MaxRow", "0x20");
        f.setting("General", "FullPath", "0");
        f.setting("Atok", "Path", sj(u"C:\\ATOK10\\"));
        TfrmJisho &w = f.open();
        QCOMPARE(w.pos(), QPoint(12, 34));
        QCOMPARE(w.size(), QSize(700, 525));
        // The stored height 525 is 100 above the design 425, and rgHinsi grows by the same 100
        // from its design 362.
        QCOMPARE(f.hinsi().height(), 362 + 100);
        // The comment box keeps its design width even though the stored width is 700; the first
        // resize only records the size.
        QCOMPARE(f.comment().width(), 178);
        QCOMPARE(f.columnWidths(), (QList<int>{30, 90, 80, 70}));
        QCOMPARE(f.grid().RowCount(), 33);
        QCOMPARE(f.grid().Cells(0, 32), QByteArray("32"));
        QVERIFY(!w.state().ShowFullPath);
        QCOMPARE(w.state().AtokFolder, QStringLiteral("C:\\ATOK10\\"));
        // LastColWidths holds the three data columns, 90, 80 and 70, and leaves out the row-number
        // column.
        QCOMPARE(w.state().LastColWidths, (std::array<int, 3>{90, 80, 70}));
    }

    // Rows of a new list outside what the settings dialog offers (1 to 999) take
    // the nearer bound, as the dialog shows them, instead of emptying the grid or
    // allocating millions of rows.
    void maxRowOutsideItsRangeTakesTheNearerBound_data() {
        // "stored" is the raw text written to General\MaxRow; "rows" is the MaxRow the window must
        // end up with.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("rows");
        QTest::newRow("zero") << QByteArray("0") << 1;
        QTest::newRow("negative") << QByteArray("-5") << 1;
        // 100000000 is above the 999 ceiling, so it becomes 999 and the grid gets 1000 rows.
        QTest::newRow("huge") << QByteArray("100000000") << 999;
    }
    void maxRowOutsideItsRangeTakesTheNearerBound() {
        QFETCH(QByteArray, stored);
        QFETCH(int, rows);
        Fixture f;
        f.setting("General", "MaxRow", stored);
        TfrmJisho &w = f.open();
        QCOMPARE(w.state().MaxRow, rows);
        QCOMPARE(f.grid().RowCount(), rows + 1);
    }

    void firstResizeOnlyRecords() {
        Fixture f;
        f.setting("Window", "Width", "700");
        TfrmJisho &w = f.open();
        // The size came from the store before the window was shown: the resize
        // event of the showing records it and moves nothing.
        QCOMPARE(f.comment().width(), 178);
        QCOMPARE(f.columnWidths(), (QList<int>{30, 120, 104, 68}));
        QVERIFY(!w.state().FirstResizePending);
        // Width came from the store and height from the design, since only Width was seeded.
        QCOMPARE(w.state().LastFormWidth, 700);
        QCOMPARE(w.state().LastFormHeight, 425);
    }

    // "column" is how much each of columns 1 and 2 changes: half the width change, truncated
    // toward zero. So 41 gives 20, -41 gives -20 and -3 gives -1 rather than -2; a height change
    // alone leaves the columns as they were.
    void resizeFollowsWindow_data() {
        QTest::addColumn<int>("dW");
        QTest::addColumn<int>("dH");
        QTest::addColumn<int>("column");
        QTest::newRow("wider by 41") << 41 << 0 << 20;
        QTest::newRow("narrower by 41") << -41 << 0 << -20;
        QTest::newRow("narrower by 3 halves toward zero") << -3 << 0 << -1;
        QTest::newRow("taller and wider") << 10 << 60 << 5;
        QTest::newRow("shorter") << 0 << -50 << 0;
    }
    // The comment box takes the whole width change and rgHinsi the whole height change, while
    // columns 0 and 3 keep their widths.
    void resizeFollowsWindow() {
        QFETCH(int, dW);
        QFETCH(int, dH);
        QFETCH(int, column);
        Fixture f;
        TfrmJisho &w = f.open();
        w.resize(602 + dW, 425 + dH);
        QCOMPARE(w.size(), QSize(602 + dW, 425 + dH));
        QCOMPARE(f.comment().width(), 178 + dW);
        QCOMPARE(f.hinsi().height(), 362 + dH);
        QCOMPARE(f.columnWidths(), (QList<int>{30, 120 + column, 104 + column, 68}));
        QCOMPARE(w.state().LastColWidths, (std::array<int, 3>{120 + column, 104 + column, 68}));
        QCOMPARE(w.state().LastFormWidth, 602 + dW);
        QCOMPARE(w.state().LastFormHeight, 425 + dH);
    }

    // With ColumnFollowPending set, the next resize moves nothing: the comment box stays 178 and
    // column 1 stays 120 though the window grew by 48. The flag is cleared and the new width is
    // still recorded.
    void pendingColumnFollowSkipsOneResize() {
        Fixture f;
        TfrmJisho &w = f.open();
        w.state().ColumnFollowPending = true;
        w.resize(650, 425);
        QCOMPARE(f.comment().width(), 178);
        QCOMPARE(f.grid().ColWidths(1), 120);
        QVERIFY(!w.state().ColumnFollowPending);
        QCOMPARE(w.state().LastFormWidth, 650);
    }

    // The Initialize command puts back the design size, column widths, row height and grid font,
    // but leaves the window's position alone, so the stored Left of 40 survives.
    void initializeRestoresDesign() {
        Fixture f;
        f.setting("Window", "Left", "40");
        TfrmJisho &w = f.open();
        w.resize(800, 600);
        f.grid().SetColWidths(0, 50);
        f.grid().SetColWidths(1, 300);
        f.grid().SetColWidths(3, 10);
        f.grid().SetDefaultRowHeight(40);
        w.form().mmInitialize->trigger();
        QCOMPARE(w.size(), QSize(602, 425));
        QCOMPARE(w.pos().x(), 40);
        QCOMPARE(f.columnWidths(), (QList<int>{30, 120, 104, 68}));
        QCOMPARE(f.grid().DefaultRowHeight(), 24);
        QCOMPARE(f.grid().font().family(), fonts::installedFamily(fonts::gothic()));
        QCOMPARE(f.grid().font().pointSize(), 11);
        QCOMPARE(f.hinsi().size(), QSize(179, 362));
        QCOMPARE(f.comment().width(), 178);
        QCOMPARE(w.state().LastColWidths, (std::array<int, 3>{120, 104, 68}));
        // Later resize events start from the restored sizes.
        w.resize(643, 425);
        QCOMPARE(f.comment().width(), 219);
        QCOMPARE(f.grid().ColWidths(1), 140);
    }

    void closeWritesSettings() {
        Fixture f;
        // File1 is stored as Shift-JIS bytes and must read back as the same path as the plain
        // ASCII entries.
        f.setting("History", "File1", sj(u"C:\\a.jmf"));
        f.setting("History", "File2", "C:\\b.jmf");
        f.setting("History", "File3", "C:\\c&d.jmf");
        f.setting("History", "File4", "C:\\gone.jmf");
        TfrmJisho &w = f.open();
        QCOMPARE(w.document().history().paths(),
                 (QStringList{QStringLiteral("C:\\a.jmf"), QStringLiteral("C:\\b.jmf"),
                              QStringLiteral("C:\\c&d.jmf"), QStringLiteral("C:\\gone.jmf")}));
        const QList<QAction *> entries = w.historyMenu().entries();
        // The history entries sit right after the ten fixed File menu actions.
        QCOMPARE(w.form().mmFile->actions().mid(10, entries.size()), entries);
        QVERIFY(historyLast(w));
        // A single & in a path is doubled in the menu text so Qt does not take it as a mnemonic;
        // the stored path keeps one &.
        QCOMPARE(entries.at(2)->text(), QStringLiteral("C:\\c&&d.jmf"));
        QVERIFY(w.form().mmBar->isVisible());
        for (const QAction *entry : entries)
            QVERIFY(!entry->isChecked());
        // The last entry's file is gone: clicking it removes the entry before the close.
        f.dialogs.expectMessage(QStringLiteral("ファイルが見つかりませんでした。"));
        entries.last()->trigger();
        // The missing file's entry is gone: ten fixed actions plus three entries.
        QCOMPARE(w.form().mmFile->actions().size(), 13);
        QVERIFY(historyLast(w));
        w.move(15, 25);
        // 643 is 41 wider than the design width, so on close Yomi is 120 + 20 = 140, Tango 104 +
        // 20 = 124 and Hinsi stays 68.
        w.resize(643, 445);
        w.state().AtokFolder = QStringLiteral("D:\\ATOK\\");
        QVERIFY(w.close());
        QCOMPARE(f.stored("Window", "Left"), QByteArray("15"));
        QCOMPARE(f.stored("Window", "Top"), QByteArray("25"));
        QCOMPARE(f.stored("Window", "Width"), QByteArray("643"));
        QCOMPARE(f.stored("Window", "Height"), QByteArray("445"));
        QCOMPARE(f.stored("Grid", "Yomi"), QByteArray("140"));
        QCOMPARE(f.stored("Grid", "Tango"), QByteArray("124"));
        QCOMPARE(f.stored("Grid", "Hinsi"), QByteArray("68"));
        QCOMPARE(f.stored("Atok", "Path"), QByteArray("D:\\ATOK\\"));
        QCOMPARE(f.stored("History", "File1"), sj(u"C:\\a.jmf"));
        QCOMPARE(f.stored("History", "File2"), QByteArray("C:\\b.jmf"));
        QCOMPARE(f.stored("History", "File3"), QByteArray("C:\\c&d.jmf"));
        // A removed entry does not come back at the next start.
        QCOMPARE(f.stored("History", "File4"), QByteArray("<absent>"));
        // General settings belong to the settings dialog.
        QVERIFY(!f.registry.keyExists(RegRoot::CurrentUser, kProduct + "\\General"));
    }

    // A damaged setting is named and costs only itself: the values after it and
    // the history are read, and the close keeps the history.
    void damagedSettingKeepsTheHistory() {
        Fixture f;
        // FullPath is stored as a dword, not a string, which the window treats as damaged;
        // ShowAtokHelp is a readable string "0".
        QVERIFY(writeFileBytes(f.registry.fileFor(RegRoot::CurrentUser),
                               "REGEDIT4\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\General]\r\n"
                               "\"FullPath\"=dword:00000000\r\n"
                               "\"ShowAtokHelp\"=\"0\"\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\History]\r\n"
                               "\"File1\"=\"C:\\\\a.jmf\"\r\n"
                               "\"File2\"=\"C:\\\\b.jmf\"\r\n\r\n"));
        // The message names the damaged value by section and name.
        f.dialogs.expectMessage(QStringLiteral("General\\FullPath"));
        TfrmJisho &w = f.open();
        QVERIFY(f.dialogs.allAnswered());
        // The damaged value falls back to its default of true, while the valid ShowAtokHelp after
        // it is still read as false.
        QVERIFY(w.state().ShowFullPath);
        QVERIFY(!w.state().ShowAtokHelp);
        const QStringList history{QStringLiteral("C:\\a.jmf"), QStringLiteral("C:\\b.jmf")};
        QCOMPARE(w.document().history().paths(), history);

        QVERIFY(w.close());
        // Closing raises no further message, so the close did not trip over the damaged value.
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(f.stored("History", "File1"), QByteArray("C:\\a.jmf"));
        QCOMPARE(f.stored("History", "File2"), QByteArray("C:\\b.jmf"));
        // The damaged value is still in the store, because the window writes no General settings,
        // so the second start reports it again.
        f.dialogs.expectMessage(QStringLiteral("General\\FullPath"));
        TfrmJisho &again = f.open();
        QCOMPARE(again.document().history().paths(), history);
    }

    // The File menu's history entries, the caption and the conversion commands
    // follow the document that the File menu's commands change.
    void windowFollowsTheDocument() {
        Fixture f;
        TfrmJisho &w = f.open();
        QMenu &file = *w.form().mmFile;
        // Writes a small dictionary file (the !!DICUT10 header line and one entry, in Shift-JIS)
        // under the data root and returns its path.
        const auto write = [&](const QString &name) {
            const QString path = f.root.filePath(name);
            writeFileBytes(path, sj(u"!!DICUT10\r\nよみ,読み,名詞\r\n"));
            return path;
        };
        // Collects the File menu positions whose action is checked; exactly one position is
        // expected at a time.
        const auto checkedPositions = [&] {
            QList<qsizetype> positions;
            for (qsizetype i = 0; i < file.actions().size(); ++i) {
                if (file.actions().at(i)->isChecked())
                    positions.append(i);
            }
            return positions;
        };
        QStringList opened; // newest first
        // Eleven files opened one after another; each name contains " & " to exercise the doubling
        // of & in menu text.
        for (int i = 0; i < 11; ++i) {
            opened.prepend(write(QStringLiteral("f%1 & co.jmf").arg(i)));
            f.dialogs.expectOpenFile(opened.first());
            w.form().mmOpen->trigger();
        }
        QVERIFY(f.dialogs.allAnswered());
        // Ten fixed actions plus ten history entries: of the eleven files, the oldest has dropped
        // out, and the newest sits at position 10 with the check mark.
        QCOMPARE(file.actions().size(), 20);
        QVERIFY(historyLast(w));
        QVERIFY(w.form().mmBar->isVisible());
        for (int i = 0; i < 10; ++i)
            QCOMPARE(file.actions().at(10 + i)->text(),
                     QString(opened.at(i)).replace(u'&', QStringLiteral("&&")));
        QCOMPARE(checkedPositions(), QList<qsizetype>{10});
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvari 2.0b - ") + opened.first());

        // An entry opens its file and takes the check mark; the entries stay in
        // place, also when the checked entry is clicked again.
        for (int click = 0; click < 2; ++click) {
            // Position 12 is the third entry, opened.at(2), the third newest file.
            file.actions().at(12)->trigger();
            QCOMPARE(w.document().CurrentFileName(), opened.at(2));
            QCOMPARE(checkedPositions(), QList<qsizetype>{12});
            QCOMPARE(file.actions().at(12)->text(),
                     QString(opened.at(2)).replace(u'&', QStringLiteral("&&")));
        }
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvari 2.0b - ") + opened.at(2));

        // A new document keeps the mark where it was.
        w.form().mmNew->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvari 2.0b - 新規辞書2.jmf"));
        QCOMPARE(checkedPositions(), QList<qsizetype>{12});

        // The conversion commands follow the extension of the loaded file.
        QWidget *ebConvert = w.findChild<TExplorerButton *>(QStringLiteral("ebConvert"));
        // endsWith is case-sensitive, so "x.JMF" disables the conversion commands and "x.jmf"
        // enables them again.
        for (const QString &name : {QStringLiteral("x.JMF"), QStringLiteral("x.jmf")}) {
            f.dialogs.expectOpenFile(write(name));
            w.form().mmOpen->trigger();
            const bool enabled = name.endsWith(QStringLiteral(".jmf"));
            QCOMPARE(w.form().mmConvert->isEnabled(), enabled);
            QCOMPARE(w.form().mmOthers->isEnabled(), enabled);
            QCOMPARE(ebConvert->isEnabled(), enabled);
        }
    }

    // The window's own prompt asks about changes, and its grammar check guards the save.
    void saveGoesThroughTheWindowsPromptAndGate() {
        Fixture f;
        TfrmJisho &w = f.open();
        // Row 1 gets a reading, a word and a part of speech, filling all three data columns.
        f.grid().SetCells(1, 1, sj(u"漢字")); // not a reading: a grammar error
        f.grid().SetCells(2, 1, sj(u"語"));
        f.grid().SetCells(3, 1, sj(u"名詞"));
        const QString path = f.root.filePath(QStringLiteral("x.jmf"));
        // The answers are queued in the order the dialogs come: Yes to the change prompt, the save
        // path in the file dialog, then the grammar error message.
        f.dialogs
            .expectMessage(
                QStringLiteral("\" 新規辞書1.jmf \" は変更されています。\r\n保存しますか?"),
                ResultYes)
            .expectSaveFile(path)
            .expectMessage(QStringLiteral("文法エラーがあるので保存出来ません。"));
        w.form().mmNew->trigger();
        QVERIFY(f.dialogs.allAnswered());
        const ShownDialog &prompt = f.dialogs.shown().first();
        QCOMPARE(prompt.messageKind, MessageKind::Confirmation);
        // The prompt offers Yes, No and Cancel, and its owner is the window itself.
        QCOMPARE(prompt.buttons, MessageButton::Yes | MessageButton::No | MessageButton::Cancel);
        QCOMPARE(prompt.owner, &w);
        QCOMPARE(f.dialogs.shown().last().messageKind, MessageKind::Error);
        // Refused: nothing written, the document stays, the chosen path enters the history.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!w.document().SaveSucceeded());
        QCOMPARE(f.grid().Cells(1, 1), sj(u"漢字"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvari 2.0b - 新規辞書1.jmf"));
        // The refused path is the only history entry, placed after the ten fixed actions, and it
        // carries the check mark.
        QCOMPARE(w.form().mmFile->actions().mid(10, 1), w.historyMenu().entries());
        QCOMPARE(w.historyMenu().entries().size(), 1);
        QCOMPARE(w.historyMenu().entries().first()->text(), path);
        QVERIFY(w.historyMenu().entries().first()->isChecked());
        QVERIFY(w.form().mmBar->isVisible());
    }

    void associationRewrittenAtEveryStart() {
        Fixture f;
        // Wrong values are written first, so the checks below prove that opening the window
        // overwrote them.
        f.registry.writeString(RegRoot::ClassesRoot, ".jmf", {}, "Other");
        f.registry.writeString(RegRoot::ClassesRoot, "JishoMakeFile\\DefaultIcon", {},
                               "/old/place,1");
        // The expected icon and command are built from the program path with native separators, as
        // UTF-8 bytes.
        const QByteArray program = QDir::toNativeSeparators(Folders::programPath()).toUtf8();
        f.open();
        auto defaultValue = [&](const QByteArray &key) {
            const std::optional<RegValue> value =
                f.registry.readValue(RegRoot::ClassesRoot, key, {});
            return value ? value->data : QByteArray("<absent>");
        };
        QCOMPARE(defaultValue(".jmf"), QByteArray("JishoMakeFile"));
        QCOMPARE(defaultValue("JishoMakeFile"), sj(u"辞書作成ファイル"));
        QCOMPARE(defaultValue("JishoMakeFile\\DefaultIcon"), program + ",1");
        // The open command quotes the program path and passes the document as %1.
        QCOMPARE(defaultValue("JishoMakeFile\\shell\\open\\command"), '"' + program + "\" %1");
    }

    void menuItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        // visible and enabled default to true, so most rows only give name, caption and shortcut.
        auto row = [](const char *name, const QString &caption, const char *shortcut,
                      bool visible = true, bool enabled = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << caption
                                << QString::fromLatin1(shortcut) << visible << enabled;
        };
        row("mmNew", QStringLiteral("新規作成(&N)"), "Ctrl+N");
        row("mmOpen", QStringLiteral("開く(&O)..."), "Ctrl+O");
        row("mmAddOpen", QStringLiteral("追加して開く(&T)..."), "Ctrl+T");
        row("mmSave", QStringLiteral("上書き保存(&S)"), "Ctrl+S");
        row("mmSaveAs", QStringLiteral("名前を付けて保存(&A)..."), "Ctrl+A");
        row("mmClose", QStringLiteral("閉じる(&X)"), "");
        // A hidden placeholder in the File menu; the history entries are not this action.
        row("mmHistory", QStringLiteral("ダミー"), "", false);
        row("mmUndo", QStringLiteral("元に戻す(&U)"), "Ctrl+Z", true, false);
        row("mmCut", QStringLiteral("切り取り(&T)"), "Ctrl+X");
        row("mmCopy", QStringLiteral("コピー(&C)"), "Ctrl+C");
        row("mmPaste", QStringLiteral("貼り付け(&P)"), "Ctrl+V");
        row("mmSelectAll", QStringLiteral("すべての行を選択"), "Ctrl+Shift+A");
        row("mmAdd", QStringLiteral("行を挿入(&I)"), "Ctrl+Ins");
        row("mmDelete", QStringLiteral("行を削除(&D)"), "Ctrl+Del");
        row("mmTop", QStringLiteral("昇順に並べ替え(&T)"), "F7");
        row("mmBottom", QStringLiteral("降順に並べ替え(&B)"), "F8");
        row("mmConvert", QStringLiteral("現在のファイルを変換(&C)"), "F9");
        row("mmOthers", QStringLiteral("別のファイルを変換(&O)..."), "F10");
        row("mmUtil", QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨを起動"), "");
        row("mmImeRegister", QStringLiteral("入力メソッドに登録(&I)..."), "");
        row("mmSettei", QStringLiteral("設定(&S)..."), "");
        row("mmFont", QStringLiteral("フォント(&F)..."), "", false);
        row("mmBunpo", QStringLiteral("文法チェック(&C)..."), "");
        row("mmView", QStringLiteral("ソース表示(&V)..."), "", false);
        row("mmContents", QStringLiteral("目次(&C)..."), "F1");
        row("mmTopic", QStringLiteral("トピックの検索(&H)..."), "");
        row("mmAtokHelp", QStringLiteral("ATOK10 ヘルプ(&J)..."), "");
        row("mmAbout", QStringLiteral("アバウト(&A)..."), "");
        row("pmHinsi", QStringLiteral("品詞ヘルプ"), "");
        row("mmInitialize", QStringLiteral("ウィンドウサイズ初期化"), "");
        row("mmFind", QStringLiteral("検索(&F).."), "Ctrl+F");
        row("mmReplace", QStringLiteral("置換(&R)..."), "Ctrl+R");
        row("mmFindNext", QStringLiteral("次を検索(&N)"), "F3", true, false);
        row("mmFindPrevious", QStringLiteral("前を検索"), "Shift+F3", true, false);
    }
    void menuItems() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        // The window is constructed but not shown; menu actions exist without it being shown.
        ScriptedDialogs dialogs;
        TestDataRoot root;
        TfrmJisho w(dialogs);
        const QAction *item = w.findChild<QAction *>(name);
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        // An empty shortcut string gives an empty QKeySequence, so items without a key compare
        // equal to it.
        QCOMPARE(item->shortcut(), QKeySequence(shortcut));
        QCOMPARE(item->isVisible(), visible);
        // Qt disables what it hides; the enabled state matters for shown items.
        if (visible)
            QCOMPARE(item->isEnabled(), enabled);
    }

    void menuStructure() {
        ScriptedDialogs dialogs;
        TestDataRoot root;
        TfrmJisho w(dialogs);
        // Lists a menu's actions by object name, separators included, so the layout can be
        // compared as one list.
        auto names = [](const QMenu *menu) {
            QStringList list;
            for (const QAction *action : menu->actions())
                list.append(action->objectName());
            return list;
        };
        // The fixed part of the File menu is exactly these ten actions; historyLast relies on the
        // history following them.
        QCOMPARE(names(w.form().mmFile),
                 (QStringList{QStringLiteral("mmNew"), QStringLiteral("N4"),
                              QStringLiteral("mmOpen"), QStringLiteral("mmAddOpen"),
                              QStringLiteral("mmSave"), QStringLiteral("mmSaveAs"),
                              QStringLiteral("N1"), QStringLiteral("mmClose"),
                              QStringLiteral("mmBar"), QStringLiteral("mmHistory")}));
        // Export, import and registering into the input methods follow the
        // conversion commands.
        QCOMPARE(names(w.form().mmHenkan),
                 (QStringList{QStringLiteral("mmConvert"), QStringLiteral("mmOthers"),
                              QStringLiteral("N5"), QStringLiteral("mmUtil"), QStringLiteral("N12"),
                              QStringLiteral("mmExport"), QStringLiteral("mmImport"),
                              QStringLiteral("mmImeRegister")}));
        QVERIFY(w.form().N12->isSeparator());
        // Only the tail of the Edit menu is pinned: the separator N13 and the duplicates command
        // are its last two actions.
        QCOMPARE(names(w.form().mmEdit).mid(names(w.form().mmEdit).size() - 2),
                 (QStringList{QStringLiteral("N13"), QStringLiteral("mmDuplicates")}));
        QVERIFY(w.form().mmBar->isSeparator());
        QCOMPARE(w.form().mmFile->title(), QStringLiteral("ファイル(&F)"));
        QCOMPARE(w.form().mmEdit->title(), QStringLiteral("編集(&E)"));
        QCOMPARE(w.form().mmHenkan->title(), QStringLiteral("変換(&C)"));
        QCOMPARE(w.form().mmOption->title(), QStringLiteral("オプション(&O)"));
        QCOMPARE(w.form().mmHelp->title(), QStringLiteral("ヘルプ(&H)"));
        QCOMPARE(w.form().mmSearch->title(), QStringLiteral("検索(&S)"));
        QCOMPARE(names(w.form().mmSearch),
                 (QStringList{QStringLiteral("mmFind"), QStringLiteral("mmReplace"),
                              QStringLiteral("mmFindNext")}));
        QVERIFY(w.form().mmSearch->menuAction()->isVisible());
        QVERIFY(w.form().N6->isVisible());
        QVERIFY(!w.form().N8->isVisible());
        QCOMPARE(names(w.PopupMenu), (QStringList{QStringLiteral("pmHinsi"), QStringLiteral("N10"),
                                                  QStringLiteral("mmInitialize")}));
    }

    // Checks captions, tooltips, fonts and the geometry of the part-of-speech group box and the
    // toolbar buttons against the design values.
    void controls() {
        ScriptedDialogs dialogs;
        TestDataRoot root;
        TfrmJisho w(dialogs);
        const QStringList hinsi = {
            QStringLiteral("名詞"),     QStringLiteral("固有人姓"), QStringLiteral("固有人名"),
            QStringLiteral("固有人他"), QStringLiteral("固有地名"), QStringLiteral("固有組織"),
            QStringLiteral("固有商品"), QStringLiteral("固有一般"), QStringLiteral("名詞サ変"),
            QStringLiteral("名詞ザ変"), QStringLiteral("名詞形動"), QStringLiteral("名サ形動"),
            QStringLiteral("数詞"),     QStringLiteral("副詞"),     QStringLiteral("連体詞"),
            QStringLiteral("接続詞"),   QStringLiteral("感動詞"),   QStringLiteral("独立語"),
            QStringLiteral("接頭語"),   QStringLiteral("冠数詞"),   QStringLiteral("接尾語"),
            QStringLiteral("助数詞"),   QStringLiteral("カ行五段"), QStringLiteral("ガ行五段"),
            QStringLiteral("サ行五段"), QStringLiteral("タ行五段"), QStringLiteral("ナ行五段"),
            QStringLiteral("バ行五段"), QStringLiteral("マ行五段"), QStringLiteral("ラ行五段"),
            QStringLiteral("ワ行五段"), QStringLiteral("ハ行四段"), QStringLiteral("一段動詞"),
            QStringLiteral("カ変動詞"), QStringLiteral("サ変動詞"), QStringLiteral("ザ変動詞"),
            QStringLiteral("形容詞"),   QStringLiteral("形容詞ウ"), QStringLiteral("形容動詞"),
            QStringLiteral("形動タリ"), QStringLiteral("単漢字")};
        // Buttons are looked up by id, so the ids must run 0 to 40 in the order of the list above.
        const QButtonGroup *group = w.form().rgHinsiButtons;
        QCOMPARE(group->buttons().size(), 41);
        for (int i = 0; i < hinsi.size(); ++i)
            QCOMPARE(group->button(i)->text(), hinsi[i]);
        QCOMPARE(w.form().rgHinsi->title(), QStringLiteral("品詞一覧"));
        QCOMPARE(w.form().rgHinsi->geometry(), QRect(9, 8, 179, 362));
        QCOMPARE(w.form().lblComment->text(), QStringLiteral("コメント："));
        QCOMPARE(w.form().sbAdd->toolTip(), QStringLiteral("行を挿入"));
        QCOMPARE(w.form().sbDelete->toolTip(), QStringLiteral("行を削除"));
        QCOMPARE(w.form().sbUndo->toolTip(), QStringLiteral("元に戻す"));
        QVERIFY(!w.form().sbUndo->isEnabled());
        QCOMPARE(w.form().edtComment->font().family(), fonts::installedFamily(fonts::gothic()));
        QCOMPARE(w.form().edtComment->font().pixelSize(), 12);
        QCOMPARE(w.font().family(), fonts::installedFamily(fonts::proportionalGothic()));

        const QStringList buttons = {QStringLiteral("新規"), QStringLiteral("開く"),
                                     QStringLiteral("保存"), QStringLiteral("変換"),
                                     QStringLiteral("設定"), QStringLiteral("ヘルプ"),
                                     QStringLiteral("ATOK")};
        const char *names[] = {"ebNew",     "ebOpen", "ebSave", "ebConvert",
                               "ebSetting", "ebHelp", "ebAtok"};
        // The hint names the command and its key.
        const QStringList hints = {QStringLiteral("新規作成 (Ctrl+N)"),
                                   QStringLiteral("開く (Ctrl+O)"),
                                   QStringLiteral("上書き保存 (Ctrl+S)"),
                                   QStringLiteral("現在のファイルを変換 (F9)"),
                                   QStringLiteral("設定"),
                                   QStringLiteral("ツールバーのヘルプ"),
                                   QStringLiteral("ATOK10 ヘルプ")};
        // The seven toolbar buttons are stacked vertically, 45 by 45 with a 49-pixel pitch: the
        // last, ebAtok, starts at y = 6 + 49 * 6 = 300.
        for (int i = 0; i < 7; ++i) {
            const auto *button = w.findChild<TExplorerButton *>(QString::fromLatin1(names[i]));
            QVERIFY2(button, names[i]);
            QCOMPARE(button->Caption(), buttons[i]);
            QCOMPARE(button->geometry(), QRect(3, 6 + 49 * i, 45, 45));
            QCOMPARE(button->toolTip(), hints[i]);
        }
    }

    // Each file dialog says what it is for in its title.
    void fileDialogsSayWhatTheyAreFor_data() {
        // "action" is the object name of the command to trigger; "save" picks whether a save or an
        // open dialog is expected.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("question"); // a message before the dialog, answered Yes
        QTest::addColumn<QString>("title");
        QTest::newRow("open") << QStringLiteral("mmOpen") << false << QString()
                              << QStringLiteral("開く");
        // Adding a file first asks a question containing this text, answered Yes, before its open
        // dialog.
        QTest::newRow("add") << QStringLiteral("mmAddOpen") << false
                             << QStringLiteral("追加ファイル") << QStringLiteral("追加して開く");
        QTest::newRow("save as") << QStringLiteral("mmSaveAs") << true << QString()
                                 << QStringLiteral("名前を付けて保存");
        QTest::newRow("another file") << QStringLiteral("mmOthers") << false << QString()
                                      << QStringLiteral("辞書作成ファイルを指定");
        QTest::newRow("export") << QStringLiteral("mmExport") << true << QString()
                                << QStringLiteral("エクスポート");
        QTest::newRow("import") << QStringLiteral("mmImport") << false << QString()
                                << QStringLiteral("インポート");
    }
    void fileDialogsSayWhatTheyAreFor() {
        QFETCH(QString, action);
        QFETCH(bool, save);
        QFETCH(QString, question);
        QFETCH(QString, title);
        Fixture f;
        TfrmJisho &w = f.open();
        if (!question.isEmpty())
            f.dialogs.expectMessage(question, ResultYes);
        // The file dialog is answered with an empty path; only the caption it was shown with is
        // checked.
        if (save)
            f.dialogs.expectSaveFile(QString());
        else
            f.dialogs.expectOpenFile(QString());
        w.findChild<QAction *>(action)->trigger();
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(f.dialogs.shown().last().caption, title);
    }

    void viewSourceWithoutViewer() {
        Fixture f;
        TfrmJisho &w = f.open();
        // A minimal file with only the header line; setCurrentFileName makes it the document the
        // view command shows.
        const QString file = f.root.filePath(QStringLiteral("a.jmf"));
        QVERIFY(writeFileBytes(file, "!!DICUT10\r\n"));
        w.document().setCurrentFileName(file);
        {
            // The unstartable viewer is set only inside these braces.
            ScopedEnv viewer("KELVARI_TEXT_VIEWER", "/no/such/viewer");
            f.dialogs.expectMessage(
                QStringLiteral("テキストファイルに関連づけられたソフトがありません。"));
            w.form().mmView->trigger();
        }
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(f.dialogs.shown().first().messageKind, MessageKind::Error);
        // The error carries an empty caption and is owned by the window.
        QCOMPARE(f.dialogs.shown().first().caption, QString());
        QCOMPARE(f.dialogs.shown().first().owner, &w);
        // A viewer that starts says nothing.
        ScopedEnv viewer("KELVARI_TEXT_VIEWER", "true");
        w.form().mmView->trigger();
        QCOMPARE(f.dialogs.shown().size(), 1);
    }

    // A screen reader finds a name on every control of the window; it reads the
    // toolbar buttons as push buttons with their commands and presses them.
    void screenReaderNamesEveryControl() {
        Fixture f;
        TfrmJisho &w = f.open();
        // unnamedControls lists every control lacking an accessible name; the failure message
        // prints them.
        const QStringList unnamed = unnamedControls(w);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));

        auto *ebNew = w.findChild<TExplorerButton *>(QStringLiteral("ebNew"));
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(ebNew);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("新規"));
        QCOMPARE(button->text(QAccessible::Description), ebNew->Hint());
        QVERIFY(ebNew->Hint().contains(QStringLiteral("Ctrl+N")));
        // Pressing the button through accessibility runs New, so the new-file counter moves from 1
        // to 2.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.document().CurrentFileName(), QStringLiteral("新規辞書2.jmf"));

        const auto name = [&w](const char *objectName) {
            QWidget *widget = w.findChild<QWidget *>(QString::fromLatin1(objectName));
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name("sbAdd"), QStringLiteral("行を挿入"));
        QCOMPARE(name("sbUndo"), QStringLiteral("元に戻す"));
        QCOMPARE(name("edtComment"), QStringLiteral("コメント："));
        QCOMPARE(name("sgJisho"), QStringLiteral("単語一覧"));
        QCOMPARE(name("rgHinsi"), QStringLiteral("品詞一覧"));
    }

    // The menu bar, taken to from the keyboard (Alt) and left again, gives the
    // keys back to the table, with its cell editor as it was.
    void keysComeBackToTheTableAfterTheMenuBar() {
        Fixture f;
        TfrmJisho &w = f.open();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.grid().setFocus();
        // True when the keyboard focus is a line edit inside the grid, that is, its cell editor.
        const auto editorHasTheKeys = [&f] {
            QWidget *focus = QApplication::focusWidget();
            return qobject_cast<QLineEdit *>(focus) && f.grid().isAncestorOf(focus);
        };
        QTRY_VERIFY(editorHasTheKeys());
        // Alt alone moves the focus to the menu bar; Escape then leaves it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
        QTRY_COMPARE(QApplication::focusWidget(), w.menuBar());
        QTest::keyClick(w.menuBar(), Qt::Key_Escape);
        QTRY_VERIFY(editorHasTheKeys());
        // Down moves the current row from 1 to 2, which proves the editor's keys reach the grid
        // again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(f.grid().Row(), 2);
    }

    // A menu that has once had the keys (moved in by arrow keys) takes them
    // again each time it opens. Taken from a cell editor that holds a refused
    // edit, they must not hand the edit in: the refusal's message box, a window
    // of its own, would close the menu in the middle of its opening, and Qt's
    // menu bar then read a menu that was gone (a crash when the menu was opened
    // by its key). The refusal comes once a command needs the cell, after the
    // menu has closed. Real message boxes: they are what closes the menu.
    void menuOpenedOverARefusedEditLeavesTheEditAlone_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("by its key") << true;
        QTest::newRow("by a click") << false;
    }

    void menuOpenedOverARefusedEditLeavesTheEditAlone() {
        QFETCH(bool, byKey);
        // No Fixture here: the real QtDialogs are used because actual message boxes are what close
        // the menu.
        TestDataRoot root;
        QtDialogs dialogs;
        TfrmJisho w(dialogs);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Every 20 ms the timer looks for an active modal message box, records its text and
        // presses Escape on it.
        QStringList boxes; // every message box, answered with Escape as a user does
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&boxes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->text();
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        answering.start(20);
        // Sends each key to the open popup menu if there is one, otherwise to the focus widget, as
        // the keyboard would.
        const auto keys = [](const QList<QKeyCombination> &sequence) {
            for (QKeyCombination key : sequence) {
                QWidget *to = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                                : QApplication::focusWidget();
                QTest::keyClick(to, key.key(), key.keyboardModifiers());
            }
        };
        const auto editor = [] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); };
        // Without a window manager nothing gives the window the keys back once a box is gone.
        const auto backToWindow = [&w] {
            w.activateWindow();
            return QTest::qWaitForWindowActive(&w);
        };
        QMenu &search = *w.form().mmSearch;

        w.grid().setFocus();
        QTRY_VERIFY(editor());
        // Alt+S opens the Search menu, Down moves into it so it has had the keys, and the two
        // Escapes close the menu and then the menu bar.
        keys({Qt::ALT | Qt::Key_S, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Escape});
        QTRY_VERIFY(editor());
        QCOMPARE(search.focusWidget(), &search); // the menu has had the keys
        // ĉ has no Shift-JIS form, so handing this text in is refused.
        editor()->setText(QStringLiteral("ĉ"));
        // Moving down hands the edit in: one refusal box, and the text stays in the editor.
        keys({Qt::Key_Down});
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.constFirst().contains(QStringLiteral("「ĉ」はShift-JISで表せない文字")));
        QVERIFY(backToWindow());
        QTRY_VERIFY(editor());
        QCOMPARE(editor()->text(), QStringLiteral("ĉ"));

        if (byKey) {
            keys({Qt::ALT | Qt::Key_S});
        } else {
            const QRect title = w.menuBar()->actionGeometry(search.menuAction());
            QTest::mouseClick(w.menuBar(), Qt::LeftButton, {}, title.center());
        }
        // Opening the menu, by key or by click, raises no new box and leaves the Search menu as
        // the active popup.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(QApplication::activePopupWidget(), &search);
        keys({Qt::Key_Escape, Qt::Key_Escape}); // the menu, then the menu bar
        QTRY_VERIFY(editor());
        QCOMPARE(editor()->text(), QStringLiteral("ĉ"));

        // The duplicates command from the Edit menu hands the cell in first:
        // refused, now that no menu is open, and the command stops there.
        keys({Qt::ALT | Qt::Key_E, Qt::Key_Up, Qt::Key_Return});
        QTRY_COMPARE(boxes.size(), 2);
        // The second refusal has the same text as the first.
        QCOMPARE(boxes.constLast(), boxes.constFirst());
        QVERIFY(backToWindow());
        QTRY_VERIFY(editor());
        QCOMPARE(editor()->text(), QStringLiteral("ĉ"));
        // The duplicates dialog was never created, so the command stopped at the refusal.
        QVERIFY(!w.findChild<QDialog *>(QStringLiteral("DuplicatesDlg")));
    }

    void closeMenuClosesWindow() {
        Fixture f;
        TfrmJisho &w = f.open();
        w.form().mmClose->trigger();
        QVERIFY(!w.isVisible());
        // Closing through the menu writes the settings as a close does: the design width 602 is
        // stored.
        QCOMPARE(f.stored("Window", "Width"), QByteArray("602"));
    }

    // Settings are not the user's data: a store that cannot be written is
    // reported once and the window closes all the same.
    void closeGoesAheadWhenSettingsCannotBeWritten_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("close box") << false;
        QTest::newRow("File menu") << true;
    }

    void closeGoesAheadWhenSettingsCannotBeWritten() {
        QFETCH(bool, byMenu);
        Fixture f;
        TfrmJisho &w = f.open();
        // From here on every settings write fails, since the settings file is now a folder.
        QVERIFY(f.makeSettingsUnwritable());
        f.dialogs.expectMessage(QStringLiteral("設定を保存できませんでした。"));
        if (byMenu)
            w.form().mmClose->trigger();
        else
            w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(f.dialogs.allAnswered());
        // The failure is reported in exactly one message, whichever way the window was closed.
        QCOMPARE(f.dialogs.shown().size(), 1);
        const ShownDialog &shown = f.dialogs.shown().first();
        QCOMPARE(shown.messageKind, MessageKind::Error);
        QCOMPARE(shown.owner, &w);
        // The reason names the file that could not be written.
        QVERIFY2(
            shown.text.contains(QDir::toNativeSeparators(f.registry.fileFor(RegRoot::CurrentUser))),
            qPrintable(shown.text));
    }

    // The question about unsaved changes comes before any settings write, so Cancel stops the
    // close with no settings message.
    void modifiedDocumentIsOfferedForSavingBeforeSettingsFail() {
        Fixture f;
        TfrmJisho &w = f.open();
        QVERIFY(f.makeSettingsUnwritable());
        // Any cell text makes the document count as modified.
        f.grid().SetCells(1, 1, "a");
        QVERIFY(w.documentCommands().IsDocumentModified());
        const QString question = QStringLiteral("は変更されています。");

        f.dialogs.expectMessage(question, ResultCancel);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(f.dialogs.shown().size(), 1);

        // Answering No lets the close go on, and only then does the settings failure appear: three
        // dialogs in all.
        f.dialogs.expectMessage(question, ResultNo)
            .expectMessage(QStringLiteral("設定を保存できませんでした。"));
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(f.dialogs.shown().size(), 3);
    }

    // A failure that no command handled is shown with the program's message; the
    // word list and comment are as the command found them, and the window goes on.
    void unhandledFailureEndsOnlyItsCommand() {
        TestDataRoot root;
        // Every open-file request throws a standard exception instead of asking.
        struct FailingOpenDialogs : ScriptedDialogs {
            std::optional<FileDialogAnswer> openFile(const FileDialogRequest &) override {
                throw std::runtime_error("no file dialog");
            }
        } dialogs;
        TfrmJisho w(dialogs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grid().SetCells(1, 1, sj(u"よみ"));

        // Through the menu: the question comes first, then the dialog fails.
        dialogs.expectMessage(QStringLiteral("は変更されています。"), ResultNo)
            .expectMessage(QStringLiteral("予期しないエラーが発生しました。\nno file dialog"));
        w.form().mmOpen->trigger();
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(w.grid().Cells(1, 1), sj(u"よみ"));

        // A command that changed the table before it failed: all of it is put back.
        dialogs.expectMessage(QStringLiteral("壊れました"));
        // run() takes the command and which state to restore; with Table::Changes, the grid and
        // comment are put back when the command throws, and it returns false.
        const bool ran = w.commands().run(
            [&w] {
                w.grid().SetCells(2, 1, "x");
                w.form().edtComment->setText(QStringLiteral("c"));
                w.grid().DeleteRows(1, 1);
                // The AppError text is shown as it is, with no added prefix.
                throw AppError(QStringLiteral("壊れました"));
            },
            CommandRunner::Table::Changes);
        QVERIFY(!ran);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(w.grid().Cells(1, 1), sj(u"よみ"));
        QCOMPARE(w.grid().Cells(2, 1), QByteArray());
        // The row deleted inside the command is back: row 1 is numbered 1 again and the grid keeps
        // 101 rows.
        QCOMPARE(w.grid().Cells(0, 1), QByteArray("1"));
        QCOMPARE(w.grid().RowCount(), 101);
        QCOMPARE(w.form().edtComment->text(), QString());

        // The window still works: New asks about the change and clears the list.
        dialogs.expectMessage(QStringLiteral("は変更されています。"), ResultNo);
        w.form().mmNew->trigger();
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(w.grid().Cells(1, 1), QByteArray());
    }
};

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because
// the test class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(TestTfrmJisho)
#include "tst_tfrmjisho.moc"
