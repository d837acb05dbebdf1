/*
 * Tests the folder-choosing component TBrowseDialog against a recording fake dialog service and
 * against the real Qt folder browser. The fake keeps each request and lets its scripted base
 * return whatever answer expectFolder queued, so answers() can check what ChooseFolder asks for
 * and what it keeps of the answer. The real-browser tests call whenBrowserOpens before
 * ChooseFolder or runFolderBrowser: since that call blocks in the browser's modal loop, a timer
 * finds the open browser, runs the test's checks inside it and then closes it so the call returns.
 * m_dir holds a folder tree made once in initTestCase and shared by the tests.
 */
#include "platform/folderbrowser.h"
#include "platform/qtdialogs.h"
#include "tests/support/scripteddialogs.h"
#include "widgets/browsedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

using namespace kelvari;

namespace {

// Records each request before delegating, so tests can read requests.constFirst() or
// requests.last() after ChooseFolder.
class RecordingDialogs : public test::ScriptedDialogs {
public:
    QList<FolderBrowseRequest> requests;
    std::optional<FolderBrowseAnswer> browseFolder(const FolderBrowseRequest &request) override {
        requests.append(request);
        return ScriptedDialogs::browseFolder(request);
    }
};

// Plays the user of the folder browser once it is open: `drive` acts on it, and
// whatever happens there the browser is closed afterwards (Cancel unless
// `drive` accepted it), so a failing check cannot leave the test hanging.
void whenBrowserOpens(std::function<void(FolderBrowserDialog &)> drive) {
    // The timer has no parent and deletes itself with deleteLater once it has found the browser;
    // it polls every 10 ms because the browser only exists inside the blocking call.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        auto *browser = qobject_cast<FolderBrowserDialog *>(QApplication::activeModalWidget());
        // Until the modal browser is up this tick does nothing and the next one tries again.
        if (!browser)
            return;
        // Stopped before drive runs, so the timer cannot fire again and start drive a second time
        // while QTRY checks inside drive process events.
        timer->stop();
        timer->deleteLater();
        drive(*browser);
        if (browser->isVisible())
            browser->reject();
    });
    timer->start();
}

} // namespace

class TestBrowseDialog : public QObject {
    Q_OBJECT
private slots:
    // Makes "データ" with a "sub" folder below it and "other", so the root of m_dir has exactly two
    // child folders, which browserWithRootAndCancel counts.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("データ/sub")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("other")));
    }

    // The rows expect browseStartPath to drop a single trailing separator, leaving "/home//" as
    // "/home/", while "/" itself and empty text stay as they are.
    void startPath_data() {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trailing separator dropped")
            << QStringLiteral("/home/データ/") << QStringLiteral("/home/データ");
        QTest::newRow("only one dropped") << QStringLiteral("/home//") << QStringLiteral("/home/");
        QTest::newRow("short folder") << QStringLiteral("/a/") << QStringLiteral("/a");
        QTest::newRow("root stays") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("no separator") << QStringLiteral("/home") << QStringLiteral("/home");
        QTest::newRow("empty") << QString() << QString();
    }
    void startPath() {
        QFETCH(QString, directory);
        QFETCH(QString, expected);
        QCOMPARE(browseStartPath(directory), expected);
    }

    // A new component has empty texts and only biReturnOnlyFSDirs set; the flag values are pinned
    // to fixed numbers so any change to them fails here.
    void defaults() {
        RecordingDialogs dialogs;
        QWidget owner;
        const TBrowseDialog dialog(dialogs, &owner);
        QCOMPARE(dialog.Directory(), QString());
        QCOMPARE(dialog.Caption(), QString());
        QCOMPARE(dialog.Root(), QString());
        QCOMPARE(dialog.Options(),
                 TBrowseDialog::TBrowseOptions(TBrowseDialog::biReturnOnlyFSDirs));
        QCOMPARE(int(TBrowseDialog::biBrowseForComputer), 0x1000);
        QCOMPARE(int(TBrowseDialog::biBrowseForPrinter), 0x2000);
        QCOMPARE(int(TBrowseDialog::biDontGoBelowDomain), 0x2);
        QCOMPARE(int(TBrowseDialog::biReturnFSAncestors), 0x8);
        QCOMPARE(int(TBrowseDialog::biStatusText), 0x4);
    }

    // What the component asks for, and what it keeps of each answer.
    void answers() {
        RecordingDialogs dialogs;
        QWidget owner;
        TBrowseDialog dialog(dialogs, &owner);
        dialog.setDirectory(QStringLiteral("/home/データ/"));
        dialog.setCaption(QStringLiteral("保存先を選んでください"));
        dialog.setRoot(QStringLiteral("MYCOMPUTER"));
        dialog.setOptions(TBrowseDialog::biReturnOnlyFSDirs | TBrowseDialog::biStatusText);

        // A cancelled browse returns false and leaves Directory as it was set, trailing separator
        // included.
        dialogs.expectFolder(std::nullopt);
        QVERIFY(!dialog.ChooseFolder());
        QCOMPARE(dialog.Directory(), QStringLiteral("/home/データ/"));
        const FolderBrowseRequest &request = dialogs.requests.constFirst();
        QCOMPARE(request.owner, &owner);
        QCOMPARE(request.caption, QStringLiteral("保存先を選んでください"));
        // The named root "MYCOMPUTER" reaches the request as an empty root, while the folder path
        // set further down is passed through unchanged.
        QCOMPARE(request.root, QString());
        QCOMPARE(request.directory, QStringLiteral("/home/データ/"));
        // biStatusText among the options turns into showStatusText on the request.
        QVERIFY(request.showStatusText);

        // An accepted answer replaces Directory with its path and DisplayName with its display
        // name.
        dialogs.expectFolder(
            FolderBrowseAnswer{QStringLiteral("/srv/辞書"), QStringLiteral("辞書")});
        QVERIFY(dialog.ChooseFolder());
        QCOMPARE(dialog.Directory(), QStringLiteral("/srv/辞書"));
        QCOMPARE(dialog.DisplayName(), QStringLiteral("辞書"));

        // An item without a file-system path is a choice all the same.
        dialogs.expectFolder(FolderBrowseAnswer{QString(), QStringLiteral("ネットワーク")});
        QVERIFY(dialog.ChooseFolder());
        QCOMPARE(dialog.Directory(), QString());
        QCOMPARE(dialog.DisplayName(), QStringLiteral("ネットワーク"));

        dialog.setOptions(TBrowseDialog::biReturnOnlyFSDirs);
        dialog.setRoot(QStringLiteral("/srv"));
        dialogs.expectFolder(std::nullopt);
        // Without biStatusText the request asks for no status line.
        QVERIFY(!dialog.ChooseFolder());
        QCOMPARE(dialogs.requests.last().root, QStringLiteral("/srv"));
        QVERIFY(!dialogs.requests.last().showStatusText);
    }

    // The real browser, driven as a user would: the events see each selected
    // folder, and what they leave in ShowText and OKButtonState is applied.
    void browserRunsEvents() {
        QtDialogs dialogs;
        QWidget owner;
        TBrowseDialog dialog(dialogs, &owner);
        const QString data = QDir(m_dir.path()).filePath(QStringLiteral("データ"));
        const QString other = QDir(m_dir.path()).filePath(QStringLiteral("other"));
        dialog.setDirectory(data + QLatin1Char('/'));
        dialog.setCaption(QStringLiteral("フォルダを選択"));
        dialog.setOptions(TBrowseDialog::biReturnOnlyFSDirs | TBrowseDialog::biStatusText);

        QStringList initialized;
        QStringList changed;
        dialog.OnInitilized = [&](TBrowseDialog &sender, int, const QString &path,
                                  QString &showText, int &okButtonState) {
            QCOMPARE(&sender, &dialog);
            QVERIFY(showText.isEmpty());
            // Each event starts with an empty status text and a button state of 0.
            QCOMPARE(okButtonState, 0);
            initialized << path;
            showText = QStringLiteral("初期:") + path;
        };
        dialog.OnSelectionChanged = [&](TBrowseDialog &, int, const QString &path,
                                        QString &showText, int &okButtonState) {
            changed << path;
            showText = path;
            // "other" may not be chosen.
            okButtonState = path == other ? 2 : 1;
        };

        whenBrowserOpens([&](FolderBrowserDialog &browser) {
            QCOMPARE(browser.captionLabel()->text(), QStringLiteral("フォルダを選択"));
            QVERIFY(browser.statusLabel()->isVisible());
            // The trailing separator given to setDirectory is gone from the selected path, as
            // browseStartPath drops it.
            QCOMPARE(browser.selectedPath(), data);
            QCOMPARE(initialized, QStringList{data});
            QCOMPARE(browser.statusLabel()->text(), QStringLiteral("初期:") + data);

            QVERIFY(browser.selectFolder(other));
            QCOMPARE(changed.last(), other);
            QCOMPARE(browser.statusLabel()->text(), other);
            QVERIFY(!browser.okButton()->isEnabled());

            QVERIFY(browser.selectFolder(data));
            QCOMPARE(browser.statusLabel()->text(), data);
            QVERIFY(browser.okButton()->isEnabled());
            // Clicking OK accepts the browser, so ChooseFolder returns true and DisplayName is the
            // folder's own name.
            browser.okButton()->click();
        });
        QVERIFY(dialog.ChooseFolder());
        QCOMPARE(dialog.Directory(), data);
        QCOMPARE(dialog.DisplayName(), QStringLiteral("データ"));
        // The initialising event ran once for the whole session although the selection changed
        // twice.
        QCOMPARE(initialized.size(), 1);
    }

    // Without a start folder the root is selected and the event sees no path;
    // without biStatusText the status line stays hidden. Cancel keeps Directory.
    void browserWithRootAndCancel() {
        QtDialogs dialogs;
        QWidget owner;
        TBrowseDialog dialog(dialogs, &owner);
        dialog.setRoot(m_dir.path());
        QStringList initialized;
        dialog.OnInitilized = [&](TBrowseDialog &, int, const QString &path, QString &, int &) {
            initialized << path;
        };
        whenBrowserOpens([&](FolderBrowserDialog &browser) {
            // The checks here end without accepting, so whenBrowserOpens rejects the browser and
            // ChooseFolder returns false.
            QVERIFY(!browser.statusLabel()->isVisible());
            QCOMPARE(browser.selectedPath(), QDir::toNativeSeparators(m_dir.path()));
            // Only the root is at the top of the tree.
            QTreeView *tree = browser.treeView();
            QCOMPARE(tree->model()->rowCount(tree->rootIndex()), 1);
            tree->expand(tree->currentIndex());
            // QTRY is needed because the file-system model reads folders in the background; the
            // two rows are "データ" and "other".
            QTRY_COMPARE(tree->model()->rowCount(tree->currentIndex()), 2);
        });
        QVERIFY(!dialog.ChooseFolder());
        // With no start folder the initialising event receives an empty path.
        QCOMPARE(initialized, QStringList{QString()});
        QCOMPARE(dialog.Directory(), QString());
    }

    // The start folder deep under many siblings at every level: once the
    // folders have been read, it is selected, its parents are open and it is in
    // view.
    void startFolderIsSelectedAndInView() {
        QTemporaryDir dir;
        QDir base(dir.path());
        // Sixty sibling folders at each of three levels put the target "zz/zz/zz" among many rows
        // at every level of the tree.
        for (const char *level : {"", "zz/", "zz/zz/"}) {
            for (int i = 0; i < 60; ++i)
                QVERIFY(base.mkpath(QString::fromLatin1(level) +
                                    QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'))));
        }
        QVERIFY(base.mkpath(QStringLiteral("zz/zz/zz")));
        const QString target = QDir::toNativeSeparators(base.filePath(QStringLiteral("zz/zz/zz")));
        FolderBrowseRequest request;
        request.directory = target;
        bool shown = false;
        QStringList statuses;
        request.onSelectionChanged = [&](const QString &path, QString &, int &) {
            statuses << path;
        };
        whenBrowserOpens([&](FolderBrowserDialog &browser) {
            QTreeView *tree = browser.treeView();
            const auto inView = [tree] {
                const QRect item = tree->visualRect(tree->currentIndex());
                return item.isValid() && tree->viewport()->rect().contains(item);
            };
            // Checked once every folder on the way has been read whole: until
            // then the tree is still changing under the selection.
            const auto *model = browser.findChild<QFileSystemModel *>();
            // Walks from the target's parent up to the file-system root, where cdUp fails and ends
            // the loop, waiting at each level until the model lists as many rows as the folder
            // holds.
            for (QDir folder(QDir::fromNativeSeparators(target)); folder.cdUp();) {
                // As the browser lists them.
                const int count = int(
                    folder.entryList(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot).size());
                QTRY_COMPARE(model->rowCount(model->index(folder.absolutePath())), count);
            }
            // Retried because selecting and scrolling to the target can finish only after the
            // folders have loaded.
            QTRY_VERIFY(browser.selectedPath() == target && inView());
            for (QModelIndex parent = tree->currentIndex().parent(); parent.isValid();
                 parent = parent.parent())
                QVERIFY(tree->isExpanded(parent));
            QCOMPARE(statuses.last(), target);
            shown = true;
        });
        // Calls the browser directly with a bare request, without TBrowseDialog, so only
        // onSelectionChanged sees the selection.
        runFolderBrowser(request);
        // shown is set only at the end of drive; a failed check returns from drive early and
        // leaves it false.
        QVERIFY(shown);
    }

private:
    // One temporary folder for the whole class, removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Runs the tests under a full QApplication, which the widget tests need.
QTEST_MAIN(TestBrowseDialog)
#include "tst_browsedialog.moc"
