/*
 * Data-driven checks of the main window's plain rules, run under QTEST_GUILESS_MAIN so no window
 * is built: the title made from a document path, deleting characters counted back from the end of
 * a text, the file name taken from command-line arguments, and how a resize is split. Each test
 * fetches one row of its _data table and compares a single call's result with that row's expected
 * value.
 */
#include "app/mainwindowrules.h"

#include <QDir>
#include <QTest>

using namespace kelvari;

class TestMainWindowRules : public QObject {
    Q_OBJECT
private slots:
    void titleFor_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fullPath");
        QTest::addColumn<QString>("title");
        QTest::newRow("new document") << QStringLiteral("新規辞書1.jmf") << true
                                      << QStringLiteral("Kelvari 2.0b - 新規辞書1.jmf");
        QTest::newRow("full path shown") << QStringLiteral("C:\\辞書\\a.jmf") << true
                                         << QStringLiteral("Kelvari 2.0b - C:\\辞書\\a.jmf");
        // With fullPath false, only what follows the last backslash, drive colon or slash is kept,
        // so a trailing separator leaves nothing after the dash.
        QTest::newRow("name after backslash")
            << QStringLiteral("C:\\辞書\\a.jmf") << false << QStringLiteral("Kelvari 2.0b - a.jmf");
        QTest::newRow("name after drive colon")
            << QStringLiteral("C:a.jmf") << false << QStringLiteral("Kelvari 2.0b - a.jmf");
        QTest::newRow("name after slash")
            << QStringLiteral("/home/u/b.jmf") << false << QStringLiteral("Kelvari 2.0b - b.jmf");
        QTest::newRow("trailing separator leaves nothing")
            << QStringLiteral("C:\\dir\\") << false << QStringLiteral("Kelvari 2.0b - ");
    }
    void titleFor() {
        QFETCH(QString, path);
        QFETCH(bool, fullPath);
        QFETCH(QString, title);
        QCOMPARE(TitleFor(path, fullPath), title);
    }

    void deleteFromEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("result");
        // distance counts back from the end to the first character removed and count is how many
        // go; "abcde" with distance 3 starts at 'c' and count 2 takes "cd", giving "abe".
        QTest::newRow("drops trailing separator")
            << QStringLiteral("C:\\Ruvex\\") << 1 << 1 << QStringLiteral("C:\\Ruvex");
        QTest::newRow("two from the end")
            << QStringLiteral("abcde") << 3 << 2 << QStringLiteral("abe");
        // Only the characters up to the end are removed: from distance 2, "de" goes and the other
        // seven of the nine are ignored.
        QTest::newRow("count beyond the end is cut")
            << QStringLiteral("abcde") << 2 << 9 << QStringLiteral("abc");
        // Empty text, a distance of zero or past the start, and a count of zero all leave the text
        // unchanged.
        QTest::newRow("empty text") << QString() << 1 << 1 << QString();
        QTest::newRow("distance beyond the start")
            << QStringLiteral("ab") << 3 << 1 << QStringLiteral("ab");
        QTest::newRow("distance zero") << QStringLiteral("ab") << 0 << 1 << QStringLiteral("ab");
        QTest::newRow("count zero") << QStringLiteral("ab") << 1 << 0 << QStringLiteral("ab");
    }
    void deleteFromEnd() {
        QFETCH(QString, text);
        QFETCH(int, distance);
        QFETCH(int, count);
        QFETCH(QString, result);
        QCOMPARE(DeleteFromEnd(text, distance, count), result);
    }

    void commandLineFileName_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");
        const QString start = QStringLiteral("/home/user/dicts");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one empty argument") << QStringList{QString()} << QString();
        QTest::newRow("one, kept whole with its blanks")
            << QStringList{QStringLiteral("/My Files/a.jmf")} << QStringLiteral("/My Files/a.jmf");
        // The arguments are joined with single blanks, so a path with spaces that arrives in
        // pieces comes back whole.
        QTest::newRow("pieces joined by single blanks")
            << QStringList{QStringLiteral("/My"), QStringLiteral("Files/a"),
                           QStringLiteral("b.jmf")}
            << QStringLiteral("/My Files/a b.jmf");
        QTest::newRow("relative, in the start folder")
            << QStringList{QStringLiteral("words.jmf")} << start + QStringLiteral("/words.jmf");
        // Relative names resolve against the start folder with ".." collapsed: "../my words.jmf"
        // from /home/user/dicts becomes /home/user/my words.jmf.
        QTest::newRow("relative, in pieces and above the start folder")
            << QStringList{QStringLiteral("../my"), QStringLiteral("words.jmf")}
            << QStringLiteral("/home/user/my words.jmf");
    }
    void commandLineFileName() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, name);
        // The expected name passes through QDir::toNativeSeparators, so the rows can be written
        // with forward slashes on every platform.
        QCOMPARE(CommandLineFileName(arguments, QStringLiteral("/home/user/dicts")),
                 QDir::toNativeSeparators(name));
    }

    void resizeChange_data() {
        QTest::addColumn<int>("dH");
        QTest::addColumn<int>("dW");
        QTest::addColumn<int>("column");
        // The height change goes whole to hinsiHeight and the width change whole to commentWidth,
        // while columnWidth gets half the width change, truncated toward zero: 41 gives 20, -3
        // gives -1 and -1 gives 0.
        QTest::newRow("wider by 41") << 0 << 41 << 20;
        QTest::newRow("narrower by 41") << 0 << -41 << -20;
        QTest::newRow("-3 halves toward zero") << 0 << -3 << -1;
        QTest::newRow("-1 gives nothing") << 0 << -1 << 0;
        QTest::newRow("taller only") << 100 << 0 << 0;
    }
    void resizeChange() {
        QFETCH(int, dH);
        QFETCH(int, dW);
        QFETCH(int, column);
        const ResizeChange change = resizeChangeFor(dH, dW);
        QCOMPARE(change.hinsiHeight, dH);
        QCOMPARE(change.commentWidth, dW);
        QCOMPARE(change.columnWidth, column);
    }
};

QTEST_GUILESS_MAIN(TestMainWindowRules)
#include "tst_mainwindowrules.moc"
