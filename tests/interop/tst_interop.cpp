// Parts of speech between the editor and other input methods, export, import,
// encoding detection and duplicates.

#include "check/partsofspeech.h"
#include "document/jmfreader.h"
#include "document/jmfwriter.h"
#include "interop/duplicates.h"
#include "interop/exporter.h"
#include "interop/formatguess.h"
#include "interop/formatlist.h"
#include "interop/importer.h"
#include "interop/posmapping.h"
#include "interop/propertylist.h"
#include "platform/sjis.h"
#include "platform/textcodec.h"
#include "tests/document/wordlisttestutil.h"

#include <QFile>
#include <QSet>
#include <QStringEncoder>
#include <QTest>

using namespace kelvari;
using kelvari::test::rowText;
using kelvari::test::wordGrid;

// Registers the types used as QTest data columns; the optional one lets guessFormat rows expect no
// format at all.
Q_DECLARE_METATYPE(kelvari::InteropFormat)
Q_DECLARE_METATYPE(std::optional<kelvari::InteropFormat>)
Q_DECLARE_METATYPE(kelvari::TextEncoding)

namespace {

// The user-dictionary part-of-speech names of the Linux desktops' input method.
const QStringList &mozcNames() {
    // Built once, on the first call, from 37 names separated by single ASCII spaces. Each joined
    // literal ends in a space except the last, so no empty name appears.
    static const QStringList names =
        QString::fromUtf16(
            u"名詞 固有名詞 人名 姓 名 組織 地名 名詞サ変 名詞形動 数 副詞 連体詞 接続詞 感動詞 "
            u"接頭語 助数詞 接尾一般 接尾人名 接尾地名 動詞ワ行五段 動詞カ行五段 動詞サ行五段 "
            u"動詞タ行五段 動詞ナ行五段 動詞マ行五段 動詞ラ行五段 動詞ガ行五段 動詞バ行五段 "
            u"動詞ハ行四段 動詞一段 動詞カ変 動詞サ変 動詞ザ変 形容詞 独立語 顔文字 記号")
            .split(u' ');
    return names;
}

// Mapping results, problem texts and cells are Shift-JIS bytes; this turns them into QString for
// comparisons and failure messages.
QString dec(const QByteArray &cp932) {
    return sjis::decode(cp932);
}

QString importedText(const ImportResult &r, size_t i) {
    // Renders row i as reading|word|part of speech, the same shape as the fixture rows. Columns 1
    // to 3 are decoded and joined, and column 0 (the row number) is left out.
    const std::string_view row = r.rows[i].view();
    QString out;
    for (int col = 1; col <= 3; ++col) {
        // cellOf returns a view into the packed row, so only the decode copies bytes.
        const std::string_view cell = CellStore::cellOf(row, col);
        if (col > 1)
            out += u'|';
        out += sjis::decode(QByteArrayView(cell.data(), qsizetype(cell.size())));
    }
    return out;
}

// A list that holds every part of speech once, plus words the formats must carry
// through their own quoting.
QStringList fixtureRows() {
    // One row per display name, numbered from 0: the first is よみ0|語0| followed by the first name.
    // The same %1 fills both the reading and the word.
    QStringList rows;
    const QStringList names = partOfSpeechDisplayNames();
    for (int i = 0; i < names.size(); ++i)
        rows.append(QStringLiteral("よみ%1|語%1|").arg(i) + names[i]);
    // The extra rows hold ASCII and ideographic commas, a slash and a semicolon, parentheses, an
    // equals sign, a second word for the reading よみ0, a blank row, half-width kana, and a word
    // that is a single ideographic space.
    rows << QString::fromUtf16(u"かんま|A,B、C|名詞")
         << QString::fromUtf16(u"すらっしゅ|a/b;c|名詞") << QString::fromUtf16(u"かっこ|(笑)|名詞")
         << QString::fromUtf16(u"いこーる|a=b|名詞") << QString::fromUtf16(u"よみ0|別語|名詞")
         << QString() // a blank row in the middle
         << QString::fromUtf16(u"ｶﾅ|半角ｶﾅ|名詞") << QString::fromUtf16(u"くうはく|　|名詞");
    return rows;
}

QByteArray utf16le(const QString &text) {
    // The byte-order mark FF FE is put in front by hand, since the encoder writes none by default;
    // the expected MS-IME and ATOK exports begin with it.
    QStringEncoder enc(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(enc.encode(text));
}

QByteArray eucJp(const QString &text) {
    // The EUC-JP edition of a text, used for the Anthy file published in that encoding.
    QStringEncoder enc("EUC-JP");
    return enc.encode(text);
}

// The formats with parts of speech of their own.
QList<InteropFormat> withPartsOfSpeech() {
    // Keeps only formats whose unit has a parts-of-speech table; the others have no names to map.
    QList<InteropFormat> formats;
    for (const FormatUnit *unit : formatUnits()) {
        if (unit->partsOfSpeech())
            formats.append(unit->format());
    }
    return formats;
}

// Anthy's attribute lines for a noun with the connections な, さ, する, stem
// alone and case particle.
QString anthyNoun(const char *flags) {
    // Each of the five flag characters becomes one attribute line, in this order. For example,
    // anthyNoun("nnyyy") gives な接続 = n, さ接続 = n, する接続 = y, 語幹のみで文節 = y, 格助詞接続 = y. flags must hold
    // at least five characters.
    const char16_t *names[] = {u"な接続", u"さ接続", u"する接続", u"語幹のみで文節", u"格助詞接続"};
    QString out = QString::fromUtf16(u"品詞 = 名詞");
    for (int i = 0; i < 5; ++i)
        out += u'\n' + QString::fromUtf16(names[i]) + QStringLiteral(" = ") + QLatin1Char(flags[i]);
    return out;
}

} // namespace

class TestInterop : public QObject {
    Q_OBJECT

private slots:
    void everyNameMapsToAKnownTarget();
    void helpDescribesEveryFormat();
    void mappingBothWays_data();
    void mappingBothWays();
    void roundTrip_data();
    void roundTrip();
    void propertyListEntriesAreNamedByNumber();
    void exportBytes_data();
    void exportBytes();
    void exportRefusesFaultyRowsUnlessForced();
    void exportRefusesReadingsItsReadersPassOver_data();
    void exportRefusesReadingsItsReadersPassOver();
    void faultsFarIntoLongListsAreNamed();
    void publishedEncodings_data();
    void publishedEncodings();
    void importSaysWhatItThins();
    void fileWithoutEntriesSaysSo_data();
    void fileWithoutEntriesSaysSo();
    void importListsWhatItCannotTake();
    void importedRowsReadBackAsThemselves_data();
    void importedRowsReadBackAsThemselves();
    void importPlainText();
    void importAppendsAfterLastFilledRow();
    void duplicates();
    void duplicatesInAMillionRows();
    void exportListsRowsTheFormatCannotHold_data();
    void exportListsRowsTheFormatCannotHold();
    void importFormats_data();
    void importFormats();
    void importArchiveErrors_data();
    void importArchiveErrors();
    void guessFormat_data();
    void guessFormat();
    void handWrittenFiles_data();
    void handWrittenFiles();

private:
    void checkRoundTrip(InteropFormat format);
};

void TestInterop::everyNameMapsToAKnownTarget() {
    // One mapping for each of the editor's parts of speech, and a Mozc target list exactly as long
    // as mozcNames.
    QCOMPARE(posMappings().size(), kPartOfSpeechCount);
    QCOMPARE(targetPosNames(InteropFormat::Mozc).size(), mozcNames().size());
    for (const QByteArray &name : partOfSpeechNames()) {
        for (InteropFormat f : withPartsOfSpeech()) {
            // For every editor name and every format with names of its own, the export target must
            // be one of that format's names, and for Mozc one of mozcNames.
            const QByteArray target = posToTarget(f, name);
            QVERIFY2(targetPosNames(f).contains(target), qPrintable(dec(name)));
            if (f == InteropFormat::Mozc)
                QVERIFY2(mozcNames().contains(dec(target)), qPrintable(dec(target)));
            // Import gives one of the 41, which exports to the same target again.
            const QByteArray back = posFromTarget(f, target);
            // The imported name need not be the starting one, because names can fold. It must
            // still be a known name whose export lands on the same target, so a second trip
            // changes nothing.
            QVERIFY2(partOfSpeechIndex(back) >= 0, qPrintable(dec(target)));
            QCOMPARE(posToTarget(f, back), target);
        }
    }
    // Every target name can be imported.
    for (InteropFormat f : withPartsOfSpeech()) {
        // Every name a file of the format can hold must import as one of the editor's names.
        for (const QByteArray &target : targetPosNames(f))
            QVERIFY2(partOfSpeechIndex(posFromTarget(f, target)) >= 0, qPrintable(dec(target)));
    }
    // A bare 動詞 gives an empty Mozc target rather than some verb class.
    QVERIFY(posToTarget(InteropFormat::Mozc, sj(u"動詞")).isEmpty());
}

// The help's table of formats has a row for each format of the list, naming
// every encoding its import reads.
void TestInterop::helpDescribesEveryFormat() {
    // The help page is read from the folder given by the KELVARI_HELP_PAGES string macro.
    QFile page(QStringLiteral(KELVARI_HELP_PAGES "/interop.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // Gives the encoding names as the help writes them. Shift-JIS gets its Japanese spelling, both
    // UTF-16 byte orders appear as one UTF-16, and any other encoding uses encodingName.
    const auto shown = [](TextEncoding e) {
        switch (e) {
        case TextEncoding::ShiftJis:
            return QStringLiteral("シフト JIS");
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return QStringLiteral("UTF-16");
        default:
            return encodingName(e);
        }
    };
    for (const InteropFormatInfo &info : interopFormats()) {
        // A format's row is found by its name right after <tr><td>; the row text runs from there
        // to the next </tr>.
        const qsizetype at = html.indexOf(QStringLiteral("<tr><td>") + info.name);
        QVERIFY2(at >= 0, qPrintable(info.name));
        const QString row = html.mid(at, html.indexOf(QStringLiteral("</tr>"), at) - at);
        // Every encoding the format's import accepts must appear somewhere in that row.
        for (TextEncoding e : info.encodings)
            QVERIFY2(row.contains(shown(e)), qPrintable(info.name + u' ' + shown(e)));
    }
}

void TestInterop::mappingBothWays_data() {
    // Columns: the editor's name, the target that export writes for it, and the name that
    // importing that target gives back.
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("back");
    const auto row = [](const char *tag, InteropFormat f, const char16_t *n, const char16_t *t,
                        const char16_t *b) {
        QTest::newRow(tag) << f << QString::fromUtf16(n) << QString::fromUtf16(t)
                           << QString::fromUtf16(b);
    };
    using F = InteropFormat;
    // Most rows return their starting name. Rows whose back column differs show names a format
    // cannot tell apart: 固有商品 goes out as 固有名詞 and comes back as 固有一般.
    row("mozc surname", F::Mozc, u"固有人姓", u"姓", u"固有人姓");
    row("mozc other person", F::Mozc, u"固有人他", u"人名", u"固有人他");
    row("mozc product folds", F::Mozc, u"固有商品", u"固有名詞", u"固有一般");
    row("mozc za-hen noun", F::Mozc, u"名詞ザ変", u"名詞サ変", u"名詞サ変");
    row("mozc tari", F::Mozc, u"形動タリ", u"名詞形動", u"名詞形動");
    row("mozc adjective u", F::Mozc, u"形容詞ウ", u"形容詞", u"形容詞");
    row("mozc godan", F::Mozc, u"ガ行五段", u"動詞ガ行五段", u"ガ行五段");
    row("mozc yodan", F::Mozc, u"ハ行四段", u"動詞ハ行四段", u"ハ行四段");
    row("mozc ichidan", F::Mozc, u"一段動詞", u"動詞一段", u"一段動詞");
    row("mozc number", F::Mozc, u"数詞", u"数", u"数詞");
    row("mozc number prefix", F::Mozc, u"冠数詞", u"接頭語", u"接頭語");
    row("mozc suffix", F::Mozc, u"接尾語", u"接尾一般", u"接尾語");
    row("mozc single kanji", F::Mozc, u"単漢字", u"名詞", u"名詞");
    // MS-IME writes ハ行四段 as a ワ行五段 verb, and that comes back as ワ行五段, not as the starting name.
    row("msime sa-hen noun", F::MsIme, u"名詞サ変", u"さ変名詞", u"名詞サ変");
    row("msime place", F::MsIme, u"固有地名", u"地名その他", u"固有地名");
    row("msime yodan", F::MsIme, u"ハ行四段", u"動詞ワ行五段", u"ワ行五段");
    row("msime single kanji", F::MsIme, u"単漢字", u"単漢字", u"単漢字");
    row("atok keeps the names", F::Atok, u"名サ形動", u"名サ形動", u"名サ形動");
    row("atok yodan", F::Atok, u"ハ行四段", u"ハ行四段", u"ハ行四段");
    row("kotoeri common noun", F::Kotoeri, u"名詞", u"普通名詞", u"名詞");
    row("kotoeri organisation", F::Kotoeri, u"固有組織", u"組織名", u"固有組織");
    row("kotoeri product folds", F::Kotoeri, u"固有商品", u"固有名詞", u"固有一般");
    row("kotoeri za-hen noun", F::Kotoeri, u"名詞ザ変", u"サ変名詞", u"名詞サ変");
    row("kotoeri tari", F::Kotoeri, u"形動タリ", u"形容動詞", u"形容動詞");
    // For Anthy the target is a whole attribute block, either built by anthyNoun or written out
    // line by line.
    const auto anthy = [](const char *tag, const char16_t *n, const QString &t, const char16_t *b) {
        QTest::newRow(tag) << InteropFormat::Anthy << QString::fromUtf16(n) << t
                           << QString::fromUtf16(b);
    };
    anthy("anthy noun", u"名詞", anthyNoun("nnnyy"), u"名詞");
    anthy("anthy sa-hen noun", u"名詞サ変", anthyNoun("nnyyy"), u"名詞サ変");
    anthy("anthy na-adjective", u"形容動詞", anthyNoun("yynyn"), u"形容動詞");
    anthy("anthy prefix", u"冠数詞", anthyNoun("nnnnn"), u"接頭語");
    // 一段動詞 goes out as the same noun block as 名詞 (nnnyy), so it returns as 名詞.
    anthy("anthy ichidan folds", u"一段動詞", anthyNoun("nnnyy"), u"名詞");
    anthy("anthy person", u"固有人姓", QString::fromUtf16(u"品詞 = 人名"), u"固有人他");
    anthy("anthy godan", u"ハ行四段",
          QString::fromUtf16(u"品詞 = 動詞\n活用 = ワ行五段\n連用形の名詞化 = n"), u"ワ行五段");
    anthy("anthy tari", u"形動タリ",
          QString::fromUtf16(u"品詞 = 副詞\nと接続 = y\nたる接続 = y\nする接続 = n\n"
                             u"語幹のみで文節 = y"),
          u"形動タリ");
}

void TestInterop::mappingBothWays() {
    QFETCH(InteropFormat, format);
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(QString, back);
    // Both directions take and give Shift-JIS bytes, so names are encoded with sj and results
    // decoded with dec.
    QCOMPARE(dec(posToTarget(format, sj(name))), target);
    QCOMPARE(dec(posFromTarget(format, sj(target))), back);
}

void TestInterop::roundTrip_data() {
    QTest::addColumn<InteropFormat>("format");
    // One row per export format, tagged with its name.
    for (InteropFormat f : exportFormats())
        QTest::newRow(interopFormatName(f).toLatin1().constData()) << f;
}

void TestInterop::roundTrip() {
    QFETCH(InteropFormat, format);
    checkRoundTrip(format);
}

// An entry a word list cannot hold is listed by its place in the array.
void TestInterop::propertyListEntriesAreNamedByNumber() {
    // Four entries: a plain one, a word with a line break, an empty reading, and a word with 𠮷,
    // which Shift-JIS cannot hold. Only the first can become a row.
    const QByteArray plist = writeUserDictionaryPlist(
        {{QString::fromUtf16(u"ほん"), QString::fromUtf16(u"本"), 0},
         {QString::fromUtf16(u"かい"), QString::fromUtf16(u"改\n行"), 1},
         {QString(), QString::fromUtf16(u"空"), 2},
         {QString::fromUtf16(u"よしのや"), QString::fromUtf16(u"𠮷野家"), 3}});
    const ImportResult r = importWordList(InteropFormat::MacOs, plist);
    QVERIFY(r.error.isEmpty());
    // The kept entry arrives with 名詞 as its part of speech.
    QCOMPARE(r.rows.size(), size_t(1));
    QCOMPARE(importedText(r, 0), QString::fromUtf16(u"ほん|本|名詞"));
    QStringList listed;
    // Each problem's text up to the full-width colon names the entry by its place counted from 1.
    // Array index 1 is 2番目の項目, so the three rejected entries are the 2nd, 3rd and 4th.
    for (const ImportProblem &p : r.problems)
        listed << formatImportProblem(p).section(u'：', 0, 0);
    QCOMPARE(listed,
             (QStringList{QString::fromUtf16(u"2番目の項目"), QString::fromUtf16(u"3番目の項目"),
                          QString::fromUtf16(u"4番目の項目")}));
}

void TestInterop::checkRoundTrip(InteropFormat format) {
    const QStringList rows = fixtureRows();
    // The fixture holds every editor name, so each format's whole mapping is exercised in one
    // list.
    const CellStore cells = wordGrid(rows, 60);
    ExportOptions options;
    options.fileName = QStringLiteral("out.txt");
    options.writtenAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    const ExportResult exported = exportWordList(format, cells, options);
    // Export must take the fixture whole, with no grammar errors and no problem rows, so every
    // fixture row must be valid for every export format.
    QVERIFY(exported.accepted);
    QVERIFY(exported.grammarErrors.isEmpty());
    QVERIFY(exported.problems.isEmpty());

    const ImportResult imported = importWordList(format, exported.bytes);
    // On failure the first problem is shown; value(0) yields an empty problem when there is none.
    QVERIFY2(imported.problems.isEmpty(),
             qPrintable(formatImportProblem(imported.problems.value(0))));
    QStringList expected;
    QStringList got;
    for (size_t i = 0; i < imported.rows.size(); ++i)
        got.append(importedText(imported, i));
    // Expected rows skip the blank row. Formats without names of their own import the default part
    // of speech. For the others, the expected name is what one export and import returns, so a
    // folded name is expected in its folded form.
    for (const QString &row : rows) {
        if (row.isEmpty())
            continue;
        const QStringList parts = row.split(u'|');
        const bool carried = formatUnit(format).partsOfSpeech() != nullptr;
        const QString pos = !carried
                                ? dec(defaultPartOfSpeech())
                                : dec(posFromTarget(format, posToTarget(format, sj(parts[2]))));
        expected.append(parts[0] + u'|' + parts[1] + u'|' + pos);
    }
    // SKK orders lines by reading and writes each reading once, so row order differs. The set
    // comparison, the equal sizes and the entry count together show no row was lost or doubled.
    if (format == InteropFormat::Skk) {
        // Readings sorted, parts of speech not carried: compare as sets.
        QCOMPARE(QSet<QString>(got.begin(), got.end()),
                 QSet<QString>(expected.begin(), expected.end()));
        QCOMPARE(got.size(), expected.size());
        QCOMPARE(exported.entries, int(expected.size()));
    } else {
        QCOMPARE(got, expected);
    }
}

void TestInterop::exportBytes_data() {
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("expected");
    // Two rows shared by most formats: ほん/本 as a noun and いく/行く as a godan verb.
    const QStringList two{QString::fromUtf16(u"ほん|本|名詞"),
                          QString::fromUtf16(u"いく|行く|カ行五段")};
    // Mozc is UTF-8 with LF line ends, an empty tab field at the end of each line, and the verb
    // class spelled 動詞カ行五段.
    QTest::newRow("mozc")
        << InteropFormat::Mozc << two
        << QString::fromUtf16(u"ほん\t本\t名詞\t\nいく\t行く\t動詞カ行五段\t\n").toUtf8();
    // MS-IME is UTF-16LE with a byte-order mark and CRLF line ends. The header takes Output File
    // Name from options.fileName and DateTime from writtenAt, written as year/month/day
    // hour:minute:second.
    QTest::newRow("msime") << InteropFormat::MsIme << two
                           << utf16le(QString::fromUtf16(
                                  u"!Microsoft IME Dictionary Tool\r\n!Version:\r\n"
                                  u"!Format:WORDLIST\r\n!User Dictionary Name: \r\n"
                                  u"!Output File Name: out.txt\r\n"
                                  u"!DateTime: 2024/01/02 03:04:05\r\n\r\n"
                                  u"ほん\t本\t名詞\r\nいく\t行く\t動詞カ行五段\r\n"));
    // ATOK starts with its own header line and keeps the editor's name カ行五段.
    QTest::newRow("atok") << InteropFormat::Atok << two
                          << utf16le(
                                 QString::fromUtf16(u"!!ATOK_TANGO_TEXT_HEADER_1\r\n"
                                                    u"ほん\t本\t名詞\r\nいく\t行く\tカ行五段\r\n"));
    // Kotoeri quotes every field, so the comma in A,B stays inside its quotes. 名詞 goes out as 普通名詞
    // and 固有商品 as 固有名詞.
    QTest::newRow("kotoeri")
        << InteropFormat::Kotoeri
        << QStringList{QString::fromUtf16(u"ほん|本|名詞"),
                       QString::fromUtf16(u"かんま|A,B|固有商品")}
        << QString::fromUtf16(u"\"ほん\",\"本\",\"普通名詞\"\n\"かんま\",\"A,B\",\"固有名詞\"\n")
               .toUtf8();
    // Anthy writes, for each entry, a line with the reading, frequency 1 and word, then the
    // attribute block, then a blank line.
    QTest::newRow("anthy") << InteropFormat::Anthy << two
                           << (QString::fromUtf16(u"ほん 1 本\n") + anthyNoun("nnnyy") +
                               QString::fromUtf16(u"\n\nいく 1 行く\n品詞 = 動詞\n活用 = カ行五段\n"
                                                  u"連用形の名詞化 = n\n\n"))
                                  .toUtf8();
    // One line per reading in code-point order, each word once, quoting-sensitive
    // characters in a concat form.
    QTest::newRow("skk") << InteropFormat::Skk
                         << QStringList{QString::fromUtf16(u"ほん|本|名詞"),
                                        QString::fromUtf16(u"あい|愛|名詞"),
                                        QString::fromUtf16(u"ほん|本|副詞"),
                                        QString::fromUtf16(u"ほん|翻|名詞"),
                                        QString::fromUtf16(u"あい|a/b|名詞")}
                         << QString::fromUtf16(u";; -*- coding: utf-8 -*-\n;; okuri-ari entries.\n"
                                               u";; okuri-nasi entries.\n"
                                               u"あい /愛/(concat \"a\\057b\")/\nほん /本/翻/\n")
                                .toUtf8();
    // Readings that share their first characters still sort by the whole reading.
    QTest::newRow("skk long readings")
        << InteropFormat::Skk
        << QStringList{QString::fromUtf16(u"ほんだなや|a|名詞"),
                       QString::fromUtf16(u"ほんだ|b|名詞"),
                       QString::fromUtf16(u"ほんだなあ|c|名詞"),
                       QString::fromUtf16(u"ほんだな|d|名詞"), QString::fromUtf16(u"ほ|e|名詞")}
        << QString::fromUtf16(u";; -*- coding: utf-8 -*-\n;; okuri-ari entries.\n"
                              u";; okuri-nasi entries.\n"
                              u"ほ /e/\nほんだ /b/\nほんだな /d/\nほんだなあ /c/\nほんだなや /a/\n")
               .toUtf8();
}

void TestInterop::exportBytes() {
    QFETCH(InteropFormat, format);
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, expected);
    ExportOptions options;
    options.fileName = QStringLiteral("out.txt");
    // A fixed time and file name make the MS-IME header bytes predictable.
    options.writtenAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    const ExportResult result = exportWordList(format, wordGrid(rows), options);
    QVERIFY(result.accepted);
    QCOMPARE(result.bytes, expected);
}

void TestInterop::exportRefusesFaultyRowsUnlessForced() {
    // Row 2 names a bare 動詞, which raises a grammar error. Row 3 gets a tab in its word below.
    CellStore cells =
        wordGrid({QString::fromUtf16(u"ほん|本|名詞"), QString::fromUtf16(u"ほん|本|動詞"),
                  QString::fromUtf16(u"たぶ|x|名詞")});
    // setCell takes the column, then the row: column 2, the word, of row 3.
    cells.setCell(2, 3, QByteArray("a\tb")); // a tab the format cannot hold
    ExportOptions options;
    ExportResult refused = exportWordList(InteropFormat::Mozc, cells, options);
    // The refused export has no bytes at all, reports the grammar errors, and has one problem per
    // faulty row, each starting with its row number.
    QVERIFY(!refused.accepted);
    QVERIFY(refused.bytes.isEmpty());
    QVERIFY(!refused.grammarErrors.isEmpty());
    QCOMPARE(refused.problems.size(), 2);
    QVERIFY(refused.problems[0].startsWith("2"));
    QVERIFY(refused.problems[1].startsWith("3"));

    options.force = true;
    const ExportResult forced = exportWordList(InteropFormat::Mozc, cells, options);
    QVERIFY(forced.accepted);
    // The unknown part of speech goes out as the most general name; the row with
    // a tab stays out.
    QCOMPARE(forced.bytes, QString::fromUtf16(u"ほん\t本\t名詞\t\nほん\t本\t名詞\t\n").toUtf8());
    // Forcing still lists both faulty rows.
    QCOMPARE(forced.problems.size(), 2);

    // Bytes that are no Shift-JIS character are never written as something else.
    CellStore broken =
        wordGrid({QString::fromUtf16(u"ほん|本|名詞"), QString::fromUtf16(u"ほん|x|名詞")});
    // A lone 0x82 byte replaces the word of row 2; it is no Shift-JIS character on its own.
    broken.setCell(2, 2, QByteArray("\x82"));
    // Only row 2 is named. The output holds no UTF-8 replacement-character bytes, and one good
    // entry is written.
    const ExportResult b = exportRows(InteropFormat::Skk, broken, ExportOptions{true, {}, {}});
    QCOMPARE(b.problems.size(), 1);
    QVERIFY(b.problems[0].startsWith("2"));
    QVERIFY(!b.bytes.contains("\xEF\xBF\xBD"));
    QCOMPARE(b.entries, 1);
}

// A line beginning with the format's comment mark would be passed over by the
// import and by the other input method alike.
void TestInterop::exportRefusesReadingsItsReadersPassOver_data() {
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QString>("reading");
    QTest::newRow("mozc") << InteropFormat::Mozc << QStringLiteral("#はっしゅ");
    QTest::newRow("msime") << InteropFormat::MsIme << QStringLiteral("!びっくり");
}

void TestInterop::exportRefusesReadingsItsReadersPassOver() {
    QFETCH(InteropFormat, format);
    QFETCH(QString, reading);
    const CellStore cells =
        wordGrid({QString::fromUtf16(u"ほん|本|名詞"), reading + QString::fromUtf16(u"|語|名詞")});
    const ExportResult refused = exportRows(format, cells, ExportOptions{});
    QVERIFY(!refused.accepted);
    // The message names row 2 and the mark. first(1).toLatin1() is enough because # and ! are
    // ASCII, whose single byte is the same in Shift-JIS.
    QCOMPARE(refused.problems,
             QList<QByteArray>{sj(u"2行目：読みが「") + reading.first(1).toLatin1() +
                               sj(u"」で始まるため書き出しません。")});

    ExportOptions forced;
    forced.force = true;
    // When forced, the line is written, but reading it back drops it as a comment. Only the ほん row
    // returns, which is why the export refuses the line.
    const ImportResult back = importWordList(format, exportRows(format, cells, forced).bytes);
    QCOMPARE(back.rows.size(), size_t(1));
    QCOMPARE(importedText(back, 0), QString::fromUtf16(u"ほん|本|名詞"));
}

void TestInterop::faultsFarIntoLongListsAreNamed() {
    // Row 15000 gets a broken word and is left out of the expected text; every other row is
    // expected in Mozc's line form.
    constexpr int kRows = 20000;
    constexpr int kBroken = 15000;
    QStringList rows;
    QString expected;
    for (int i = 1; i <= kRows; ++i) {
        rows.append(QStringLiteral("よみ%1|語%1|名詞").arg(i));
        if (i != kBroken)
            expected += QStringLiteral("よみ%1\t語%1\t名詞\t\n").arg(i);
    }
    CellStore cells = wordGrid(rows);
    // A lone 0x82 byte in the word column of row 15000.
    cells.setCell(WordColumn::Word, kBroken, QByteArray("\x82"));
    const ExportResult exported =
        exportRows(InteropFormat::Mozc, cells, ExportOptions{true, {}, {}});
    // One problem, starting with the number 15000, and the output is the 19999 good lines in
    // order.
    QCOMPARE(exported.problems.size(), 1);
    QVERIFY(exported.problems[0].startsWith(QByteArray::number(kBroken)));
    QCOMPARE(exported.bytes, expected.toUtf8());

    // On import, a line far down with a character Shift-JIS cannot hold and an
    // unknown part of speech is named twice, in the order the reader found it.
    QStringList lines = expected.split(u'\n', Qt::SkipEmptyParts);
    // The expected text without row 15000 splits into 19999 lines. The 12000th, at index 11999, is
    // replaced by a line holding 𠮷 and the unknown name 謎.
    lines[12000 - 1] = QString::fromUtf16(u"よしのや\t𠮷野家\t謎\t");
    const ImportResult imported = importWordList(InteropFormat::Mozc, lines.join(u'\n').toUtf8());
    QCOMPARE(imported.rows.size(), size_t(kRows - 2));
    QCOMPARE(importedText(imported, 12000 - 1), QStringLiteral("よみ12001|語12001|名詞"));
    QCOMPARE(imported.problems.size(), 2);
    QCOMPARE(imported.problems[0].line, 12000);
    QVERIFY(imported.problems[0].reason.contains(QString::fromUtf16(u"品詞")));
    QCOMPARE(imported.problems[1].line, 12000);
    QVERIFY(imported.problems[1].reason.contains(QString::fromUtf16(u"𠮷")));
}

// Each format reads the encodings it is published in, and two editions of
// the same list come in as the same rows.
void TestInterop::publishedEncodings_data() {
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("rows");
    // One MS-IME text in three editions: UTF-16LE with and without a byte-order mark, and
    // Shift-JIS. Each must come in as the same two rows, with the file's wave dash as the
    // full-width tilde ～ and 記号 as 名詞.
    const QString msIme = QStringLiteral("!Microsoft IME Dictionary Tool\r\n"
                                         "ほん\t本\t名詞\r\nなみ\t〜\t記号\r\n");
    const QString msImeRows = QStringLiteral("ほん|本|名詞\nなみ|～|名詞");
    QTest::newRow("msime utf-16 with a mark")
        << InteropFormat::MsIme
        << QByteArray("\xFF\xFE") + encodeUnicode(msIme, TextEncoding::Utf16Le)
        << TextEncoding::Utf16Le << msImeRows;
    QTest::newRow("msime utf-16 without one")
        << InteropFormat::MsIme << encodeUnicode(msIme, TextEncoding::Utf16Le)
        << TextEncoding::Utf16Le << msImeRows;
    QTest::newRow("msime shift-jis")
        << InteropFormat::MsIme << sjis::encode(msIme).bytes << TextEncoding::ShiftJis << msImeRows;
    const QString anthy = QStringLiteral("#anthy private dictionary\nほん 1 本\n品詞 = 名詞\n\n");
    QTest::newRow("anthy utf-8") << InteropFormat::Anthy << anthy.toUtf8() << TextEncoding::Utf8
                                 << QStringLiteral("ほん|本|名詞");
    // EUC-JP bytes written out directly; they must give the same row as the UTF-8 edition above.
    QTest::newRow("anthy euc-jp")
        << InteropFormat::Anthy
        << QByteArray(
               "#anthy\n\xA4\xDB\xA4\xF3 1 \xCB\xDC\n\xC9\xCA\xBB\xEC = \xCC\xBE\xBB\xEC\n\n")
        << TextEncoding::EucJp << QStringLiteral("ほん|本|名詞");
    // No coding line, so EUC-JP must be found from the bytes alone, with the same rows as the
    // UTF-8 edition.
    QTest::newRow("skk euc-jp without a cookie")
        << InteropFormat::Skk
        << QByteArray(";; okuri-nasi entries.\n\xA4\xDB\xA4\xF3 /\xCB\xDC/\xA1\xC1/\n")
        << TextEncoding::EucJp << QStringLiteral("ほん|本|名詞\nほん|～|名詞");
    QTest::newRow("skk utf-8") << InteropFormat::Skk
                               << QStringLiteral(";; okuri-nasi entries.\nほん /本/〜/\n").toUtf8()
                               << TextEncoding::Utf8
                               << QStringLiteral("ほん|本|名詞\nほん|～|名詞");
    // Mozc in UTF-16LE with a byte-order mark is accepted as well.
    QTest::newRow("mozc utf-16 with a mark")
        << InteropFormat::Mozc
        << QByteArray("\xFF\xFE") +
               encodeUnicode(QStringLiteral("ほん\t本\t名詞\n"), TextEncoding::Utf16Le)
        << TextEncoding::Utf16Le << QStringLiteral("ほん|本|名詞");
}

void TestInterop::publishedEncodings() {
    QFETCH(InteropFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, rows);
    const ImportResult r = importWordList(format, bytes);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    // The detected encoding must match the row's, and the first report line must name it.
    QCOMPARE(r.encoding, encoding);
    QStringList got;
    for (size_t i = 0; i < r.rows.size(); ++i)
        got << importedText(r, i);
    QCOMPARE(got.join(u'\n'), rows);
    QVERIFY(importReport(r).first().contains(encodingName(encoding)));
}

// What a word list cannot keep is counted and named, never dropped unsaid.
void TestInterop::importSaysWhatItThins() {
    const QString skk = QStringLiteral(";; -*- coding: utf-8 -*-\n"
                                       ";; okuri-ari entries.\n"
                                       "おくr /送/贈/\n"
                                       ";; okuri-nasi entries.\n"
                                       "#ねん /#1年/#3年/\n"
                                       "かぶ /株;株式/(株)/(skk-current-date)/\n");
    ImportResult r = importWordList(InteropFormat::Skk, skk.toUtf8());
    QStringList got;
    for (size_t i = 0; i < r.rows.size(); ++i)
        got << importedText(r, i);
    QCOMPARE(got, (QStringList{QStringLiteral("かぶ|株|名詞"), QStringLiteral("かぶ|(株)|名詞")}));
    QStringList report = importReport(r);
    // The first report line gives the count, 2, and says the encoding came from the coding line.
    QCOMPARE(
        report.first(),
        QStringLiteral("2 件を取り込みました。文字コード: UTF-8 (先頭行の coding 指定による)"));
    QVERIFY(report.contains(QStringLiteral("取り込まなかったもの: 送りありの見出し 1 件")));
    QVERIFY(report.contains(QStringLiteral("取り込まなかったもの: 数値変換の見出し 1 件")));
    QVERIFY(report.contains(QStringLiteral("取り込まなかったもの: 式の候補 1 件")));
    QVERIFY(report.contains(
        QStringLiteral("注釈 1 件は単語リストに保存できないため取り込みませんでした")));
    // The skipped numeric entry is also named by its line, 5, with the whole line quoted.
    QVERIFY(report.contains(
        QStringLiteral("5行目：数値変換の見出しは取り込みません: #ねん /#1年/#3年/")));

    // The fourth MS-IME field is a comment; two are non-empty and are counted. The two 顔文字 rows
    // come in as 名詞 and are reported as one count, not as problems.
    const QString msIme = QStringLiteral("ほん\t本\t名詞\t本のこと\r\n"
                                         "にこ\t(^^)\t顔文字\t\r\n"
                                         "えへ\t(^^;\t顔文字\t照れ\r\n");
    r = importWordList(InteropFormat::MsIme, sjis::encode(msIme).bytes);
    QCOMPARE(r.rows.size(), size_t(3));
    QVERIFY(r.problems.isEmpty());
    report = importReport(r);
    QVERIFY(report.contains(
        QStringLiteral("コメント 2 件は単語リストに保存できないため取り込みませんでした")));
    QVERIFY(report.contains(QStringLiteral("品詞「顔文字」の 2 件は「名詞」として取り込みました")));
}

void TestInterop::fileWithoutEntriesSaysSo_data() {
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    // Each row must end in the same whole-file error, saying there is no entry at all, and give no
    // rows. The rows cover empty input, only comments, only tabs, and SKK headers alone.
    QTest::newRow("empty") << InteropFormat::Mozc << QByteArray();
    QTest::newRow("only comments") << InteropFormat::Mozc << QByteArray("# one\n# two\n");
    QTest::newRow("only tabs") << InteropFormat::Text << QByteArray("\t\t\n\t\n");
    QTest::newRow("text, only comments") << InteropFormat::Text << QByteArray("# words\n#\n");
    QTest::newRow("skk headers only")
        << InteropFormat::Skk << QByteArray(";; okuri-ari entries.\n;; okuri-nasi entries.\n");
}

void TestInterop::fileWithoutEntriesSaysSo() {
    QFETCH(InteropFormat, format);
    QFETCH(QByteArray, bytes);
    const ImportResult r = importWordList(format, bytes);
    QVERIFY2(r.error.contains(QStringLiteral("一つもありません")), qPrintable(r.error));
    QVERIFY(r.rows.empty());
}

void TestInterop::importListsWhatItCannotTake() {
    // UTF-8 with a character Shift-JIS cannot hold, a short line and a fine one.
    const QString file = QString::fromUtf16(u"よしのや\t𠮷野家\t組織\t\n"
                                            u"ひとつ\n"
                                            u"ほん\t本\t名詞\t\n"
                                            u"ふめい\t不明\t謎の品詞\t\n");
    const ImportResult r = importWordList(InteropFormat::Mozc, file.toUtf8());
    QCOMPARE(r.rows.size(), size_t(2));
    QCOMPARE(importedText(r, 0), QString::fromUtf16(u"ほん|本|名詞"));
    QCOMPARE(importedText(r, 1), QString::fromUtf16(u"ふめい|不明|謎の品詞"));
    QCOMPARE(r.problems.size(), 3);
    QCOMPARE(r.problems[0].line, 1);
    QVERIFY(r.problems[0].reason.contains(QString::fromUtf16(u"𠮷")));
    QCOMPARE(r.problems[1].line, 2);
    QCOMPARE(r.problems[2].line, 4); // kept, but said

    // A byte that is no character of any encoding the format comes in: the
    // file is refused, naming where, and nothing is read.
    const QByteArray sjisFile = sj(u"ほん,本,名詞") + "\r\n\x82\x20,x,y\r\n" + sj(u"き,木,名詞");
    const ImportResult s = importWordList(InteropFormat::Text, sjisFile);
    QVERIFY(s.rows.empty());
    // The offset counts from 0. sj of ほん,本,名詞 is 12 bytes: two for each of the five kana and kanji
    // and one for each comma. CR LF brings that to 14, where the 0x82 sits.
    QVERIFY2(s.error.contains(QStringLiteral("Shift-JIS では 2 行目 (バイト位置 14)")),
             qPrintable(s.error));
}

// A row that a saved word list would read back as something else is left out
// and listed; every row that is kept comes back from the saved list unchanged.
void TestInterop::importedRowsReadBackAsThemselves_data() {
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    const QString fine = QString::fromUtf16(u"ほん\t本\t名詞\r\nかんま\tA,B、C\t名詞\r\n");
    // Each bad line would be split or misread by a saved word list. The cases are a separator in
    // the reading or part of speech, a name ending in * or $, a reading starting with !!, and a
    // line break or Ctrl-Z inside an SKK candidate.
    QTest::newRow("reading with 、")
        << InteropFormat::MsIme
        << QString::fromUtf16(u"こすもす、こすもす\tKosmos, Cosmos\t固有名詞\r\n") + fine
        << QString::fromUtf16(u"読みに区切りの「,」か「、」を含みます");
    QTest::newRow("part of speech with 、")
        << InteropFormat::Text << QString::fromUtf16(u"ぶ,語,名詞、副詞\n") + fine
        << QString::fromUtf16(u"品詞に区切りの「,」か「、」を含みます");
    QTest::newRow("part of speech ending in a marker")
        << InteropFormat::Mozc << QString::fromUtf16(u"ま\t語\t名詞*\t\n") + fine
        << QString::fromUtf16(u"品詞が「*」か「$」で終わります");
    QTest::newRow("reading beginning with !!")
        << InteropFormat::Text << QString::fromUtf16(u"!!よみ,語,名詞\n") + fine
        << QString::fromUtf16(u"読みが「!!」で始まります");
    QTest::newRow("line break spelled in a concat form")
        << InteropFormat::Skk << QString::fromUtf16(u"らいん /(concat \"a\\012b\")/\nほん /本/\n")
        << QString::fromUtf16(u"改行か NUL 文字を含みます");
    // The converter gives U+001C the byte of Ctrl-Z.
    QTest::newRow("Ctrl-Z in the word")
        << InteropFormat::Skk << QString::fromUtf16(u"ぜっと /a\x1C;注/\nほん /本/\n")
        << QString::fromUtf16(u"行やファイルの終わりとなる制御文字 (CR, Ctrl-Z) を含みます");
}

void TestInterop::importedRowsReadBackAsThemselves() {
    QFETCH(InteropFormat, format);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const ImportResult r = importWordList(format, file.toUtf8());
    QStringList problems;
    for (const ImportProblem &p : r.problems)
        problems << formatImportProblem(p);
    QVERIFY2(std::any_of(r.problems.cbegin(), r.problems.cend(),
                         [&](const ImportProblem &p) { return p.line == 1 && p.reason == reason; }),
             qPrintable(problems.join(u'\n')));
    // The SKK files hold only the one ほん line after the bad one; the other files keep both fine
    // rows.
    QCOMPARE(r.rows.size(), size_t(format == InteropFormat::Skk ? 1 : 2)); // the others are kept

    // The rows are copied because r.rows is compared below. The copy is appended to a fresh
    // 100-row grid, saved as a word list file and parsed back.
    std::vector<PackedRow> rows = r.rows;
    CellStore cells = newWordGrid(100);
    appendImportedRows(cells, std::move(rows), 100);
    const JmfContent back =
        parseJmf(buildWordListFile({QByteArray("x.jmf"), {}, QByteArray("2024/01/02")}, cells));
    QCOMPARE(size_t(back.rowCount()), r.rows.size());
    // Every saved row must read back exactly as it was imported.
    for (qsizetype i = 0; i < back.rowCount(); ++i) {
        const DataLineFields f = back.row(i);
        QCOMPARE(dec(f.reading.toByteArray()) + u'|' + dec(f.word.toByteArray()) + u'|' +
                     dec(f.partOfSpeech.toByteArray()),
                 importedText(r, size_t(i)));
    }
}

void TestInterop::importPlainText() {
    const QString file = QString::fromUtf16(u"ほん,本,名詞\n"
                                            u"かんま,\"A,B\"\"C\",名詞\n"
                                            u"たぶ\tタブ\t動詞カ行五段\n"
                                            u"なし,品詞なし\n"
                                            u"とじ,\"閉じない,名詞\n");
    const ImportResult r = importWordList(InteropFormat::Text, file.toUtf8());
    QCOMPARE(r.rows.size(), size_t(4));
    // Inside quotes a doubled quote stands for one, giving A,B"C.
    QCOMPARE(importedText(r, 1), QString::fromUtf16(u"かんま|A,B\"C|名詞"));
    QCOMPARE(importedText(r, 2), QString::fromUtf16(u"たぶ|タブ|カ行五段"));
    QCOMPARE(importedText(r, 3), QString::fromUtf16(u"なし|品詞なし|名詞"));
    QCOMPARE(r.problems.size(), 1);
    QCOMPARE(r.problems[0].line, 5);
}

void TestInterop::importAppendsAfterLastFilledRow() {
    // Rows 1 and 3 are filled and row 2 is blank.
    CellStore cells = wordGrid(
        {QString::fromUtf16(u"あ|亜|名詞"), QString(), QString::fromUtf16(u"い|伊|名詞")}, 20);
    ImportResult r = importWordList(InteropFormat::Mozc,
                                    QString::fromUtf16(u"う\t宇\t名詞\t\nえ\t絵\t数\t\n").toUtf8());
    const AppendResult at = appendImportedRows(cells, std::move(r.rows), 100);
    // Imported rows start after the last filled row, 3, so they land at 4 and 5 rather than in the
    // blank row 2.
    QCOMPARE(at.firstRow, 4);
    QCOMPARE(at.lastRow, 5);
    QCOMPARE(rowText(cells, 3), QString::fromUtf16(u"い|伊|名詞"));
    // 数 from Mozc comes in as 数詞.
    QCOMPARE(rowText(cells, 5), QString::fromUtf16(u"え|絵|数詞"));
    // The grid now holds 55 rows: the five in use plus fifty more. Column 0 of row 5 holds its
    // number, 5.
    QCOMPARE(cells.rowCount(), 5 + 50);
    QCOMPARE(cells.cell(0, 5), QByteArray("5"));
}

void TestInterop::duplicates() {
    // ほん/本 appears in rows 1, 3 and 5, as a noun in 1 and 5. The き rows have different words, and
    // row 4 is blank.
    const CellStore cells =
        wordGrid({QString::fromUtf16(u"ほん|本|名詞"), QString::fromUtf16(u"き|木|名詞"),
                  QString::fromUtf16(u"ほん|本|副詞"), QString(),
                  QString::fromUtf16(u"ほん|本|名詞"), QString::fromUtf16(u"き|気|名詞")});
    const DuplicateReport report = findDuplicates(cells);
    QVERIFY(report.any());
    const QList<QByteArray> lines = duplicateLines(cells, report);
    QCOMPARE(lines.size(), 2);
    // Each line gives the kind and the comma-joined row numbers, then the reading and word, plus
    // the part of speech for whole-entry duplicates. The き rows are not listed because their words
    // differ.
    QCOMPARE(dec(lines[0]), QString::fromUtf16(u"読み・単語\t1,3,5\tほん\t本"));
    QCOMPARE(dec(lines[1]), QString::fromUtf16(u"読み・単語・品詞\t1,5\tほん\t本\t名詞"));
    QVERIFY(!findDuplicates(wordGrid({QString::fromUtf16(u"ほん|本|名詞")})).any());
}

void TestInterop::duplicatesInAMillionRows() {
    constexpr int kRows = 1000000;
    std::vector<PackedRow> rows;
    // Index 0 is an empty row, so row n sits at index n and matches the number in its column 0.
    rows.reserve(kRows + 1);
    rows.emplace_back();
    const QByteArray pos = sj(u"名詞");
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray n = QByteArray::number(i);
        rows.push_back(CellStore::packRow({n, "r" + n, "w" + n, pos}));
    }
    // Two planted pairs far apart.
    rows[999999] = CellStore::packRow({"999999", "r7", "w7", pos});
    rows[1000000] = CellStore::packRow({"1000000", "r500000", "w500000", "x"});
    CellStore cells(4, 1);
    cells.replaceRows(std::move(rows), 4);
    const DuplicateReport report = findDuplicates(cells);
    // Groups are listed by their first row, so {7, 999999} comes before {500000, 1000000}; only
    // the first pair also matches in part of speech.
    QCOMPARE(report.sameWord.size(), size_t(2));
    QCOMPARE(report.sameWord[0].rows, (std::vector<int>{7, 999999}));
    QCOMPARE(report.sameWord[1].rows, (std::vector<int>{500000, 1000000}));
    QCOMPARE(report.sameEntry.size(), size_t(1));
    QCOMPARE(report.sameEntry[0].rows, (std::vector<int>{7, 999999}));
}

// Rows whose text the format's readers would take for something else are
// listed by row and keep the export from being written.
void TestInterop::exportListsRowsTheFormatCannotHold_data() {
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");
    // Each row pairs a line the format must refuse with a part of the reason the problem must
    // contain.
    const auto row = [](const char *tag, InteropFormat f, const char16_t *r, const char16_t *why) {
        QTest::newRow(tag) << f << QString::fromUtf16(r) << QString::fromUtf16(why);
    };
    // ATOK and Gboard readings must not start with their marks. Anthy refuses a # reading and
    // half-width blanks in the reading or word, since its entry line is split by spaces. Kotoeri
    // refuses a double quote, the character that encloses its fields.
    row("atok header mark", InteropFormat::Atok, u"!びっくり|語|名詞", u"読みが「!」で始まる");
    row("anthy comment mark", InteropFormat::Anthy, u"#はっしゅ|語|名詞", u"読みが「#」で始まる");
    row("anthy blank in the word", InteropFormat::Anthy, u"ほん|a b|名詞", u"半角の空白");
    row("anthy blank in the reading", InteropFormat::Anthy, u"ほ ん|本|名詞", u"半角の空白");
    row("kotoeri quote", InteropFormat::Kotoeri, u"ほん|\"本\"|名詞", u"二重引用符");
    row("gboard comment mark", InteropFormat::Gboard, u"#はっしゅ|語|名詞", u"読みが「#」で始まる");
}

void TestInterop::exportListsRowsTheFormatCannotHold() {
    QFETCH(InteropFormat, format);
    QFETCH(QString, row);
    QFETCH(QString, reason);
    const CellStore cells = wordGrid({QString::fromUtf16(u"ほん|本|名詞"), row});
    const ExportResult refused = exportRows(format, cells, ExportOptions{});
    QVERIFY(!refused.accepted);
    QVERIFY(refused.bytes.isEmpty());
    QCOMPARE(refused.problems.size(), 1);
    // Exactly one problem, for row 2, whose decoded text holds the expected reason; nothing is
    // written.
    QVERIFY2(refused.problems[0].startsWith("2") && dec(refused.problems[0]).contains(reason),
             qPrintable(dec(refused.problems[0])));
}

void TestInterop::importFormats_data() {
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("problems"); // "line|reason"
    const auto u = [](const char16_t *text) { return QString::fromUtf16(text); };
    // The reason given when a part of speech is kept as written because no mapping exists.
    const QString unmapped = u(u"品詞を対応づけられないため、そのまま取り込みました");

    QTest::newRow("atok text")
        << InteropFormat::Atok
        << utf16le(u(u"!!ATOK_TANGO_TEXT_HEADER_1\r\n!!コメント\r\nほん\t本\t名詞\r\n"
                     u"さま\t様\t接尾人名\r\nなぞ\t謎\t謎品詞\r\n"))
        << QStringList{u(u"ほん|本|名詞"), u(u"さま|様|接尾語"), u(u"なぞ|謎|謎品詞")}
        << QStringList{QStringLiteral("5|") + unmapped};
    // ATOK's DICUT11 header in Shift-JIS; カ行五段 comes in as it is.
    QTest::newRow("atok shift-jis")
        << InteropFormat::Atok << sj(u"!!DICUT11\r\nほん\t本\t名詞\r\nいく\t行く\tカ行五段\r\n")
        << QStringList{u(u"ほん|本|名詞"), u(u"いく|行く|カ行五段")} << QStringList();
    QTest::newRow("kotoeri")
        << InteropFormat::Kotoeri
        << u(u"\"ほん\",\"本\",\"普通名詞\"\n\"かんま\",\"A,B\",\"固有名詞\"\n\"ひとつ\"\n"
             u"\"なぞ\",\"謎\",\"謎品詞\"\n")
               .toUtf8()
        << QStringList{u(u"ほん|本|名詞"), u(u"かんま|A,B|固有一般"), u(u"なぞ|謎|謎品詞")}
        << QStringList{u(u"3|読み・単語・品詞のカンマ区切りではありません"),
                       QStringLiteral("4|") + unmapped};
    // As the tool dumps it: tabs around "=", its own order; then entries that
    // lack a part of speech, name one it has no category for, or lack a head.
    QTest::newRow("anthy")
        << InteropFormat::Anthy
        << u(u"#anthy 0.4\n# コメント\nはしる 1 走る\n連用形の名詞化\t=\ty\n活用\t=\tラ行五段\n"
             u"品詞\t=\t動詞\n\nかんじ 2 漢字\n品詞 = 名詞\nな接続 = n\nさ接続 = n\nする接続 = y\n"
             u"語幹のみで文節 = y\n格助詞接続 = y\n\nむひん 1 無品\n\nなぞ 1 謎\n品詞 = 連語\n\n"
             u"品詞 = 名詞\nほん 1 本\n品詞 = 名詞\nよみだけ\n品詞 = 名詞\n")
               .toUtf8()
        << QStringList{u(u"はしる|走る|ラ行五段"), u(u"かんじ|漢字|名詞サ変"),
                       u(u"むひん|無品|名詞"), u(u"なぞ|謎|連語"), u(u"ほん|本|名詞")}
        << QStringList{u(u"16|品詞がないため、名詞として取り込みました"),
                       QStringLiteral("18|") + unmapped,
                       u(u"21|品詞の行の前に「読み 頻度 単語」の行がありません"),
                       u(u"24|「読み 頻度 単語」の形ではありません")};
    // anthyNoun("nnnyy") is the noun block, so the EUC-JP entry comes in as 名詞 with nothing
    // listed.
    QTest::newRow("anthy euc-jp") << InteropFormat::Anthy
                                  << eucJp(u(u"かんじ 1 漢字\n") + anthyNoun("nnnyy") + u'\n')
                                  << QStringList{u(u"かんじ|漢字|名詞")} << QStringList();
    // A name only some format folds into stays for the grammar check to show.
    QTest::newRow("text keeps a bare verb") << InteropFormat::Text << u(u"ほん,本,動詞\n").toUtf8()
                                            << QStringList{u(u"ほん|本|動詞")} << QStringList();
    QTest::newRow("gboard text")
        << InteropFormat::Gboard
        << u(u"# Gboard Dictionary version:1\nほん\t本\tja-JP\nきごう\t記号\nひとつ\n").toUtf8()
        << QStringList{u(u"ほん|本|名詞"), u(u"きごう|記号|名詞")}
        << QStringList{u(u"4|読み・単語のタブ区切りではありません")};
}

void TestInterop::importFormats() {
    QFETCH(InteropFormat, format);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, problems);
    const ImportResult r = importWordList(format, file);
    // None of these files is refused as a whole; rows and listed problems must match in order.
    QVERIFY(r.error.isEmpty());
    QStringList got;
    for (size_t i = 0; i < r.rows.size(); ++i)
        got << importedText(r, i);
    QCOMPARE(got, rows);
    QStringList listed;
    for (const ImportProblem &p : r.problems)
        listed << QString::number(p.line) + u'|' + p.reason;
    // A problem names its entry's head line. In the Anthy row, the 連語 entry is listed at 18, its
    // head, not at the 品詞 line after it.
    QCOMPARE(listed, problems);
}

// A file that is no archive of the format is refused as a whole.
void TestInterop::importArchiveErrors_data() {
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QByteArray>("file");
    // Each file starts with its format's signature (ZIP, binary property list, XML declaration)
    // and then breaks off. The import must refuse it with an error and no rows.
    QTest::newRow("gboard") << InteropFormat::Gboard << QByteArray("PK\x03\x04 broken");
    QTest::newRow("macos binary") << InteropFormat::MacOs << QByteArray("bplist00 broken");
    QTest::newRow("macos xml") << InteropFormat::MacOs
                               << QByteArray("<?xml version=\"1.0\"?>\n<pl");
}

void TestInterop::importArchiveErrors() {
    QFETCH(InteropFormat, format);
    QFETCH(QByteArray, file);
    const ImportResult r = importWordList(format, file);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(r.rows.empty());
}

void TestInterop::guessFormat_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::optional<InteropFormat>>("format");
    using F = std::optional<InteropFormat>;
    const auto u = [](const char16_t *text) { return QString::fromUtf16(text); };
    // What this program writes is recognised as what it is.
    const CellStore list =
        wordGrid({u(u"ほん|本|名詞"), u(u"いく|行く|カ行五段"), u(u"しずか|静か|形容動詞")});
    for (InteropFormat f : exportFormats()) {
        const QByteArray name = interopFormatName(f).toLatin1();
        QTest::newRow(("export " + name).constData())
            << exportRows(f, list, ExportOptions{}).bytes << F(f);
    }
    // Signatures alone decide: a ZIP header means Gboard, and bplist00 or an XML declaration means
    // the macOS property list.
    QTest::newRow("zip") << QByteArray("PK\x03\x04\x14\x00") << F(InteropFormat::Gboard);
    QTest::newRow("binary plist") << QByteArray("bplist00\xD1\x01") << F(InteropFormat::MacOs);
    QTest::newRow("xml plist") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist>")
                               << F(InteropFormat::MacOs);
    // DICUT11 marks ATOK, while DICUT10 further down, the editor's own word list, must not be
    // taken for any format.
    QTest::newRow("dicut 11") << sj(u"!!DICUT11\r\nほん\t本\t名詞\r\n") << F(InteropFormat::Atok);
    QTest::newRow("gboard text") << u(u"# Gboard Dictionary version:1\nほん\t本\tja-JP\n").toUtf8()
                                 << F(InteropFormat::Gboard);
    // Without a header, the guess reads the entries: SKK's slash-delimited candidates, UTF-16LE
    // lines with 短縮よみ for MS-IME, or the name 名サ形動 for ATOK.
    QTest::newRow("skk without header") << u(u"ほん /本/翻/\n").toUtf8() << F(InteropFormat::Skk);
    QTest::newRow("msime without header")
        << utf16le(u(u"ほん\t本\t短縮よみ\r\n")) << F(InteropFormat::MsIme);
    QTest::newRow("atok name without header")
        << u(u"ほん\t本\t名サ形動\n").toUtf8() << F(InteropFormat::Atok);
    // This editor's own word list, plain text and nothing fit none.
    QTest::newRow("word list") << sj(u"!!DICUT10\r\nほん,本,名詞\r\n") << F();
    // Comma-separated text and tab lines with an unknown name match no format, and empty input
    // gives no guess.
    QTest::newRow("plain text") << u(u"ほん,本,名詞\n").toUtf8() << F();
    QTest::newRow("unknown tab names") << u(u"ほん\t本\t謎\n").toUtf8() << F();
    QTest::newRow("empty") << QByteArray() << F();
}

void TestInterop::guessFormat() {
    QFETCH(QByteArray, file);
    QFETCH(std::optional<InteropFormat>, format);
    // An empty optional is compared too, so a guess where none is expected fails.
    QCOMPARE(guessImportFormat(file), format);
}

// The generated main only needs the class declared above, so the slots defined below it still run
// as part of the test.
QTEST_GUILESS_MAIN(TestInterop)
// Formats without a tool on this system to judge them: files written by hand
// from the formats' descriptions (tests/interop/fixtures), recognised by the
// guess and read as the right rows, with nothing left out.
void TestInterop::handWrittenFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<InteropFormat>("format");
    QTest::addColumn<QStringList>("rows");
    const auto u = [](const char16_t *text) { return QString::fromUtf16(text); };
    // Expected rows per fixture file, in file order; the Shift-JIS ATOK file yields one row fewer
    // than the UTF-16 one.
    QTest::newRow("atok, UTF-16") << QStringLiteral("atok.txt") << InteropFormat::Atok
                                  << QStringList{u(u"やまだ|山田|固有人姓"),
                                                 u(u"はしる|走る|ラ行五段"),
                                                 u(u"きれい|綺麗|形容動詞"), u(u"さま|様|接尾語")};
    QTest::newRow("atok, Shift-JIS")
        << QStringLiteral("atok-dicut11.txt") << InteropFormat::Atok
        << QStringList{u(u"やまだ|山田|固有人姓"), u(u"はしる|走る|ラ行五段"),
                       u(u"きれい|綺麗|形容動詞")};
    QTest::newRow("kotoeri") << QStringLiteral("kotoeri.txt") << InteropFormat::Kotoeri
                             << QStringList{u(u"やまだ|山田|固有人他"), u(u"はしる|走る|カ行五段"),
                                            u(u"きれい|綺麗|形容動詞"),
                                            u(u"とうきょう|東京|固有地名")};
}

void TestInterop::handWrittenFiles() {
    QFETCH(QString, file);
    QFETCH(InteropFormat, format);
    QFETCH(QStringList, rows);
    // Fixture files are read from the folder named by the KELVARI_INTEROP_FIXTURES string macro.
    QFile in(QStringLiteral(KELVARI_INTEROP_FIXTURES "/") + file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // The guess must name the fixture's format, and the import must then give no error, no
    // problems and exactly the expected rows.
    QCOMPARE(guessImportFormat(bytes), std::optional<InteropFormat>(format));
    const ImportResult r = importWordList(format, bytes);
    QVERIFY(r.error.isEmpty());
    QVERIFY(r.problems.isEmpty());
    QStringList got;
    for (size_t i = 0; i < r.rows.size(); ++i)
        got << importedText(r, i);
    QCOMPARE(got, rows);
}

#include "tst_interop.moc"
