// The main window's settings command: the dialog opened from the menu and the
// toolbar, what the window adopts after OK and Cancel, and a new MaxRow carried
// to the next list and over a restart.

#include "app/tfrmjisho.h"
#include "document/documentmodel.h"

#include "app/tfrmjisho_form.h"
#include "grid/tmstrgrid.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "settings/tfrmsettei.h"
#include "settings/tfrmsettei_form.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"
#include "widgets/explorerbutton.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// The registry key under the current user where the window keeps its general settings. The cancel
// test expects the key to be absent afterwards, and the other tests read MaxRow and SaveDir back
// from it.
const QByteArray kGeneral = "Software\\Vesk\\Pomwick\\General";

// Members are built in declaration order, so the data root, the dialog queue and the registry view
// exist before any window. The window is built only by open(), so a test can write to the registry
// first and have the window read it when it starts.
struct Fixture {
    TestDataRoot root;
    ScriptedDialogs dialogs;
    Registry registry = Registry::forDataRoot();
    std::unique_ptr<TfrmJisho> window;

    // Replaces any earlier window with a new one bound to the scripted dialogs. The returned
    // reference lasts until the next open() or window.reset().
    TfrmJisho &open() {
        window = std::make_unique<TfrmJisho>(dialogs);
        return *window;
    }
    QByteArray general(const QByteArray &name) const {
        const std::optional<RegValue> value =
            registry.readValue(RegRoot::CurrentUser, kGeneral, name);
        // A missing value reads as "<absent>", so a failed comparison tells a missing value apart
        // from an empty one.
        return value ? value->data : QByteArray("<absent>");
    }
    // The next dialog: `play` acts as the user, then the button closes it.
    void expectSettings(std::function<void(TfrmSettei &)> play, bool ok) {
        // The answer runs when the window shows its next modal dialog, and the cast relies on that
        // dialog being the settings dialog. Returning result() hands back the code set by the OK
        // or Cancel click as the dialog's outcome.
        dialogs.expectModal([play, ok](QDialog &dialog) {
            auto &settings = static_cast<TfrmSettei &>(dialog);
            play(settings);
            (ok ? settings.form().bbOK : settings.form().bbCancel)->click();
            return settings.result();
        });
    }
};

} // namespace

class TestTfrmJishoSettei : public QObject {
    Q_OBJECT
private slots:
    // Every control is changed and then cancelled: the four state fields and the title stay put,
    // and no registry key is created, so Cancel stores nothing.
    void cancelKeepsTheWindowAsItWas() {
        Fixture f;
        TfrmJisho &w = f.open();
        const MainWindowState before = w.state();
        const QString title = w.windowTitle();
        f.expectSettings(
            [](TfrmSettei &d) {
                d.form().seRow->setValue(50);
                d.form().cbPath->setChecked(false);
                d.form().cbUtil->setChecked(false);
                d.form().edtSaveDir->clear();
            },
            false);
        // The command runs synchronously and the scripted answer plays inside it, so the checks
        // below already see the outcome.
        w.form().mmSettei->trigger();
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(w.state().MaxRow, before.MaxRow);
        QCOMPARE(w.state().ShowFullPath, before.ShowFullPath);
        QCOMPARE(w.state().ShowAtokUtility, before.ShowAtokUtility);
        QCOMPARE(w.state().SaveDir, before.SaveDir);
        QCOMPARE(w.windowTitle(), title);
        QVERIFY(!f.registry.keyExists(RegRoot::CurrentUser, kGeneral));
    }

    void okAdoptsTheValues_data() {
        QTest::addColumn<bool>("fullPath");
        QTest::addColumn<QString>("title");
        // The title is a fixed prefix plus either the bare file name or the whole path, chosen by
        // ShowFullPath.
        QTest::newRow("path unticked") << false << QStringLiteral("Kelvari 2.0b - a.jmf");
        QTest::newRow("path ticked") << true << QStringLiteral("Kelvari 2.0b - C:\\辞書\\a.jmf");
    }
    void okAdoptsTheValues() {
        QFETCH(bool, fullPath);
        QFETCH(QString, title);
        Fixture f;
        TfrmJisho &w = f.open();
        w.document().setCurrentFileName(QStringLiteral("C:\\辞書\\a.jmf"));
        f.expectSettings(
            [fullPath](TfrmSettei &d) {
                d.form().cbPath->setChecked(fullPath);
                // cbUtil is left alone, so ShowAtokUtility keeps its default of true, while
                // ShowAtokHelp follows the cleared box.
                d.form().cbHelp->setChecked(false);
                d.form().edtSaveDir->clear();
            },
            true);
        w.form().mmSettei->trigger();
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.state().ShowFullPath, fullPath);
        QVERIFY(w.state().ShowAtokUtility);
        QVERIFY(!w.state().ShowAtokHelp);
        // An emptied folder: empty for this run, the program's folder when stored.
        QVERIFY(w.state().SaveDir.isEmpty());
        // Stored as the program folder in native separators, minus its last character.
        QCOMPARE(f.general("SaveDir"),
                 QDir::toNativeSeparators(Folders::programFolder()).chopped(1).toUtf8());
    }

    // Whatever the store holds, the dialog opens showing the rows the window uses,
    // so OK without a change keeps them.
    void dialogShowsTheRowsTheWindowUses_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("rows");
        // The window parses and clamps what it reads: "0x20" is taken as hexadecimal and gives 32,
        // text with no number falls back to 100, 0 is raised to 1, and 5000 is capped at 999.
        QTest::newRow("in range") << QByteArray("250") << 250;
        QTest::newRow("hexadecimal") << QByteArray("0x20") << 32;
        QTest::newRow("no number") << QByteArray("abc") << 100;
        QTest::newRow("zero") << QByteArray("0") << 1;
        QTest::newRow("too many") << QByteArray("5000") << 999;
    }
    void dialogShowsTheRowsTheWindowUses() {
        QFETCH(QByteArray, stored);
        QFETCH(int, rows);
        Fixture f;
        f.registry.writeString(RegRoot::CurrentUser, kGeneral, "MaxRow", stored);
        TfrmJisho &w = f.open();
        QCOMPARE(w.state().MaxRow, rows);
        int shown = 0;
        f.expectSettings([&](TfrmSettei &d) { shown = d.form().seRow->value(); }, true);
        w.form().mmSettei->trigger();
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(shown, rows);
        QCOMPARE(w.state().MaxRow, rows);
        // OK with no change writes MaxRow back in decimal, so a stored "0x20" comes back as "32".
        QCOMPARE(f.general("MaxRow"), QByteArray::number(rows));
    }

    // Set through the toolbar button, a new MaxRow leaves the open list alone,
    // shapes the next new list, and is what the next start reads.
    void newMaxRowReachesTheNextListAndTheNextStart() {
        Fixture f;
        TfrmJisho &w = f.open();
        // 101 rows: the title row plus the default 100 rows.
        QCOMPARE(w.grid().RowCount(), 101);
        f.expectSettings([](TfrmSettei &d) { d.form().seRow->setValue(50); }, true);
        // The toolbar button takes the same path as the menu command.
        emit w.findChild<TExplorerButton *>(QStringLiteral("ebSetting"))->clicked();
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(w.state().MaxRow, 50);
        // The open list keeps its 101 rows; the new MaxRow only shapes lists made after this
        // point.
        QCOMPARE(w.grid().RowCount(), 101);
        w.mmNewClick();
        QCOMPARE(w.grid().RowCount(), 51);
        // Column 0 numbers the rows, so the last of the 50 data rows reads "50".
        QCOMPARE(w.grid().Cells(0, 50), QByteArray("50"));
        QVERIFY(w.close());
        // Closing and destroying the window and then opening a new one is the restart. The new
        // window reads the MaxRow that OK stored.
        f.window.reset();

        TfrmJisho &again = f.open();
        QCOMPARE(again.state().MaxRow, 50);
        QCOMPARE(again.grid().RowCount(), 51);
        int shown = 0;
        f.expectSettings([&shown](TfrmSettei &d) { shown = d.form().seRow->value(); }, false);
        again.form().mmSettei->trigger();
        QCOMPARE(shown, 50);
    }
};

QTEST_MAIN(TestTfrmJishoSettei)
#include "tst_tfrmjisho_settei.moc"
