// The import's report window: every line shown, copied and saved exactly, a
// failed save reported with the window left open, and the ways to close it.

#include "app/importreportdialog.h"
#include "tests/support/readonlyfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <optional>

using namespace kelvari;
using namespace kelvari::test;

namespace {

const QString kTitle = QStringLiteral("インポートの結果");

// Lines that a report built from the widget's text instead of the lines would
// change: a no-break space (the text box gives it back as a plain space), a blank
// line, and characters outside Latin-1.
const QStringList kSample{
    QStringLiteral("12行目：読み「〜」に使えない文字があります。"),
    QString(),
    QString::fromUtf16(u"13行目：漢字\u00a0かんじ,名詞"),
};
// kSample as UTF-8 with LF ends, byte for byte: 〜 is E3 80 9C, 漢字 E6 BC A2 E5 AD 97.
const QByteArray kSampleBytes =
    QByteArray("12\xe8\xa1\x8c\xe7\x9b\xae\xef\xbc\x9a\xe8\xaa\xad\xe3\x81\xbf\xe3\x80\x8c"
               "\xe3\x80\x9c\xe3\x80\x8d\xe3\x81\xab\xe4\xbd\xbf\xe3\x81\x88\xe3\x81\xaa\xe3"
               "\x81\x84\xe6\x96\x87\xe5\xad\x97\xe3\x81\x8c\xe3\x81\x82\xe3\x82\x8a\xe3\x81"
               "\xbe\xe3\x81\x99\xe3\x80\x82\n"
               "\n"
               "13\xe8\xa1\x8c\xe7\x9b\xae\xef\xbc\x9a\xe6\xbc\xa2\xe5\xad\x97\xc2\xa0\xe3\x81"
               "\x8b\xe3\x82\x93\xe3\x81\x98,\xe5\x90\x8d\xe8\xa9\x9e\n");

QStringList numberedLines(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1行目：品詞「ふめい」は使えません。").arg(i);
    return lines;
}

QStringList entriesUnder(const QString &folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

struct Fixture {
    ScriptedDialogs dialogs;
    QWidget owner;
    QTemporaryDir dir;

    // Opens the report as the import does, through the dialog seam; `play` is the
    // user while it is open. The controls are found by their object names.
    void open(const QStringList &lines, const std::function<void(QDialog &)> &play) {
        dialogs.expectModal([&play](QDialog &dialog) {
            play(dialog);
            return dialog.result();
        });
        ImportReportDialog report(dialogs, &owner, kTitle, lines);
        dialogs.execModal(report);
    }
};

QPlainTextEdit *memo(QDialog &dialog) {
    return dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoReport"));
}
QPushButton *button(QDialog &dialog, const char *name) {
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class TestImportReportDialog : public QObject {
    Q_OBJECT
private slots:
    void everyLineIsShown_data();
    void everyLineIsShown();
    void copyPutsTheWholeReportOnTheClipboard();
    void saveWritesUtf8WithLfAndKeepsTheWindow();
    void failedOrCancelledSaveWritesNothing_data();
    void failedOrCancelledSaveWritesNothing();
    void closes_data();
    void closes();
};

void TestImportReportDialog::everyLineIsShown_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("100,000 lines") << 100000;
    QTest::newRow("one line") << 1;
    // Nothing to copy or save: the buttons must not sit there doing nothing.
    QTest::newRow("no lines") << 0;
}

void TestImportReportDialog::everyLineIsShown() {
    QFETCH(int, count);
    const QStringList lines = numberedLines(count);
    Fixture f;
    f.open(lines, [&](QDialog &dialog) {
        QPlainTextEdit *text = memo(dialog);
        QVERIFY(text);
        QVERIFY(text->isReadOnly());
        const QTextDocument *document = text->document();
        QCOMPARE(document->blockCount(), qMax(count, 1));
        QCOMPARE(document->firstBlock().text(), lines.value(0));
        QCOMPARE(document->lastBlock().text(), lines.value(count - 1));
        QCOMPARE(text->toPlainText(), lines.join(u'\n'));
        QCOMPARE(button(dialog, "btnCopy")->isEnabled(), count > 0);
        QCOMPARE(button(dialog, "btnSave")->isEnabled(), count > 0);
    });
    QVERIFY(f.dialogs.allAnswered());
    QCOMPARE(f.dialogs.shown().size(), 1);
    QCOMPARE(f.dialogs.shown().first().caption, kTitle);
    QCOMPARE(f.dialogs.shown().first().owner, &f.owner);
}

void TestImportReportDialog::copyPutsTheWholeReportOnTheClipboard() {
    Fixture f;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    f.open(kSample, [](QDialog &dialog) { button(dialog, "btnCopy")->click(); });
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(kSampleBytes));
}

void TestImportReportDialog::saveWritesUtf8WithLfAndKeepsTheWindow() {
    Fixture f;
    // A longer file that was there before must not leave its tail behind.
    const QString path = f.dir.filePath(QStringLiteral("report.txt"));
    QVERIFY(writeFileBytes(path, QByteArray("old line\r\n").repeated(100)));
    int finished = -1;
    f.open(kSample, [&](QDialog &dialog) {
        QSignalSpy closed(&dialog, &QDialog::finished);
        f.dialogs.expectSaveFile(path);
        button(dialog, "btnSave")->click();
        finished = int(closed.size());
        QCOMPARE(f.dialogs.shown().last().owner, &dialog);
    });
    QVERIFY(f.dialogs.allAnswered());
    const ShownDialog &asked = f.dialogs.shown().last();
    QCOMPARE(asked.kind, DialogKind::SaveFile);
    QCOMPARE(asked.filter, QStringLiteral("テキスト (*.txt)"));
    QCOMPARE(readFileBytes(path), kSampleBytes);
    QCOMPARE(finished, 0);
}

void TestImportReportDialog::failedOrCancelledSaveWritesNothing_data() {
    QTest::addColumn<QString>("target"); // empty: the user cancels the file dialog
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << QString() << false << QString();
    QTest::newRow("read-only folder") << QStringLiteral("locked/report.txt") << true
                                      << QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    QTest::newRow("missing folder")
        << QStringLiteral("missing/report.txt") << false << QStringLiteral("ﾌｧｲﾙが見つかりません");
}

void TestImportReportDialog::failedOrCancelledSaveWritesNothing() {
    QFETCH(QString, target);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, message);
    Fixture f;
    std::optional<ReadOnlyFolder> lock;
    if (readOnlyFolder) {
        const QString locked = QFileInfo(f.dir.filePath(target)).path();
        QVERIFY(QDir().mkpath(locked));
        lock.emplace(locked);
        if (QFileInfo(locked).isWritable())
            QSKIP("This user (root) writes into read-only folders all the same.");
    }
    const QStringList before = entriesUnder(f.dir.path());

    int finished = -1;
    f.open(kSample, [&](QDialog &dialog) {
        QSignalSpy closed(&dialog, &QDialog::finished);
        f.dialogs.expectSaveFile(target.isEmpty() ? QString() : f.dir.filePath(target));
        if (!message.isEmpty())
            f.dialogs.expectMessage(message);
        button(dialog, "btnSave")->click();
        finished = int(closed.size());
        if (!message.isEmpty()) {
            const ShownDialog &shown = f.dialogs.shown().last();
            QCOMPARE(shown.text, message);
            QCOMPARE(shown.messageKind, MessageKind::Error);
            // Over the report, which is modal; not behind it over the main window.
            QCOMPARE(shown.owner, &dialog);
        }
    });
    QVERIFY(f.dialogs.allAnswered());
    QCOMPARE(finished, 0);
    QCOMPARE(entriesUnder(f.dir.path()), before);
}

void TestImportReportDialog::closes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("閉じる") << QStringLiteral("button");
    QTest::newRow("Escape in the text") << QStringLiteral("escape");
    // 閉じる is the default button.
    QTest::newRow("Enter in the text") << QStringLiteral("enter");
}

void TestImportReportDialog::closes() {
    QFETCH(QString, how);
    Fixture f;
    bool shownBefore = false;
    bool shownAfter = true;
    f.open(kSample, [&](QDialog &dialog) {
        dialog.show();
        shownBefore = dialog.isVisible();
        if (how == u"button")
            button(dialog, "btnClose")->click();
        else
            QTest::keyClick(memo(dialog), how == u"escape" ? Qt::Key_Escape : Qt::Key_Return);
        shownAfter = dialog.isVisible();
    });
    QVERIFY(f.dialogs.allAnswered());
    QVERIFY(shownBefore);
    QVERIFY(!shownAfter);
}

QTEST_MAIN(TestImportReportDialog)
#include "tst_importreportdialog.moc"
