// The macOS user dictionary as a property list: written as the macOS tool
// writes it, read back from XML and binary unchanged; elements without a key
// are given back for the caller to list, and files that are no such list are
// refused with a reason.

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

void TestPropertyList::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QString unreadable = QString::fromUtf16(
        u"プロパティリストではないか、壊れています（XML 形式とバイナリ形式を読めます）");
    const QString notArray = QString::fromUtf16(
        u"ユーザ辞書のプロパティリストではありません（最上位が項目の配列ではありません）");
    const QByteArray good = writeUserDictionaryPlist(entriesOf({QStringLiteral("a|A")}));

    QTest::newRow("no bytes") << QByteArray() << unreadable;
    QTest::newRow("text") << QByteArray("a\tA\n") << unreadable;
    QTest::newRow("XML cut short") << good.left(good.size() - 30) << unreadable;
    QTest::newRow("unclosed string")
        << xmlPlist("<array><dict><key>phrase</key><string>A</dict></array>") << unreadable;
    QTest::newRow("binary cut short") << toBinary(good).left(20) << unreadable;
    QTest::newRow("binary header only") << QByteArray("bplist00") << unreadable;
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
