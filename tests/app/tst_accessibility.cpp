// What a screen reader finds in the editor's dialogs: a name on every control
// a user acts on.

#include "app/tfrmjisho.h"
#include "platform/sjis.h"
#include "tests/app/windowfixture.h"
#include "tests/support/accessiblenames.h"
#include "tests/support/testdataroot.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

struct Fixture : WindowFixture {
    void setRow(int row, const char16_t *reading, const char16_t *word, const char16_t *hinsi) {
        grid().SetCells(1, row, sjis::sj(reading));
        grid().SetCells(2, row, sjis::sj(word));
        grid().SetCells(3, row, sjis::sj(hinsi));
    }
    void trigger(const QString &name) { window->findChild<QAction *>(name)->trigger(); }
};

// The controls without a name in every window of the program that is up now
// besides the main window, which must be at least one.
QStringList unnamedInOpenWindows(QWidget &besides) {
    QStringList unnamed{QStringLiteral("(no window open)")};
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == &besides || !window->isVisible())
            continue;
        unnamed.removeAll(QStringLiteral("(no window open)"));
        for (const QString &control : unnamedControls(*window))
            unnamed << window->objectName() + QLatin1Char('/') + control;
    }
    return unnamed;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyDialogNamesItsControls_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modal");
        QTest::newRow("find") << QStringLiteral("mmFind") << false;
        QTest::newRow("replace") << QStringLiteral("mmReplace") << false;
        QTest::newRow("settings") << QStringLiteral("mmSettei") << true;
        QTest::newRow("about") << QStringLiteral("mmAbout") << true;
        QTest::newRow("duplicates") << QStringLiteral("mmDuplicates") << true;
        QTest::newRow("grammar report") << QStringLiteral("mmBunpo") << false;
    }
    void everyDialogNamesItsControls() {
        QFETCH(QString, command);
        QFETCH(bool, modal);
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Two rows with the same words (duplicates), one with a grammar error.
        f.setRow(1, u"ほん", u"本", u"名詞");
        f.setRow(2, u"ほん", u"本", u"名詞");
        f.setRow(3, u"漢字", u"漢字", u"名詞");
        QStringList unnamed;
        bool shown = false;
        if (modal) {
            f.dialogs.expectModal([&](QDialog &dialog) {
                dialog.show();
                shown = QTest::qWaitForWindowExposed(&dialog);
                unnamed = unnamedInOpenWindows(*f.window);
                return int(QDialog::Rejected);
            });
        }
        f.trigger(command);
        if (!modal) {
            shown = true;
            unnamed = unnamedInOpenWindows(*f.window);
        }
        QVERIFY(shown);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // The report of an import, before anything is taken in.
    void importReportNamesItsControls() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QString path = f.root.filePath(QStringLiteral("in.txt"));
        QVERIFY(writeFileBytes(path, QStringLiteral("ほん\t本\t名詞\n").toUtf8()));
        QStringList unnamed;
        bool shown = false;
        f.dialogs.expectOpenFile(path, 0).expectModal([&](QDialog &dialog) {
            dialog.show();
            shown = QTest::qWaitForWindowExposed(&dialog);
            unnamed = unnamedInOpenWindows(*f.window);
            return int(QDialog::Rejected);
        });
        f.trigger(QStringLiteral("mmImport"));
        QVERIFY(shown);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
