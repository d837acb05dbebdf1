// One member of a zip archive in and out: what is written reads back byte for
// byte and the same every time; damaged and hostile archives are refused with
// a reason, never read as something else.

#include "interop/ziparchive.h"
#include "tests/support/testdataroot.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <ctime>

using namespace kelvari;

namespace {

const char member[] = "dictionary.txt";

QByteArray sampleText() {
    return QString::fromUtf16(u"# Gboard Dictionary version:1\nかな\t仮名\tja-JP\n").toUtf8();
}

// Offsets of the local header's and the central directory's fields, from the
// header's signature.
struct HeaderFields {
    qsizetype header;
    int flags, crc, compressedSize, size;
};

QList<HeaderFields> headersOf(const QByteArray &zip) {
    const qsizetype local = zip.indexOf("PK\x03\x04");
    const qsizetype central = zip.indexOf("PK\x01\x02");
    Q_ASSERT(local == 0 && central > 0);
    return {{local, 6, 14, 18, 22}, {central, 8, 16, 20, 24}};
}

void patch32(QByteArray &zip, qsizetype at, quint32 value) {
    qToLittleEndian(value, zip.data() + at);
}

// Sets a field to the same value in both headers, so that the archive stays
// consistent and only the lie is left.
QByteArray withBothHeaders(QByteArray zip, int HeaderFields::*field, quint32 value) {
    for (const HeaderFields &h : headersOf(zip))
        patch32(zip, h.header + h.*field, value);
    return zip;
}

QByteArray withEncryptionFlag(QByteArray zip) {
    for (const HeaderFields &h : headersOf(zip))
        zip[h.header + h.flags] = char(zip[h.header + h.flags] | 1);
    return zip;
}

// Writes under a time zone, restoring the one before.
QByteArray writeUnderTimeZone(const QByteArray &tz, QByteArrayView contents) {
    QByteArray zip;
    {
        test::ScopedEnv zone("TZ", tz);
        tzset();
        zip = writeZip(member, contents);
    }
    tzset();
    return zip;
}

} // namespace

class TestZipArchive : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void sameBytesUnderEveryTimeZone();
    void memberInAFolder();
    void refused_data();
    void refused();
};

void TestZipArchive::roundTrip_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("word list") << sampleText();
    QTest::newRow("several chunks") << sampleText().repeated(100000);
    QByteArray noise(300000, Qt::Uninitialized);
    QRandomGenerator generator(23);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("does not compress") << noise;
}

void TestZipArchive::roundTrip() {
    QFETCH(QByteArray, contents);
    const QByteArray zip = writeZip(member, contents);
    QVERIFY(zip.startsWith("PK\x03\x04"));
    QString error;
    const std::optional<QByteArray> back = readZipMember(zip, member, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(*back, contents);
}

void TestZipArchive::sameBytesUnderEveryTimeZone() {
    const QByteArray utc = writeUnderTimeZone("UTC", sampleText());
    QCOMPARE(writeUnderTimeZone("Asia/Tokyo", sampleText()), utc);
    QCOMPARE(writeUnderTimeZone("America/Los_Angeles", sampleText()), utc);
    // The member's time is 2000-01-01 12:00:00 in the archive's date fields.
    QCOMPARE(qFromLittleEndian<quint16>(utc.constData() + 10), quint16(12 << 11));
    QCOMPARE(qFromLittleEndian<quint16>(utc.constData() + 12), quint16((20 << 9) | (1 << 5) | 1));
}

void TestZipArchive::memberInAFolder() {
    const QByteArray zip = writeZip("export/dictionary.txt", sampleText());
    const std::optional<QByteArray> back = readZipMember(zip, member, nullptr);
    QVERIFY(back);
    QCOMPARE(*back, sampleText());
}

void TestZipArchive::refused_data() {
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("error");
    const QString notZip = QString::fromUtf16(u"ZIP 書庫ではないか、壊れています");
    const QString broken = QString::fromUtf16(u"ZIP 書庫の「dictionary.txt」が壊れています");
    const QByteArray good = writeZip(member, sampleText().repeated(50));

    QTest::newRow("no bytes") << QByteArray() << notZip;
    QTest::newRow("text") << sampleText() << notZip;
    QTest::newRow("cut short") << good.left(good.size() - 10) << notZip;
    QTest::newRow("only the member's header") << good.left(40) << notZip;
    QTest::newRow("another member")
        << writeZip("readme.txt", sampleText())
        << QString::fromUtf16(u"ZIP 書庫に「dictionary.txt」がありません");

    QByteArray flipped = good;
    const qsizetype inData = headersOf(good)[1].header - 8;
    flipped[inData] = char(flipped[inData] ^ 0x55);
    QTest::newRow("damaged data") << flipped << broken;
    QTest::newRow("wrong checksum")
        << withBothHeaders(good, &HeaderFields::crc, 0x12345678) << broken;
    QTest::newRow("size claimed smaller than the data")
        << withBothHeaders(good, &HeaderFields::size, 100) << broken;
    QTest::newRow("size claimed larger than the data")
        << withBothHeaders(good, &HeaderFields::size, 100000) << broken;
    QTest::newRow("unpacks to more than the limit")
        << withBothHeaders(good, &HeaderFields::size, quint32(maxZipMemberSize + 1))
        << QString::fromUtf16(u"「dictionary.txt」が大きすぎます（512 MB まで読めます）");
    QTest::newRow("encrypted") << withEncryptionFlag(good)
                               << QString::fromUtf16(
                                      u"「dictionary.txt」は暗号化されているため読めません");
}

void TestZipArchive::refused() {
    QFETCH(QByteArray, zip);
    QFETCH(QString, error);
    QString said;
    QVERIFY(!readZipMember(zip, member, &said));
    QCOMPARE(said, error);
}

QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
