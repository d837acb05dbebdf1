#include "document/jmfreader.h"

#include "document/diskstate.h"
#include "document/fileio.h"
#include "document/linemarks.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "platform/textcodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

namespace kelvari {
namespace {

constexpr char kMarker[] = "!!DICUT10";
constexpr qsizetype kMarkerLength = sizeof(kMarker) - 1;
// A UTF-8 byte-order mark, as an editor may put before the marker line.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8BomLength = sizeof(kUtf8Bom) - 1;

bool isMarkerLine(QByteArrayView line) {
    constexpr qsizetype kLen = kMarkerLength;
    if (line.size() != kLen)
        return false;
    for (qsizetype i = 0; i < kLen; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != kMarker[i])
            return false;
    }
    return true;
}

const QByteArray &commentPrefix() {
    static const QByteArray prefix = sj(u"!!コメント：");
    return prefix;
}

bool isCommentLine(QByteArrayView line) {
    const QByteArray &prefix = commentPrefix();
    return line.size() >= prefix.size() &&
           std::memcmp(line.data(), prefix.constData(), size_t(prefix.size())) == 0;
}

// Empty lines and "!!" lines (the comment among them) carry no row.
bool isSkippedLine(QByteArrayView line) {
    return line.isEmpty() || (line.size() >= 2 && line[0] == '!' && line[1] == '!');
}

// The grid keeps a row, the line's fields and their lengths, in at most 4 GB.
void checkLineLength(QByteArrayView line) {
    if (quint64(line.size()) > std::numeric_limits<quint32>::max() - 64)
        throw IoError(IoFailure::Other, EFBIG);
}

bool isUtf8BomMarkerLine(QByteArrayView line) {
    return line.startsWith(QByteArrayView(kUtf8Bom, kUtf8BomLength)) &&
           isMarkerLine(line.sliced(kUtf8BomLength));
}

bool holdsNonAscii(QByteArrayView line) {
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Tells, line by line, whether a file is a word list saved as UTF-8. A
// Shift-JIS list fails the UTF-8 test at its first non-ASCII line, after which
// nothing more is looked at.
class Utf8Detector {
public:
    void markerAfterBom() { m_bom = true; }
    void line(QByteArrayView text) {
        if (!m_validUtf8 || !holdsNonAscii(text))
            return;
        m_nonAscii = true;
        if (!text.isValidUtf8())
            m_validUtf8 = false;
        else if (m_exactShiftJis && !sjis::decodeExact(text))
            m_exactShiftJis = false;
    }
    bool savedAsUtf8() const { return m_validUtf8 && (m_bom || (m_nonAscii && !m_exactShiftJis)); }
    // No line to come can make it UTF-8 any more.
    bool ruledOut() const { return !m_validUtf8; }

private:
    bool m_bom = false;
    bool m_nonAscii = false;
    bool m_validUtf8 = true;
    bool m_exactShiftJis = true;
};

} // namespace

// Cuts a file's bytes, as they come piece by piece, into lines: a line ends at
// CR, an LF right after the CR belongs to the line end, a bare LF is part of the
// line, and a Ctrl-Z byte ends the file. Each line goes to `onLine` (called as
// bool(QByteArrayView, const LineCommas *), inlined: a list has a million
// lines), with the commas found on the way (none for a line that began in an
// earlier piece); it returns false when it wants no more.
template <typename LineSink> class JmfLines {
public:
    explicit JmfLines(LineSink onLine) : m_onLine(std::move(onLine)) {}

    // False once nothing more is wanted: the file ended or the sink said stop.
    bool feed(QByteArrayView data) {
        if (m_ended || m_stopped)
            return false;
        if (data.isEmpty())
            return true;
        if (const void *eof = std::memchr(data.data(), 0x1A, size_t(data.size()))) {
            data = data.first(static_cast<const char *>(eof) - data.data());
            m_ended = true;
        }
        qsizetype lineStart = 0;
        if (m_crPending && !data.isEmpty()) {
            m_crPending = false;
            if (data[0] == '\n')
                lineStart = 1;
        }
        const char *bytes = data.data();
        const qsizetype n = data.size();
        LineCommas commas;
        linemarks::forEach(bytes, lineStart, n, [&](qsizetype at, const auto &leadRunBefore) {
            switch (bytes[at]) {
            case ',':
                if (commas.count < 2) {
                    (commas.count == 0 ? commas.first : commas.second) = at - lineStart;
                    // An odd run ends in a lead byte: the comma is its second byte.
                    commas.secondByte |= leadRunBefore(lineStart) % 2 != 0;
                }
                ++commas.count;
                return true;
            case '\r':
                break;
            default:
                commas.holdsByte41 = true;
                return true;
            }
            const QByteArrayView text(bytes + lineStart, at - lineStart);
            if (m_pending.isEmpty()) {
                line(text, &commas);
            } else {
                m_pending.append(text);
                line(m_pending, nullptr);
                m_pending.clear();
            }
            commas = LineCommas();
            lineStart = at + 1;
            if (lineStart < n) {
                if (bytes[lineStart] == '\n')
                    ++lineStart;
            } else {
                m_crPending = true;
            }
            return !m_stopped;
        });
        if (!m_stopped && lineStart < n) {
            m_pending.append(data.sliced(lineStart));
            // A first line longer than the marker (after a byte-order mark) decides already.
            if (m_lines == 0 && m_pending.size() > kUtf8BomLength + kMarkerLength)
                line(m_pending, nullptr);
        }
        return !m_ended && !m_stopped;
    }

    // The last line needs no line end; an empty file still has its (empty) first line.
    void finish() {
        if (!m_stopped && (!m_pending.isEmpty() || m_lines == 0))
            line(m_pending, nullptr);
    }

private:
    void line(QByteArrayView text, const LineCommas *commas) {
        ++m_lines;
        m_stopped = !m_onLine(text, commas);
    }

    LineSink m_onLine;
    QByteArray m_pending; // a line begun in an earlier piece
    qint64 m_lines = 0;
    bool m_crPending = false;
    bool m_ended = false;
    bool m_stopped = false;
};

// Reads a file's lines: the marker, the comment lines and the data rows. The
// rows go to `onRow`, or without one into the content as the grid stores them.
class JmfParser {
public:
    using RowSink = std::function<void(const DataLineFields &)>;

    explicit JmfParser(RowSink onRow = {}) : m_onRow(std::move(onRow)), m_lines(LineSink{this}) {}

    // Reads no rows, and only as far as it takes to tell a list saved as UTF-8.
    struct EncodingOnly {};
    explicit JmfParser(EncodingOnly) : JmfParser() { m_encodingOnly = true; }

    bool feed(QByteArrayView data) { return m_lines.feed(data); }

    // Makes room for the rows of a file of `fileSize` bytes, judged by the first piece.
    void reserveFor(QByteArrayView firstPiece, qint64 fileSize) {
        if (firstPiece.isEmpty() || fileSize <= firstPiece.size())
            return;
        const double perByte = double(std::count(firstPiece.begin(), firstPiece.end(), '\r')) /
                               double(firstPiece.size());
        m_content.m_rows.reserve(size_t(perByte * double(fileSize) * 1.05) + 16);
    }

    JmfContent finish() {
        m_lines.finish();
        if (!m_content.m_accepted)
            m_content = JmfContent();
        m_content.m_savedAsUtf8 = m_utf8 && m_utf8->savedAsUtf8();
        return std::move(m_content);
    }

private:
    bool line(QByteArrayView text, const LineCommas *commas) {
        if (!m_firstLineSeen) {
            m_firstLineSeen = true;
            m_content.m_accepted = isMarkerLine(text);
            if (m_content.m_accepted || isUtf8BomMarkerLine(text))
                m_utf8.emplace();
            if (m_utf8 && !m_content.m_accepted)
                m_utf8->markerAfterBom();
            // After a byte-order mark the lines are read only to tell the encoding.
            return bool(m_utf8);
        }
        m_utf8->line(text);
        if (m_encodingOnly)
            return !m_utf8->ruledOut();
        if (!m_content.m_accepted)
            return true;
        if (isSkippedLine(text)) {
            if (isCommentLine(text))
                m_content.m_comment = text.sliced(commentPrefix().size()).toByteArray();
            return true;
        }
        checkLineLength(text);
        const DataLineFields f = commas && isPlainLine(*commas)
                                     ? fieldsAtTwoCommas(text, commas->first, commas->second)
                                     : ParseDataLine(text);
        if (m_onRow) {
            // A copy: with its address never taken, `f` stays in registers.
            m_onRow(DataLineFields(f));
            return true;
        }
        // Column 0 stays empty: a word list numbers its rows by their places.
        m_content.m_rows.push_back(
            CellStore::packRow({QByteArrayView(), f.reading, f.word, f.partOfSpeech}));
        return true;
    }

    struct LineSink {
        JmfParser *parser;
        bool operator()(QByteArrayView text, const LineCommas *commas) const {
            return parser->line(text, commas);
        }
    };

    RowSink m_onRow;
    JmfContent m_content;
    JmfLines<LineSink> m_lines;
    std::optional<Utf8Detector> m_utf8; // from a marker line on
    bool m_encodingOnly = false;
    bool m_firstLineSeen = false;
};

QString notAWordListMessage() {
    return QStringLiteral("有効な辞書作成ファイルではありません。");
}

QString savedAsUtf8Message() {
    return QStringLiteral("このファイルは Shift-JIS ではなく UTF-8 で保存されています。");
}

Utf8Conversion convertUtf8WordList(QByteArrayView bytes) {
    if (bytes.startsWith(QByteArrayView(kUtf8Bom, kUtf8BomLength)))
        bytes = bytes.sliced(kUtf8BomLength);
    Utf8Conversion result;
    QByteArray converted;
    converted.reserve(bytes.size());
    int number = 0;
    JmfLines lines([&](QByteArrayView line, const LineCommas *) -> bool {
        ++number;
        // The whole file was found to be valid UTF-8 before it was offered for conversion.
        const QString text = decodeStrict(line, TextEncoding::Utf8).value_or(QString());
        const sjis::EncodeResult encoded = sjis::encode(text);
        if (encoded.ok())
            converted.append(encoded.bytes).append("\r\n");
        else
            result.skipped.push_back({number, text, encoded.unmappable});
        return true;
    });
    lines.feed(bytes);
    lines.finish();
    result.content = parseJmf(converted);
    return result;
}

QString formatSkippedLine(const Utf8SkippedLine &line) {
    return QString::number(line.line) + QString::fromUtf16(u"行目：Shift-JIS にない文字「") +
           line.unmappable + QString::fromUtf16(u"」を含みます: ") + line.text;
}

DataLineFields JmfContent::row(qsizetype index) const {
    const PackedRow &r = m_rows[size_t(index) + 1];
    const auto field = [&r](int col) {
        const std::string_view cell = CellStore::cellOf(r, col);
        return QByteArrayView(cell.data(), qsizetype(cell.size()));
    };
    return {field(1), field(2), field(3)};
}

JmfContent parseJmf(QByteArrayView bytes) {
    JmfParser parser;
    parser.feed(bytes);
    return parser.finish();
}

JmfContent readJmfFile(const QString &path) {
    JmfParser parser;
    ContentHash hash;
    bool first = true;
    readFileInPieces(path, [&](QByteArrayView piece, qint64 fileSize) {
        if (first)
            parser.reserveFor(piece, fileSize);
        first = false;
        hash.feed(piece);
        return parser.feed(piece);
    });
    JmfContent content = parser.finish();
    content.m_contentHash = hash.result();
    return content;
}

JmfFileReader::JmfFileReader(QString path) : m_path(std::move(path)) {}

bool JmfFileReader::readRows(const std::function<void(const DataLineFields &)> &visit) {
    JmfParser parser(visit);
    readFileInPieces(
        m_path, [&](QByteArrayView piece, qint64) { return parser.feed(piece); }, kPieceSize);
    return parser.finish().accepted();
}

bool JmfFileReader::savedAsUtf8() const {
    JmfParser parser{JmfParser::EncodingOnly{}};
    readFileInPieces(
        m_path, [&](QByteArrayView piece, qint64) { return parser.feed(piece); }, kPieceSize);
    return parser.finish().savedAsUtf8();
}

} // namespace kelvari
