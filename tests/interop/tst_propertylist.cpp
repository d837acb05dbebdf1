// The macOS user dictionary as a property list: written as the macOS tool
// writes it, read back from XML and binary unchanged; elements without a key
// are given back for the caller to list, and files that are no such list are
// refused with a reason. A binary list whose objects are shared so that it
// stands for a tree far larger than the file, or that nests too deep, is
// refused before libplist builds that tree; so is one that refers outside
// itself or in a loop.

#include "interop/propertylist.h"

#include <QTest>
#include <plist/plist.h>

#include <cstdlib>

using namespace kelvari;

namespace {

std::vector<PlistEntry> entriesOf(const QStringList &pairs) {
    std::vector<PlistEntry> entries;
    for (const QString &pair : pairs)
        entries.push_back(
            {pair.section(u'|', 0, 0), pair.section(u'|', 1), int(entries.size()) + 1});
    return entries;
}

QStringList pairsOf(const std::vector<PlistEntry> &entries) {
    QStringList pairs;
    for (const PlistEntry &e : entries)
        pairs << QString::number(e.index) + u':' + e.shortcut + u'|' + e.phrase;
    return pairs;
}

QStringList numbered(const QStringList &pairs) {
    QStringList out;
    for (qsizetype i = 0; i < pairs.size(); ++i)
        out << QString::number(i + 1) + u':' + pairs[i];
    return out;
}

QByteArray xmlPlist(const QByteArray &body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

// The binary form, as libplist writes it from the XML form.
QByteArray toBinary(const QByteArray &xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    plist_free(root);
    const QByteArray bytes(bin, qsizetype(length));
    std::free(bin);
    return bytes;
}

// Binary lists libplist would not write: objects given already encoded, the
// first the top; offsets as wide as the file needs.
QByteArray binaryPlist(const QByteArrayList &objects, int refSize = 1) {
    QByteArray out = "bplist00";
    QList<qsizetype> offsets;
    for (const QByteArray &object : objects) {
        offsets << out.size();
        out += object;
    }
    const qsizetype tableAt = out.size();
    const int offsetSize = tableAt < 0x100 ? 1 : tableAt < 0x10000 ? 2 : 4;
    const auto appendNumber = [&out](quint64 value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            out += char(value >> shift & 0xFF);
    };
    for (qsizetype offset : offsets)
        appendNumber(quint64(offset), offsetSize);
    out += QByteArray(6, '\0');
    out += char(offsetSize);
    out += char(refSize);
    appendNumber(quint64(objects.size()), 8);
    appendNumber(0, 8);
    appendNumber(quint64(tableAt), 8);
    return out;
}

// A marker with its count; 15 or more follows as a 2-byte integer.
QByteArray bplistMarker(int kind, qsizetype count) {
    if (count < 15)
        return QByteArray(1, char(kind << 4 | int(count)));
    const char bytes[] = {char(kind << 4 | 0xF), char(0x11), char(count >> 8), char(count & 0xFF)};
    return QByteArray(bytes, sizeof bytes);
}

QByteArray bplistString(const QByteArray &ascii) {
    return bplistMarker(0x5, ascii.size()) + ascii;
}

QByteArray bplistArray(const QList<int> &refs, int refSize = 1) {
    QByteArray out = bplistMarker(0xA, refs.size());
    for (int ref : refs)
        for (int shift = (refSize - 1) * 8; shift >= 0; shift -= 8)
            out += char(ref >> shift & 0xFF);
    return out;
}

// Keys' references, then the values'.
QByteArray bplistDict(const QList<int> &refs, int refSize = 1) {
    QByteArray out = bplistArray(refs, refSize);
    out[0] = char(0xD0 | refs.size() / 2);
    return out;
}

// A top array of an entry a|A and arrays nested under it to `depth` levels in all.
QByteArray nestedTo(int depth) {
    // 0 the top, 1 the entry, 2 to 5 its keys and strings, 6 on the nested arrays.
    QByteArrayList objects{bplistArray({1, 6}, 2),   bplistDict({2, 3, 4, 5}, 2),
                           bplistString("shortcut"), bplistString("phrase"),
                           bplistString("a"),        bplistString("A")};
    for (int level = 2; level < depth; ++level)
        objects << bplistArray({int(objects.size()) + 1}, 2);
    objects << bplistArray({}, 2);
    return binaryPlist(objects, 2);
}

} // namespace

class TestPropertyList : public QObject {
    Q_OBJECT

private slots:
    void writesTheToolsForm();
    void roundTrip_data();
    void roundTrip();
    void elementsWithoutKeysComeBack();
    void xmlForms_data();
    void xmlForms();
    void binarySharedAndNested_data();
    void binarySharedAndNested();
    void refused_data();
    void refused();
    void canHold_data();
    void canHold();
};

void TestPropertyList::writesTheToolsForm() {
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n";
    QCOMPARE(writeUserDictionaryPlist(entriesOf({QString::fromUtf16(u"えー|A&B<C>D")})),
             head +
                 "<array>\n"
                 "\t<dict>\n"
                 "\t\t<key>phrase</key>\n"
                 "\t\t<string>A&amp;B&lt;C&gt;D</string>\n"
                 "\t\t<key>shortcut</key>\n"
                 "\t\t<string>" +
                 QString::fromUtf16(u"えー").toUtf8() +
                 "</string>\n"
                 "\t</dict>\n"
                 "</array>\n"
                 "</plist>\n");
    QCOMPARE(writeUserDictionaryPlist({}), head + "<array/>\n</plist>\n");
}

void TestPropertyList::roundTrip_data() {
    QTest::addColumn<QStringList>("pairs");
    QTest::newRow("none") << QStringList();
    QTest::newRow("words") << QStringList{QString::fromUtf16(u"かな|仮名"),
                                          QString::fromUtf16(u"かな|かな"),
                                          QString::fromUtf16(u"ｶﾅ|半角")};
    QTest::newRow("markup characters")
        << QStringList{QStringLiteral("amp|&amp; & <b> ]]> \"'"), QStringLiteral("<|>")};
    QTest::newRow("spaces and line ends") << QStringList{
        QStringLiteral(" a |\tb\t"), QStringLiteral("cr|x\ry"), QStringLiteral("lf|x\ny")};
    QTest::newRow("outside the basic plane") << QStringList{QString::fromUtf16(u"えもじ|😀𠮷")};
    QTest::newRow("empty fields") << QStringList{QStringLiteral("|word"),
                                                 QStringLiteral("reading|")};
}

void TestPropertyList::roundTrip() {
    QFETCH(QStringList, pairs);
    const QByteArray xml = writeUserDictionaryPlist(entriesOf(pairs));
    for (const QByteArray &bytes : {xml, toBinary(xml)}) {
        QString error;
        const auto back = readUserDictionaryPlist(bytes, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(pairsOf(*back), numbered(pairs));
    }
}

void TestPropertyList::elementsWithoutKeysComeBack() {
    const QByteArray xml = xmlPlist("<array>"
                                    "<dict><key>shortcut</key><string>a</string></dict>"
                                    "<dict><key>phrase</key><string>B</string></dict>"
                                    "<string>c</string>"
                                    "<dict><key>shortcut</key><integer>4</integer>"
                                    "<key>phrase</key><string>D</string></dict>"
                                    "<dict/>"
                                    "<dict><key>phrase</key><string>F</string>"
                                    "<key>shortcut</key><string>f</string>"
                                    "<key>priority</key><integer>1</integer></dict>"
                                    "</array>");
    const QStringList expected = QStringLiteral("1:a| 2:|B 3:| 4:|D 5:| 6:f|F").split(u' ');
    for (const QByteArray &bytes : {xml, toBinary(xml)}) {
        const auto back = readUserDictionaryPlist(bytes, nullptr);
        QVERIFY(back);
        QCOMPARE(pairsOf(*back), expected);
    }
}

void TestPropertyList::xmlForms_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("pairs"); // shortcut|phrase
    const QByteArray entry = "<dict><key>shortcut</key><string>a</string>"
                             "<key>phrase</key><string>A</string></dict>";
    QTest::newRow("no plist element")
        << "<array>" + entry + "</array>" << QStringList{QStringLiteral("a|A")};
    QTest::newRow("byte-order mark, declaration, comments")
        << "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><!-- c --><plist version='1.0'>"
           "<!-- c --><array><!-- c -->" +
               entry + "<!-- c --></array><!-- c --></plist><!-- c -->\n"
        << QStringList{QStringLiteral("a|A")};
    QTest::newRow("document type with an internal subset")
        << "<!DOCTYPE plist [ <!ELEMENT plist ANY> <!-- ] > --> ]><plist><array>" + entry +
               "</array></plist>"
        << QStringList{QStringLiteral("a|A")};
    QTest::newRow("references")
        << xmlPlist("<array><dict><key>shortcut</key><string>&#x3042;&#12356;</string>"
                    "<key>phrase</key><string>&quot;&apos;&amp;&lt;&gt;&#x1F600;</string>"
                    "</dict></array>")
        << QStringList{QString::fromUtf16(u"あい|\"'&<>😀")};
    QTest::newRow("CDATA and comments in a string")
        << xmlPlist("<array><dict><key>phrase</key><string>x<![CDATA[<&>]]>y<!-- z -->w</string>"
                    "<key>shortcut</key><string>a</string></dict></array>")
        << QStringList{QStringLiteral("a|x<&>yw")};
    QTest::newRow("line ends as LF")
        << xmlPlist("<array><dict><key>phrase</key><string>1\r\n2\r3\n4&#13;5</string>"
                    "<key>shortcut</key><string>a</string></dict></array>")
        << QStringList{QStringLiteral("a|1\n2\n3\n4\r5")};
    QTest::newRow("other values passed over")
        << xmlPlist("<array><dict><key>x</key><array><dict><key>phrase</key><string>no</string>"
                    "</dict><array/></array><key>phrase</key><string>A</string>"
                    "<key>shortcut</key><string/><key>y</key><data>AAAA</data><key/><true/>"
                    "</dict><array><string>b</string></array></array>")
        << QStringList{QStringLiteral("|A"), QStringLiteral("|")};
}

void TestPropertyList::xmlForms() {
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, pairs);
    QString error;
    const auto back = readUserDictionaryPlist(xml, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(pairsOf(*back), numbered(pairs));
}

void TestPropertyList::binarySharedAndNested_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("pairs"); // shortcut|phrase

    // Entry i has its own reading and shares the phrase and both keys.
    QByteArrayList objects{
        {}, bplistString("shortcut"), bplistString("phrase"), bplistString("word")};
    QList<int> top;
    QStringList pairs;
    for (int i = 0; i < 1000; ++i) {
        top << int(objects.size());
        objects << bplistDict({1, 2, int(objects.size()) + 1, 3}, 2);
        objects << bplistString("r" + QByteArray::number(i));
        pairs << u'r' + QString::number(i) + QStringLiteral("|word");
    }
    objects[0] = bplistArray(top, 2);
    QTest::newRow("one phrase object for 1000 entries") << binaryPlist(objects, 2) << pairs;

    QTest::newRow("one entry object 300 times")
        << binaryPlist({bplistArray(QList<int>(300, 1)), bplistDict({2, 3, 4, 5}),
                        bplistString("shortcut"), bplistString("phrase"), bplistString("a"),
                        bplistString("A")})
        << QStringList(300, QStringLiteral("a|A"));
    QTest::newRow("nested as deep as is read")
        << nestedTo(256) << QStringList{QStringLiteral("a|A"), QStringLiteral("|")};
    // Long keys and strings take their counts from an integer after the marker.
    QTest::newRow("every kind of value, through libplist")
        << toBinary(xmlPlist(
               "<array><dict><key>a key longer than fifteen</key><array><real>1.5</real>"
               "<date>2024-01-02T03:04:05Z</date><data>AAECAwQFBgcICQoLDA0ODxAR</data>"
               "<true/><false/><integer>-1</integer><integer>18446744073709551615</integer>"
               "<dict/></array><key>shortcut</key><string>" +
               QString::fromUtf16(u"ながいよみがなのながいよみがなのながいよみがな").toUtf8() +
               "</string><key>phrase</key><string>x</string></dict></array>"))
        << QStringList{QString::fromUtf16(u"ながいよみがなのながいよみがなのながいよみがな|x")};
}

void TestPropertyList::binarySharedAndNested() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, pairs);
    QString error;
    const auto back = readUserDictionaryPlist(bytes, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(pairsOf(*back), numbered(pairs));
}

void TestPropertyList::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QString unreadable = QString::fromUtf16(
        u"プロパティリストではないか、壊れています（XML 形式とバイナリ形式を読めます）");
    const QString notArray = QString::fromUtf16(
        u"ユーザ辞書のプロパティリストではありません（最上位が項目の配列ではありません）");
    const QString tooLarge =
        QString::fromUtf16(u"プロパティリストの展開後の大きさがファイルに比べて大きすぎるため"
                           u"読み込みません（同じ項目を何度も参照しています）");
    const QString tooDeep = QString::fromUtf16(
        u"プロパティリストの入れ子が深すぎるため読み込みません（256 段まで読めます）");
    const QByteArray good = writeUserDictionaryPlist(entriesOf({QStringLiteral("a|A")}));

    QTest::newRow("no bytes") << QByteArray() << unreadable;
    QTest::newRow("text") << QByteArray("a\tA\n") << unreadable;
    QTest::newRow("XML cut short") << good.left(good.size() - 30) << unreadable;
    QTest::newRow("unclosed string")
        << xmlPlist("<array><dict><key>phrase</key><string>A</dict></array>") << unreadable;
    QTest::newRow("binary cut short") << toBinary(good).left(20) << unreadable;
    QTest::newRow("binary header only") << QByteArray("bplist00") << unreadable;

    // A tree of 2^41 strings in 234 bytes: each array refers to the next twice.
    QByteArrayList doubling;
    for (int i = 0; i < 41; ++i)
        doubling << bplistArray({i + 1, i + 1});
    doubling << bplistString("abcdefghijklmnopqrstuvwxyz");
    QTest::newRow("binary arrays each referring to the next twice")
        << binaryPlist(doubling) << tooLarge;
    // Each reference copies the string's 16 KB again.
    QTest::newRow("binary long string referred to 1000 times")
        << binaryPlist({bplistArray(QList<int>(1000, 1), 2), bplistString(QByteArray(16384, 'x'))},
                       2)
        << tooLarge;
    QTest::newRow("binary nested deeper than is read") << nestedTo(257) << tooDeep;
    QTest::newRow("binary reference loop")
        << binaryPlist({bplistArray({1}), bplistArray({2}), bplistArray({1})}) << unreadable;
    QTest::newRow("binary reference past the last object")
        << binaryPlist({bplistArray({1, 2}), bplistString("a")}) << unreadable;
    const QByteArray small = binaryPlist({bplistArray({1}), bplistString("a")});
    QByteArray offsetIntoTable = small;
    offsetIntoTable[offsetIntoTable.size() - 32 - 1] = char(small.size() - 32 - 2);
    QTest::newRow("binary object offset into the offset table") << offsetIntoTable << unreadable;
    QByteArray noRefWidth = small;
    noRefWidth[noRefWidth.size() - 32 + 7] = 0;
    QTest::newRow("binary references of no bytes") << noRefWidth << unreadable;
    QByteArray stringPastEnd = small;
    stringPastEnd[10] = char(0x5E);
    QTest::newRow("binary string running into the offset table") << stringPastEnd << unreadable;
    QTest::newRow("tags that do not match")
        << xmlPlist("<array><dict><key>phrase</string></dict></array>") << unreadable;
    QTest::newRow("element in a string")
        << xmlPlist("<array><dict><key>phrase</key><string>a<b/></string></dict></array>")
        << unreadable;
    QTest::newRow("text in the array") << xmlPlist("<array>a</array>") << unreadable;
    QTest::newRow("value without a key")
        << xmlPlist("<array><dict><string>a</string></dict></array>") << unreadable;
    QTest::newRow("key without a value")
        << xmlPlist("<array><dict><key>phrase</key></dict></array>") << unreadable;
    QTest::newRow("unknown entity")
        << xmlPlist("<array><dict><key>phrase</key><string>&nbsp;</string></dict></array>")
        << unreadable;
    QTest::newRow("reference to NUL")
        << xmlPlist("<array><dict><key>phrase</key><string>&#0;</string></dict></array>")
        << unreadable;
    QTest::newRow("reference to a surrogate")
        << xmlPlist("<array><dict><key>phrase</key><string>&#xD800;</string></dict></array>")
        << unreadable;
    QTest::newRow("reference beyond Unicode")
        << xmlPlist("<array><dict><key>phrase</key><string>&#x110000;</string></dict></array>")
        << unreadable;
    QTest::newRow("unclosed comment") << QByteArray("<!-- <array/>") << unreadable;
    QTest::newRow("unclosed attribute")
        << QByteArray("<plist version='1.0><array/></plist>") << unreadable;
    QTest::newRow("unclosed element passed over")
        << xmlPlist("<array><dict><key>x</key><array><true/></dict></array>") << unreadable;
    QTest::newRow("crossed elements passed over")
        << xmlPlist("<array><dict><key>x</key><array><dict></array></dict>"
                    "<key>phrase</key><string>A</string></dict></array>")
        << unreadable;
    QTest::newRow("no end of plist") << QByteArray("<plist><array/>") << unreadable;
    QTest::newRow("more after the end") << xmlPlist("<array/>") + "<array/>" << unreadable;
    QTest::newRow("empty plist") << QByteArray("<plist/>") << notArray;
    QTest::newRow("dictionary at the top")
        << xmlPlist("<dict><key>phrase</key><string>A</string></dict>") << notArray;
    QTest::newRow("string at the top") << xmlPlist("<string>A</string>") << notArray;
    QTest::newRow("not UTF-8")
        << xmlPlist("<array><dict><key>shortcut</key><string>a</string></dict>"
                    "<dict><key>phrase</key><string>\x82\xa0</string></dict></array>")
        << QString::fromUtf16(u"2番目の項目に UTF-8 として読めない文字があります");
}

void TestPropertyList::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QString said;
    QVERIFY(!readUserDictionaryPlist(bytes, &said));
    QCOMPARE(said, error);
}

void TestPropertyList::canHold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::newRow("word") << QString::fromUtf16(u"仮名 & <x>") << true;
    QTest::newRow("tab, LF, CR") << QStringLiteral("a\tb\nc\rd") << true;
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"𠮷") << true;
    QTest::newRow("NUL") << QString(QChar(0)) << false;
    QTest::newRow("escape") << QStringLiteral("a\x1b") << false;
    QTest::newRow("lone high surrogate") << QString(QChar(0xD842)) << false;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDFB7)) + u'a' << false;
    QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << false;
}

void TestPropertyList::canHold() {
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(plistCanHold(text), holds);
}

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
