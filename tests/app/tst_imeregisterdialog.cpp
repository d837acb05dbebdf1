// 入力メソッドに登録: the window over the input methods of a home of its own.
// What it shows of each input method, registering and taking back through its
// buttons (the work on a thread of its own), rows left out and grammar errors
// in its report, and how the main window opens it.

#include "app/imeregisterdialog.h"
#include "app/tfrmjisho_form.h"
#include "document/documentmodel.h"
#include "tests/app/windowfixture.h"
#include "tests/document/wordlisttestutil.h"
#include "tests/ime/imehome.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace kelvari;
using namespace kelvari::ime;
using namespace kelvari::test;

namespace {

const QList<InputMethod> kAll{InputMethod::Mozc, InputMethod::Anthy, InputMethod::Skk};

// Chooses only `method`.
void chooseOnly(ImeRegisterDialog &dialog, InputMethod method) {
    for (InputMethod m : kAll)
        dialog.checkBox(m)->setChecked(m == method);
}

bool waitUntilDone(ImeRegisterDialog &dialog) {
    return QTest::qWaitFor([&] { return !dialog.busy(); }, 60000);
}

} // namespace

class TestImeRegisterDialog : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_home = std::make_unique<ImeHome>();
        QVERIFY2(m_home->isTemporary(),
                 "the input methods' files must lie in a temporary home of the test's own");
    }
    void cleanup() { m_home.reset(); }

    // Each input method with its engine, or why it cannot be chosen, and what
    // it has from this list now.
    void showsWhatIsOnThisMachine() {
        m_home->removeEngine("skk.conf");
        const CellStore cells =
            wordGrid({QStringLiteral("いぬ|犬|名詞"), QStringLiteral("ねこ|猫|名詞")});
        QCOMPARE(registerList(InputMethod::Mozc, {QStringLiteral("pets"), cells, {}}, m_home->env())
                     .outcome,
                 RegisterOutcome::Done);

        ScriptedDialogs dialogs;
        ImeRegisterDialog dialog(dialogs, nullptr, QStringLiteral("pets"), cells, {},
                                 m_home->env());
        QVERIFY(dialog.checkBox(InputMethod::Mozc)->isChecked());
        QVERIFY(dialog.checkBox(InputMethod::Mozc)->text().contains(u"fcitx5-mozc"));
        QVERIFY2(dialog.statusLabel(InputMethod::Mozc)->text().startsWith(u"登録済み: 2 語（"),
                 qPrintable(dialog.statusLabel(InputMethod::Mozc)->text()));
        QVERIFY(dialog.checkBox(InputMethod::Anthy)->isChecked());
        QCOMPARE(dialog.statusLabel(InputMethod::Anthy)->text(),
                 QStringLiteral("この一覧は登録されていません。"));
        // Not installed: not offered, and the window says so.
        QVERIFY(!dialog.checkBox(InputMethod::Skk)->isEnabled());
        QCOMPARE(dialog.statusLabel(InputMethod::Skk)->text(),
                 detectInputMethod(InputMethod::Skk, m_home->env()).missing);
        QVERIFY(!dialog.statusLabel(InputMethod::Skk)->text().isEmpty());
        QVERIFY(dialog.btnRegister()->isEnabled());
        QVERIFY(dialog.btnUnregister()->isEnabled());

        // Nothing chosen that holds the list: nothing to take back.
        dialog.checkBox(InputMethod::Mozc)->setChecked(false);
        QVERIFY(!dialog.btnUnregister()->isEnabled());
        dialog.checkBox(InputMethod::Anthy)->setChecked(false);
        QVERIFY(!dialog.btnRegister()->isEnabled());
        QVERIFY(dialog.btnClose()->isEnabled());
    }

    void registersAndTakesBack_data() {
        QTest::addColumn<InputMethod>("method");
        QTest::newRow("Mozc") << InputMethod::Mozc;
        QTest::newRow("Anthy") << InputMethod::Anthy;
        QTest::newRow("SKK") << InputMethod::Skk;
    }
    // Through the buttons: the words go in, a row the input method cannot take
    // is listed with its row number, the window shows the new state, and
    // taking back (after a question) leaves the home as it was.
    void registersAndTakesBack() {
        QFETCH(InputMethod, method);
        const CellStore cells =
            wordGrid({QStringLiteral("いぬ|犬|名詞"), QStringLiteral("あ||名詞"),
                      QStringLiteral("ねこ|猫|名詞")});
        ScriptedDialogs dialogs;
        // The comment lets the empty word past the grammar check, as for conversion.
        ImeRegisterDialog dialog(dialogs, nullptr, QStringLiteral("pets"), cells, "*",
                                 m_home->env());
        chooseOnly(dialog, method);
        QVERIFY(!dialog.btnUnregister()->isEnabled());

        dialog.btnRegister()->click();
        QVERIFY(dialog.busy());
        QVERIFY(!dialog.btnRegister()->isEnabled());
        QVERIFY(!dialog.btnClose()->isEnabled());
        QVERIFY(waitUntilDone(dialog));
        const QString report = dialog.memoReport()->toPlainText();
        QVERIFY2(report.startsWith(u'【' + inputMethodLabel(method) + u'】'), qPrintable(report));
        QVERIFY2(report.contains(u"\n  2行目："), qPrintable(report));
        const CurrentRegistration now =
            currentRegistration(method, QStringLiteral("pets"), m_home->env());
        QCOMPARE(now.entries, 2);
        QVERIFY(dialog.statusLabel(method)->text().startsWith(u"登録済み: 2 語"));
        QCOMPARE(dialog.progressBar()->value(), dialog.progressBar()->maximum());
        QVERIFY(dialog.btnUnregister()->isEnabled());

        dialogs.expectMessage(QStringLiteral("「pets」の単語 (計 2 語) を取り消しますか？"),
                              ResultYes);
        dialog.btnUnregister()->click();
        QVERIFY(waitUntilDone(dialog));
        QVERIFY(dialogs.allAnswered());
        QVERIFY(!currentRegistration(method, QStringLiteral("pets"), m_home->env()).registered);
        QCOMPARE(dialog.statusLabel(method)->text(),
                 QStringLiteral("この一覧は登録されていません。"));
        QVERIFY(!dialog.btnUnregister()->isEnabled());
    }

    // Saying no to the question takes nothing back.
    void takingBackAsksFirst() {
        const CellStore cells = wordGrid({QStringLiteral("いぬ|犬|名詞")});
        QCOMPARE(registerList(InputMethod::Mozc, {QStringLiteral("pets"), cells, {}}, m_home->env())
                     .outcome,
                 RegisterOutcome::Done);
        ScriptedDialogs dialogs;
        ImeRegisterDialog dialog(dialogs, nullptr, QStringLiteral("pets"), cells, {},
                                 m_home->env());
        dialogs.expectMessage(QStringLiteral("取り消しますか？"), ResultNo);
        dialog.btnUnregister()->click();
        QVERIFY(!dialog.busy());
        QVERIFY(currentRegistration(InputMethod::Mozc, QStringLiteral("pets"), m_home->env())
                    .registered);
    }

    // A list with grammar errors goes nowhere, and the report names the rows.
    void grammarErrorsAreListedAndNothingIsWritten() {
        const CellStore cells =
            wordGrid({QStringLiteral("ほん|本|名詞"),
                      QStringLiteral("ながい|") + QString(65, u'長') + QStringLiteral("|名詞")});
        ScriptedDialogs dialogs;
        ImeRegisterDialog dialog(dialogs, nullptr, QStringLiteral("list"), cells, {},
                                 m_home->env());
        dialog.btnRegister()->click();
        QVERIFY(waitUntilDone(dialog));
        const QString report = dialog.memoReport()->toPlainText();
        for (InputMethod method : kAll)
            QVERIFY2(
                report.contains(u'【' + inputMethodLabel(method) + QStringLiteral("】文法エラー")),
                qPrintable(report));
        QVERIFY2(report.contains(u"2行目"), qPrintable(report));
        QVERIFY(m_home->homeFiles().isEmpty());
    }

    // While the work runs, Escape and the title bar's close leave the window open.
    void staysOpenWhileWorking() {
        QStringList rows;
        for (int i = 0; i < 200; ++i)
            rows << QStringLiteral("てすと%1|試%1|名詞").arg(i);
        const CellStore cells = wordGrid(rows);
        ScriptedDialogs dialogs;
        ImeRegisterDialog dialog(dialogs, nullptr, QStringLiteral("many"), cells, {},
                                 m_home->env());
        chooseOnly(dialog, InputMethod::Anthy);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.btnRegister()->click();
        dialog.reject();
        dialog.close();
        QVERIFY(dialog.isVisible());
        QVERIFY(waitUntilDone(dialog));
        QCOMPARE(
            currentRegistration(InputMethod::Anthy, QStringLiteral("many"), m_home->env()).entries,
            200);
        dialog.reject();
        QVERIFY(!dialog.isVisible());
    }

    void mainWindowOpensItForASavedList_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("answer");  // to the question whether to save first
        QTest::addColumn<bool>("saveAs"); // the file dialog gives a name
        QTest::addColumn<bool>("opens");
        QTest::newRow("saved") << true << int(ResultNone) << false << true;
        QTest::newRow("never saved, declined") << false << int(ResultNo) << false << false;
        QTest::newRow("never saved, saved first") << false << int(ResultYes) << true << true;
        QTest::newRow("never saved, save cancelled") << false << int(ResultYes) << false << false;
    }
    // The input methods know the list by its file name, without the extension.
    void mainWindowOpensItForASavedList() {
        QFETCH(bool, saved);
        QFETCH(int, answer);
        QFETCH(bool, saveAs);
        QFETCH(bool, opens);
        WindowFixture f;
        f.setRow(1, u"ほん", u"本", u"名詞");
        const QString path = m_home->root() + QStringLiteral("/my.words.jmf");
        if (saved)
            f.window->document().setCurrentFileName(path);
        else {
            f.dialogs.expectMessage(QStringLiteral("まだ保存されていません。保存しますか？"),
                                    answer);
            if (answer == ResultYes)
                f.dialogs.expectSaveFile(saveAs ? path : QString());
        }
        QString intro;
        if (opens) {
            f.dialogs.expectModal([&](QDialog &dialog) {
                intro = dialog.findChild<QLabel *>(QStringLiteral("lblList"))->text();
                return int(QDialog::Rejected);
            });
        }
        f.trigger("mmImeRegister");
        QVERIFY(f.dialogs.allAnswered());
        if (opens)
            QVERIFY2(intro.contains(u"「my.words」"), qPrintable(intro));
    }

private:
    std::unique_ptr<ImeHome> m_home;
};

QTEST_MAIN(TestImeRegisterDialog)
#include "tst_imeregisterdialog.moc"
