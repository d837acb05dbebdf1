// What a screen reader finds in the editor's dialogs: a name on every control
// a user acts on.

#include "app/tfrmjisho.h"
#include "document/documentmodel.h"
#include "platform/sjis.h"
#include "tests/app/windowfixture.h"
#include "tests/ime/imehome.h"
#include "tests/support/accessiblenames.h"
#include "tests/support/testdataroot.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// The controls without a name in every window of the program that is up now
// besides the main window, which must be at least one.
QStringList unnamedInOpenWindows(QWidget &besides) {
    // The list starts with a placeholder entry, so if no visible window other than the main one is
    // up, the caller gets one non-empty entry and its isEmpty check fails instead of passing on
    // nothing.
    QStringList unnamed{QStringLiteral("(no window open)")};
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == &besides || !window->isVisible())
            continue;
        // Any visible window other than the main one drops the placeholder; removeAll does nothing
        // once an earlier window has already dropped it.
        unnamed.removeAll(QStringLiteral("(no window open)"));
        // Each unnamed control is prefixed with its window's objectName and a slash, so the
        // failure message tells which dialog it sits in.
        for (const QString &control : unnamedControls(*window))
            unnamed << window->objectName() + QLatin1Char('/') + control;
    }
    return unnamed;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Each row names a menu action by its object name and says whether its dialog is modal: a
    // modal dialog runs inside trigger, so it can only be inspected from the scripted callback,
    // while a modeless one is still up after trigger returns.
    void everyDialogNamesItsControls_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("modal");
        QTest::newRow("find") << QByteArray("mmFind") << false;
        QTest::newRow("replace") << QByteArray("mmReplace") << false;
        QTest::newRow("settings") << QByteArray("mmSettei") << true;
        QTest::newRow("about") << QByteArray("mmAbout") << true;
        QTest::newRow("duplicates") << QByteArray("mmDuplicates") << true;
        QTest::newRow("grammar report") << QByteArray("mmBunpo") << false;
    }
    void everyDialogNamesItsControls() {
        QFETCH(QByteArray, command);
        QFETCH(bool, modal);
        WindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Two rows with the same words (duplicates), one with a grammar error.
        f.setRow(1, u"ほん", u"本", u"名詞");
        f.setRow(2, u"ほん", u"本", u"名詞");
        f.setRow(3, u"漢字", u"漢字", u"名詞");
        QStringList unnamed;
        bool shown = false;
        // For a modal dialog the check runs inside the callback the scripted dialogs call while
        // the dialog executes; returning Rejected then dismisses it, so the windows must be
        // collected before the return.
        if (modal) {
            f.dialogs.expectModal([&](QDialog &dialog) {
                dialog.show();
                shown = QTest::qWaitForWindowExposed(&dialog);
                unnamed = unnamedInOpenWindows(*f.window);
                return int(QDialog::Rejected);
            });
        }
        f.trigger(command.constData());
        // A modeless dialog stays open after trigger, so the windows are inspected here; shown is
        // set without waiting for the dialog's exposure.
        if (!modal) {
            shown = true;
            unnamed = unnamedInOpenWindows(*f.window);
        }
        // If a modal dialog never comes up, the callback never runs and unnamed stays empty, so
        // this check is what fails that case.
        QVERIFY(shown);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // The report of an import, before anything is taken in.
    void importReportNamesItsControls() {
        WindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QString path = f.root.filePath(QStringLiteral("in.txt"));
        QVERIFY(writeFileBytes(path, QStringLiteral("ほん\t本\t名詞\n").toUtf8()));
        QStringList unnamed;
        bool shown = false;
        // The scripted file dialog answers the import with the file written above; the import
        // report that follows is modal and is inspected in the callback like the modal menu
        // dialogs.
        f.dialogs.expectOpenFile(path, 0).expectModal([&](QDialog &dialog) {
            dialog.show();
            shown = QTest::qWaitForWindowExposed(&dialog);
            unnamed = unnamedInOpenWindows(*f.window);
            return int(QDialog::Rejected);
        });
        f.trigger("mmImport");
        QVERIFY(shown);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // Registering into the input methods, over a home of the test's own.
    void imeRegisterNamesItsControls() {
        // The test only goes on over a temporary home, so the register command runs under a home
        // the test made.
        ImeHome home;
        QVERIFY(home.isTemporary());
        WindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.setRow(1, u"ほん", u"本", u"名詞");
        f.window->document().setCurrentFileName(home.root() + QStringLiteral("/list.jmf"));
        QStringList unnamed;
        bool shown = false;
        f.dialogs.expectModal([&](QDialog &dialog) {
            dialog.show();
            shown = QTest::qWaitForWindowExposed(&dialog);
            unnamed = unnamedInOpenWindows(*f.window);
            return int(QDialog::Rejected);
        });
        f.trigger("mmImeRegister");
        QVERIFY(shown);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
