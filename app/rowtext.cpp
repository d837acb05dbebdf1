/*
 * Turns one row into clipboard text through the word-list line format, and splits pasted clipboard
 * bytes into lines as views into that text, with no copies.
 */
#include "app/rowtext.h"

#include "document/dataline.h"

#include <algorithm>

namespace kelvari {

QByteArray clipboardRowText(const RowTexts &row) {
    return formatDataLine(row.reading, row.word, row.partOfSpeech);
}

QList<QByteArrayView> pastedLines(QByteArrayView text) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // A CR LF pair leaves an empty stretch between its two bytes, which the i > start test
        // drops like any blank line; "a\r\nb" gives the lines "a" and "b".
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > start)
                lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

QByteArrayView pastedLine(QByteArrayView text) {
    // CR and LF are never the second byte of a double-byte character.
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    while (!text.isEmpty() && isBreak(text.front()))
        text = text.sliced(1);
    const auto end = std::find_if(text.begin(), text.end(), isBreak);
    return text.first(end - text.begin());
}

} // namespace kelvari
