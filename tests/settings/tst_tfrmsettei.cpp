// The settings dialog on a temporary data root: its form, how it fills both pages,
// what OK and Cancel store, the save folder, the help topics and the Ichitaro
// viewer page.

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/helpkey.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "settings/editorsettings.h"
#include "settings/settingscommand.h"
#include "settings/tfrmsettei.h"
#include "settings/tfrmsettei_form.h"
#include "settings/tspinedit.h"
#include "settings/viewerassociations.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"
#include "widgets/browsedialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// The General section under the current user, where OK writes the five values.
const QByteArray kGeneral = "Software\\Vesk\\Pomwick\\General";
// A key of this name under HKEY_CLASSES_ROOT\QuickView\<extension> makes the page tick that
// extension's box.
const QByteArray kViewer = "{1c280980-209e-11cf-9718-0020afd806f4}";
// The other viewer's key name. Present alone, it leaves the box unticked, and in the rows below,
// unticking .JBW or .JAW writes it, together with an add-on value.
const QByteArray kScc = "{F0F08735-0C36-101B-B086-0020AF07D0F4}";

// The key path relative to HKEY_CLASSES_ROOT: for example, viewerKey(".JFW") gives
// "QuickView\.JFW\" followed by kViewer.
QByteArray viewerKey(const char *extension) {
    return "QuickView\\" + QByteArray(extension) + '\\' + kViewer;
}

// Refuses every write to one key, as a registry that denies it would.
class RefusingKeys : public ViewerKeyStore {
public:
    // Wraps the real registry keys. Only a writeString to the one refused path throws, while reads
    // and deletes go through as usual.
    RefusingKeys(Registry &registry, QByteArray refused)
        : m_keys(registry), m_refused(std::move(refused)) {}
    bool keyExists(const QByteArray &path) const override { return m_keys.keyExists(path); }
    void deleteKey(const QByteArray &path) override { m_keys.deleteKey(path); }
    void writeString(const QByteArray &path, const QByteArray &name,
                     const QByteArray &text) override {
        // The path must match exactly, leading backslash included.
        if (path == m_refused)
            throw RegistryError(QStringLiteral("%1 に書き込めません。").arg(sjis::decode(path)));
        m_keys.writeString(path, name, text);
    }

private:
    RegistryViewerKeys m_keys;
    QByteArray m_refused;
};

// A data root with the program in its folder "program", and the dialog on it.
struct Fixture {
    // Comes first because members are initialized in declaration order and the registry is built
    // from its path.
    TestDataRoot root;
    // Answers the dialog's messages, folder choices and modal runs as each test queues them, and
    // records each one shown.
    ScriptedDialogs dialogs;
    Registry registry{root.filePath(QStringLiteral("registry"))};
    RegistryViewerKeys registryKeys{registry};
    std::unique_ptr<EditorSettings> settings;
    // Each help context the dialog asks to show, in order.
    QList<int> helpShown;
    std::unique_ptr<TfrmSettei> dialog;

    // The folder name can be chosen, so a test can give the program a folder whose name Shift-JIS
    // cannot hold.
    explicit Fixture(const QString &programFolderName = QStringLiteral("program"))
        : programFolderName(programFolderName) {
        QDir().mkpath(programFolder());
        Folders::setProgramPathOverride(programFolder() + QStringLiteral("/Ruvex"));
    }
    // The dialog is destroyed first, while the program path override still points at this root.
    ~Fixture() {
        dialog.reset();
        Folders::setProgramPathOverride({});
    }
    const QString programFolderName;
    QString programFolder() const { return root.filePath(programFolderName); }

    // Each call makes a new EditorSettings and a new dialog. With no keys given, the dialog works
    // on the real registry keys, and help requests land in helpShown.
    TfrmSettei &open(ViewerKeyStore *keys = nullptr) {
        settings = std::make_unique<EditorSettings>(registry);
        dialog = std::make_unique<TfrmSettei>(dialogs, *settings, keys ? *keys : registryKeys);
        dialog->setShowHelp([this](int context) { helpShown.append(context); });
        return *dialog;
    }
    ::Ui::TfrmSettei &form() { return dialog->form(); }

    // Writes straight into the store before the dialog opens.
    void setGeneral(const QByteArray &name, const QByteArray &text) {
        registry.writeString(RegRoot::CurrentUser, kGeneral, name, text);
    }
    QByteArray general(const QByteArray &name) const {
        const std::optional<RegValue> value =
            registry.readValue(RegRoot::CurrentUser, kGeneral, name);
        // "<absent>" tells a value that was never written apart from an empty one.
        return value ? value->data : QByteArray("<absent>");
    }
    // The whole files of both roots, compared before and after a step to prove that nothing was
    // written.
    QByteArray userFile() const { return readFileBytes(registry.fileFor(RegRoot::CurrentUser)); }
    QByteArray classesFile() const { return readFileBytes(registry.fileFor(RegRoot::ClassesRoot)); }
    // Writes the key's unnamed value, "before", so that the key exists in the file; the dump shows
    // it as "@=before".
    void createClassesKey(const QByteArray &path) {
        registry.writeString(RegRoot::ClassesRoot, path, {}, "before");
    }

    // Every key under HKEY_CLASSES_ROOT\QuickView as "path: name=data" lines.
    QStringList quickView() const {
        QStringList lines;
        dump("QuickView", lines);
        return lines;
    }
    // path.mid(10) drops the ten characters of "QuickView\", so "QuickView\.JBW" shows as ".JBW".
    void dump(const QByteArray &path, QStringList &lines) const {
        const QString shown = sjis::decode(path.mid(10)); // without "QuickView\"
        const QList<QByteArray> names = registry.valueNames(RegRoot::ClassesRoot, path);
        // A key with no values is listed by its path alone, so that empty keys still show. The
        // QuickView root itself is never listed.
        if (names.isEmpty() && path != "QuickView")
            lines.append(shown);
        // Values come first, with the unnamed one shown as "@", then each subkey in turn, depth
        // first.
        for (const QByteArray &name : names) {
            const QByteArray data = registry.readValue(RegRoot::ClassesRoot, path, name)->data;
            lines.append(shown + QStringLiteral(": ") +
                         (name.isEmpty() ? QStringLiteral("@") : sjis::decode(name)) +
                         QLatin1Char('=') + sjis::decode(data));
        }
        for (const QByteArray &child : registry.subkeyNames(RegRoot::ClassesRoot, path))
            dump(path + '\\' + child, lines);
    }
};

// Group boxes give their title, and buttons, check boxes and labels give their text. Anything
// else, such as a spin box or a line edit, gives an empty caption.
QString captionOf(const QObject *control) {
    if (auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    return {};
}

} // namespace

// Slots are declared here and defined below; each _data slot feeds the slot of the same name.
class TestTfrmSettei : public QObject {
    Q_OBJECT
private slots:
    void formHasItsControls();
    void controls_data();
    void controls();
    void seRowKeepsItsRange_data();
    void seRowKeepsItsRange();
    void fillsFromTheStore_data();
    void fillsFromTheStore();
    void damagedValueShowsItsDefault();
    void cancelAfterEditsChangesNothing();
    void okWithoutChangesRewritesTheFiveValues_data();
    void okWithoutChangesRewritesTheFiveValues();
    void saveFolder_data();
    void saveFolder();
    void saveFolderThatCannotBeStoredIsRefused();
    void defaultThatCannotBeStoredIsLeftOut_data();
    void defaultThatCannotBeStoredIsLeftOut();
    void browsingForTheSaveFolder_data();
    void browsingForTheSaveFolder();
    void helpButtonFollowsThePage();
    void viewerPageShowsTheRegistry();
    void viewerAssociations_data();
    void viewerAssociations();
    void untickingVer7AsksFirst();
    void refusedWriteStopsTheLaterRows();
    void commandAdoptsOnlyWhatWasStored_data();
    void commandAdoptsOnlyWhatWasStored();
};

void TestTfrmSettei::formHasItsControls() {
    Fixture f;
    // open builds the dialog without showing it; the checks read its flags, its size and its form.
    TfrmSettei &d = f.open();
    QCOMPARE(d.windowTitle(), QStringLiteral("設定"));
    QVERIFY(d.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(d.minimumSize(), d.maximumSize()); // fixed size
    QCOMPARE(f.form().pcSetting->count(), 2);
    QCOMPARE(f.form().pcSetting->widget(0), f.form().tsTool);
    QCOMPARE(f.form().pcSetting->widget(1), f.form().tsFile);
    QCOMPARE(f.form().pcSetting->tabText(0), QStringLiteral("一般"));
    QCOMPARE(f.form().pcSetting->tabText(1), QStringLiteral("一太郎ファイル"));
    // The general page is current when the dialog opens.
    QCOMPARE(f.form().pcSetting->currentWidget(), f.form().tsTool);
    QCOMPARE(f.form().seRow->minimum(), 1);
    QCOMPARE(f.form().seRow->maximum(), 999);
    QVERIFY(!f.form().ImgWarning->pixmap().isNull());

    // The browse dialog is a child found by its object name, and it is the same object as the
    // public member.
    TBrowseDialog *browser = d.findChild<TBrowseDialog *>(QStringLiteral("BrowseDlg"));
    QCOMPARE(browser, d.BrowseDlg);
    QCOMPARE(browser->Caption(), QStringLiteral("ファイルの保存先を指定して下さい。"));
    QCOMPARE(browser->Options(), TBrowseDialog::biReturnOnlyFSDirs | TBrowseDialog::biStatusText);
    QString status;
    int okButton = 0;
    // A selection change puts the path into the status text and leaves the OK-button argument at
    // 0.
    browser->OnSelectionChanged(*browser, 0, QStringLiteral("/data/words"), status, okButton);
    QCOMPARE(status, QStringLiteral("/data/words"));
    QCOMPARE(okButton, 0);
}

// Caption, help topic (picked with the caption's help button) and, for the
// viewer boxes, the Tag of every named control.
void TestTfrmSettei::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("helpContext");
    QTest::addColumn<int>("tag");
    // tag defaults to 0 for controls that are not viewer boxes, and a context of 0 means the
    // control has no help topic.
    auto row = [](const char *name, const QString &caption, int context, int tag = 0) {
        QTest::newRow(name) << QString::fromLatin1(name) << caption << context << tag;
    };
    row("bbOK", QStringLiteral("&OK"), 0);
    row("GroupBox2", QStringLiteral("表の設定"), 0);
    row("lblRow", QStringLiteral("最大行数："), 0);
    row("seRow", {}, 10049);
    row("cbPath", QStringLiteral("タイトルにパスを表示する"), 10050);
    row("cbUtil", QStringLiteral("変換後「ATOK10辞書ﾕｰﾃｨﾘﾃｨ」を起動"), 10051);
    row("cbHelp", QStringLiteral("変換後ヘルプを表示"), 10052);
    row("lblSaveDir", QStringLiteral("新規作成ファイルの保存場所："), 0);
    row("edtSaveDir", {}, 10053);
    row("btnReffer", QStringLiteral("参照(&R)..."), 10054);
    // The group box shares its topic with the six boxes inside it.
    row("GroupBox1", QStringLiteral("「一太郎ﾋﾞｭｰｱ」 を使うファイル"), 10047);
    row("cbVer7", QStringLiteral("Ver.7文書 (*.jfw)"), 10047, 1);
    row("cbVer7t", QStringLiteral("Ver.7定型文書(*.jvw)"), 10047, 2);
    row("cbVer6", QStringLiteral("Ver.6文書 (*.jbw)"), 10047, 3);
    row("cbVer6t", QStringLiteral("Ver.6定型文書(*.juw)"), 10047, 4);
    row("cbVer5", QStringLiteral("Ver.5文書 (*.jaw)"), 10047, 5);
    row("cbVer5t", QStringLiteral("Ver.5定型文書(*.jtw)"), 10047, 6);
    row("lblWarning1", QStringLiteral("一太郎８をインストールした場合は"), 0);
    row("lblWarning2", QStringLiteral("使わないで下さい。"), 0);
}

void TestTfrmSettei::controls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, helpContext);
    QFETCH(int, tag);
    Fixture f;
    TfrmSettei &d = f.open();
    // Controls are looked up by object name, so a renamed control fails here.
    QWidget *control = d.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(captionOf(control), caption);
    // A viewer box carries its number in the Tag property, viewerBox maps the number back to the
    // box, and an empty registry leaves it unticked.
    if (tag != 0) {
        QCOMPARE(control->property("Tag").toInt(), tag);
        QCOMPARE(d.viewerBox(tag), control);
        QVERIFY(!d.viewerBox(tag)->isChecked()); // nothing registered yet
    }
    // What the help button of the caption does on the control (and on a part of it).
    QWidget *target = control;
    // For a spin box the event goes to its inner line edit, so help must also work from a part of
    // the control.
    if (qobject_cast<QAbstractSpinBox *>(control))
        target = control->findChild<QLineEdit *>();
    QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), target->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(target, &whatsThis);
    // Expects exactly one help request with the row's context, or none when the context is 0.
    QCOMPARE(f.helpShown, helpContext ? QList<int>{helpContext} : QList<int>{});
    // F1 in the control opens the same topic.
    if (helpContext != 0)
        QCOMPARE(contextForHelpKey(target), helpContext);
}

// The spin box keeps 1..999. Zero, negatives, text that is not a number and an empty field all
// become 1, and values above the top become 999.
void TestTfrmSettei::seRowKeepsItsRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << QStringLiteral("50") << 50;
    QTest::newRow("lowest") << QStringLiteral("1") << 1;
    QTest::newRow("zero") << QStringLiteral("0") << 1;
    QTest::newRow("negative") << QStringLiteral("-5") << 1;
    QTest::newRow("above") << QStringLiteral("1000") << 999;
    QTest::newRow("far above") << QStringLiteral("99999999999999") << 999;
    QTest::newRow("not a number") << QStringLiteral("abc") << 1;
    QTest::newRow("empty") << QString() << 1;
}

void TestTfrmSettei::seRowKeepsItsRange() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    Fixture f;
    TfrmSettei &d = f.open();
    TSpinEdit *seRow = f.form().seRow;
    QLineEdit *edit = seRow->findChild<QLineEdit *>();
    edit->setText(typed);
    // values() already clamps text that has not yet left the field, and that clamped value is what
    // OK would store.
    QCOMPARE(d.values().MaxRow, value); // what OK would take
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    // Losing focus rewrites the field to the clamped number.
    QCoreApplication::sendEvent(seRow, &focusOut);
    QCOMPARE(seRow->value(), value);
    QCOMPARE(edit->text(), QString::number(value));

    // typed.toInt() is 0 for "0", "abc", the empty text and the fourteen-digit number, which
    // overflows int. Those rows set 5000 instead and expect 999.
    seRow->setValue(typed.toInt() ? typed.toInt() : 5000); // setting clamps as well
    QCOMPARE(seRow->value(), typed.toInt() ? value : 999);
}

// A "*" in saveDir is replaced by the program folder in native separators.
void TestTfrmSettei::fillsFromTheStore_data() {
    QTest::addColumn<QList<QByteArrayList>>("stored");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<bool>>("boxes"); // cbPath, cbUtil, cbHelp
    QTest::addColumn<QString>("saveDir");   // "*" stands for the program's folder
    QTest::newRow("nothing stored")
        << QList<QByteArrayList>{} << 100 << QList<bool>{true, true, true} << QStringLiteral("*");
    // "0x20" shows as 32, and "2" for ShowAtokUtility ticks cbUtil.
    QTest::newRow("stored values")
        << QList<QByteArrayList>{{"MaxRow", "0x20"},
                                 {"FullPath", "0"},
                                 {"ShowAtokUtility", "2"},
                                 {"ShowAtokHelp", "0"},
                                 {"SaveDir", sj(u"D:\\辞書")}}
        << 32 << QList<bool>{false, true, false} << QStringLiteral("D:\\辞書");
    // readGeneral keeps 5000, but the dialog clamps a stored MaxRow into 1..999.
    QTest::newRow("MaxRow above the range") << QList<QByteArrayList>{{"MaxRow", "5000"}} << 999
                                            << QList<bool>{true, true, true} << QStringLiteral("*");
    QTest::newRow("MaxRow below the range") << QList<QByteArrayList>{{"MaxRow", "0"}} << 1
                                            << QList<bool>{true, true, true} << QStringLiteral("*");
    QTest::newRow("MaxRow not a number") << QList<QByteArrayList>{{"MaxRow", "abc"}} << 100
                                         << QList<bool>{true, true, true} << QStringLiteral("*");
    // An empty stored folder shows as an empty field, not as the default.
    QTest::newRow("empty SaveDir") << QList<QByteArrayList>{{"SaveDir", ""}} << 100
                                   << QList<bool>{true, true, true} << QString();
}

void TestTfrmSettei::fillsFromTheStore() {
    QFETCH(QList<QByteArrayList>, stored);
    QFETCH(int, rows);
    QFETCH(QList<bool>, boxes);
    QFETCH(QString, saveDir);
    Fixture f;
    // The values are stored before open, so the dialog fills from them.
    for (const QByteArrayList &value : stored)
        f.setGeneral(value[0], value[1]);
    f.open();
    QCOMPARE(f.form().seRow->value(), rows);
    QCOMPARE((QList<bool>{f.form().cbPath->isChecked(), f.form().cbUtil->isChecked(),
                          f.form().cbHelp->isChecked()}),
             boxes);
    QCOMPARE(f.form().edtSaveDir->text(), saveDir == QStringLiteral("*")
                                              ? QDir::toNativeSeparators(f.programFolder())
                                              : saveDir);
}

// A damaged value is named and shows its default; the others show as stored,
// and OK repairs the store.
void TestTfrmSettei::damagedValueShowsItsDefault() {
    Fixture f;
    f.setGeneral("MaxRow", "50");
    // FullPath is stored as a DWORD, a type that the settings report as a damaged value.
    f.registry.writeValue(RegRoot::CurrentUser, kGeneral, "FullPath",
                          {RegType::Dword, QByteArray(4, '\0')});
    f.setGeneral("ShowAtokHelp", "0");
    // The message is queued before open because the dialog shows it while filling; allAnswered
    // proves that it came.
    f.dialogs.expectMessage(QStringLiteral("General\\FullPath"));
    f.open();
    QVERIFY(f.dialogs.allAnswered());
    QCOMPARE(f.form().seRow->value(), 50);
    QVERIFY(f.form().cbPath->isChecked());
    QVERIFY(!f.form().cbHelp->isChecked());
    f.form().bbOK->click();
    // OK writes the shown default back as the string "1", replacing the DWORD.
    QCOMPARE(f.general("FullPath"), QByteArray("1"));
}

void TestTfrmSettei::cancelAfterEditsChangesNothing() {
    Fixture f;
    f.setGeneral("MaxRow", "70");
    f.createClassesKey(viewerKey(".JBW"));
    f.createClassesKey(viewerKey(".JFW"));
    TfrmSettei &d = f.open();
    // The snapshots are taken after open, because reading the settings can itself write to the
    // store.
    const QByteArray user = f.userFile();
    const QByteArray classes = f.classesFile();
    const QString folder = f.root.filePath(QStringLiteral("new"));

    f.form().seRow->setValue(50);
    f.form().cbPath->setChecked(false);
    f.form().cbHelp->setChecked(false);
    f.form().edtSaveDir->setText(folder);
    // Only box 1 asks, because it unticks a Ver.7 box. Boxes 3 and 6 are clicked without a
    // question.
    f.dialogs.expectMessage(QStringLiteral("チェックをはずすと"), ResultYes);
    d.viewerBox(1)->click();
    d.viewerBox(3)->click();
    d.viewerBox(6)->click();
    // changedFlag marks each box clicked since the dialog opened.
    QVERIFY(d.changedFlag(1) && d.changedFlag(3) && d.changedFlag(6));
    f.form().bbCancel->click();

    // Cancel rejects the dialog, and stored() stays false.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.stored());
    QCOMPARE(f.userFile(), user);
    QCOMPARE(f.classesFile(), classes);
    // The typed folder is not created on Cancel.
    QVERIFY(!QFileInfo::exists(folder));
    for (int tag = 1; tag <= 6; ++tag)
        QVERIFY(!d.changedFlag(tag)); // cleared at every close
}

void TestTfrmSettei::okWithoutChangesRewritesTheFiveValues_data() {
    QTest::addColumn<QList<QByteArrayList>>("before");
    QTest::addColumn<QByteArrayList>("after"); // MaxRow ... SaveDir; "*" the program's folder
    QTest::newRow("defaults") << QList<QByteArrayList>{}
                              << QByteArrayList{"100", "1", "1", "1", "*"};
    // The values go back in the program's spelling: "0x20" as "32" and "2" as "1", while the
    // unstored ShowAtokUtility goes back as its default, "1".
    QTest::newRow("stored values, in their own spelling")
        << QList<QByteArrayList>{{"SaveDir", "D:\\Words"},
                                 {"ShowAtokHelp", "0"},
                                 {"FullPath", "2"},
                                 {"MaxRow", "0x20"}}
        << QByteArrayList{"32", "1", "1", "0", "D:\\Words"};
}

void TestTfrmSettei::okWithoutChangesRewritesTheFiveValues() {
    QFETCH(QList<QByteArrayList>, before);
    QFETCH(QByteArrayList, after);
    Fixture f;
    // The values are written in a different order from the names below, so only the empty store
    // proves the write order.
    for (const QByteArrayList &value : before)
        f.setGeneral(value[0], value[1]);
    // .JAW has a viewer key, so box 5 is ticked on opening.
    f.createClassesKey(viewerKey(".JAW"));
    TfrmSettei &d = f.open();
    const QByteArray classes = f.classesFile();
    f.form().bbOK->click();

    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(d.stored());
    const QByteArrayList names{"MaxRow", "FullPath", "ShowAtokUtility", "ShowAtokHelp", "SaveDir"};
    if (before.isEmpty()) // written in this order
        QCOMPARE(f.registry.valueNames(RegRoot::CurrentUser, kGeneral), names);
    for (int i = 0; i < names.size(); ++i) {
        // "*" stands for the program folder, compared as the UTF-8 bytes of its native form.
        const QByteArray expected =
            after[i] == "*" ? QDir::toNativeSeparators(f.programFolder()).toUtf8() : after[i];
        QCOMPARE(f.general(names[i]), expected);
    }
    // No box was clicked: the associations are not touched, whatever the boxes show.
    QCOMPARE(f.classesFile(), classes);
}

void TestTfrmSettei::saveFolder_data() {
    QTest::addColumn<QString>("atOpening"); // stored before; relative to the data root
    QTest::addColumn<QString>("typed");     // "=" leaves the field as it is
    QTest::addColumn<QString>("stored");    // "*" the program's folder
    QTest::addColumn<QString>("adopted");   // what the main window takes for the run
    QTest::addColumn<bool>("created");
    // An emptied field stores the default folder, yet hands the run an empty folder.
    QTest::newRow("emptied") << QStringLiteral("words") << QString() << QStringLiteral("*")
                             << QString() << false;
    // A folder whose parent exists is created on OK.
    QTest::newRow("new folder, parent exists")
        << QString() << QStringLiteral("words") << QStringLiteral("words")
        << QStringLiteral("words") << true;
    // A folder two levels below anything that exists is stored but not created.
    QTest::newRow("new folder two levels deep")
        << QString() << QStringLiteral("a/b") << QStringLiteral("a/b") << QStringLiteral("a/b")
        << false;
    // A stored folder that no longer exists is not created when its text was left alone.
    QTest::newRow("unchanged text is not created")
        << QStringLiteral("gone") << QStringLiteral("=") << QStringLiteral("gone")
        << QStringLiteral("gone") << false;
}

void TestTfrmSettei::saveFolder() {
    QFETCH(QString, atOpening);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, adopted);
    QFETCH(bool, created);
    Fixture f;
    // Maps a relative name into the data root; an empty name stays empty.
    auto inRoot = [&](const QString &relative) {
        return relative.isEmpty() ? QString() : f.root.filePath(relative);
    };
    // The path is written as its UTF-8 bytes.
    if (!atOpening.isEmpty())
        f.setGeneral("SaveDir", inRoot(atOpening).toUtf8());
    TfrmSettei &d = f.open();
    if (typed != QStringLiteral("="))
        f.form().edtSaveDir->setText(inRoot(typed));
    f.form().bbOK->click();

    const QString expected = stored == QStringLiteral("*")
                                 ? QDir::toNativeSeparators(f.programFolder())
                                 : inRoot(stored);
    QCOMPARE(f.general("SaveDir"), expected.toUtf8());
    // values() gives what the run adopts, which can differ from what was stored.
    QCOMPARE(d.values().SaveDir, inRoot(adopted));
    // The folder checked is the one typed, or the one shown at opening when the text was left
    // alone.
    const QString folder = inRoot(typed == QStringLiteral("=") ? atOpening : typed);
    if (!folder.isEmpty())
        QCOMPARE(QFileInfo(folder).isDir(), created);
}

void TestTfrmSettei::saveFolderThatCannotBeStoredIsRefused() {
    Fixture f;
    TfrmSettei &d = f.open();
    // The file page is current and a viewer box is clicked, so OK has both pages to write.
    f.form().pcSetting->setCurrentWidget(f.form().tsFile);
    d.viewerBox(6)->click();
    const QByteArray classes = f.classesFile();
    const QByteArray user = f.userFile();
    f.form().edtSaveDir->setText(QStringLiteral("D:\\€"));
    // The message names the character that cannot be stored.
    f.dialogs.expectMessage(QStringLiteral("保存場所に保存できない文字 (€)"));
    f.form().bbOK->click();
    // The dialog stays open on the field; nothing is written.
    QCOMPARE(d.result(), 0);
    // The dialog switches to the general page, which holds the folder field, even though the file
    // page was current.
    QCOMPARE(f.form().pcSetting->currentWidget(), f.form().tsTool);
    QCOMPARE(f.classesFile(), classes);
    QCOMPARE(f.userFile(), user);

    f.form().edtSaveDir->setText(QStringLiteral("D:\\Words"));
    // Once the folder can be stored, the same OK writes both pages, and the .JTW key ticked
    // earlier now exists.
    f.form().bbOK->click();
    QVERIFY(d.stored());
    QCOMPARE(f.general("SaveDir"), QByteArray("D:\\Words"));
    QVERIFY(f.registry.keyExists(RegRoot::ClassesRoot, viewerKey(".JTW")));
}

// A program folder whose name Shift-JIS cannot hold: OK stores the other values
// and leaves the save folder out, so that it reads as the default again.
void TestTfrmSettei::defaultThatCannotBeStoredIsLeftOut_data() {
    QTest::addColumn<QByteArray>("stored"); // SaveDir before; empty: none
    QTest::addColumn<QString>("typed");     // "=" leaves the field as it is; "*" the default
    QTest::addColumn<QString>("adopted");   // "*" the default
    QTest::newRow("OK without changes")
        << QByteArray() << QStringLiteral("=") << QStringLiteral("*");
    QTest::newRow("emptied") << QByteArray() << QString() << QString();
    QTest::newRow("stored folder, emptied") << QByteArray("D:\\Words") << QString() << QString();
    QTest::newRow("stored folder, default typed")
        << QByteArray("D:\\Words") << QStringLiteral("*") << QStringLiteral("*");
}

void TestTfrmSettei::defaultThatCannotBeStoredIsLeftOut() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, typed);
    QFETCH(QString, adopted);
    // The fixture names the program folder "café", so the default save folder carries that name.
    Fixture f(QStringLiteral("café"));
    const QString defaultFolder = QDir::toNativeSeparators(f.programFolder());
    if (!stored.isEmpty())
        f.setGeneral("SaveDir", stored);
    TfrmSettei &d = f.open();
    if (typed != QStringLiteral("="))
        f.form().edtSaveDir->setText(typed == QStringLiteral("*") ? defaultFolder : typed);
    // Unticking cbHelp makes a change that must still be stored while the folder is left out.
    f.form().cbHelp->setChecked(false);
    f.form().bbOK->click();

    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(d.stored());
    QCOMPARE(f.general("ShowAtokHelp"), QByteArray("0"));
    // Whatever was stored before, SaveDir ends up absent, so a later read falls back to the
    // default.
    QCOMPARE(f.general("SaveDir"), QByteArray("<absent>"));
    QCOMPARE(d.values().SaveDir, adopted == QStringLiteral("*") ? defaultFolder : adopted);
    // A fresh read confirms that the default comes back.
    QCOMPARE(EditorSettings(f.registry).readGeneral().SaveDir, defaultFolder);
}

void TestTfrmSettei::browsingForTheSaveFolder_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("startsAt"); // "*" the program's folder with its separator
    // chosen is nullopt when the browse is cancelled.
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::addColumn<QString>("after");
    using Chosen = std::optional<QString>;
    // An empty field starts the browse at the program folder with a trailing separator.
    QTest::newRow("empty field, folder chosen")
        << QString() << QStringLiteral("*") << Chosen(QStringLiteral("/data/words"))
        << QStringLiteral("/data/words");
    QTest::newRow("field, folder chosen")
        << QStringLiteral("/data") << QStringLiteral("/data") << Chosen(QStringLiteral("/data/new"))
        << QStringLiteral("/data/new");
    QTest::newRow("cancelled") << QStringLiteral("/data") << QStringLiteral("/data") << Chosen()
                               << QStringLiteral("/data");
}

void TestTfrmSettei::browsingForTheSaveFolder() {
    QFETCH(QString, field);
    QFETCH(QString, startsAt);
    QFETCH(std::optional<QString>, chosen);
    QFETCH(QString, after);
    Fixture f;
    f.open();
    f.form().edtSaveDir->setText(field);
    // The queued answer is the chosen folder, or nullopt to cancel the browse.
    f.dialogs.expectFolder(chosen ? std::optional(FolderBrowseAnswer{*chosen, QStringLiteral("x")})
                                  : std::nullopt);
    f.form().btnReffer->click();
    // The last dialog shown is the browse, with its caption and the folder it starts in.
    const ShownDialog &shown = f.dialogs.shown().last();
    QCOMPARE(shown.caption, QStringLiteral("ファイルの保存先を指定して下さい。"));
    QCOMPARE(shown.directory, startsAt == QStringLiteral("*")
                                  ? QDir::toNativeSeparators(f.programFolder()) + QDir::separator()
                                  : startsAt);
    // A chosen folder replaces the field, and a cancelled browse leaves it as it was.
    QCOMPARE(f.form().edtSaveDir->text(), after);
}

void TestTfrmSettei::helpButtonFollowsThePage() {
    Fixture f;
    f.open();
    f.form().bbHelp->click();
    f.form().pcSetting->setCurrentWidget(f.form().tsFile);
    f.form().bbHelp->click();
    f.form().pcSetting->setCurrentWidget(f.form().tsTool);
    f.form().bbHelp->click();
    // The help button follows the current page: 10005 for the general page and 10017 for the file
    // page, with 10005 again after switching back.
    QCOMPARE(f.helpShown, (QList<int>{10005, 10017, 10005}));
}

void TestTfrmSettei::viewerPageShowsTheRegistry() {
    Fixture f;
    f.createClassesKey(viewerKey(".JFW"));
    f.createClassesKey(viewerKey(".JUW"));
    f.createClassesKey("QuickView\\.JBW\\" + kScc); // the old viewer only: unticked
    TfrmSettei &d = f.open();
    QList<bool> ticked;
    for (int tag = 1; tag <= 6; ++tag) {
        ticked.append(d.viewerBox(tag)->isChecked());
        QVERIFY(!d.changedFlag(tag)); // loading is no click
    }
    // Tags 1 (.JFW) and 4 (.JUW) are ticked; .JBW, which has only the other viewer's key, is not.
    QCOMPARE(ticked, (QList<bool>{true, false, false, true, false, false}));
}

// Clicks on the page, the answers to the question, and what OK leaves under
// HKEY_CLASSES_ROOT\QuickView.
void TestTfrmSettei::viewerAssociations_data() {
    QTest::addColumn<QByteArrayList>("keys"); // present at opening, value "before"
    QTest::addColumn<QList<int>>("clicks");   // Tags, in order
    QTest::addColumn<QList<int>>("answers");  // to the question, in order
    QTest::addColumn<QStringList>("after");
    const QString viewer = QString::fromLatin1(kViewer);
    const QString scc = QString::fromLatin1(kScc);
    const QString ichitaro = QStringLiteral("=Justsystem 一太郎7ﾋﾞｭｰｱ");
    // Unticking .JBW asks nothing. It deletes the viewer key and writes the other viewer's key,
    // with its add-on value, in its place.
    QTest::newRow("jbw unticked")
        << QByteArrayList{viewerKey(".JBW")} << QList<int>{3} << QList<int>{}
        << QStringList{QStringLiteral(".JBW"),
                       QStringLiteral(".JBW\\%1: @=SCC Quick Viewer").arg(scc),
                       QStringLiteral(".JBW\\%1\\QuickViewAddOn: DllName=vsjbw.dll").arg(scc)};
    // Answering No re-ticks the box but marks it changed, so OK applies the ticked row: the viewer
    // key gets its description and the other viewer's key is removed.
    QTest::newRow("jfw unticked, answered No")
        << QByteArrayList{viewerKey(".JFW"), "QuickView\\.JFW\\" + kScc} << QList<int>{1}
        << QList<int>{ResultNo}
        << QStringList{QStringLiteral(".JFW"),
                       QStringLiteral(".JFW\\%1: @").arg(viewer) + ichitaro};
    // Unticking a Ver.7 row and answering Yes removes the viewer key and writes no other key,
    // leaving .JVW empty.
    QTest::newRow("jvw unticked, answered Yes")
        << QByteArrayList{viewerKey(".JVW")} << QList<int>{2} << QList<int>{ResultYes}
        << QStringList{QStringLiteral(".JVW")};
    // Ticking writes the extension's description as its unnamed value and the viewer key beneath
    // it.
    QTest::newRow("jtw ticked") << QByteArrayList{} << QList<int>{6} << QList<int>{}
                                << QStringList{QStringLiteral(".JTW: @=一太郎Ver.5 定型文書"),
                                               QStringLiteral(".JTW\\%1: @").arg(viewer) +
                                                   ichitaro};
    // Ticking and then unticking before OK ends the same as a plain untick.
    QTest::newRow("jaw ticked, then unticked")
        << QByteArrayList{} << QList<int>{5, 5} << QList<int>{}
        << QStringList{QStringLiteral(".JAW"),
                       QStringLiteral(".JAW\\%1: @=SCC Quick Viewer").arg(scc),
                       QStringLiteral(".JAW\\%1\\QuickViewAddOn: DllName=vsjaw.dll").arg(scc)};
    // With no key at opening, ticking and then unticking .JFW leaves nothing under QuickView, not
    // even the extension key.
    QTest::newRow("jfw ticked, unticked, answered Yes")
        << QByteArrayList{} << QList<int>{1, 1} << QList<int>{ResultYes} << QStringList{};
}

void TestTfrmSettei::viewerAssociations() {
    QFETCH(QByteArrayList, keys);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, after);
    Fixture f;
    for (const QByteArray &key : keys)
        f.createClassesKey(key);
    TfrmSettei &d = f.open();
    f.form().pcSetting->setCurrentWidget(f.form().tsFile);
    // The answers are queued first, and each question a click raises takes the next one in order.
    for (int answer : answers)
        f.dialogs.expectMessage(QStringLiteral("チェックをはずすと"), answer);
    for (int tag : clicks)
        d.viewerBox(tag)->click();
    // OK applies the clicked rows, and the whole QuickView tree is then compared line by line.
    f.form().bbOK->click();
    QVERIFY(d.stored());
    QCOMPARE(f.quickView(), after);
}

void TestTfrmSettei::untickingVer7AsksFirst() {
    Fixture f;
    f.createClassesKey(viewerKey(".JFW"));
    f.createClassesKey(viewerKey(".JVW"));
    TfrmSettei &d = f.open();
    // The first question is answered No and the second Yes.
    f.dialogs.expectMessage({}, ResultNo).expectMessage({}, ResultYes);
    d.viewerBox(2)->click();
    QVERIFY(d.viewerBox(2)->isChecked()); // No: ticked again, and marked changed
    QVERIFY(d.changedFlag(2));
    d.viewerBox(1)->click();
    QVERIFY(!d.viewerBox(1)->isChecked());
    QVERIFY(d.changedFlag(1));
    // Two messages were shown: the question for box 2 and the question for box 1.
    QCOMPARE(f.dialogs.shown().size(), 2);
    const ShownDialog &question = f.dialogs.shown().first();
    QCOMPARE(question.caption, QStringLiteral("注意"));
    QCOMPARE(question.text,
             QStringLiteral("チェックをはずすと一太郎7文書でビューアが使えなくなります。"
                            "\r\n使わないでいいですか?"));
    QCOMPARE(question.messageKind, MessageKind::Warning);
    QCOMPARE(question.buttons, MessageButton::Yes | MessageButton::No);
    // Ticking asks nothing, and neither do the other four boxes.
    d.viewerBox(1)->click();
    d.viewerBox(3)->click();
    QCOMPARE(f.dialogs.shown().size(), 2);
}

void TestTfrmSettei::refusedWriteStopsTheLaterRows() {
    Fixture f;
    f.createClassesKey(viewerKey(".JFW"));
    f.createClassesKey(viewerKey(".JBW"));
    // The refused path starts with a backslash and must match the path the dialog hands to the
    // store.
    RefusingKeys keys(f.registry, "\\QuickView\\.JBW\\" + kScc);
    TfrmSettei &d = f.open(&keys);
    f.dialogs.expectMessage(QStringLiteral("チェックをはずすと"), ResultYes);
    d.viewerBox(6)->click(); // tick .JTW
    d.viewerBox(3)->click(); // untick .JBW: its old viewer cannot be written
    d.viewerBox(1)->click(); // untick .JFW
    // A general change, to show that it is also left unwritten when a viewer row fails.
    f.form().seRow->setValue(50);
    // The error message names the path that was refused.
    f.dialogs.expectMessage(QStringLiteral("QuickView\\.JBW\\") + QString::fromLatin1(kScc));
    f.form().bbOK->click();

    QVERIFY(!d.stored());
    // Row 1 came first and is applied; row 3 stopped after deleting its viewer key;
    // rows 6 and the general values never came.
    QCOMPARE(f.quickView(), (QStringList{QStringLiteral(".JFW"), QStringLiteral(".JBW")}));
    // MaxRow is absent because the general values come after the viewer rows, and the failure
    // stops before them.
    QCOMPARE(f.general("MaxRow"), QByteArray("<absent>"));
}

void TestTfrmSettei::commandAdoptsOnlyWhatWasStored_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("refused"); // HKEY_CLASSES_ROOT cannot be written
    QTest::addColumn<bool>("adopted");
    QTest::newRow("OK") << true << false << true;
    QTest::newRow("Cancel") << false << false << false;
    QTest::newRow("OK, store refused") << true << true << false;
}

void TestTfrmSettei::commandAdoptsOnlyWhatWasStored() {
    QFETCH(bool, ok);
    QFETCH(bool, refused);
    QFETCH(bool, adopted);
    Fixture f;
    if (refused) // a folder where the file of HKEY_CLASSES_ROOT belongs
        QVERIFY(QDir().mkpath(f.registry.fileFor(RegRoot::ClassesRoot)));
    QList<int> help;
    // The scripted modal run edits the dialog, asks for help on the general page, presses OK or
    // Cancel, and returns the dialog's result.
    f.dialogs.expectModal([&](QDialog &dialog) {
        auto &d = static_cast<TfrmSettei &>(dialog);
        d.form().seRow->setValue(50);
        d.form().edtSaveDir->clear();
        d.form().cbUtil->setChecked(false);
        // Ticking box 4 gives a viewer row to write, so an HKEY_CLASSES_ROOT that cannot be
        // written makes OK fail.
        d.viewerBox(4)->click();
        d.form().bbHelp->click();
        (ok ? d.form().bbOK : d.form().bbCancel)->click();
        return d.result();
    });
    if (refused)
        f.dialogs.expectMessage(QStringLiteral("HKEY_CLASSES_ROOT"));
    QWidget owner;
    // runSettingsDialog returns settings for the run only when OK stored them; otherwise it
    // returns nullopt.
    const std::optional<GeneralSettings> result = runSettingsDialog(
        f.dialogs, f.registry, &owner, [&](int context) { help.append(context); });

    // The help request reaches the callback given to runSettingsDialog.
    QCOMPARE(help, QList<int>{10005});
    QCOMPARE(f.dialogs.shown().first().caption, QStringLiteral("設定"));
    // The dialog is shown with the given owner.
    QCOMPARE(f.dialogs.shown().first().owner, &owner);
    QCOMPARE(result.has_value(), adopted);
    if (adopted) // an emptied field is adopted empty for the run
        QCOMPARE(*result, (GeneralSettings{50, true, false, true, QString()}));
    // MaxRow reaches the store only after OK with a writable store. A refused store keeps it out,
    // because the viewer rows are written first.
    QCOMPARE(f.general("MaxRow"), ok && !refused ? QByteArray("50") : QByteArray("<absent>"));
}

// QTEST_MAIN creates a QApplication, which the dialog's widgets need.
QTEST_MAIN(TestTfrmSettei)
#include "tst_tfrmsettei.moc"
