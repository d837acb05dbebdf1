/*
 * Writes the word list's rows out as another input method's file. build() makes one pass over the
 * grid. It leaves out each row a format cannot take, with a numbered problem, and gathers the rest
 * as CP932 lines in the format's line shape, using its part-of-speech names. exportRows() hands
 * that buffer to the format's writer; when the writer fails, it rebuilds with an exact Shift-JIS
 * check on each cell. exportWordList() runs the grammar check first and writes only when the check
 * finds no errors or the export is forced.
 */
#include "interop/exporter.h"

#include "check/grammarcheck.h"
#include "check/partsofspeech.h"
#include "document/wordlist.h"
#include "interop/formatlist.h"
#include "platform/sjis.h"
#include "platform/textcodec.h"
#include "table/byteviews.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace kelvari {
namespace {

// Tabs and line ends would split a line in the written file. No Shift-JIS trail byte is below 0x40
// or equal to 0x7F, so scanning single bytes cannot catch part of a double-byte character.
bool hasControlByte(std::string_view v) {
    return std::any_of(v.begin(), v.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

QByteArray rowProblem(int row, QStringView message) {
    return QByteArray::number(row) + sj(message);
}

bool decodesExactly(std::string_view v) {
    return sjis::decodeExact(byteView(v)).has_value();
}

// The target's part-of-speech names in the order of the 41 names, found by the
// cell's bytes as they lie in the grid.
class TargetNames {
public:
    explicit TargetNames(const PosTable &table) {
        const QList<PosMapping> &mappings = posMappings();
        // Converted once per export, so each row costs an index lookup; position i holds the
        // target's name for the i-th of the 41.
        for (int i = 0; i < kPartOfSpeechCount; ++i)
            m_names[size_t(i)] = table.toTarget(mappings[i].name);
    }
    // Null when `pos` is none of the 41.
    const QByteArray *find(std::string_view pos) const {
        const int index = partOfSpeechIndex(byteView(pos));
        return index < 0 ? nullptr : &m_names[size_t(index)];
    }

private:
    std::array<QByteArray, kPartOfSpeechCount> m_names;
};

// Appends to the buffer without a call into the library per piece: the rows
// are many and their pieces short.
class Appender {
public:
    // The buffer is sized up front and written through raw pointers, so finish() must be called,
    // or the unwritten tail stays in the buffer.
    Appender(QByteArray &out, qsizetype expected) : m_out(out) {
        m_out.resize(expected);
        m_at = m_out.data();
        m_end = m_at + m_out.size();
    }
    // The buffer cut to what was written.
    void finish() { m_out.truncate(m_at - m_out.constData()); }

    void operator()(std::string_view piece) {
        if (qsizetype(piece.size()) > m_end - m_at)
            grow(qsizetype(piece.size()));
        std::memcpy(m_at, piece.data(), piece.size());
        m_at += piece.size();
    }
    void operator()(const QByteArray &piece) {
        (*this)(std::string_view(piece.constData(), size_t(piece.size())));
    }

private:
    void grow(qsizetype need) {
        const qsizetype used = m_at - m_out.constData();
        // Doubles the buffer, or grows just enough when the piece is larger: with 100 bytes, 90
        // used and a 20-byte piece, the size becomes 200. The pointers are rebuilt because resize
        // may move the data.
        m_out.resize(std::max(m_out.size() * 2, used + need));
        m_at = m_out.data() + used;
        m_end = m_out.data() + m_out.size();
    }

    QByteArray &m_out;
    char *m_at;
    char *m_end;
};

struct Built {
    QByteArray buffer; // CP932
    QList<QByteArray> problems;
    // Set for every row left out or written changed; exportRows() then refuses the file unless
    // forced.
    bool blocking = false;
    int entries = 0;
};

// One pass over the rows. With `exact`, every cell is checked to be valid
// Shift-JIS (the slow path, only taken when the whole buffer did not decode).
Built build(const FormatUnit &unit, const CellStore &cells, bool exact) {
    Built out;
    const int rows = cells.rowCount();
    const PosTable *partsOfSpeech = unit.partsOfSpeech();
    const bool withPos = partsOfSpeech != nullptr;
    const QByteArray fallbackPos =
        withPos ? partsOfSpeech->toTarget(defaultPartOfSpeech()) : QByteArray();
    // A name written as a set of lines is named in the message by the list's own.
    const QByteArray fallbackShown =
        fallbackPos.contains('\n') ? defaultPartOfSpeech() : fallbackPos;
    const std::optional<TargetNames> targetNames =
        withPos ? std::optional<TargetNames>(std::in_place, *partsOfSpeech) : std::nullopt;
    // A guess of 32 bytes per row plus the fallback name; the Appender grows past it when needed.
    Appender append(out.buffer, qsizetype(rows) * (32 + fallbackPos.size()));
    const LineShape shape = unit.lineShape();
    const char mark = unit.commentMark();
    for (int row = 1; row < rows; ++row) {
        const std::string_view reading = cells.cellView(WordColumn::Reading, row);
        const std::string_view word = cells.cellView(WordColumn::Word, row);
        const std::string_view pos = cells.cellView(WordColumn::PartOfSpeech, row);
        // A wholly blank row is skipped without a problem.
        if (reading.empty() && word.empty() && pos.empty())
            continue;
        // Each row reports only the first check it fails. The empty check comes before the
        // comment-mark check, which reads reading.front().
        if (reading.empty() || word.empty()) {
            out.problems.append(rowProblem(row, u"行目：読みか単語が空のため書き出しません。"));
            out.blocking = true;
            continue;
        }
        if (hasControlByte(reading) || hasControlByte(word) || hasControlByte(pos)) {
            out.problems.append(
                rowProblem(row, u"行目：タブや改行などの制御文字を含むため書き出しません。"));
            out.blocking = true;
            continue;
        }
        if (const char16_t *why = unit.cannotHold(reading, word, pos)) {
            out.problems.append(rowProblem(row, QStringView(why)));
            out.blocking = true;
            continue;
        }
        if (mark != 0 && reading.front() == mark) {
            out.problems.append(
                rowProblem(row, QStringLiteral("行目：読みが「%1」で始まるため書き出しません。")
                                    .arg(QLatin1Char(mark))));
            out.blocking = true;
            continue;
        }
        // The part of speech is checked only when the format writes it.
        if (exact && (!decodesExactly(reading) || !decodesExactly(word) ||
                      (withPos && !decodesExactly(pos)))) {
            out.problems.append(
                rowProblem(row, u"行目：Shift-JIS の文字でないバイトを含むため書き出しません。"));
            out.blocking = true;
            continue;
        }
        append(shape.start);
        append(reading);
        append(shape.afterReading);
        append(word);
        if (withPos) {
            append(shape.afterWord);
            const QByteArray *target = targetNames->find(pos);
            // A name that is none of the 41 is written as the default part of speech, yet the row
            // still blocks, so an unforced export yields no bytes.
            if (!target) {
                target = &fallbackPos;
                out.problems.append(QByteArray::number(row) + sj(u"行目：品詞「") +
                                    byteView(pos).toByteArray() + sj(u"」は") + fallbackShown +
                                    sj(u"として書き出します。"));
                out.blocking = true;
            }
            append(*target);
        }
        append(shape.end);
        ++out.entries;
    }
    append.finish();
    return out;
}

} // namespace

// Formats written in UTF-8 need only say how an entry is laid out.
std::optional<QByteArray> FormatUnit::writeFile(const QByteArray &lines, int &,
                                                const ExportOptions &) const {
    // The lines are built in CP932. A byte that does not convert yields no file, which makes
    // exportRows() retry with exact checks. The entry count is left as it is.
    QByteArray out;
    if (!appendFromShiftJis(lines, TextEncoding::Utf8, out))
        return std::nullopt;
    return out;
}

ExportResult exportRows(InteropFormat format, const CellStore &cells,
                        const ExportOptions &options) {
    const FormatUnit &unit = formatUnit(format);
    ExportResult result;
    Built built = build(unit, cells, false);
    result.entries = built.entries;
    std::optional<QByteArray> bytes = unit.writeFile(built.buffer, result.entries, options);
    if (!bytes) {
        // Some cell holds bytes that are no Shift-JIS: find and leave out its row.
        built = build(unit, cells, true);
        // The count and problems now come from the exact pass.
        result.entries = built.entries;
        bytes = unit.writeFile(built.buffer, result.entries, options);
    }
    result.problems = std::move(built.problems);
    // Bytes are handed out only when the writer succeeded and either nothing blocked or the export
    // is forced; otherwise no entries are counted.
    result.accepted = bytes && (options.force || !built.blocking);
    if (result.accepted)
        result.bytes = std::move(*bytes);
    else
        result.entries = 0;
    return result;
}

ExportResult exportWordList(InteropFormat format, const CellStore &cells,
                            const ExportOptions &options) {
    const GrammarReport report = runGrammarCheck(cells);
    ExportResult result;
    // With grammar errors and no force, nothing is written. An unforced trial export runs only so
    // that the row problems are listed too, and its bytes are dropped.
    if (report.errorsFound && !options.force) {
        result.grammarErrors = report.lines;
        ExportResult rows = exportRows(format, cells, ExportOptions{false, {}, {}});
        result.problems = std::move(rows.problems);
        return result;
    }
    result = exportRows(format, cells, options);
    // A forced export still carries the grammar errors.
    if (report.errorsFound)
        result.grammarErrors = report.lines;
    return result;
}

} // namespace kelvari
