#pragma once
// The JMF word-list reader: the whole file is read and parsed before anything
// is applied, so a failure never leaves a document half replaced. The rows come
// out as the grid stores them, so applying them to the grid copies no text.

#include "document/dataline.h"
#include "table/cellstore.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kelvari {

class JmfContent {
public:
    // False when the first line is not "!!DICUT10": not a word-list file.
    bool accepted() const { return m_accepted; }
    // True for a word list saved as UTF-8 instead of Shift-JIS: the marker line
    // opens it (after a UTF-8 byte-order mark, or alone), every line is valid
    // UTF-8, and it holds more than ASCII that Shift-JIS does not read exactly
    // (or the mark). Its rows, if any, are the bytes as they are: unreadable.
    bool savedAsUtf8() const { return m_savedAsUtf8; }
    // The text of the last comment line; none when the file has no comment line.
    const std::optional<QByteArray> &comment() const { return m_comment; }

    qsizetype rowCount() const { return qsizetype(m_rows.size()) - 1; }
    // Views into the rows, valid while this object lives.
    DataLineFields row(qsizetype index) const;
    // The rows as a grid's rows of an opened list, taken out of this object:
    // row 0 empty (room for the title row, which is not the file's), then rows
    // 1, 2, ... (column 0 empty, then reading, word and part of speech).
    std::vector<PackedRow> takeGridRows() {
        return std::exchange(m_rows, std::vector<PackedRow>(1));
    }
    // The hash of the file's bytes as they were read (see ContentHash); 0 for
    // content that did not come from a file.
    quint64 contentHash() const { return m_contentHash; }

private:
    friend class JmfParser;
    friend JmfContent readJmfFile(const QString &path);

    bool m_accepted = false;
    bool m_savedAsUtf8 = false;
    std::optional<QByteArray> m_comment;
    quint64 m_contentHash = 0;
    std::vector<PackedRow> m_rows = std::vector<PackedRow>(1); // from grid row 0 on
};

// The message shown for a file that is not a word list.
QString notAWordListMessage();

// Parses the bytes of a whole file.
JmfContent parseJmf(QByteArrayView bytes);
// Reads and parses a file. Throws IoError when it cannot be read.
JmfContent readJmfFile(const QString &path);

// A word list saved as UTF-8, turned into the Shift-JIS lines it stands for.
// Lines with characters Shift-JIS cannot hold are left out and listed.
struct Utf8SkippedLine {
    int line = 0;       // 1-based line of the file
    QString text;       // the line as read
    QString unmappable; // its characters that Shift-JIS cannot hold
};
struct Utf8Conversion {
    JmfContent content;
    std::vector<Utf8SkippedLine> skipped;
};
Utf8Conversion convertUtf8WordList(QByteArrayView bytes);
// One skipped line as a report line: "12行目：Shift-JIS にない文字「𠮷」を含みます: 行の内容".
QString formatSkippedLine(const Utf8SkippedLine &line);
// The message for a word list saved as UTF-8.
QString savedAsUtf8Message();

// Reads a word-list file a piece at a time, for lists too large to hold whole
// (the command-line checker); the rows are those readJmfFile gives. Each call
// reads the file again from its start.
class JmfFileReader {
public:
    explicit JmfFileReader(QString path);

    // Reads the file from its start. False when it is not a word list; otherwise
    // every data row goes to `visit` in order (the views live for that call
    // only). Throws IoError.
    bool readRows(const std::function<void(const DataLineFields &)> &visit);
    // Reads the whole file to tell whether it is a word list saved as UTF-8
    // (JmfContent::savedAsUtf8). Throws IoError.
    bool savedAsUtf8() const;

private:
    static constexpr qsizetype kPieceSize = 256 * 1024;
    QString m_path;
};

} // namespace kelvari
