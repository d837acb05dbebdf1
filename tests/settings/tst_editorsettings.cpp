// The editor's typed settings: the layout of the product key, the defaults and
// the encodings, read from files as earlier runs stored them.

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "settings/editorsettings.h"
#include "tests/support/testdataroot.h"

#include <QDir>
#include <QTest>
#include <limits>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Every value in these tests lives under the current user's root.
constexpr RegRoot HKCU = RegRoot::CurrentUser;
// Sections are reached as kProduct + '\\' + section, as set, stored and names do below.
const QByteArray kProduct = "Software\\Vesk\\Pomwick";

// Stands for the program's folder in the tables below.
const QString kProgramFolder = QStringLiteral("<program folder>");

// A registry in a temporary folder, with the program said to live in a writable
// folder "kelvari" beside it (the default folder for new files).
struct Fixture {
    // Declared first because members are initialized in declaration order, and both the registry
    // and programFolder are built from its paths.
    TestDataRoot root;
    Registry registry{root.filePath(QStringLiteral("registry"))};
    QString programFolder = root.filePath(QStringLiteral("kelvari"));

    // The override points the program's path at a file "Ruvex" inside programFolder, which makes
    // programFolder the default save folder, as emptyStoreGivesTheDefaults checks.
    Fixture() {
        QDir().mkpath(programFolder);
        Folders::setProgramPathOverride(programFolder + QStringLiteral("/Ruvex"));
    }
    // Clearing the override keeps later tests from seeing this fixture's folder.
    ~Fixture() { Folders::setProgramPathOverride({}); }

    // Writes a string value, the type in which every setting here is stored.
    void set(const QByteArray &section, const QByteArray &name, const QByteArray &text) {
        registry.writeString(HKCU, kProduct + '\\' + section, name, text);
    }
    QByteArray stored(const QByteArray &section, const QByteArray &name) const {
        const std::optional<RegValue> value =
            registry.readValue(HKCU, kProduct + '\\' + section, name);
        // "<absent>" keeps a missing value apart from an empty one.
        return value ? value->data : QByteArray("<absent>");
    }
    QList<QByteArray> names(const QByteArray &section) const {
        return registry.valueNames(HKCU, kProduct + '\\' + section);
    }
    // The whole HKCU file, compared byte for byte to show that a step wrote nothing.
    QByteArray fileBytes() const { return readFileBytes(registry.fileFor(HKCU)); }
};

} // namespace

// Needed so that GeneralSettings can serve as a QTest data column.
Q_DECLARE_METATYPE(kelvari::GeneralSettings)

namespace kelvari {
// QTest finds a toString next to the type and uses it to print both sides of a failed QCOMPARE;
// QTest frees the returned string.
char *toString(const GeneralSettings &g) {
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4, \"%5\"}")
                               .arg(g.MaxRow)
                               .arg(g.ShowFullPath)
                               .arg(g.ShowAtokUtility)
                               .arg(g.ShowAtokHelp)
                               .arg(g.SaveDir));
}
// Printed in the order Left, Top, Height, Width.
char *toString(const WindowPlacement &p) {
    return QTest::toString(
        QStringLiteral("{%1, %2, %3, %4}").arg(p.Left).arg(p.Top).arg(p.Height).arg(p.Width));
}
} // namespace kelvari

class TestEditorSettings : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreGivesTheDefaults() {
        Fixture f;
        EditorSettings settings(f.registry);
        QCOMPARE(settings.readWindow(), (WindowPlacement{0, 0, 425, 602}));
        QCOMPARE(settings.readColumnWidths(), (ColumnWidths{120, 104, 68}));
        QCOMPARE(settings.readGeneral(), (GeneralSettings{100, true, true, true, f.programFolder}));
        // defaultSaveDir is static and equals the folder that holds the overridden program path.
        QCOMPARE(EditorSettings::defaultSaveDir(), f.programFolder);
        QVERIFY(settings.readAtokFolder().isEmpty());
        QVERIFY(settings.readHistory().isEmpty());
        // Reading leaves the product key and the history section, nothing else.
        QCOMPARE(f.registry.subkeyNames(HKCU, kProduct), (QList<QByteArray>{"History"}));
        QVERIFY(f.names("History").isEmpty());
    }

    // A file exactly as an earlier run left it reads back the same values.
    void fileOfAnEarlierRunReadsTheSame() {
        Fixture f;
        // REGEDIT4 text with CRLF line ends. The numbers appear in decimal, "0x" hexadecimal and
        // "$" hexadecimal, and two values are Shift-JIS bytes.
        const QByteArray file =
            "REGEDIT4\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Vesk]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick]\r\n"
            "\"Version\"=\"2.0b\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\Window]\r\n"
            "\"Left\"=\"-8\"\r\n\"Top\"=\"12\"\r\n\"Height\"=\"525\"\r\n\"Width\"=\"643\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\Grid]\r\n"
            "\"Yomi\"=\"140\"\r\n\"Tango\"=\"0x20\"\r\n\"Hinsi\"=\"$1F\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\General]\r\n"
            "\"MaxRow\"=\"50\"\r\n\"FullPath\"=\"0\"\r\n\"ShowAtokUtility\"=\"2\"\r\n"
            "\"ShowAtokHelp\"=\"0\"\r\n" +
            sj(u"\"SaveDir\"=\"D:\\\\ソフト\\\\表\"\r\n\r\n") +
            "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\Atok]\r\n"
            "\"Path\"=\"C:\\\\ATOK10\\\\\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\History]\r\n"
            "\"File2\"=\"C:\\\\b.jmf\"\r\n" +
            sj(u"\"File1\"=\"C:\\\\辞書\\\\a.jmf\"\r\n") + "\"Other\"=\"C:\\\\c.jmf\"\r\n\r\n";
        QVERIFY(writeFileBytes(f.registry.fileFor(HKCU), file));

        EditorSettings settings(f.registry);
        QCOMPARE(settings.readWindow(), (WindowPlacement{-8, 12, 525, 643}));
        // "0x20" reads as 32 and "$1F" as 31.
        QCOMPARE(settings.readColumnWidths(), (ColumnWidths{140, 32, 31}));
        // "2" for ShowAtokUtility reads as true, so any non-zero number counts as true, while "0"
        // counts as false.
        QCOMPARE(settings.readGeneral(),
                 (GeneralSettings{50, false, true, false, QStringLiteral("D:\\ソフト\\表")}));
        QCOMPARE(settings.readAtokFolder(), QStringLiteral("C:\\ATOK10\\"));
        // Every value of the section, in stored order, whatever its name.
        QCOMPARE(settings.readHistory(),
                 (QStringList{QStringLiteral("C:\\b.jmf"), QStringLiteral("C:\\辞書\\a.jmf"),
                              QStringLiteral("C:\\c.jmf")}));
        QCOMPARE(f.fileBytes(), file); // reading wrote nothing
    }

    void generalValuesAsStored_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<GeneralSettings>("expected");
        const QString dir = kProgramFolder;
        // Hexadecimal text reads as 32.
        QTest::newRow("hex MaxRow") << QByteArray("MaxRow") << QByteArray("0x20")
                                    << GeneralSettings{32, true, true, true, dir};
        // Text that is not a number gives the default, 100.
        QTest::newRow("MaxRow not a number") << QByteArray("MaxRow") << QByteArray("abc")
                                             << GeneralSettings{100, true, true, true, dir};
        // The limit is the main window's business; the dialog shows the nearer bound.
        QTest::newRow("MaxRow out of range") << QByteArray("MaxRow") << QByteArray("5000")
                                             << GeneralSettings{5000, true, true, true, dir};
        QTest::newRow("FullPath 2 is true") << QByteArray("FullPath") << QByteArray("2")
                                            << GeneralSettings{100, true, true, true, dir};
        QTest::newRow("FullPath 0 is false") << QByteArray("FullPath") << QByteArray("0")
                                             << GeneralSettings{100, false, true, true, dir};
        // An empty boolean is not read as 0; it gives the default, true.
        QTest::newRow("empty boolean is the default")
            << QByteArray("ShowAtokHelp") << QByteArray()
            << GeneralSettings{100, true, true, true, dir};
        // An empty folder stays empty rather than being replaced by the default.
        QTest::newRow("empty SaveDir stays empty")
            << QByteArray("SaveDir") << QByteArray() << GeneralSettings{100, true, true, true, {}};
    }
    // Rows name the program's folder by kProgramFolder, and this slot swaps in the fixture's real
    // folder, which the data slot cannot know.
    void generalValuesAsStored() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, text);
        QFETCH(GeneralSettings, expected);
        Fixture f;
        if (expected.SaveDir == kProgramFolder)
            expected.SaveDir = f.programFolder;
        // Only the one value is stored, so every other field must come out as its default.
        f.set("General", name, text);
        QCOMPARE(EditorSettings(f.registry).readGeneral(), expected);
    }

    // usableMaxRow clamps to 1..999: 0 and -5 become 1, and 1000 and the largest int become 999
    // without overflowing.
    void usableMaxRow_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("rows");
        QTest::newRow("lowest") << 1 << 1;
        QTest::newRow("highest") << 999 << 999;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("too many") << 1000 << 999;
        QTest::newRow("largest integer") << std::numeric_limits<int>::max() << 999;
    }
    void usableMaxRow() {
        QFETCH(int, stored);
        QFETCH(int, rows);
        QCOMPARE(EditorSettings::usableMaxRow(stored), rows);
    }

    // Each section is written in its fixed order, integers as decimal text and
    // booleans as "1" and "0", all as plain text values.
    void writesKeepTheLayout() {
        Fixture f;
        EditorSettings settings(f.registry);
        settings.writeWindow({-8, 12, 525, 643});
        // Tango is written as "124", unlike the read test's value, so the bytes below must come
        // from this write.
        settings.writeColumnWidths({140, 124, 68});
        settings.writeGeneral({50, false, true, false, QStringLiteral("D:\\ソフト\\表")});
        settings.writeAtokFolder(QStringLiteral("C:\\ATOK10\\"));
        settings.writeHistory({QStringLiteral("C:\\辞書\\a.jmf"), QStringLiteral("C:\\b.jmf")});

        // names lists values in stored order, which here must be each section's fixed order.
        QCOMPARE(f.names("Window"), (QList<QByteArray>{"Left", "Top", "Height", "Width"}));
        QCOMPARE(f.names("Grid"), (QList<QByteArray>{"Yomi", "Tango", "Hinsi"}));
        QCOMPARE(f.names("General"), (QList<QByteArray>{"MaxRow", "FullPath", "ShowAtokUtility",
                                                        "ShowAtokHelp", "SaveDir"}));
        // History gets one FileN per path, numbered from 1 in list order.
        QCOMPARE(f.names("History"), (QList<QByteArray>{"File1", "File2"}));
        const QList<std::tuple<QByteArray, QByteArray, QByteArray>> expected = {
            {"Window", "Left", "-8"},          {"Window", "Top", "12"},
            {"Window", "Height", "525"},       {"Window", "Width", "643"},
            {"Grid", "Yomi", "140"},           {"Grid", "Tango", "124"},
            {"Grid", "Hinsi", "68"},           {"General", "MaxRow", "50"},
            {"General", "FullPath", "0"},      {"General", "ShowAtokUtility", "1"},
            {"General", "ShowAtokHelp", "0"},  {"General", "SaveDir", sj(u"D:\\ソフト\\表")},
            {"Atok", "Path", "C:\\ATOK10\\"},  {"History", "File1", sj(u"C:\\辞書\\a.jmf")},
            {"History", "File2", "C:\\b.jmf"},
        };
        // Every value must be a plain string (Sz) with exactly these bytes. SaveDir and the first
        // history path are stored as Shift-JIS bytes.
        for (const auto &[section, name, data] : expected) {
            const std::optional<RegValue> value =
                f.registry.readValue(HKCU, kProduct + '\\' + section, name);
            QVERIFY2(value, name.constData());
            QCOMPARE(value->type, RegType::Sz);
            QCOMPARE(value->data, data);
        }
    }

    // The close writes its entries over the first values and leaves the rest:
    // the start may not have read them.
    void historyWritesOverTheFirstEntries() {
        Fixture f;
        // Four string values and a DWORD named File12 are present before the write.
        for (const char *name : {"File1", "File2", "File3", "Other"})
            f.set("History", name, "old");
        f.registry.writeValue(HKCU, kProduct + "\\History", "File12",
                              RegValue{RegType::Dword, QByteArray(4, '\0')});
        EditorSettings settings(f.registry);
        // A path Shift-JIS cannot hold is left out without a gap in the numbers.
        settings.writeHistory({QStringLiteral("C:\\a.jmf"), QStringLiteral("C:\\€.jmf"),
                               QStringLiteral("C:\\b.jmf")});
        // An entry beyond the list that a start would read goes (a removed entry
        // must not come back); a value no start can read is not the close's to delete.
        QCOMPARE(f.names("History"), (QList<QByteArray>{"File1", "File2", "Other", "File12"}));
        // "C:\\€.jmf" is dropped and "C:\\b.jmf" moves up to File2. File3 is removed because it
        // lies past the written list.
        QCOMPARE(f.stored("History", "File1"), QByteArray("C:\\a.jmf"));
        QCOMPARE(f.stored("History", "File2"), QByteArray("C:\\b.jmf"));
        // An empty list removes every FileN that a start would read, leaving only "Other" and the
        // DWORD.
        settings.writeHistory({});
        QCOMPARE(f.names("History"), (QList<QByteArray>{"Other", "File12"}));
    }

    void textThatShiftJisCannotHold() {
        Fixture f;
        EditorSettings settings(f.registry);
        // Writing default-constructed settings creates the file first, so the later comparison has
        // a baseline.
        settings.writeGeneral({});
        const QByteArray before = f.fileBytes();
        try {
            // SaveDir is the last field, yet the throw leaves MaxRow unwritten too, so the whole
            // section is checked before anything is stored.
            settings.writeGeneral({50, false, false, false, QStringLiteral("D:\\€")});
            QFAIL("no error");
        } catch (const AppError &error) {
            // The error names the value by its section and name.
            QVERIFY2(error.message().contains(QStringLiteral("General\\SaveDir")),
                     qPrintable(error.message()));
        }
        QCOMPARE(f.fileBytes(), before); // not even MaxRow

        // The folder in the other section is handled differently: there is no exception, and Path
        // is stored as an empty value.
        settings.writeAtokFolder(QStringLiteral("D:\\€\\"));
        QCOMPARE(f.stored("Atok", "Path"), QByteArray());
    }

    // A value of another type costs only itself: it reads as its default, or is
    // left out of the history, and is named once; everything else is read.
    void damagedValueCostsOnlyItself_data() {
        // general and history are the lines of those sections in REGEDIT4 text. named lists the
        // "section\name" that each read error must contain, in order.
        QTest::addColumn<QByteArray>("general");
        QTest::addColumn<QByteArray>("history");
        QTest::addColumn<GeneralSettings>("expected");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("named");
        const QByteArray a = "\"File1\"=\"C:\\\\a.jmf\"\r\n";
        const QByteArray b = "\"File2\"=\"C:\\\\b.jmf\"\r\n";
        const QStringList both{QStringLiteral("C:\\a.jmf"), QStringLiteral("C:\\b.jmf")};
        // A FullPath stored as a DWORD reads as its default, true, while MaxRow and ShowAtokHelp
        // keep their stored values.
        QTest::newRow("FullPath a dword")
            << QByteArray("\"MaxRow\"=\"50\"\r\n\"FullPath\"=dword:00000000\r\n"
                          "\"ShowAtokHelp\"=\"0\"\r\n")
            << a + b << GeneralSettings{50, true, true, false, kProgramFolder} << both
            << QStringList{QStringLiteral("General\\FullPath")};
        // A binary MaxRow and a DWORD SaveDir both fall back to their defaults, and the two errors
        // come in the section's field order.
        QTest::newRow("two damaged values")
            << QByteArray("\"MaxRow\"=hex:35,30\r\n\"SaveDir\"=dword:00000001\r\n") << a + b
            << GeneralSettings{100, true, true, true, kProgramFolder} << both
            << QStringList{QStringLiteral("General\\MaxRow"), QStringLiteral("General\\SaveDir")};
        // A DWORD File1 is left out of the history, while File2 still reads.
        QTest::newRow("a history value a dword")
            << QByteArray("\"FullPath\"=\"0\"\r\n") << "\"File1\"=dword:00000000\r\n" + b
            << GeneralSettings{100, false, true, true, kProgramFolder}
            << QStringList{QStringLiteral("C:\\b.jmf")}
            << QStringList{QStringLiteral("History\\File1")};
    }
    void damagedValueCostsOnlyItself() {
        QFETCH(QByteArray, general);
        QFETCH(QByteArray, history);
        QFETCH(GeneralSettings, expected);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, named);
        Fixture f;
        // Every row reads SaveDir as the default, whether it is damaged or absent, so the expected
        // folder is set here.
        expected.SaveDir = f.programFolder;
        // A third section sits between the two, to show that a damaged value does not stop the
        // reading of a later section.
        QVERIFY(writeFileBytes(f.registry.fileFor(HKCU),
                               "REGEDIT4\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\General]\r\n" +
                                   general +
                                   "\r\n[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\Atok]\r\n"
                                   "\"Path\"=\"C:\\\\ATOK10\\\\\"\r\n"
                                   "\r\n[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick\\History]\r\n" +
                                   history + "\r\n"));
        EditorSettings settings(f.registry);
        QCOMPARE(settings.readGeneral(), expected);
        QCOMPARE(settings.readAtokFolder(), QStringLiteral("C:\\ATOK10\\"));
        QCOMPARE(settings.readHistory(), paths);
        // takeReadErrors hands over the errors the reads collected and empties the list.
        const QStringList errors = settings.takeReadErrors();
        QCOMPARE(errors.size(), named.size());
        // Errors are matched by position, so their order must follow the order of named.
        for (qsizetype i = 0; i < named.size(); ++i)
            QVERIFY2(errors[i].contains(named[i]), qPrintable(errors[i]));
        QVERIFY(settings.takeReadErrors().isEmpty()); // each told once

        // The close writes what it read, and the next start reads exactly that:
        // nothing lost, nothing back twice.
        settings.writeHistory(paths);
        // In the last row, writing back puts the one good path into File1 in place of the DWORD
        // and removes File2, so the next start reads the same single path.
        QCOMPARE(EditorSettings(f.registry).readHistory(), paths);
    }
};

// Expands to a main that runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestEditorSettings)
#include "tst_editorsettings.moc"
