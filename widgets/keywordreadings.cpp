/*
 * Folds keywords and typed text into one comparable form: NFKC, lower case, and katakana turned
 * into hiragana. It then filters an index keyword list by letters or by reading. Readings come
 * from the parsed file; a keyword without a line there still gets its own letters as reading when
 * they are all hiragana after folding.
 */
#include "widgets/keywordreadings.h"

namespace kelvari {
namespace {

constexpr char16_t kSmallA = u'ぁ';
constexpr char16_t kLastHiragana = u'ゖ';
constexpr char16_t kKatakanaSmallA = u'ァ';
constexpr char16_t kLastKatakana = u'ヶ';
// Each katakana lies this fixed distance above its hiragana, so subtracting it maps ァ…ヶ onto ぁ…ゖ.
constexpr char16_t kKatakanaToHiragana = kKatakanaSmallA - kSmallA;

bool isReadingCharacter(QChar c) {
    // The long-vowel mark and the middle dot belong to kana words.
    return (c.unicode() >= kSmallA && c.unicode() <= kLastHiragana) || c == u'ー' || c == u'・';
}

bool isKanaOnly(const QString &folded) {
    // An empty string has no reading, so readingOf gives back empty for it.
    if (folded.isEmpty())
        return false;
    for (QChar c : folded) {
        if (!isReadingCharacter(c))
            return false;
    }
    return true;
}

} // namespace

QString foldedForIndex(const QString &text) {
    QString folded = text.normalized(QString::NormalizationForm_KC).toLower();
    for (QChar &c : folded) {
        if (c.unicode() >= kKatakanaSmallA && c.unicode() <= kLastKatakana)
            c = QChar(char16_t(c.unicode() - kKatakanaToHiragana));
    }
    return folded;
}

KeywordReadings KeywordReadings::parse(QByteArrayView utf8) {
    KeywordReadings readings;
    const QString text = QString::fromUtf8(utf8);
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The tab is sought in the untrimmed line, so a leading tab yields an empty keyword.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        // A keyword listed twice keeps the reading of its last line.
        readings.m_readings.insert(line.left(tab).trimmed(),
                                   foldedForIndex(line.mid(tab + 1).trimmed()));
    }
    return readings;
}

QString KeywordReadings::readingOf(const QString &keyword) const {
    const auto it = m_readings.constFind(keyword);
    if (it != m_readings.constEnd())
        return *it;
    const QString folded = foldedForIndex(keyword);
    // A keyword outside the file counts as having a reading only if all of it is kana. For
    // example, カナ folds to かな and gets that reading, while 品詞 gets none.
    return isKanaOnly(folded) ? folded : QString();
}

KeywordReadings::Found KeywordReadings::find(const QStringList &keywords,
                                             const QString &typed) const {
    Found found;
    const QString text = foldedForIndex(typed.trimmed());
    int starting = -1;
    for (const QString &keyword : keywords) {
        const QString letters = foldedForIndex(keyword);
        const QString reading = readingOf(keyword);
        const bool byLetters = letters.contains(text);
        const bool byReading = !reading.isEmpty() && reading.contains(text);
        if (!byLetters && !byReading)
            continue;
        const int row = int(found.keywords.size());
        found.keywords << keyword;
        // Only the first exact match is kept. The starting row is the first match whose letters
        // start with the text, or whose reading does.
        if (found.current < 0 && (letters == text || reading == text))
            found.current = row;
        if (starting < 0 && (letters.startsWith(text) || (byReading && reading.startsWith(text))))
            starting = row;
    }
    if (found.current < 0)
        found.current = starting >= 0 ? starting : (found.keywords.isEmpty() ? -1 : 0);
    return found;
}

} // namespace kelvari
