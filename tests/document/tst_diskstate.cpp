// What a file on disk was when it was read or written, and whether another
// program changed it since.

#include "document/diskstate.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "tests/support/testdataroot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

QByteArray sample() {
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes += char('a' + i % 23);
    return bytes;
}

} // namespace

class TestDiskState : public QObject {
    Q_OBJECT
private slots:
    // The reader hashes what it reads piece by piece, the check hashes the
    // file again: however the bytes were cut, the hash is the same.
    void hashDoesNotDependOnThePieces_data() {
        QTest::addColumn<int>("piece");
        QTest::newRow("1 byte") << 1;
        QTest::newRow("7 bytes") << 7;
        QTest::newRow("one block") << 64 * 1024;
        QTest::newRow("a block and a bit") << 64 * 1024 + 3;
        QTest::newRow("all at once") << 300000;
    }
    void hashDoesNotDependOnThePieces() {
        QFETCH(int, piece);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.jmf"));
        const QByteArray bytes = sample();
        QVERIFY(writeFileBytes(path, bytes));
        ContentHash hash;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            hash.feed(
                QByteArrayView(bytes).sliced(at, std::min<qsizetype>(piece, bytes.size() - at)));
        QCOMPARE(hash.result(), hashOfFile(path));
        ContentHash other;
        other.feed(QByteArrayView(bytes).first(bytes.size() - 1));
        QVERIFY(other.result() != hash.result());
    }

    // A file merely touched, or written back with the same bytes, is the same
    // file; new bytes (also of the same size) or no file are a change.
    void changeOnDisk_data() {
        QTest::addColumn<QByteArray>("after"); // empty: the file is removed
        QTest::addColumn<int>("change");
        QTest::newRow("the same bytes again") << sample() << int(DiskChange::Unchanged);
        QByteArray sameSize = sample();
        sameSize[1000] = 'X';
        QTest::newRow("other bytes, same size") << sameSize << int(DiskChange::Changed);
        QTest::newRow("a line more") << sample() + "x\r\n" << int(DiskChange::Changed);
        QTest::newRow("removed") << QByteArray() << int(DiskChange::Gone);
    }
    void changeOnDisk() {
        QFETCH(QByteArray, after);
        QFETCH(int, change);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.jmf"));
        QVERIFY(writeFileBytes(path, sample()));
        const DiskState read{true, stampOf(path), hashOfFile(path)};
        QCOMPARE(diskChangeOf(path, read), DiskChange::Unchanged);
        QTest::qWait(10); // a later modification time
        if (after.isEmpty())
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(writeFileBytes(path, after));
        QCOMPARE(int(diskChangeOf(path, read)), change);
        QCOMPARE(diskChangeOf(path, DiskState{}), DiskChange::Unchanged); // never read
    }

    // A write refuses to replace a file that another program changed after
    // the writer looked at it; that program's bytes stay, and nothing else.
    void writeRefusesAFileChangedMeanwhile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFileBytes(path, "before"));
        const FileStamp looked = stampOf(path);
        QTest::qWait(10);
        QVERIFY(writeFileBytes(path, "theirs"));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 saveFileAtomically(path, "ours", unchangedSince(path, looked)));
        QCOMPARE(readFileBytes(path), QByteArray("theirs"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
        // Unchanged since: written.
        saveFileAtomically(path, "ours", unchangedSince(path, stampOf(path)));
        QCOMPARE(readFileBytes(path), QByteArray("ours"));
    }
};

QTEST_GUILESS_MAIN(TestDiskState)
#include "tst_diskstate.moc"
