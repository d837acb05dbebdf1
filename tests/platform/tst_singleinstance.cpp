/*
 * Tests the single-instance lock within one process and across processes. A helper executable
 * either holds the named mutex until its standard input closes, or tries it once and exits. Each
 * test builds its own data root, and the lock is a file in that root's locks folder, so pointing
 * KELVARI_HOME at another root gives a separate lock. acquire() must tell a live holder
 * (HeldElsewhere) apart from a lock file that cannot be made (Failed). The failure tests compare
 * errorString() with the exact text that failure() builds.
 */
#include "platform/singleinstance.h"
#include "tests/support/readonlyfolder.h"
#include "tests/support/testdataroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <memory>

using namespace kelvari;
using kelvari::test::ReadOnlyFolder;

namespace {

// This process and every helper use this one name, so within one data root they contend for the
// same lock file.
const QString kMutex = QStringLiteral("hTarnel20b");

// A second process that holds the mutex until its input is closed.
std::unique_ptr<QProcess>
startHolder(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(KELVARI_PLATFORM_HELPER), {QStringLiteral("hold"), kMutex});
    // The helper's first output line is read by the caller as "held". Returning null on a start
    // failure or a 30 s timeout makes the caller's QVERIFY fail before it reads from a helper that
    // may not hold the lock.
    if (!process->waitForStarted() || !process->waitForReadyRead(30000))
        return nullptr;
    return process;
}

// Returns the helper's exit code for a single try. The tests expect 1 while another owner holds
// the lock and 0 once it is free; -1 means the helper did not finish within 30 s.
int tryInOtherProcess() {
    QProcess process;
    process.start(QStringLiteral(KELVARI_PLATFORM_HELPER), {QStringLiteral("try"), kMutex});
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitCode();
}

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// Builds the expected error text: the folder in native separators, followed by the reason in
// parentheses.
QString failure(const QString &folder, const QString &reason) {
    return QStringLiteral("フォルダ \"%1\" にロックファイルを作れません。(%2)")
        .arg(shown(folder), reason);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondProcessIsRefused() {
        test::TestDataRoot root;
        auto holder = startHolder();
        QVERIFY(holder);
        QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));
        SingleInstance instance(kMutex);
        QCOMPARE(instance.acquire(), SingleInstance::Outcome::HeldElsewhere);
        QVERIFY(!instance.isHeld());

        // Closing the holder's input makes it let go and exit. Waiting until it has finished keeps
        // tryAcquire from racing that release.
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(30000));
        QVERIFY(instance.tryAcquire());
        QVERIFY(instance.isHeld());
        // While this object holds the lock, another process's try reports 1; after release() it
        // reports 0, so release frees the lock for other processes too.
        QCOMPARE(tryInOtherProcess(), 1);
        instance.release();
        QVERIFY(!instance.isHeld());
        QCOMPARE(tryInOtherProcess(), 0);
    }

    void sameProcessSecondObjectIsRefused() {
        test::TestDataRoot root;
        SingleInstance first(kMutex);
        SingleInstance second(kMutex);
        QVERIFY(first.tryAcquire());
        // A second object in the same process is refused just as another process would be, and the
        // lock file stays at lockPathFor while the first object holds it.
        QCOMPARE(second.acquire(), SingleInstance::Outcome::HeldElsewhere);
        QVERIFY(QFileInfo::exists(SingleInstance::lockPathFor(kMutex)));
    }

    void lockOfDeadProcessIsTakenOver() {
        test::TestDataRoot root;
        auto holder = startHolder();
        QVERIFY(holder);
        QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));
        holder->kill(); // no chance to clean up: the lock file stays behind
        QVERIFY(holder->waitForFinished(30000));
        QVERIFY(QFileInfo::exists(SingleInstance::lockPathFor(kMutex)));
        SingleInstance instance(kMutex);
        // The lock file left behind does not block on its own: its owner is dead, so tryAcquire
        // takes the lock over.
        QVERIFY(instance.tryAcquire());
    }

    void eachDataRootIsItsOwnDesktop() {
        test::TestDataRoot root;
        SingleInstance instance(kMutex);
        QVERIFY(instance.tryAcquire());
        test::TestDataRoot other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELVARI_HOME"), other.path());
        // This process already holds the mutex in its own root, yet a helper sent to another root
        // through KELVARI_HOME still reports "held". The lock is therefore scoped to the data root
        // and not to the name alone.
        auto holder = startHolder(env);
        QVERIFY(holder);
        QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(30000));
    }

    // Only a live owner means another copy runs. Anything else that keeps the
    // lock file from being made is a failure that names the folder and the reason.
    void lockThatCannotBeMadeIsAFailure_data() {
        QTest::addColumn<QString>("home");     // the data root, in the temporary folder
        QTest::addColumn<QString>("obstacle"); // what stands in the way
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // %1: the obstacle
        const QString lock = QStringLiteral("root/locks/") + kMutex + QStringLiteral(".lock");
        const QString notFolder = QStringLiteral("\"%1\" はフォルダではありません");
        QTest::newRow("locks is a file") << QStringLiteral("root") << QStringLiteral("root/locks")
                                         << false << QByteArray("x") << notFolder;
        QTest::newRow("data root under a file")
            << QStringLiteral("plain/root") << QStringLiteral("plain") << false << QByteArray("x")
            << notFolder;
        QTest::newRow("lock is a folder") << QStringLiteral("root") << lock << true << QByteArray()
                                          << QStringLiteral("\"%1\" はファイルではありません");
        // A lock file that names no owner is no sign of a running copy.
        QTest::newRow("lock names no owner")
            << QStringLiteral("root") << lock << false << QByteArray("damaged\n")
            << QStringLiteral("ロックファイル \"%1\" を読めません");
    }

    void lockThatCannotBeMadeIsAFailure() {
        QFETCH(QString, home);
        QFETCH(QString, obstacle);
        QFETCH(bool, isFolder);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        test::TestDataRoot temporary;
        const QString obstaclePath = temporary.filePath(obstacle);
        if (isFolder)
            QVERIFY(QDir().mkpath(obstaclePath));
        else
            QVERIFY(test::writeFileBytes(obstaclePath, content));
        // KELVARI_HOME is set only after the obstacle exists. For "plain/root" the data root lies
        // under a plain file, so neither it nor its locks folder can be created.
        test::ScopedEnv root("KELVARI_HOME", QFile::encodeName(temporary.filePath(home)));

        SingleInstance instance(kMutex);
        QCOMPARE(instance.acquire(), SingleInstance::Outcome::Failed);
        QVERIFY(!instance.isHeld());
        // The expected folder is always home/locks, even when the obstacle is higher up, and the
        // reason's %1 becomes the obstacle path in native separators.
        QCOMPARE(instance.errorString(),
                 failure(temporary.filePath(home + QStringLiteral("/locks")),
                         reason.arg(shown(obstaclePath))));
        // Nothing was taken away.
        QVERIFY(QFileInfo::exists(obstaclePath));
    }

    void readOnlyDataRootIsAFailure_data() {
        QTest::addColumn<bool>("locksExists");
        QTest::newRow("data root") << false;
        QTest::newRow("locks folder") << true;
    }

    void readOnlyDataRootIsAFailure() {
        QFETCH(bool, locksExists);
        test::TestDataRoot root;
        const QString locks = root.filePath(QStringLiteral("locks"));
        if (locksExists)
            QVERIFY(QDir().mkpath(locks));
        ReadOnlyFolder readOnly(locksExists ? locks : root.path());
        // ReadOnlyFolder may not stop a user who can write anywhere, so the test skips when the
        // folder still reports writable.
        if (QFileInfo(locksExists ? locks : root.path()).isWritable())
            QSKIP("This user (root) writes into read-only folders all the same.");
        SingleInstance instance(kMutex);
        QCOMPARE(instance.acquire(), SingleInstance::Outcome::Failed);
        // Both rows expect the error to name the locks folder, even in the row where the data root
        // itself is the read-only folder.
        QCOMPARE(instance.errorString(),
                 failure(locks, QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました")));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
