// The locale-aware comparison of CP932 texts: the search's quick rejection by
// first character must never turn away a text the full comparison calls equal,
// whatever the locale's contractions.
#include "platform/sjis.h"
#include "table/leadingweight.h"
#include "table/textcollator.h"
#include "table/textcompare.h"

#include <QLocale>
#include <QTest>

using namespace kelvari;

namespace {

// Every CP932 code: single bytes and lead byte + trail byte pairs, valid or not.
std::vector<QByteArray> allCodes() {
    // Collects each single byte that is not a lead byte, then each lead byte paired with all 256
    // trail bytes, so invalid pairs such as a lead byte followed by 0x00 are in the set too.
    std::vector<QByteArray> codes;
    for (int b = 0; b < 0x100; ++b) {
        if (!sjis::isLeadByte(static_cast<unsigned char>(b)))
            codes.push_back(QByteArray(1, char(b)));
    }
    // Only this range is scanned for lead bytes; the isLeadByte check drops the bytes inside it
    // that are not lead bytes.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!sjis::isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x00; trail <= 0xFF; ++trail)
            codes.push_back(QByteArray(1, char(lead)) + char(trail));
    }
    return codes;
}

// Texts that are equal, or nearly, under some collation: case, width, kana
// forms, expansions, marks, characters the collation ignores, and the Czech
// "ch" and Spanish "ll" contractions.
QStringList trickyTexts() {
    // The null QString puts the empty text in the corpus, so it is compared with every other text,
    // including the one made only of a control character.
    return {QString(),
            QStringLiteral("\x01"),
            QStringLiteral("\x01"
                           "a"),
            QStringLiteral("a"),
            QStringLiteral("A"),
            QStringLiteral("Ａ"),
            QStringLiteral("ａｂ"),
            QStringLiteral("ab"),
            QStringLiteral("c"),
            QStringLiteral("ch"),
            QStringLiteral("CH"),
            QStringLiteral("cH"),
            QStringLiteral("h"),
            QStringLiteral("ll"),
            QStringLiteral("l"),
            QStringLiteral("㍉"),
            QStringLiteral("ミリ"),
            QStringLiteral("みり"),
            QStringLiteral("ﾐﾘ"),
            QStringLiteral("カ"),
            QStringLiteral("ガ"),
            QStringLiteral("ｶﾞ"),
            QStringLiteral("カ゛"),
            QStringLiteral("か"),
            QStringLiteral("ヵ"),
            QStringLiteral("カー"),
            QStringLiteral("カア"),
            QStringLiteral("かあ"),
            QStringLiteral("ゝ"),
            QStringLiteral("かゝ"),
            QStringLiteral("かか"),
            QStringLiteral("ー"),
            QStringLiteral("①"),
            QStringLiteral("1"),
            QStringLiteral("１"),
            QStringLiteral("Ⅰ"),
            QStringLiteral("I"),
            QStringLiteral("読み"),
            QStringLiteral("読ミ"),
            QStringLiteral("～"),
            QStringLiteral("  "),
            QStringLiteral("\x7F"
                           "読")};
}

} // namespace

class TestTextCompare : public QObject {
    Q_OBJECT
private slots:
    // Restores the C locale as the default, so the locale set by matcherAgreesWithComparison or
    // emptyTextComesFirst does not outlast this test case.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void leadingWeightNeverContradictsTheWholeText_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("Japanese") << QByteArray("ja_JP");
        QTest::newRow("Czech (ch)") << QByteArray("cs_CZ");
        // Each name goes straight to TextCollator, and the test requires valid() for it; the empty
        // name is the root collation.
        QTest::newRow("traditional Spanish (ch, ll)") << QByteArray("es@collation=traditional");
        QTest::newRow("root") << QByteArray("");
    }
    void leadingWeightNeverContradictsTheWholeText() {
        // Whatever follows the first character, its weight is the whole
        // text's first primary weight, or the table does not claim one.
        QFETCH(QByteArray, locale);
        auto collator = std::make_shared<const TextCollator>(locale);
        QVERIFY(collator->valid());
        const LeadingWeightTable table(collator);
        // Each follower may join with or modify the first character: h and l complete the Czech
        // and Spanish contractions, then come the long vowel mark, full- and half-width voiced
        // marks, the iteration mark and an ignorable control byte.
        const QList<QByteArray> followers{QByteArray(), QByteArray("h"),   QByteArray("l"),
                                          sj(u"ー"),    sj(u"゛"),         sj(u"ﾞ"),
                                          sj(u"ゝ"),    QByteArray("\x01")};
        int decided = 0;
        for (const QByteArray &code : allCodes()) {
            for (const QByteArray &follower : followers) {
                const QByteArray text = code + follower;
                // A zero weight means the table declines to decide from the first character, so
                // only nonzero answers are checked against the collator's first primary weight of
                // the decoded whole text.
                const quint16 weight = table.leadingPrimary(text);
                if (weight == 0)
                    continue;
                ++decided;
                if (weight != collator->firstPrimary(sjis::decode(text)))
                    QFAIL(qPrintable(
                        QStringLiteral("%1 in %2")
                            .arg(QString::fromLatin1(text.toHex()), QString::fromLatin1(locale))));
            }
        }
        // Without this bound, a table that returned zero for every text would pass the agreement
        // check above without deciding anything.
        QVERIFY(decided > 50000); // the table does decide for ordinary text
    }

    void matcherAgreesWithComparison_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
        QTest::newRow("Czech") << QLocale(QLocale::Czech, QLocale::CzechRepublic);
        QTest::newRow("C") << QLocale::c();
    }
    void matcherAgreesWithComparison() {
        QFETCH(QLocale, locale);
        // Both the matcher and compareTextIgnoringCase run under the default locale set here, one
        // row per locale.
        QLocale::setDefault(locale);
        std::vector<QByteArray> texts;
        for (const QString &t : trickyTexts())
            texts.push_back(sj(t));
        int equalPairs = 0;
        for (const QByteArray &key : texts) {
            // Each text serves in turn as the key, and the matcher must accept exactly the texts
            // that compare equal to it, the key itself included.
            const TextKeyMatcher matcher(key);
            for (const QByteArray &text : texts) {
                const bool equal = compareTextIgnoringCase(key, text) == 0;
                // Only pairs with different bytes are counted, since identical bytes are trivially
                // equal and would satisfy the check below on their own.
                equalPairs += equal && key != text;
                if (matcher.matches(text) != equal)
                    QFAIL(
                        qPrintable(sjis::decode(key) + QStringLiteral(" / ") + sjis::decode(text)));
            }
        }
        QVERIFY(equalPairs > 0); // the corpus does hold texts equal in different bytes
    }

    void emptyTextComesFirst() {
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        // The empty text must be strictly less than a text holding only a control character, and
        // the order must hold in both directions.
        QVERIFY(compareTextIgnoringCase(QByteArray(), QByteArray("\x01")) < 0);
        QVERIFY(compareTextIgnoringCase(QByteArray("\x01"), QByteArray()) > 0);
        QCOMPARE(compareTextIgnoringCase(QByteArray(), QByteArray()), 0);
        // Full-width capitals equal plain lowercase, so width and case are ignored together.
        QCOMPARE(compareTextIgnoringCase(sj(u"ＡＢ"), QByteArray("ab")), 0);
    }
};

QTEST_GUILESS_MAIN(TestTextCompare)
#include "tst_textcompare.moc"
