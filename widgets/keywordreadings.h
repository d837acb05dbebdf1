#pragma once
// The readings of the help's index keywords, so that a keyword can be found by
// what the user types in hiragana (ひんし finds 品詞) as well as by its own
// letters. The help ships them as lines "keyword<TAB>reading"; a keyword written
// in kana alone needs no line, since its letters are its reading.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kelvari {

// `text` as the index compares it: half-width forms made full-width (ｶﾅ is カナ,
// （ is (), katakana as hiragana, letters in lower case.
QString foldedForIndex(const QString &text);

class KeywordReadings {
public:
    // Lines "keyword<TAB>reading" (UTF-8); empty lines and lines starting with
    // "#" are left out.
    static KeywordReadings parse(QByteArrayView utf8);

    // The reading of `keyword` in hiragana; empty when it has none.
    QString readingOf(const QString &keyword) const;

    struct Found {
        QStringList keywords; // in the order given
        int current = -1;     // the one to select: an exact match, else the first
                              // that starts with the text, else the first
    };
    // The keywords whose letters or reading hold `typed`.
    Found find(const QStringList &keywords, const QString &typed) const;

    bool isEmpty() const { return m_readings.isEmpty(); }

private:
    QHash<QString, QString> m_readings; // keyword -> reading, folded
};

} // namespace kelvari
