/*
 * Tests the Shift JIS (CP932) helpers. It covers the lead-byte check, encode with its report of
 * unmappable characters, the lenient decode that shows bad bytes as U+FFFD, and decodeExact, which
 * returns no value once any byte cannot be read. Many rows pick codes where CP932 behaves unlike
 * plain Shift JIS: a trail byte of 0x5C, the wave dash, NEC and IBM extension rows, half-width
 * katakana and the user-defined area.
 */
#include "platform/sjis.h"

#include <QTest>

using namespace kelvari;

class TestSjis : public QObject {
    Q_OBJECT
private slots:
    void leadBytes_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("lead");
        // These rows probe both edges of the two lead-byte ranges, 0x81–0x9F and 0xE0–0xFC. 0x80,
        // 0xA0–0xDF (including the half-width katakana bytes) and 0xFD are not lead bytes.
        QTest::newRow("ascii") << 0x41 << false;
        QTest::newRow("0x80") << 0x80 << false;
        QTest::newRow("0x81 first") << 0x81 << true;
        QTest::newRow("0x9F last of first range") << 0x9F << true;
        QTest::newRow("0xA0") << 0xA0 << false;
        QTest::newRow("half-width katakana") << 0xB6 << false;
        QTest::newRow("0xDF") << 0xDF << false;
        QTest::newRow("0xE0 first of second range") << 0xE0 << true;
        QTest::newRow("0xFC last") << 0xFC << true;
        QTest::newRow("0xFD") << 0xFD << false;
    }
    void leadBytes() {
        QFETCH(int, byte);
        QFETCH(bool, lead);
        QCOMPARE(sjis::isLeadByte(static_cast<unsigned char>(byte)), lead);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The second byte of 表 and ソ is 0x5C, the ASCII backslash, so code that splits a path on
        // that byte without checking for lead bytes would cut these characters in half.
        QTest::newRow("trail byte 0x5C: 表") << QStringLiteral("表") << QByteArray("\x95\x5c");
        QTest::newRow("trail byte 0x5C: ソ") << QStringLiteral("ソ") << QByteArray("\x83\x5c");
        // CP932 maps 0x8160 to U+FF5E FULLWIDTH TILDE, which is the character used in this row.
        QTest::newRow("wave dash of CP932") << QStringLiteral("～") << QByteArray("\x81\x60");
        QTest::newRow("NEC circled digit") << QStringLiteral("①") << QByteArray("\x87\x40");
        QTest::newRow("IBM extension 髙") << QStringLiteral("髙") << QByteArray("\xfb\xfc");
        QTest::newRow("half-width katakana") << QStringLiteral("ｶﾞ") << QByteArray("\xb6\xde");
        QTest::newRow("ascii") << QStringLiteral("!!DICUT10") << QByteArray("!!DICUT10");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const sjis::EncodeResult encoded = sjis::encode(text);
        QVERIFY(encoded.ok());
        QCOMPARE(encoded.bytes, bytes);
        QCOMPARE(sjis::decode(bytes), text);
        QCOMPARE(sj(text), bytes);
    }

    void encodeReportsUnmappableCharacters() {
        // € and the emoji have no CP932 code. The expected "€😀" lists each unmappable character
        // once, in order of first appearance, so the second € adds nothing. firstUnmappableAt is
        // 2, the UTF-16 index of the first € after 読 and み.
        const sjis::EncodeResult result = sjis::encode(QStringLiteral("読み€と😀と€"));
        QVERIFY(!result.ok());
        QCOMPARE(result.unmappable, QStringLiteral("€😀"));
        QCOMPARE(result.firstUnmappableAt, 2);
        // The index is -1 when every character maps.
        QCOMPARE(sjis::encode(QStringLiteral("読み")).firstUnmappableAt, -1);
    }

    // Anything the program acts on (file names, registry keys) is decoded exactly
    // or not at all: the display decoder shows bytes it cannot read as U+FFFD.
    void decodeExact_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("text");
        const QString none;
        // Every row up to 0xFF must yield no value: a lead byte with no trail, or a trail outside
        // the trail-byte ranges.
        QTest::newRow("lone lead byte at the end") << QByteArray("lead\x82") << false << none;
        QTest::newRow("lone lead byte alone") << QByteArray("\x82") << false << none;
        QTest::newRow("lone lead byte after 表") << sj(u"表") + '\xe0' << false << none;
        QTest::newRow("lead byte before a blank") << QByteArray("a\x82 b") << false << none;
        QTest::newRow("lead byte before 0x7F") << QByteArray("\x82\x7f") << false << none;
        QTest::newRow("lead byte before 0xFD") << QByteArray("\x82\xfd") << false << none;
        QTest::newRow("lead byte before a control code") << QByteArray("\x82\x1f") << false << none;
        // 0x8540 has a valid lead byte and a trail in range, but no character at that code, so it
        // still fails.
        QTest::newRow("code without a character") << QByteArray("\x85\x40") << false << none;
        QTest::newRow("single 0x80") << QByteArray("a\x80") << false << none;
        QTest::newRow("single 0xA0") << QByteArray("\xa0") << false << none;
        QTest::newRow("single 0xFD") << QByteArray("\xfd") << false << none;
        QTest::newRow("single 0xFF") << QByteArray("x\xff") << false << none;

        QTest::newRow("empty") << QByteArray() << true << QString();
        QTest::newRow("ascii path")
            << QByteArray("WinDir\\a.ini") << true << QStringLiteral("WinDir\\a.ini");
        QTest::newRow("trail byte 0x5C: 表") << sj(u"表") << true << QStringLiteral("表");
        QTest::newRow("trail byte 0x5C: ソ") << sj(u"ソ") << true << QStringLiteral("ソ");
        QTest::newRow("path through 表 and ソ")
            << sj(u"C:\\表\\ソフト\\a.txt") << true << QStringLiteral("C:\\表\\ソフト\\a.txt");
        QTest::newRow("half-width katakana") << sj(u"ｶﾞ") << true << QStringLiteral("ｶﾞ");
        QTest::newRow("NEC circled digit") << sj(u"①") << true << QStringLiteral("①");
        QTest::newRow("IBM extension 髙") << sj(u"髙") << true << QStringLiteral("髙");
        // 0xEEE0 decodes to the same 髙 as 0xFBFC, although the roundTrip row shows that encoding 髙
        // yields 0xFBFC, so this code does not round-trip.
        QTest::newRow("NEC-selected code of 髙")
            << QByteArray("\xee\xe0") << true << QStringLiteral("髙");
        // CP932 maps the user-defined area starting at 0xF040 onto the private-use range starting
        // at U+E000.
        QTest::newRow("user-defined area")
            << QByteArray("\xf0\x40") << true << QString(QChar(0xE000));
        // Single-byte control codes, 0x7F among them, pass through unchanged even right after a
        // double-byte character.
        QTest::newRow("control codes beside kanji")
            << sj(u"表") + QByteArray("\x1a\x1c\x7f") << true
            << QStringLiteral("表") + QChar(0x1A) + QChar(0x1C) + QChar(0x7F);
    }
    void decodeExact() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        const std::optional<QString> decoded = sjis::decodeExact(bytes);
        QCOMPARE(decoded.has_value(), exact);
        if (exact)
            QCOMPARE(*decoded, text);
    }

    void decodeMarksInvalidBytes() {
        // The literal is split so that "b" is not read as part of the hex escape \x80. The
        // explicit length of 3 keeps all three bytes.
        const QString text = sjis::decode(QByteArray("a\x80"
                                                     "b",
                                                     3));
        QCOMPARE(text.size(), 3);
        QCOMPARE(text.at(0), QLatin1Char('a'));
        QCOMPARE(text.at(1), QChar(QChar::ReplacementCharacter));
        QCOMPARE(text.at(2), QLatin1Char('b'));
        // The converter alone would drop a lead byte at the very end.
        QCOMPARE(sjis::decode(QByteArray("lead\x82")),
                 QStringLiteral("lead") + QChar(QChar::ReplacementCharacter));
        QCOMPARE(sjis::decode(sj(u"表")), QStringLiteral("表"));
    }
};

QTEST_GUILESS_MAIN(TestSjis)
#include "tst_sjis.moc"
