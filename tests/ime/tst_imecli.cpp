// ruvex-check --register and --unregister as a user runs them, in a home of
// its own; and the same under a file size limit, on a full disk and in a
// read-only home, where the input methods' files must stay as they were.

#include "ime/registration.h"
#include "platform/sjis.h"
#include "tests/ime/imehome.h"
#include "tests/support/readonlyfolder.h"
#include "tests/support/smalltmpfs.h"

#include <QProcess>
#include <QTest>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace kelvari;
using namespace kelvari::ime;
using namespace kelvari::test;

namespace {

// Result of one run of ruvex-check. Status stays -1 when the child did not finish within the wait
// or did not exit normally, so a hang or crash cannot match any expected status of 0, 1 or 2.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// `fileSizeLimit` > 0: writes past that many bytes fail (EFBIG), as on a full disk.
Run ruvexCheck(const QStringList &args, qint64 fileSizeLimit = 0) {
    // A new child is started for each call, so a file size limit set for it stays with that child,
    // and the test process keeps writing freely.
    QProcess process;
#ifdef Q_OS_UNIX
    if (fileSizeLimit > 0) {
        // The modifier runs in the child after the fork and before the program starts, so the
        // limit applies to ruvex-check alone.
        process.setChildProcessModifier([fileSizeLimit] {
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
            // child. A kill would leave status at -1 and hide how the program handles the error.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            // Only the soft limit is lowered, and the hard limit read here is kept. With 4096, any
            // write that would carry a file past 4096 bytes fails.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
#else
    Q_UNUSED(fileSizeLimit);
#endif
    // The child inherits this process's environment, so it sees the temporary home that ImeHome
    // set up.
    process.start(QStringLiteral(RUVEX_CHECK_PATH), args);
    Run run;
    // Waits up to 120 seconds. A timeout or an abnormal exit returns the default Run with empty
    // output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray jmf(const QStringList &rows, const QString &comment = {}) {
    // Builds a word list as the program reads it: the header line, a comment line only when a
    // comment is given, then one line per row. Every line is passed through sj and ended with
    // CRLF.
    QByteArray out = "!!DICUT10\r\n";
    if (!comment.isEmpty())
        out += sj(u"!!コメント：") + sj(comment) + "\r\n";
    for (const QString &row : rows)
        out += sj(row) + "\r\n";
    return out;
}

// Used as the failure text of checks, so a failing run shows its status and both streams.
QString describe(const Run &run) {
    return QStringLiteral("status %1\nout: %2\nerr: %3").arg(run.status).arg(run.out, run.err);
}

// A list of `count` rows of distinct readings.
QStringList manyRows(int count) {
    // Twenty kana. Row i takes kana[i % 20], kana[(i / 20) % 20] and kana[(i / 400) % 20] as its
    // three-character reading, so readings differ for every i below 8000. For i = 21 the reading
    // is い, い, あ.
    const QString kana = QStringLiteral("あいうえおかきくけこさしすせそたちつてと");
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QString(kana[i % 20]) + kana[(i / 20) % 20] + kana[(i / 400) % 20] +
                    QStringLiteral(",語,名詞");
    return rows;
}

// What the user has in each input method already: large enough that a new
// file of it does not fit under the file size limit.
void prepareUsersFiles(const ImeHome &home) {
    // 300 lines in Anthy's form, with readings kept apart by the numbers 100000 to 100299. Each
    // line is about 36 bytes in UTF-8, some 10,800 bytes in all, well past the 4096-byte limit
    // used below.
    QByteArray anthy;
    for (int i = 0; i < 300; ++i)
        anthy += "ゆーざー" + QByteArray::number(100000 + i) + " #T35*1 利用者\n";
    writeFileBytes(home.anthyFile(), anthy);
    const QStringList rows = manyRows(300);
    const QString list = home.root() + QStringLiteral("/mine.jmf");
    writeFileBytes(list, jmf(rows));
    // The user's Mozc dictionary and SKK list, made as any user's would be.
    Run run = ruvexCheck({QStringLiteral("--register"), QStringLiteral("mozc"), list});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    // The SKK list is the engine's default list plus 100 lines of about 57 bytes each, so it is
    // also past 4096 bytes.
    QByteArray skk = kSkkDefaultList;
    for (int i = 0; i < 100; ++i)
        skk += "type=file,file=/home/me/skk/SKK-JISYO.mine" + QByteArray::number(i) +
               ",mode=readonly\n";
    writeFileBytes(home.skkList(), skk);
}

} // namespace

class TestImeCli : public QObject {
    Q_OBJECT

private slots:
    // A fresh home is made for every test function and every data row. If this check fails, QtTest
    // does not run the test function, so nothing is written outside a temporary folder.
    void init() {
        m_home = std::make_unique<ImeHome>();
        QVERIFY2(m_home->isTemporary(),
                 "refusing to run: the input methods' folders would not be temporary");
    }
    // Destroying the home removes its temporary folder, so the next row starts from an empty home.
    void cleanup() { m_home.reset(); }

    void registerAndUnregister_data();
    void registerAndUnregister();
    void exitStatus_data();
    void exitStatus();
    void faultsLeaveTheFilesAsTheyWere_data();
    void faultsLeaveTheFilesAsTheyWere();

private:
    // The list lies in the temporary root beside the home, not inside it, so homeFiles never shows
    // it. Each call overwrites the same file, whose name gives the list its name.
    QString list(const QStringList &rows, const QString &comment = {}) const {
        const QString path = m_home->root() + QStringLiteral("/単語.jmf");
        writeFileBytes(path, jmf(rows, comment));
        return path;
    }
    std::unique_ptr<ImeHome> m_home;
};

void TestImeCli::registerAndUnregister_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<InputMethod>("id");
    QTest::newRow("mozc") << QStringLiteral("mozc") << InputMethod::Mozc;
    QTest::newRow("anthy") << QStringLiteral("anthy") << InputMethod::Anthy;
    QTest::newRow("skk") << QStringLiteral("skk") << InputMethod::Skk;
}

void TestImeCli::registerAndUnregister() {
    QFETCH(QString, method);
    QFETCH(InputMethod, id);
    const QString path =
        list({QStringLiteral("くるぶしえ,踝絵,名詞"), QStringLiteral("ほん,本,名詞")});
    // Registers through the program, then checks through the library with the same environment, so
    // both must agree on where the files are.
    Run run = ruvexCheck({QStringLiteral("--register"), method, path});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    QVERIFY2(run.out.contains(QStringLiteral("2 語")), qPrintable(run.out));
    // The list's name is its file name without the extension.
    const CurrentRegistration now = currentRegistration(id, QStringLiteral("単語"), m_home->env());
    QVERIFY(now.registered);
    QCOMPARE(now.entries, 2);

    // Taken back by the same path, and so under the same list name.
    run = ruvexCheck({QStringLiteral("--unregister"), method, path});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    QVERIFY(!currentRegistration(id, QStringLiteral("単語"), m_home->env()).registered);
}

void TestImeCli::exitStatus_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("engine");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // on standard output or error
    const QStringList clean{QStringLiteral("ほん,本,名詞")};
    QTest::newRow("done") << clean << QString() << true << 0
                          << QStringLiteral("1 語を登録しました");
    // Registers the valid row and leaves out the row whose reading Mozc does not take. The "*"
    // comment lets that row past the grammar check, and the run exits with 1.
    QTest::newRow("a row left out")
        << QStringList{QStringLiteral("ほん,本,名詞"), QStringLiteral("いゝ,いい,名詞")}
        << QStringLiteral("*") << true << 1 << QStringLiteral("2行目：読みに Mozc が");
    // A kanji reading with no comment: the grammar check refuses the whole list, also with exit
    // status 1.
    QTest::newRow("grammar errors")
        << QStringList{QStringLiteral("漢字,漢字,名詞")} << QString() << true << 1
        << QStringLiteral("文法エラーがあるので登録出来ません。");
    QTest::newRow("no engine") << clean << QString() << false << 2 << QStringLiteral("fcitx5-mozc");
}

void TestImeCli::exitStatus() {
    QFETCH(QStringList, rows);
    QFETCH(QString, comment);
    QFETCH(bool, engine);
    QFETCH(int, status);
    QFETCH(QString, said);
    // Removing Mozc's addon file leaves no Mozc engine, so the run exits with 2 and names the
    // package.
    if (!engine)
        m_home->removeEngine("mozc.conf");
    const Run run =
        ruvexCheck({QStringLiteral("--register"), QStringLiteral("mozc"), list(rows, comment)});
    QVERIFY2(run.status == status, qPrintable(describe(run)));
    QVERIFY2((run.out + run.err).contains(said), qPrintable(describe(run)));
    // When nothing could be done, nothing may have been written in the home.
    if (status == 2)
        QVERIFY(m_home->homeFiles().isEmpty());
}

void TestImeCli::faultsLeaveTheFilesAsTheyWere_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("fault");
    for (const char *method : {"mozc", "anthy", "skk"}) {
        for (const char *fault : {"file size limit", "full disk", "read-only home"})
            QTest::addRow("%s, %s", method, fault)
                << QString::fromLatin1(method) << QString::fromLatin1(fault);
    }
}

// Registering and taking back, each when nothing can be written: the home's
// files stay as they were to the byte, no temporary file is left, and the
// run says it failed.
void TestImeCli::faultsLeaveTheFilesAsTheyWere() {
#ifdef Q_OS_LINUX
    QFETCH(QString, method);
    QFETCH(QString, fault);
    // As root, every fault but the size limit is made on a 1 MiB tmpfs mounted over the home.
    // Without root, a full disk cannot be made and the row is skipped, and a read-only home is
    // made further down with ReadOnlyFolder.
    const bool root = ::geteuid() == 0;
    std::optional<SmallTmpfs> tmpfs;
    if (fault != u"file size limit" && root) {
        tmpfs.emplace(m_home->home(), QStringLiteral("1m"));
        if (!tmpfs->failure().isEmpty())
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs: ") + tmpfs->failure()));
    } else if (fault == u"full disk") {
        QSKIP("mounting a full file system needs root");
    }
    // The user's files are made after the mount, so they lie on the tmpfs.
    prepareUsersFiles(*m_home);
    if (QTest::currentTestFailed())
        return;
    // The 300-row list whose registration must fail under the fault.
    const QString listed = list(manyRows(300));
    // The list once registered, to be taken back under the fault.
    const QString other = m_home->root() + QStringLiteral("/other.jmf");
    writeFileBytes(other, jmf({QStringLiteral("いぬ,犬,名詞")}));
    // Registered before the fault, so that taking it back under the fault has something to remove.
    const Run first = ruvexCheck({QStringLiteral("--register"), method, other});
    QVERIFY2(first.status == 0, qPrintable(describe(first)));

    qint64 sizeLimit = 0;
    std::optional<ReadOnlyFolder> readOnly;
    if (fault == u"file size limit") {
        sizeLimit = 4096;
    } else if (fault == u"full disk") {
        QVERIFY(tmpfs->fillLeaving(0));
    } else if (root) {
        QVERIFY(tmpfs->makeReadOnly());
    } else {
        // Without root, only the folder of the method's user file is made read-only. The folder is
        // found through the same detection the program uses.
        const QString folder =
            QFileInfo(detectInputMethod(*inputMethodFromKey(method), m_home->env()).userFile)
                .absolutePath();
        readOnly.emplace(folder);
    }
    // The snapshot is taken after the fault is set up, so whatever the setup left in the home
    // counts as the state to keep.
    const QMap<QString, QByteArray> before = m_home->homeFiles();
    for (const QStringList &args : {QStringList{QStringLiteral("--register"), method, listed},
                                    QStringList{QStringLiteral("--unregister"), method, other}}) {
        // Both calls must exit with 2 and leave every file byte for byte. homeFiles lists every
        // file, so a leftover temporary file or backup also fails the comparison.
        const Run run = ruvexCheck(args, sizeLimit);
        QVERIFY2(run.status == 2, qPrintable(describe(run)));
        // The size limit and the full disk must both be reported with the program's disk-full
        // message. The read-only case gives another message, which is not checked.
        if (fault != u"read-only home")
            QVERIFY2(run.err.contains(QStringLiteral("ﾃﾞｨｽｸがいっぱいです")),
                     qPrintable(describe(run)));
        QCOMPARE(m_home->homeFiles(), before);
    }
    // Once it can write again, both go through.
    tmpfs.reset();
    readOnly.reset();
    // Only the size-limit rows are run again, because that fault was only the limit passed to the
    // child. The earlier list is taken back first, then the 300-row list must register.
    if (fault == u"file size limit") {
        QCOMPARE(ruvexCheck({QStringLiteral("--unregister"), method, other}).status, 0);
        QCOMPARE(ruvexCheck({QStringLiteral("--register"), method, listed}).status, 0);
    }
#else
    QSKIP("the faults are made with Linux's file size limit and tmpfs");
#endif
}

QTEST_GUILESS_MAIN(TestImeCli)
#include "tst_imecli.moc"
