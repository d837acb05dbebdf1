#pragma once
// The row text form of one word entry: reading "," word "," part of speech, the
// word in ASCII double quotes when it holds a comma of either kind. JMF data
// lines and the clipboard row text share it.

#include "platform/sjis.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace kelvari {

struct DataLineFields {
    QByteArrayView reading;
    QByteArrayView word;
    QByteArrayView partOfSpeech;
};

// Splits one line at its first and last separator ("," or "、"). Never fails:
// every line gives some reading, word and part of speech. The views point into
// `line`.
DataLineFields ParseDataLine(QByteArrayView line);

// The fields of a line whose only separators are the commas at `first` and
// `second`, both starting a character. A last "*" or "$" is a marker, not part
// of speech.
inline DataLineFields fieldsAtTwoCommas(QByteArrayView line, qsizetype first, qsizetype second) {
    qsizetype end = line.size();
    if (end > second + 1 && (line[end - 1] == '*' || line[end - 1] == '$'))
        --end;
    return {line.first(first), line.sliced(first + 1, second - first - 1),
            line.sliced(second + 1, end - second - 1)};
}

// What a reader that has looked at every byte of a line already knows of it.
struct LineCommas {
    int count = 0;        // the line's "," bytes, second bytes of characters included
    qsizetype first = -1; // where the first two lie, -1 for none
    qsizetype second = -1;
    bool secondByte = false;  // one of the first two is the second byte of a character
    bool holdsByte41 = false; // 0x41, which may be the second byte of "、"
};
// Whether such a line is a plain line of two commas, which fieldsAtTwoCommas
// reads; ParseDataLine reads any line.
inline bool isPlainLine(const LineCommas &commas) {
    return commas.count == 2 && !commas.secondByte && !commas.holdsByte41;
}

// Why a row, written as a data line of a word-list file, would not read back as
// exactly that row.
enum class DataLineFault {
    None,
    LineEnd,                 // a CR ends the line and a Ctrl-Z the file
    CommentMark,             // a line beginning with "!!" is no data line
    SeparatorInReading,      // the reading ends at its first "," or "、"
    SeparatorInPartOfSpeech, // the part of speech begins after the last one
    MarkerEndsPartOfSpeech,  // a last "*" or "$" is taken for a marker and dropped
    LoneLeadByte, // a reading or unquoted word ending in a lead byte takes the separator along
};

// Whether formatDataLine() of the row, read back by the word-list reader, gives
// exactly this row again. A blank row is never written, so it stays blank: None.
DataLineFault dataLineFault(QByteArrayView reading, QByteArrayView word,
                            QByteArrayView partOfSpeech);

// The fault as a reason for the lists of lines left out: "読みに…を含みます".
QString dataLineFaultText(DataLineFault fault);

class CellStore;

struct UnwritableRow {
    int row = 0;
    DataLineFault fault = DataLineFault::None;
};
// The rows 1 .. rowCount-1 of a word grid that the writer would turn into lines
// that read back as something else. Only a list that skipped the grammar check
// can hold such rows.
std::vector<UnwritableRow> unwritableRows(const CellStore &cells);

// The line written for one row, without a line end.
QByteArray formatDataLine(QByteArrayView reading, QByteArrayView word, QByteArrayView partOfSpeech);
void appendDataLine(QByteArray &out, QByteArrayView reading, QByteArrayView word,
                    QByteArrayView partOfSpeech);

} // namespace kelvari
