/*
 * Tests HelpViewer against a private copy of the built help collection. The checks cover how a
 * help file path maps to its collection, which page each context opens, the contents tree and
 * keyword index (including kana readings), the links inside the help, F1 on a control, reuse and
 * closing of the single help window, use under a modal dialog, and missing or swapped help files.
 * Each test builds its own ProgramFolder and HelpViewer, so no window or engine state carries over
 * between tests. Index checks first wait for the asynchronously built index through waitForIndex.
 */
#include "check/partsofspeech.h"
#include "platform/helpkey.h"
#include "tests/support/accessiblenames.h"
#include "widgets/helpviewer.h"
#include "widgets/helpwindow.h"
#include "widgets/keywordreadings.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngineCore>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

using namespace kelvari;

namespace {

// The help as built beside the program.
const QString kBuiltCollection = QStringLiteral(KELVARI_COMPILED_HELP);

// A program folder of our own holding a copy of the built help, so nothing
// here can touch the build tree.
struct ProgramFolder {
    // Removes itself and the copied collection files on destruction, so every test's copy lives
    // exactly as long as its ProgramFolder.
    QTemporaryDir dir;
    // Only the .qhc and .qch copies exist in the folder; this .hlp path is never created, and the
    // viewer derives the collection beside it through compiledHelpCollection.
    QString helpFile; // what the program names: <folder>/Ruvex.hlp

    ProgramFolder() {
        // The built collection and its .qch are taken from the folder of the compiled-in
        // collection path, under the same two names used for the copies.
        const QString builtFolder = QFileInfo(kBuiltCollection).absolutePath();
        for (const char *name : {"Ruvex.qhc", "Ruvex.qch"})
            QFile::copy(builtFolder + QLatin1Char('/') + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
        helpFile = dir.filePath(QStringLiteral("Ruvex.hlp"));
    }
};

// Returns an empty array when the file can't be opened, so two unreadable files compare equal;
// used to prove the viewer leaves the collection bytes unchanged.
QByteArray fileHash(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Gives an empty string when no window exists yet, so tests can read a title before or after the
// window is opened.
QString pageTitle(HelpViewer &viewer) {
    return viewer.window() ? viewer.window()->pageView()->documentTitle() : QString();
}

// The index model is filled asynchronously; this polls, with QTest's default timeout, until
// building has stopped and at least one row exists. It returns false at once if the list's model
// is not a QHelpIndexModel.
bool waitForIndex(HelpWindow *window) {
    auto *model = qobject_cast<QHelpIndexModel *>(window->indexList()->model());
    return model &&
           QTest::qWaitFor([model] { return !model->isCreatingIndex() && model->rowCount() > 0; });
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT
private slots:
    // Stops the whole run early, naming the path, when the help has not been built, instead of
    // failing every test on missing pages.
    void initTestCase() {
        QVERIFY2(QFileInfo::exists(kBuiltCollection), qPrintable(kBuiltCollection));
    }

    // The rows pin down the mapping: the .hlp suffix is replaced by .qhc, backslash paths keep
    // their form, and "/a.b/Ruvex" becomes "/a.b/Ruvex.qhc", so a dot in a folder name is not
    // taken as the start of a suffix.
    void helpFileMapsToTheCollectionBesideIt_data() {
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<QString>("collection");
        QTest::newRow("program folder")
            << QStringLiteral("/opt/kelvari/Ruvex.hlp") << QStringLiteral("/opt/kelvari/Ruvex.qhc");
        QTest::newRow("stored form")
            << QStringLiteral("C:\\Tools\\Ruvex.hlp") << QStringLiteral("C:\\Tools\\Ruvex.qhc");
        QTest::newRow("dot in the folder")
            << QStringLiteral("/a.b/Ruvex") << QStringLiteral("/a.b/Ruvex.qhc");
    }
    void helpFileMapsToTheCollectionBesideIt() {
        QFETCH(QString, helpFile);
        QFETCH(QString, collection);
        QCOMPARE(compiledHelpCollection(helpFile), collection);
    }

    // Every context number the program asks for opens its own page.
    void everyContextOpensItsPage_data() {
        // Expected page title for each context; a context with no entry here gets an empty title
        // from value() and its row fails.
        const QHash<int, QString> titles = {
            {HelpContext::AfterConversion, QStringLiteral("変換したあとの作業")},
            {HelpContext::Toolbar, QStringLiteral("ツールバーのボタン")},
            {HelpContext::SettingsGeneral, QStringLiteral("設定 ―「一般」ページ")},
            {HelpContext::GrammarReport, QStringLiteral("文法エラー結果ウィンドウ")},
            {HelpContext::PartOfSpeech, QStringLiteral("品詞一覧")},
            {HelpContext::SettingsViewer, QStringLiteral("設定 ―「一太郎ファイル」ページ")},
            {HelpContext::ViewerFiles, QStringLiteral("「一太郎ﾋﾞｭｰｱ」を使うファイル")},
            {HelpContext::MaxRow, QStringLiteral("最大行数")},
            {HelpContext::PathInTitle, QStringLiteral("タイトルにパスを表示する")},
            {HelpContext::StartUtility, QStringLiteral("変換後「ATOK10辞書ﾕｰﾃｨﾘﾃｨ」を起動")},
            {HelpContext::HelpAfterConvert, QStringLiteral("変換後ヘルプを表示")},
            {HelpContext::SaveFolder, QStringLiteral("新規作成ファイルの保存場所")},
            {HelpContext::BrowseSaveFolder, QStringLiteral("参照（新規作成ファイルの保存場所）")},
        };
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("title");
        // One row per entry of kHelpContexts, named by its number, so a context added there
        // without a title here shows up as a failure.
        for (const int context : kHelpContexts)
            QTest::addRow("%d", context) << context << titles.value(context);
    }
    void everyContextOpensItsPage() {
        QFETCH(int, context);
        QFETCH(QString, title);
        ProgramFolder folder;
        HelpViewer viewer(folder.helpFile);
        // The page is resolved without opening a window; showContext must then land on exactly
        // this URL.
        const QUrl page = viewer.pageForContext(context);
        QVERIFY2(page.isValid(), "no page for this context");

        viewer.showContext(context);
        QVERIFY(viewer.window() && viewer.window()->isVisible());
        QCOMPARE(viewer.window()->pageView()->source(), page);
        QCOMPARE(pageTitle(viewer), title);
        // The title must also appear in the page body, which catches a page whose title matches
        // but whose content is wrong.
        QVERIFY(viewer.window()->pageView()->toPlainText().contains(title));
    }

    void unknownContextSaysSo() {
        ProgramFolder folder;
        HelpViewer viewer(folder.helpFile);
        // A number with no page gives an empty URL, yet showContext still opens the window and
        // shows a text that contains the number.
        QVERIFY(viewer.pageForContext(10008).isEmpty());
        viewer.showContext(10008);
        QVERIFY(viewer.window()->pageView()->toPlainText().contains(QStringLiteral("10008")));
    }

    // A screen reader finds a name on every control of the help window.
    void helpWindowNamesItsControls() {
        ProgramFolder folder;
        HelpViewer viewer(folder.helpFile);
        viewer.showContents();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.window()));
        // Lists every control in the help window that has no accessible name; the joined list
        // becomes the failure message.
        const QStringList unnamed = kelvari::test::unnamedControls(*viewer.window());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    void contentsAndIndexAreFilled() {
        ProgramFolder folder;
        HelpViewer viewer(folder.helpFile);
        viewer.showContents();
        HelpWindow *window = viewer.window();
        QCOMPARE(pageTitle(viewer), QStringLiteral("目次"));
        // showContents must select the first tab; showKeywordSearch selects the second, as checked
        // below.
        QCOMPARE(window->tabs()->currentIndex(), 0);

        auto *contents = qobject_cast<QHelpContentModel *>(window->contentsTree()->model());
        QVERIFY(contents);
        // The content model is also built asynchronously, so this retries until building has
        // finished and rows exist.
        QTRY_VERIFY(!contents->isCreatingContents() && contents->rowCount() > 0);
        // The first top-level entry must have children, so the tree is more than a flat list.
        QVERIFY(contents->rowCount(contents->index(0, 0)) > 0);
        // Picking a page in the tree shows it.
        const QModelIndex report =
            window->contentsTree()->indexOf(viewer.pageForContext(HelpContext::GrammarReport));
        QVERIFY(report.isValid());
        // Emitting activated stands in for a user choosing the entry; the viewer must show that
        // page and keep the entry current in the tree.
        emit window->contentsTree()->activated(report);
        QCOMPARE(pageTitle(viewer), QStringLiteral("文法エラー結果ウィンドウ"));
        QCOMPARE(window->contentsTree()->currentIndex(), report);

        QVERIFY(waitForIndex(window));
        const QStringList terms =
            qobject_cast<QHelpIndexModel *>(window->indexList()->model())->stringList();
        // Terms that the index must contain; each missing term is named in the failure.
        for (const char *term : {"読み", "単語", "品詞", "文法チェック", "変換", "設定",
                                 "ショートカット", "履歴", "アンインストール"})
            QVERIFY2(terms.contains(QString::fromUtf8(term)), term);
    }

    // The search field narrows the index; Enter opens the chosen term's page.
    void keywordSearchOpensThePage() {
        ProgramFolder folder;
        HelpViewer viewer(folder.helpFile);
        viewer.showKeywordSearch();
        HelpWindow *window = viewer.window();
        QCOMPARE(window->tabs()->currentIndex(), 1);
        QVERIFY(waitForIndex(window));

        // Setting the text filters the index and must make the exact match the current item, so
        // Return below has a target.
        window->indexFilter()->setText(QStringLiteral("文法チェック"));
        QCOMPARE(window->indexList()->currentIndex().data().toString(),
                 QStringLiteral("文法チェック"));
        QTest::keyClick(window->indexFilter(), Qt::Key_Return);
        // Return on the field opens the page of the current term, whose title differs from the
        // term itself.
        QCOMPARE(pageTitle(viewer), QStringLiteral("文法チェックとエラーの直し方"));
    }

    // Typed in hiragana (or katakana), a reading finds its keyword; an exact
    // reading selects it.
    void keywordFoundByItsReading_data() {
        // Rows cover a hiragana reading, the same reading in katakana, the start of a longer
        // reading, a kana keyword typed in hiragana, and a keyword typed as it is written.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        QTest::newRow("ひんし") << QStringLiteral("ひんし") << QStringLiteral("品詞");
        QTest::newRow("katakana") << QStringLiteral("ヒンシ") << QStringLiteral("品詞");
        QTest::newRow("start of a reading")
            << QStringLiteral("ちょうふくをさ") << QStringLiteral("重複を削除");
        QTest::newRow("a kana keyword")
            << QStringLiteral("えくすぽーと") << QStringLiteral("エクスポート");
        QTest::newRow("letters still")
            << QStringLiteral("文法チェック") << QStringLiteral("文法チェック");
    }
    void keywordFoundByItsReading() {
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        ProgramFolder folder;
        HelpViewer viewer(folder.helpFile);
        viewer.showKeywordSearch();
        HelpWindow *window = viewer.window();
        QVERIFY(waitForIndex(window));
        window->indexFilter()->setText(typed);
        QCOMPARE(window->indexList()->currentIndex().data().toString(), selected);
        QTest::keyClick(window->indexFilter(), Qt::Key_Return);
        QVERIFY(!pageTitle(viewer).isEmpty());
        // Emptied, the field shows the whole index again.
        const int all = window->indexList()->model()->rowCount();
        window->indexFilter()->clear();
        QVERIFY(window->indexList()->model()->rowCount() > all);
    }

    // Every keyword of the index has a reading in hiragana, and typing it lists
    // that keyword.
    void everyKeywordHasAReading() {
        ProgramFolder folder;
        // A separate engine over the same copied collection reads the readings directly; it is set
        // read-only before setupData.
        QHelpEngineCore engine(compiledHelpCollection(folder.helpFile));
        engine.setReadOnly(true);
        QVERIFY(engine.setupData());
        const KeywordReadings readings = HelpWindow::keywordReadings(engine);
        QVERIFY(!readings.isEmpty());

        HelpViewer viewer(folder.helpFile);
        viewer.showKeywordSearch();
        HelpWindow *window = viewer.window();
        QVERIFY(waitForIndex(window));
        const QStringList terms =
            qobject_cast<QHelpIndexModel *>(window->indexList()->model())->stringList();
        // Accepts only hiragana plus the long-vowel mark and the middle dot; an empty reading
        // fails because of the +.
        static const QRegularExpression hiragana(QStringLiteral("^[ぁ-ゖー・]+$"));
        for (const QString &term : terms) {
            const QString reading = readings.readingOf(term);
            QVERIFY2(hiragana.match(reading).hasMatch(),
                     qPrintable(term + QStringLiteral(": no reading in hiragana")));
            // Typing the reading must list the term itself, not just some match, or users who type
            // the reading could never reach it.
            window->indexFilter()->setText(reading);
            const QStringList listed =
                qobject_cast<QHelpIndexModel *>(window->indexList()->model())->stringList();
            QVERIFY2(listed.contains(term), qPrintable(term));
        }
    }

    // Content checks on the built help: every index term leads to a page that
    // holds the named anchor, and the part-of-speech page names every part of
    // speech the check accepts.
    void everyIndexTermLeadsToAPage() {
        ProgramFolder folder;
        QHelpEngineCore engine(compiledHelpCollection(folder.helpFile));
        engine.setReadOnly(true);
        QVERIFY(engine.setupData());
        HelpViewer viewer(folder.helpFile);
        viewer.showKeywordSearch();
        QVERIFY(waitForIndex(viewer.window()));
        const QStringList terms =
            qobject_cast<QHelpIndexModel *>(viewer.window()->indexList()->model())->stringList();
        // The lower bound guards against a nearly empty index passing the per-term loop.
        QVERIFY(terms.size() > 40);
        for (const QString &term : terms) {
            const QList<QHelpLink> links = engine.documentsForKeyword(term);
            // Each term must lead to exactly one document, so Return never has to choose among
            // several.
            QVERIFY2(links.size() == 1, qPrintable(term));
            const QUrl url = links.first().url;
            const QString html = QString::fromUtf8(engine.fileData(url));
            QVERIFY2(!html.isEmpty(), qPrintable(url.toString()));
            // For links with a fragment, the page must hold a matching name="..." anchor, or the
            // link would open the page at its top.
            if (url.hasFragment())
                QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(url.fragment())),
                         qPrintable(url.toString()));
        }

        const QString partsPage =
            QString::fromUtf8(engine.fileData(viewer.pageForContext(HelpContext::PartOfSpeech)));
        // Each part of speech the check knows must appear as its own table cell on that page, so
        // the page and the check can't drift apart.
        for (const QString &name : partOfSpeechDisplayNames())
            QVERIFY2(partsPage.contains(QStringLiteral("<td>") + name + QStringLiteral("</td>")),
                     qPrintable(name));
    }

    // F1 on a control with a context, through the real engine.
    void helpKeyOpensTheControlsPage() {
        ProgramFolder folder;
        HelpViewer viewer(folder.helpFile);
        // The HelpKey must stay alive while F1 is pressed; it routes the key from any widget
        // carrying a help context to this viewer.
        const HelpKey key(viewer);
        QWidget dialog;
        auto *field = new QLineEdit(&dialog);
        setHelpContext(field, HelpContext::SaveFolder);
        QTest::keyClick(field, Qt::Key_F1);
        QCOMPARE(pageTitle(viewer), QStringLiteral("新規作成ファイルの保存場所"));
    }

    void oneWindowAndQuitClosesIt() {
        ProgramFolder folder;
        // Hashed before any use, and compared at the end, to prove that opening, navigating and
        // quitting never write the collection.
        const QByteArray before = fileHash(compiledHelpCollection(folder.helpFile));
        HelpViewer viewer(folder.helpFile);
        viewer.showContext(HelpContext::Toolbar);
        QPointer<HelpWindow> window = viewer.window();
        viewer.showContents();
        viewer.showKeywordSearch();
        viewer.showContext(HelpContext::MaxRow);
        // Every show call since the first reused the one window instead of opening another.
        QCOMPARE(viewer.window(), window.data());
        // Closing help must not end the application, so the window opts out of quit-on-close.
        QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));

        viewer.quit();
        // quit destroys the window right away, which the QPointer sees as null; the viewer must
        // forget it too.
        QVERIFY(window.isNull());
        QCOMPARE(viewer.window(), nullptr);
        // Asked again later, it opens again.
        viewer.showContext(HelpContext::MaxRow);
        QCOMPARE(pageTitle(viewer), QStringLiteral("最大行数"));
        viewer.quit();
        QCOMPARE(fileHash(compiledHelpCollection(folder.helpFile)), before);
    }

    // Help asked for from a modal dialog can be used while the dialog is open.
    void usableUnderAModalDialog() {
        ProgramFolder folder;
        HelpViewer viewer(folder.helpFile);
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        viewer.showContext(HelpContext::SettingsGeneral);
        HelpWindow *window = viewer.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // A real click, through the window system, on the index tab.
        QTabBar *tabBar = window->tabs()->tabBar();
        // tabRect is in tab bar coordinates; it is mapped to the window because the click below is
        // sent to the QWindow with a position relative to it.
        const QPoint at = tabBar->mapTo(window, tabBar->tabRect(1).center());
        // Clicking through the window handle goes through the window system, where a window
        // blocked by the modal dialog would drop the click.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(window->tabs()->currentIndex(), 1);
    }

    void missingHelpIsToldInTheWindow() {
        QTemporaryDir empty;
        const QString helpFile = empty.filePath(QStringLiteral("Ruvex.hlp"));
        HelpViewer viewer(helpFile);
        // Without a collection, no context resolves to a page.
        QVERIFY(viewer.pageForContext(HelpContext::GrammarReport).isEmpty());
        viewer.showContext(HelpContext::GrammarReport);
        QVERIFY(viewer.window()->isVisible());
        const QString text = viewer.window()->pageView()->toPlainText();
        QVERIFY(text.contains(QStringLiteral("ヘルプファイルが見つかりません")));
        // The message must name the full collection path that was looked for, so the user knows
        // which file is missing.
        QVERIFY(text.contains(compiledHelpCollection(helpFile)));
        viewer.showContents();
        viewer.quit();
        // Nothing at all may be created in the folder, so the engine must not set up a fresh
        // collection where none exists.
        QCOMPARE(QDir(empty.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void anotherHelpFileReplacesTheOpenOne() {
        ProgramFolder folder;
        QTemporaryDir empty;
        // The viewer starts on a folder with no help, so the first window shows the missing-help
        // text, which has no title.
        HelpViewer viewer(empty.filePath(QStringLiteral("Ruvex.hlp")));
        viewer.showContext(HelpContext::Toolbar);
        QVERIFY(pageTitle(viewer).isEmpty());
        viewer.setHelpFile(folder.helpFile);
        QCOMPARE(viewer.helpFile(), folder.helpFile);
        // Changing the help file must close the open window, so the next request opens a fresh one
        // on the new collection.
        QCOMPARE(viewer.window(), nullptr);
        viewer.showContext(HelpContext::Toolbar);
        QCOMPARE(pageTitle(viewer), QStringLiteral("ツールバーのボタン"));
    }
};

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
