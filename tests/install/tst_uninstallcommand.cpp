// The registered uninstall command read back for kelvari-uninstall: folders
// with blanks and Japanese names arrive whole, and every way of having nothing
// to run says so instead of starting something else.

#include "install/aboutdlg.h"
#include "install/uninstallcommand.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "tests/install/installfixture.h"

#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Each value sets up one way the registration can end. Editor registers and writes the
// uninstaller. None writes the uninstaller but registers nothing. WithoutSwitch and NotShiftJis
// register, then overwrite UninstallString. UninstallerGone registers but never writes the
// uninstaller file.
enum class Registration { Editor, None, WithoutSwitch, NotShiftJis, UninstallerGone };

} // namespace

// Lets QTest::addColumn and QFETCH carry Registration values in the data table.
Q_DECLARE_METATYPE(Registration)

class TestUninstallCommand : public QObject {
    Q_OBJECT
private slots:
    void read_data() {
        QTest::addColumn<QString>("dataRoot"); // inside the temporary root; empty: the root
        QTest::addColumn<Registration>("registration");
        QTest::addColumn<QString>("missingText"); // empty when a command is expected
        QTest::newRow("plain") << QString() << Registration::Editor << QString();
        QTest::newRow("Japanese data root")
            << QStringLiteral("データ 置き場") << Registration::Editor << QString();
        QTest::newRow("nothing registered") << QString() << Registration::None
                                            << QStringLiteral("アンインストール情報がありません");
        QTest::newRow("without /u") << QString() << Registration::WithoutSwitch
                                    << QStringLiteral("アンインストール情報を読み取れません");
        QTest::newRow("not Shift-JIS") << QString() << Registration::NotShiftJis
                                       << QStringLiteral("アンインストール情報を読み取れません");
        QTest::newRow("uninstaller gone") << QString() << Registration::UninstallerGone
                                          << QStringLiteral("アンインストーラが見つかりません");
    }
    void read() {
        QFETCH(QString, dataRoot);
        QFETCH(Registration, registration);
        QFETCH(QString, missingText);
        // The program folder name holds a blank and Japanese characters, so the expected .inf
        // argument only matches if the path arrives in one piece.
        InstallFixture fixture(QStringLiteral("プログラム/辞書 エディタ/"));
        std::optional<ScopedEnv> home;
        // The variable is set only for rows that name a data root. The optional keeps the
        // ScopedEnv alive to the end of the test, and the Registry is built after it.
        if (!dataRoot.isEmpty())
            home.emplace("KELVARI_HOME", fixture.root.filePath(dataRoot).toUtf8());
        TAboutDlg about;
        applyEditorValues(about);
        Registry registry = Registry::forDataRoot();
        if (registration != Registration::None)
            QVERIFY(about.RegisterUninstall());
        if (registration != Registration::UninstallerGone)
            QVERIFY(InstallFixture::writeDated(fixture.windowsUninstaller(), "uninstaller",
                                               InstallFixture::older()));
        if (registration == Registration::WithoutSwitch)
            registry.writeString(RegRoot::LocalMachine, about.UninstallKey(), "UninstallString",
                                 sj(fixture.windowsUninstaller()));
        if (registration == Registration::NotShiftJis)
            registry.writeString(RegRoot::LocalMachine, about.UninstallKey(), "UninstallString",
                                 sj(fixture.windowsUninstaller()) + " /u \x81");

        // The result holds either an UninstallCommand or an UninstallCommandMissing. std::get_if
        // returns null for the alternative not held, and the QVERIFY below turns that into a
        // failure.
        const auto found = registeredUninstallCommand(registry, about);
        if (missingText.isEmpty()) {
            const auto *command = std::get_if<UninstallCommand>(&found);
            QVERIFY(command);
            QCOMPARE(command->program, fixture.windowsUninstaller());
            // Exactly two arguments are expected: the switch, and the .inf path in the program
            // folder kept whole despite its blank.
            QCOMPARE(command->arguments,
                     (QStringList{QStringLiteral("/u"),
                                  fixture.programFolder() + QStringLiteral("UnRuvex.inf")}));
            if (!dataRoot.isEmpty())
                QVERIFY(command->program.contains(dataRoot));
        } else {
            const auto *missing = std::get_if<UninstallCommandMissing>(&found);
            QVERIFY(missing);
            // Only part of the message is required; the whole message is printed when it does not
            // match.
            QVERIFY2(missing->message.contains(missingText), qPrintable(missing->message));
        }
    }
};

QTEST_GUILESS_MAIN(TestUninstallCommand)
#include "tst_uninstallcommand.moc"
