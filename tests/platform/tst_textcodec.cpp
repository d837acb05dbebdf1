// The one text codec: the Unicode forms that stand for Shift-JIS characters,
// strict decoding in every encoding the word lists come in, and the choice
// between encodings.

#include "platform/sjis.h"
#include "platform/textcodec.h"

#include <QStringEncoder>
#include <QTest>

using namespace kelvari;

// Registers the two enums with Qt's meta-type system, which QTest::addColumn and QFETCH need in
// order to carry them as row data.
Q_DECLARE_METATYPE(kelvari::TextEncoding)
Q_DECLARE_METATYPE(kelvari::EncodingEvidence)

namespace {

// Builds the UTF-16LE rows with the codec's own encoder, so those rows also assume that
// encodeUnicode and decodeStrict agree on byte order.
QByteArray utf16le(const QString &text) {
    return encodeUnicode(text, TextEncoding::Utf16Le);
}

// Takes the bytes as written, with no conversion. QByteArray(const char *) stops at the first zero
// byte, so only rows without a zero byte can use it.
QByteArray eucJp(const char *bytes) {
    return QByteArray(bytes);
}

} // namespace

// QTest runs each private slot as a test. A slot named X_data fills the rows that X then reads
// with QFETCH, once per row.
class TestTextCodec : public QObject {
    Q_OBJECT
private slots:
    // Every form text from Linux and macOS uses for a JIS character that the
    // code page's table writes otherwise: typed, pasted or imported, it is
    // stored as the table's bytes, and read back as the table's form.
    void otherFormsBothWays_data() {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("sjisBytes");
        QTest::addColumn<QByteArray>("eucBytes");
        QTest::newRow("wave dash") << QStringLiteral("〜") << QStringLiteral("～")
                                   << QByteArray("\x81\x60") << eucJp("\xA1\xC1");
        QTest::newRow("minus sign") << QStringLiteral("−") << QStringLiteral("－")
                                    << QByteArray("\x81\x7C") << eucJp("\xA1\xDD");
        QTest::newRow("em dash") << QStringLiteral("—") << QStringLiteral("―")
                                 << QByteArray("\x81\x5C") << eucJp("\xA1\xBD");
        QTest::newRow("cent sign") << QStringLiteral("¢") << QStringLiteral("￠")
                                   << QByteArray("\x81\x91") << eucJp("\xA1\xF1");
        QTest::newRow("pound sign") << QStringLiteral("£") << QStringLiteral("￡")
                                    << QByteArray("\x81\x92") << eucJp("\xA1\xF2");
        QTest::newRow("not sign") << QStringLiteral("¬") << QStringLiteral("￢")
                                  << QByteArray("\x81\xCA") << eucJp("\xA2\xCC");
        QTest::newRow("double vertical line") << QStringLiteral("‖") << QStringLiteral("∥")
                                              << QByteArray("\x81\x61") << eucJp("\xA1\xC2");
    }
    void otherFormsBothWays() {
        QFETCH(QString, other);
        QFETCH(QString, table);
        QFETCH(QByteArray, sjisBytes);
        QFETCH(QByteArray, eucBytes);
        // Both spellings are encoded after a kana, so each is checked inside non-ASCII text as
        // well as alone. Both must give exactly the row's bytes.
        for (const QString &typed : {other, table}) {
            const sjis::EncodeResult encoded = sjis::encode(QStringLiteral("あ") + typed);
            QVERIFY2(encoded.ok(), qPrintable(typed));
            QCOMPARE(encoded.bytes, sj(u"あ") + sjisBytes);
            // encodeIfPossible on the character alone must agree with encode and return the bytes
            // rather than nullopt.
            QCOMPARE(sjis::encodeIfPossible(typed), std::optional<QByteArray>(sjisBytes));
        }
        // Decoding goes one way only: the bytes always come back as the table form, never as the
        // other form that was typed.
        QCOMPARE(sjis::decode(sjisBytes), table);
        // tableForm works on one UTF-16 code unit, so every row here holds a character of a single
        // unit.
        QCOMPARE(sjis::tableForm(other.at(0).unicode()), table.at(0).unicode());
        // An EUC-JP dictionary and its UTF-8 edition come to the same bytes.
        const std::optional<QString> fromEuc = decodeStrict(eucBytes, TextEncoding::EucJp);
        QVERIFY(fromEuc);
        // Whichever of the two forms the EUC-JP decoder yields, encoding it to Shift-JIS must
        // reach the row's bytes.
        QCOMPARE(sjis::encode(*fromEuc).bytes, sjisBytes);
    }

    void unmappableNamesWhatWasTyped() {
        // The wave dash encodes through its table form, while the euro sign has no Shift-JIS
        // bytes, so the encoding fails on the euro alone.
        const sjis::EncodeResult result = sjis::encode(QStringLiteral("〜€〜"));
        QVERIFY(!result.ok());
        // unmappable holds the character as typed, and firstUnmappableAt is its QString index: "〜"
        // takes index 0, so the euro is at 1.
        QCOMPARE(result.unmappable, QStringLiteral("€"));
        QCOMPARE(result.firstUnmappableAt, 1);
        // A single unmappable character is enough for encodeIfPossible to give nothing.
        QVERIFY(!sjis::encodeIfPossible(QStringLiteral("〜€")));
    }

    // Bytes are read only in an encoding they are valid in, and a failure says
    // where: the byte offset and the line.
    void strictDecoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("badOffset"); // -1: decodes
        // Lines count from 1 and are only compared when decoding fails, so the rows that decode
        // give 0.
        QTest::addColumn<int>("badLine");
        // A null string fills the text column of the failing rows, which is never compared.
        const QString none;
        QTest::newRow("utf-8") << QStringLiteral("本\nあ").toUtf8() << TextEncoding::Utf8
                               << QStringLiteral("本\nあ") << -1 << 0;
        QTest::newRow("utf-8 cut in a character")
            << QByteArray("ab\r\nc\xE3\x81") << TextEncoding::Utf8 << none << 5 << 2;
        // The expected text shows that the three-byte form and the two-byte form each decode to
        // one character.
        QTest::newRow("euc-jp with jis x 0212 and half-width katakana")
            << QByteArray("\xA4\xA2\n\x8F\xB0\xA1\x8E\xB1") << TextEncoding::EucJp
            << QStringLiteral("あ\n丂ｱ") << -1 << 0;
        QTest::newRow("euc-jp code with no character")
            << QByteArray("\xA4\xA2\n\n\xA9\xA1") << TextEncoding::EucJp << none << 4 << 3;
        QTest::newRow("euc-jp lead byte at the end")
            << QByteArray("\xA4\xA2\xA4") << TextEncoding::EucJp << none << 2 << 1;
        QTest::newRow("shift-jis") << sj(u"表ソ") + "\r\n" + sj(u"ｱ") << TextEncoding::ShiftJis
                                   << QStringLiteral("表ソ\r\nｱ") << -1 << 0;
        QTest::newRow("shift-jis lone lead byte")
            << QByteArray("ok\r\n\x82 ") << TextEncoding::ShiftJis << none << 4 << 2;
        // Control bytes must decode to the same code points, not to replacement characters.
        QTest::newRow("shift-jis control codes stand for themselves")
            << QByteArray("a\x1A\x1C\x7F") << TextEncoding::ShiftJis
            << QString::fromLatin1("a\x1A\x1C\x7F") << -1 << 0;
        QTest::newRow("utf-16le lone surrogate")
            << utf16le(QStringLiteral("a\n")) + QByteArray("\x00\xD8", 2) << TextEncoding::Utf16Le
            << none << 4 << 2;
        QTest::newRow("utf-16le odd byte")
            << utf16le(QStringLiteral("ab")) + 'x' << TextEncoding::Utf16Le << none << 4 << 1;
    }
    void strictDecoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, text);
        QFETCH(int, badOffset);
        QFETCH(int, badLine);
        // failure is filled only when decoding fails, and it then names the encoding that was
        // asked for.
        DecodeFailure failure;
        const std::optional<QString> decoded = decodeStrict(bytes, encoding, &failure);
        QCOMPARE(decoded.has_value(), badOffset < 0);
        if (decoded) {
            QCOMPARE(*decoded, text);
        } else {
            QCOMPARE(failure.offset, badOffset);
            QCOMPARE(failure.line, badLine);
            QCOMPARE(failure.encoding, encoding);
        }
    }

    // The evidence decides between the encodings a file may be in.
    void choosingTheEncoding_data() {
        using E = TextEncoding;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<TextEncoding>>("candidates");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<EncodingEvidence>("evidence");
        QTest::addColumn<QString>("text");
        // An entry laid out as a dictionary line, with a tab and a CRLF, used for the Unicode
        // rows.
        const QString entry = QStringLiteral("ほん\t本\t名詞\r\n");
        // "ほん 本" in EUC-JP: as Shift-JIS, half-width katakana ("､ﾛ､・...").
        const QByteArray eucEntry("\xA4\xDB\xA4\xF3 /\xCB\xDC/\n");
        const QString eucText = QStringLiteral("ほん /本/\n");
        // The cookie on the first line picks EUC-JP over UTF-8, and the decoded text keeps the
        // cookie line.
        QTest::newRow("cookie names euc-jp")
            << QByteArray(";; -*- coding: euc-jp -*-\n") + eucEntry << QList<E>{E::Utf8, E::EucJp}
            << E::EucJp << EncodingEvidence::CodingCookie
            << QStringLiteral(";; -*- coding: euc-jp -*-\n") + eucText;
        // "かな": as Shift-JIS, the half-width katakana "､ｫ､ﾊ".
        QTest::newRow("euc-jp, not the half-width katakana of shift-jis")
            << QByteArray("\xA4\xAB\xA4\xCA\n") << QList<E>{E::ShiftJis, E::EucJp} << E::EucJp
            << EncodingEvidence::Content << QStringLiteral("かな\n");
        // "本名": as UTF-16, a kanji, a Hangul syllable and a Gurmukhi letter.
        QTest::newRow("shift-jis, not utf-16")
            << sj(u"本名\r\n") << QList<E>{E::Utf16Le, E::ShiftJis} << E::ShiftJis
            << EncodingEvidence::Content << QStringLiteral("本名\r\n");
        // With no byte order mark, UTF-16LE is taken because, of the two candidates, only it reads
        // these bytes.
        QTest::newRow("utf-16 without a mark")
            << utf16le(entry) << QList<E>{E::Utf16Le, E::ShiftJis} << E::Utf16Le
            << EncodingEvidence::OnlyReading << entry;
        // A byte order mark wins even over a candidate list that lacks its encoding, and the mark
        // is not kept in the text.
        QTest::newRow("utf-8 mark")
            << QByteArray("\xEF\xBB\xBF") + entry.toUtf8() << QList<E>{E::ShiftJis} << E::Utf8
            << EncodingEvidence::ByteOrderMark << entry;
        // FE FF marks big-endian UTF-16, which is taken even though only UTF-8 is listed.
        QTest::newRow("utf-16 big-endian mark")
            << QByteArray("\xFE\xFF") + encodeUnicode(entry, E::Utf16Be) << QList<E>{E::Utf8}
            << E::Utf16Be << EncodingEvidence::ByteOrderMark << entry;
        // UTF-8 is taken because EUC-JP fails on these bytes.
        QTest::newRow("utf-8 where only it reads")
            << entry.toUtf8() << QList<E>{E::Utf8, E::EucJp} << E::Utf8
            << EncodingEvidence::OnlyReading << entry;
    }
    void choosingTheEncoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<TextEncoding>, candidates);
        QFETCH(TextEncoding, encoding);
        QFETCH(EncodingEvidence, evidence);
        QFETCH(QString, text);
        // decodeFile gets only the bytes and the candidates. The encoding, its evidence and the
        // text all come back in the result.
        const DecodedFile decoded = decodeFile(bytes, candidates);
        QVERIFY(decoded.ok());
        QCOMPARE(decoded.encoding, encoding);
        QCOMPARE(decoded.evidence, evidence);
        QCOMPARE(decoded.text, text);
        // The description shown for a decoded file must begin with the encoding's name.
        QVERIFY(describeEncoding(decoded).startsWith(encodingName(encoding)));
    }

    void givenEncodingOverridesTheGuess() {
        const QByteArray eucEntry("\xA4\xAB\xA4\xCA\n");
        // The given encoding is used even though it is not among the candidates, and the evidence
        // records that it was given.
        const DecodedFile asShiftJis =
            decodeFile(eucEntry, {TextEncoding::EucJp}, TextEncoding::ShiftJis);
        QVERIFY(asShiftJis.ok());
        QCOMPARE(asShiftJis.encoding, TextEncoding::ShiftJis);
        QCOMPARE(asShiftJis.evidence, EncodingEvidence::Given);
        // Given, it is held to: UTF-8 bytes are no EUC-JP.
        const DecodedFile refused = decodeFile(QStringLiteral("ほん\n").toUtf8(),
                                               {TextEncoding::Utf8}, TextEncoding::EucJp);
        // A given encoding that fails is not replaced by a candidate: the result fails with a
        // single failure, for EUC-JP alone.
        QVERIFY(!refused.ok());
        QCOMPARE(refused.failures.size(), 1);
        QCOMPARE(refused.failures[0].encoding, TextEncoding::EucJp);
    }

    void fileNoEncodingReadsIsRefusedWithWhere() {
        const DecodedFile decoded =
            decodeFile(QByteArray("ok\nok\n\xFF\n"), {TextEncoding::Utf8, TextEncoding::EucJp});
        QVERIFY(!decoded.ok());
        // A refused file keeps no text at all.
        QVERIFY(decoded.text.isEmpty());
        QCOMPARE(decoded.failures.size(), 2);
        for (const DecodeFailure &f : decoded.failures) {
            QCOMPARE(f.offset, 6);
            QCOMPARE(f.line, 3);
        }
        // The Japanese refusal message names each encoding with its line and byte offset.
        const QString message = decodeRefusal(decoded);
        QVERIFY2(message.contains(QStringLiteral("UTF-8 では 3 行目 (バイト位置 6)")),
                 qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("EUC-JP")));

        // EUC-JIS-2004 shares EUC-JP's bytes but not all their characters: not read as it.
        const DecodedFile jis2004 =
            decodeFile(QByteArray(";; -*- coding: euc-jis-2004 -*-\n\xA4\xA2 /\x8F\xA1\xA1/\n"),
                       {TextEncoding::EucJp, TextEncoding::Utf8});
        QVERIFY(!jis2004.ok());
        // An encoding named by the cookie that cannot be read is kept, as written, in
        // unreadEncoding, and the refusal names it.
        QCOMPARE(jis2004.unreadEncoding, QStringLiteral("euc-jis-2004"));
        QVERIFY(decodeRefusal(jis2004).contains(QStringLiteral("euc-jis-2004")));
    }

    // Large texts go through tables of every character read from the
    // converter: every byte, every pair and every character of the Basic
    // Multilingual Plane comes out as the converter has it.
    void tablesAgreeWithTheConverter() {
        // Every single byte is compared, and so is each lead byte followed by each of the 256
        // second bytes. The results are optionals, so a byte that both sides refuse counts as
        // agreement.
        for (int lead = 0; lead < 0x100; ++lead) {
            QByteArray bytes(1, char(lead));
            QCOMPARE(decodeStrict(bytes, TextEncoding::ShiftJis), sjis::decodeExact(bytes));
            if (!sjis::isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0; trail < 0x100; ++trail) {
                bytes = QByteArray(1, char(lead)) + char(trail);
                QCOMPARE(decodeStrict(bytes, TextEncoding::ShiftJis), sjis::decodeExact(bytes));
            }
        }
        // The reference is Qt's windows-31j encoder, made stateless so that each call stands
        // alone. Any character it cannot encode sets hasError, which becomes nullopt.
        const auto converter = [](const QString &text) -> std::optional<QByteArray> {
            QStringEncoder enc("windows-31j", QStringConverter::Flag::Stateless);
            QByteArray bytes = enc.encode(text);
            return enc.hasError() ? std::nullopt : std::optional<QByteArray>(bytes);
        };
        // char32_t reaches 0xFFFF without wrapping. Lone surrogates are skipped because they are
        // not characters.
        for (char32_t u = 0; u <= 0xFFFF; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            // After a kana: text that is not ASCII alone.
            const QString text = QStringLiteral("あ") + QChar(char16_t(u));
            std::optional<QByteArray> expected = converter(text);
            // When the converter refuses a character that has a table form, the expected bytes are
            // those of the table form, which matches how encode accepts the other forms.
            if (!expected && sjis::tableForm(char16_t(u)) != u)
                expected = converter(QStringLiteral("あ") + QChar(sjis::tableForm(char16_t(u))));
            QCOMPARE(sjis::encodeIfPossible(text), expected);
        }
    }
};

// Expands to a main that runs the tests without a GUI application object. The .moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
