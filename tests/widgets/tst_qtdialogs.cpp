/*
 * Tests QtDialogs message boxes and file dialogs, plus the window placement helpers. message,
 * saveFile and openFile block in a modal loop, so each test first arms whenOpens, which polls for
 * the dialog. Once the dialog is up, the test records what it shows, answers it and closes it; it
 * then checks the value returned by the blocking call. The order matters: the poller must be armed
 * before the blocking call, because nothing runs in the test after that call until the dialog is
 * answered. Placement is tested both through the pure function placedTopLeft with worked frames
 * and through real shown windows.
 */
#include "platform/qtdialogs.h"
#include "platform/windowplacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

using namespace kelvari;

namespace {

// Acts on the message box once it runs, then makes sure it is closed.
template <typename Dialog> void whenOpens(std::function<void(Dialog &)> act) {
    // The timer has no parent; it deletes itself only once a matching dialog appears, so a dialog
    // that never opens leaves it polling.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The poller keeps waiting while no modal widget is active or while the active one is of
        // another type, such as a message box when a file dialog is awaited.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before act runs, so the act can't run twice if it spins an event loop of its
        // own.
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        // If the act did not close the dialog, done(-1) ends the modal loop, so the blocking call
        // under test always returns instead of hanging.
        if (dialog->isVisible())
            static_cast<QDialog *>(dialog)->done(-1);
    });
    timer->start();
}

void whenBoxOpens(std::function<void(QMessageBox &)> act) {
    whenOpens<QMessageBox>(act);
}

// The captions are sorted so they can be compared with the expected set whatever order the box
// lays its buttons out in.
QStringList captionsOf(const QMessageBox &box) {
    QStringList captions;
    const auto buttons = box.buttons();
    for (const QAbstractButton *button : buttons)
        captions << button->text();
    captions.sort();
    return captions;
}

// Returns null when no button has the caption; the caller then clicks nothing and the box is
// closed with -1.
QAbstractButton *buttonCaptioned(QMessageBox &box, const QString &caption) {
    const auto buttons = box.buttons();
    for (QAbstractButton *button : buttons) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    // Each button carries its Japanese caption and answers its code.
    void buttons_data() {
        // Each row gives the flags requested, the caption to click, and the integer that message()
        // must return for that button.
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        const MessageButtons yesNoCancel =
            MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
        const MessageButtons abortRetryIgnore =
            MessageButton::Abort | MessageButton::Retry | MessageButton::Ignore;
        QTest::newRow("OK") << MessageButtons(MessageButton::Ok) << QStringLiteral("OK") << 1;
        QTest::newRow("Yes") << yesNoCancel << QStringLiteral("はい(&Y)") << 6;
        QTest::newRow("No") << yesNoCancel << QStringLiteral("いいえ(&N)") << 7;
        QTest::newRow("Cancel") << yesNoCancel << QStringLiteral("ｷｬﾝｾﾙ") << 2;
        QTest::newRow("Abort") << abortRetryIgnore << QStringLiteral("中止(&A)") << 3;
        QTest::newRow("Retry") << abortRetryIgnore << QStringLiteral("再試行(&R)") << 4;
        QTest::newRow("Ignore") << abortRetryIgnore << QStringLiteral("無視(&I)") << 5;
        QTest::newRow("All") << (MessageButton::Yes | MessageButton::All)
                             << QStringLiteral("すべて") << 8;
    }
    void buttons() {
        QFETCH(MessageButtons, buttons);
        QFETCH(QString, press);
        QFETCH(int, result);
        QStringList expectedCaptions;
        // Walks every single-bit flag from 1 up to All; this covers each button only if All is the
        // highest bit. The expected captions come from captionFor, the same table the dialogs use.
        for (unsigned bit = 1; bit <= unsigned(MessageButton::All); bit <<= 1) {
            if (buttons.testFlag(MessageButton(bit)))
                expectedCaptions << captionFor(MessageButton(bit));
        }
        expectedCaptions.sort();

        QtDialogs dialogs;
        MessageRequest request;
        request.kind = MessageKind::Confirmation;
        request.text = QStringLiteral("変更を保存しますか？");
        request.buttons = buttons;
        QStringList shownCaptions;
        // The lambda captures by reference; it runs inside message()'s modal loop while these
        // locals are still alive.
        whenBoxOpens([&](QMessageBox &box) {
            shownCaptions = captionsOf(box);
            if (QAbstractButton *button = buttonCaptioned(box, press))
                button->click();
        });
        QCOMPARE(dialogs.message(request), result);
        // Both lists are sorted, so the check is that the box shows exactly the requested buttons,
        // with none added or dropped.
        QCOMPARE(shownCaptions, expectedCaptions);
    }

    // Return answers with the first button, whichever has the keys when the box opens.
    void returnAnswersTheFirstButton_data() {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << MessageButtons(MessageButton::Ok) << 1;
        QTest::newRow("OK, Cancel") << (MessageButton::Ok | MessageButton::Cancel) << 1;
        QTest::newRow("Yes, No") << (MessageButton::Yes | MessageButton::No) << 6;
        QTest::newRow("Yes, No, Cancel")
            << (MessageButton::Yes | MessageButton::No | MessageButton::Cancel) << 6;
        QTest::newRow("Abort, Retry, Ignore")
            << (MessageButton::Abort | MessageButton::Retry | MessageButton::Ignore) << 3;
    }
    void returnAnswersTheFirstButton() {
        QFETCH(MessageButtons, buttons);
        QFETCH(int, result);
        QtDialogs dialogs;
        MessageRequest request;
        request.kind = MessageKind::Confirmation;
        request.text = QStringLiteral("注意");
        request.buttons = buttons;
        whenBoxOpens([](QMessageBox &box) {
            QWidget *keys = QApplication::focusWidget();
            // Return goes to the focused widget when it is inside the box and to the box
            // otherwise, so the answer comes from whichever button holds the keys as the box
            // opens.
            QTest::keyClick(keys && box.isAncestorOf(keys) ? keys : &box, Qt::Key_Return);
        });
        QCOMPARE(dialogs.message(request), result);
    }

    // A question may give its buttons other captions and name the answer that
    // Return gives.
    void namedCaptionsAndDefault() {
        QtDialogs dialogs;
        MessageRequest request;
        request.buttons = MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
        // Only Yes is renamed; No must keep its standard caption, as checked below.
        request.buttonCaptions = {{MessageButton::Yes, QStringLiteral("上書き保存")}};
        // With Cancel as the default, Return gives Cancel even though Yes comes first.
        request.defaultButton = MessageButton::Cancel;
        QStringList captions;
        whenBoxOpens([&](QMessageBox &box) {
            for (const QAbstractButton *button : box.buttons())
                captions << button->text();
            QWidget *keys = QApplication::focusWidget();
            QTest::keyClick(keys && box.isAncestorOf(keys) ? keys : &box, Qt::Key_Return);
        });
        QCOMPARE(dialogs.message(request), int(ResultCancel));
        QVERIFY2(captions.contains(QStringLiteral("上書き保存")), qPrintable(captions.join(u'|')));
        QVERIFY(captions.contains(captionFor(MessageButton::No)));
    }

    // Escape answers Cancel when the box has it.
    void escapeIsCancel() {
        QtDialogs dialogs;
        MessageRequest request;
        request.buttons = MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
        // Yes, No and Cancel are offered, and Escape must pick Cancel rather than close the box
        // with no answer.
        whenBoxOpens([](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); });
        QCOMPARE(dialogs.message(request), int(ResultCancel));
    }

    void captions_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("override");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning") << int(MessageKind::Warning) << false << QStringLiteral("警告")
                                 << int(QMessageBox::Warning);
        QTest::newRow("error") << int(MessageKind::Error) << false << QStringLiteral("ｴﾗｰ")
                               << int(QMessageBox::Critical);
        QTest::newRow("information") << int(MessageKind::Information) << false
                                     << QStringLiteral("情報") << int(QMessageBox::Information);
        QTest::newRow("confirmation") << int(MessageKind::Confirmation) << false
                                      << QStringLiteral("確認") << int(QMessageBox::Question);
        // A given caption replaces the title taken from the kind, while the icon still follows the
        // kind.
        QTest::newRow("given caption")
            << int(MessageKind::Error) << true << QStringLiteral("Kelvari 2.0b")
            << int(QMessageBox::Critical);
        // An empty caption that is set explicitly gives an empty title rather than the kind's
        // default, so the request must tell "set to empty" from "not set".
        QTest::newRow("explicitly empty caption")
            << int(MessageKind::Error) << true << QString() << int(QMessageBox::Critical);
    }
    void captions() {
        QFETCH(int, kind);
        QFETCH(bool, override);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QtDialogs dialogs;
        MessageRequest request;
        request.kind = MessageKind(kind);
        request.text = QStringLiteral("テキスト");
        if (override)
            request.caption = caption;
        // Starts as a value no row expects, so a box that never opened fails the title check.
        QString title = QStringLiteral("(not shown)");
        int shownIcon = -1;
        QString text;
        whenBoxOpens([&](QMessageBox &box) {
            title = box.windowTitle();
            shownIcon = box.icon();
            text = box.text();
            // A request with no buttons shows a single button whose click must answer ResultOk.
            box.buttons().constFirst()->click();
        });
        QCOMPARE(dialogs.message(request), int(ResultOk));
        QCOMPARE(title, caption);
        QCOMPARE(shownIcon, icon);
        QCOMPARE(text, QStringLiteral("テキスト"));
    }

    // Text that looks like markup is shown as it is.
    void plainText() {
        QtDialogs dialogs;
        MessageRequest request;
        request.text = QStringLiteral("<b>a.jmf</b>");
        int format = -1;
        whenBoxOpens([&](QMessageBox &box) {
            format = box.textFormat();
            box.buttons().constFirst()->click();
        });
        dialogs.message(request);
        // The markup is checked only through the box's text format being plain, not by what is
        // drawn.
        QCOMPARE(format, int(Qt::PlainText));
    }

    void fileDialogs() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QtDialogs dialogs;
        FileDialogRequest request;
        request.title = QStringLiteral("名前を付けて保存");
        request.directory = dir.path();
        request.fileName = QStringLiteral("新規辞書1.jmf");
        request.filter = QStringLiteral("辞書作成ファイル (*.jmf);;すべてのファイル (*)");
        // The index counts from zero: 1 selects the second filter, as the check on the selected
        // filter below shows.
        request.filterIndex = 1;
        request.defaultSuffix = QStringLiteral("jmf");
        QString title;
        QString filter;
        QString suffix;
        whenOpens<QFileDialog>([&](QFileDialog &dialog) {
            title = dialog.windowTitle();
            filter = dialog.selectedNameFilter();
            suffix = dialog.defaultSuffix();
            // Accepting without typing keeps the proposed name, so the answer is that name inside
            // the given directory.
            static_cast<QDialog &>(dialog).accept();
        });
        const auto answer = dialogs.saveFile(request);
        QVERIFY(answer.has_value());
        QCOMPARE(QFileInfo(answer->fileName).absoluteFilePath(),
                 QDir(dir.path()).absoluteFilePath(QStringLiteral("新規辞書1.jmf")));
        QCOMPARE(answer->filterIndex, 1);
        QCOMPARE(title, request.title);
        QCOMPARE(filter, QStringLiteral("すべてのファイル (*)"));
        QCOMPARE(suffix, QStringLiteral("jmf"));

        // Cancel answers nothing; a file that must exist needs an existing file.
        request.fileMustExist = true;
        int mode = -1;
        whenOpens<QFileDialog>([&](QFileDialog &dialog) {
            mode = dialog.fileMode();
            dialog.reject();
        });
        QVERIFY(!dialogs.openFile(request).has_value());
        QCOMPARE(mode, int(QFileDialog::ExistingFile));
    }

    void position() {
        QtDialogs dialogs;
        MessageRequest request;
        request.text = QStringLiteral("位置");
        request.topLeft = QPoint(40, 30);
        QPoint placed;
        whenBoxOpens([&](QMessageBox &box) {
            placed = box.pos();
            box.buttons().constFirst()->click();
        });
        dialogs.message(request);
        QCOMPARE(placed, QPoint(40, 30));

        // Half a position is no position: centred on the screen.
        request.topLeft = QPoint(40, -1);
        QRect frame;
        whenBoxOpens([&](QMessageBox &box) {
            frame = box.frameGeometry();
            box.buttons().constFirst()->click();
        });
        dialogs.message(request);
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2((frame.center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box centre %1,%2")
                                .arg(frame.center().x())
                                .arg(frame.center().y())));
    }

    // A window's frame on a screen whose free area is 0,0 1280×1000.
    void placedTopLeft_data() {
        QTest::addColumn<int>("placement");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("placed");
        const int centred = int(Placement::Centred);
        const int kept = int(Placement::Kept);
        // Centred on a 1280×1000 free area, a 400×300 frame goes to ((1280-400)/2, (1000-300)/2) =
        // (440, 350), whatever its old position.
        QTest::newRow("centred") << centred << QRect(0, 0, 400, 300) << QPoint(440, 350);
        QTest::newRow("centred, wherever it was")
            << centred << QRect(1000, 900, 400, 300) << QPoint(440, 350);
        QTest::newRow("kept inside") << kept << QRect(100, 50, 400, 300) << QPoint(100, 50);
        // Kept but sticking out: 1100+400 passes 1280, so x becomes 1280-400 = 880; 900+300 passes
        // 1000, so y becomes 1000-300 = 700.
        QTest::newRow("kept, past the right and bottom edges")
            << kept << QRect(1100, 900, 400, 300) << QPoint(880, 700);
        // Negative coordinates are clamped up to the free area's top-left corner.
        QTest::newRow("kept, above and left of the screen")
            << kept << QRect(-50, -20, 400, 300) << QPoint(0, 0);
        // A 1500×1200 frame can't fit, so it is pinned to (0, 0), which keeps its title bar on the
        // screen instead of centring it at negative coordinates.
        QTest::newRow("larger than the screen keeps its title bar on it")
            << centred << QRect(0, 0, 1500, 1200) << QPoint(0, 0);
    }
    void placedTopLeft() {
        QFETCH(int, placement);
        QFETCH(QRect, frame);
        QFETCH(QPoint, placed);
        QCOMPARE(kelvari::placedTopLeft(frame.size(), frame.topLeft(), QRect(0, 0, 1280, 1000),
                                        Placement(placement)),
                 placed);
    }

    // A window whose layout grows only once it is polished is centred in the
    // size it shows with, on the screen of its owner, wholly.
    void centredInItsFinalSize() {
        QWidget owner;
        owner.setGeometry(50, 50, 300, 200);
        owner.show();
        QDialog dialog(&owner);
        auto *layout = new QVBoxLayout(&dialog);
        auto *label = new QLabel(QStringLiteral("設定"));
        layout->addWidget(label);
        // With a fixed size constraint, the dialog's size follows the layout, so the longer text
        // set later must change the size it is shown with.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        // Placement is requested before the content grows; the dialog must still be centred using
        // its size at show time, on the owner's screen.
        placeWhenShown(dialog, Placement::Centred, &owner);
        // Text that arrives after the window was sized, as fonts and styles do.
        label->setText(QString(60, u'あ'));
        dialog.show();
        const QRect available = owner.screen()->availableGeometry();
        // The whole frame must lie inside the free area and be centred on it, within 2 pixels.
        QVERIFY(available.contains(dialog.frameGeometry()));
        QVERIFY2((dialog.frameGeometry().center() - available.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2")
                                .arg(dialog.frameGeometry().center().x())
                                .arg(dialog.frameGeometry().center().y())));
    }

    // The file dialogs open within the screen and wide enough for whole names.
    void fileDialogSize() {
        QTemporaryDir dir;
        QtDialogs dialogs;
        FileDialogRequest request;
        request.title = QStringLiteral("開く");
        request.directory = dir.path();
        QRect frame;
        int nameColumn = 0;
        int width = 0;
        whenOpens<QFileDialog>([&](QFileDialog &dialog) {
            frame = dialog.frameGeometry();
            width = dialog.width();
            // The file list is looked up by the object name of the non-native dialog's tree view;
            // if it is not found, nameColumn stays 0 and the width check fails.
            if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
                nameColumn = files->header()->sectionSize(0);
            dialog.reject();
        });
        QVERIFY(!dialogs.openFile(request).has_value());
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(frame));
        // The name column must take at least half the dialog width.
        QVERIFY2(nameColumn * 2 >= width, qPrintable(QString::number(nameColumn)));
        const QFontMetrics metrics{QFont()};
        // The name column must also be wider than a long sample name in the default font, so whole
        // names are not cut off.
        QVERIFY(nameColumn > metrics.horizontalAdvance(
                                 QStringLiteral("ユーザー辞書_2026年12月13日_最終版.jmf")));
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
