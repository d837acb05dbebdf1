#include "interop/importer.h"

#include "document/dataline.h"
#include "document/wordlist.h"
#include "interop/entrycollector.h"
#include "interop/formatlist.h"
#include "interop/smallstringmap.h"
#include "platform/sjis.h"

#include <QLocale>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace kelvari {
namespace {

// Reading and word of an entry, "reading NUL word LF"; its part of speech is
// encoded on its own.
qsizetype entryLength(const ImportEntry &e) {
    return e.reading.size() + e.word.size() + 2;
}

char16_t *appendEntry(char16_t *out, const ImportEntry &e) {
    out = std::copy(e.reading.utf16(), e.reading.utf16() + e.reading.size(), out);
    *out++ = u'\0';
    out = std::copy(e.word.utf16(), e.word.utf16() + e.word.size(), out);
    *out++ = u'\n';
    return out;
}

QString entryLines(const ImportEntry *first, const ImportEntry *last) {
    qsizetype length = 0;
    for (const ImportEntry *e = first; e != last; ++e)
        length += entryLength(*e);
    QString lines(length, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(lines.data());
    for (const ImportEntry *e = first; e != last; ++e)
        out = appendEntry(out, *e);
    return lines;
}

QString entryText(const ImportEntry &e) {
    QString text;
    text += e.reading;
    text += u'\t';
    text += e.word;
    text += u'\t';
    text += e.pos;
    return text;
}

ImportProblem unmappableProblem(const ImportEntry &e) {
    const QString text = entryText(e);
    return {e.line, text,
            QString::fromUtf16(u"Shift-JIS にない文字「") + sjis::encode(text).unmappable +
                QString::fromUtf16(u"」を含みます"),
            false, QString::fromUtf16(u"Shift-JIS にない文字を含む")};
}

// The parts of speech of a file are a handful of names: each is encoded once.
class PosBytes {
public:
    // Null when Shift-JIS cannot hold the name. Valid until the next call.
    const QByteArray *of(QStringView pos) {
        // Runs of entries share a name (an SKK dictionary has one for all).
        if (pos.size() == m_last.size() && std::equal(pos.begin(), pos.end(), m_last.cbegin()))
            return m_lastBytes;
        m_last = pos.toString();
        m_lastBytes = find(pos);
        return m_lastBytes;
    }

private:
    const QByteArray *find(QStringView pos) {
        const std::optional<QByteArray> *bytes = m_encoded.find(pos);
        if (!bytes) {
            // A file of ever new names (each kept as it was) costs no more memory.
            if (m_encoded.size() >= kMostNames)
                m_encoded.clear();
            const sjis::EncodeResult encoded = sjis::encode(pos.toString());
            bytes = &m_encoded.insert(pos, encoded.ok() ? std::optional<QByteArray>(encoded.bytes)
                                                        : std::nullopt);
        }
        return *bytes ? &**bytes : nullptr;
    }

    static constexpr size_t kMostNames = 4096;
    SmallStringMap<std::optional<QByteArray>> m_encoded;
    QString m_last;
    const QByteArray *m_lastBytes = nullptr;
};

// One entry's row from its CP932 reading and word. A row that a data line of
// the word-list file cannot hold, because it would read back as something
// else, is left out and listed as a line Shift-JIS cannot hold is.
void takeRow(const ImportEntry &entry, QByteArrayView reading, QByteArrayView word,
             PosBytes &posBytes, std::vector<PackedRow> &rows, QList<ImportProblem> &problems) {
    const QByteArray *pos = posBytes.of(entry.pos);
    if (!pos) {
        problems.append(unmappableProblem(entry));
        return;
    }
    const DataLineFault fault = dataLineFault(reading, word, *pos);
    if (fault == DataLineFault::None)
        rows.push_back(CellStore::packRow({QByteArrayView(), reading, word, *pos}));
    else
        problems.append({entry.line, entryText(entry), dataLineFaultText(fault), false,
                         QString::fromUtf16(u"単語リストの行にすると別の行になる")});
}

// The CP932 bytes of the entries from `first` on, "reading NUL word LF" each,
// split back into rows: NUL and LF are never part of a double-byte character.
void takeRows(QByteArrayView bytes, const ImportEntry *first, PosBytes &posBytes,
              std::vector<PackedRow> &rows, QList<ImportProblem> &problems) {
    const ImportEntry *entry = first;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    for (; p < end; ++entry) {
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            break;
        const auto *nul = static_cast<const char *>(std::memchr(p, '\0', size_t(lf - p)));
        takeRow(*entry, QByteArrayView(p, nul - p), QByteArrayView(nul + 1, lf - nul - 1), posBytes,
                rows, problems);
        p = lf + 1;
    }
}

// Encodes each entry's reading and word through the code page's table; an
// entry with a character the table lacks (another form of a JIS character, or
// none at all) goes through the whole encoder, which names what it cannot hold.
void encodeBlock(const std::vector<ImportEntry> &entries, PosBytes &posBytes,
                 std::vector<PackedRow> &rows, QList<ImportProblem> &problems) {
    std::string buffer;
    for (const ImportEntry &e : entries) {
        buffer.resize(std::max(buffer.size(), size_t(2 * (e.reading.size() + e.word.size()))));
        char *const start = buffer.data();
        char *const readingEnd = sjis::encodeByTable(e.reading, start);
        char *const wordEnd = readingEnd ? sjis::encodeByTable(e.word, readingEnd) : nullptr;
        if (wordEnd)
            takeRow(e, QByteArrayView(start, readingEnd), QByteArrayView(readingEnd, wordEnd),
                    posBytes, rows, problems);
        else if (const std::optional<QByteArray> one =
                     sjis::encodeIfPossible(entryLines(&e, &e + 1)))
            takeRows(*one, &e, posBytes, rows, problems);
        else
            problems.append(unmappableProblem(e));
    }
}

QString noEntries() {
    return QString::fromUtf16(
        u"取り込める項目が一つもありません（空のファイルか、空行・コメント行・"
        u"区切りだけのファイルです）。");
}

} // namespace

void ImportThinning::addFold(QStringView from, QStringView to) {
    for (Fold &fold : folds) {
        if (fold.from == from) {
            ++fold.count;
            return;
        }
    }
    folds.append({from.toString(), to.toString(), 1});
}

void finishImport(EntryCollector &collected, ImportResult &result) {
    PosBytes posBytes;
    encodeBlock(collected.entries, posBytes, result.rows, collected.unwritable);
    collected.clear();
    result.thinning = collected.thinning;
    result.problems = std::move(collected.problems);
    result.problems.append(collected.unwritable);
    std::stable_sort(
        result.problems.begin(), result.problems.end(),
        [](const ImportProblem &a, const ImportProblem &b) { return a.line < b.line; });
}

ImportResult importTextLines(const FormatUnit &unit, QByteArrayView fileBytes,
                             const ImportOptions &options) {
    ImportResult result;
    const DecodedFile decoded = decodeFile(fileBytes, unit.info().encodings, options.encoding);
    if (!decoded.ok()) {
        result.error = decodeRefusal(decoded);
        result.unreadText = true;
        return result;
    }
    result.encoding = decoded.encoding;
    result.encodingText = describeEncoding(decoded);
    const auto *p = reinterpret_cast<const char16_t *>(decoded.text.utf16());
    const char16_t *const end = p + decoded.text.size();
    result.rows.reserve(size_t(std::count(p, end, u'\n')) + 1);
    EntryCollector out;
    PosBytes posBytes;
    const std::unique_ptr<LineReader> reader = unit.lineReader(out);
    constexpr size_t kBlock = 4096;
    // Lines end in LF, CR LF or CR; a last line without a line end counts, the
    // empty piece after a final line end does not.
    for (int number = 1; p < end; ++number) {
        const char16_t *q = p;
        bool nul = false;
        for (;; ++q) {
            // Control characters are rare: one comparison for all other characters.
            while (q < end && u'\r' < *q)
                ++q;
            if (q == end || *q == u'\n' || *q == u'\r')
                break;
            if (*q == u'\0')
                nul = true;
        }
        const QStringView text(p, q - p);
        const bool blank = isBlank(text);
        p = q == end ? end : q + (q[0] == u'\r' && q + 1 < end && q[1] == u'\n' ? 2 : 1);
        out.setCurrentLine(text);
        if (nul) {
            out.problem(number, reasonText(u"NUL 文字を含みます"));
            continue;
        }
        if (blank) {
            reader->blankLine();
            continue;
        }
        reader->line(number, text);
        if (out.entries.size() >= kBlock) {
            encodeBlock(out.entries, posBytes, result.rows, out.unwritable);
            out.clear();
        }
    }
    reader->finish();
    finishImport(out, result);
    return result;
}

// Formats read line by line need only say how a line reads.
ImportResult FormatUnit::read(QByteArrayView fileBytes, const ImportOptions &options) const {
    return importTextLines(*this, fileBytes, options);
}

std::unique_ptr<LineReader> FormatUnit::lineReader(EntryCollector &) const {
    Q_UNREACHABLE();
}

ImportResult importWordList(InteropFormat format, QByteArrayView fileBytes,
                            const ImportOptions &options) {
    ImportResult result = formatUnit(format).read(fileBytes, options);
    if (result.error.isEmpty() && result.rows.empty() && result.problems.isEmpty())
        result.error = noEntries();
    return result;
}

QStringList importReport(const ImportResult &result, ReportMoment moment) {
    QStringList lines;
    const QLocale locale(QLocale::Japanese);
    const auto number = [&](qsizetype n) { return locale.toString(n); };
    // Asked before the rows go in, the report says what will happen.
    const bool before = moment == ReportMoment::BeforeImport;
    const auto said = [before](const char16_t *done, const char16_t *toBe) {
        return QString::fromUtf16(before ? toBe : done);
    };
    lines << said(u"%1 件を取り込みました。文字コード: %2", u"%1 件を取り込みます。文字コード: %2")
                 .arg(number(qsizetype(result.rows.size())),
                      result.encodingText.isEmpty() ? QStringLiteral("-") : result.encodingText);
    // Lines left out, counted per reason in the order first met.
    QList<QPair<QString, int>> leftOut;
    QList<QPair<QString, int>> noted;
    for (const ImportProblem &problem : result.problems) {
        QList<QPair<QString, int>> &counts = problem.taken ? noted : leftOut;
        const QString kind = problem.kindText();
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const QPair<QString, int> &c) { return c.first == kind; });
        if (it == counts.end())
            counts.append({kind, 1});
        else
            ++it->second;
    }
    for (const auto &[kind, count] : std::as_const(leftOut))
        lines << said(u"取り込まなかったもの: %1 %2 件", u"取り込まないもの: %1 %2 件")
                     .arg(kind, number(count));
    for (const auto &[kind, count] : std::as_const(noted))
        lines << said(u"取り込んだが注意が要るもの: %1 %2 件",
                      u"取り込むが注意が要るもの: %1 %2 件")
                     .arg(kind, number(count));
    const ImportThinning &thin = result.thinning;
    if (thin.comments > 0)
        lines << said(u"コメント %1 件は単語リストに保存できないため取り込みませんでした",
                      u"コメント %1 件は単語リストに保存できないため取り込みません")
                     .arg(number(thin.comments));
    if (thin.annotations > 0)
        lines << said(u"注釈 %1 件は単語リストに保存できないため取り込みませんでした",
                      u"注釈 %1 件は単語リストに保存できないため取り込みません")
                     .arg(number(thin.annotations));
    for (const ImportThinning::Fold &fold : thin.folds)
        lines << said(u"品詞「%1」の %2 件は「%3」として取り込みました",
                      u"品詞「%1」の %2 件は「%3」として取り込みます")
                     .arg(fold.from, number(fold.count), fold.to);
    if (!result.problems.isEmpty()) {
        lines << QString();
        for (const ImportProblem &problem : result.problems)
            lines << formatImportProblem(problem);
    }
    return lines;
}

QString formatImportProblem(const ImportProblem &problem) {
    return QString::number(problem.line) +
           QString::fromUtf16(problem.entry ? u"番目の項目：" : u"行目：") + problem.reason +
           QStringLiteral(": ") + problem.text;
}

AppendResult appendImportedRows(CellStore &cells, std::vector<PackedRow> rows, int maxRow) {
    if (rows.empty())
        return {};
    int last = cells.rowCount() - 1;
    while (last >= 1 && isBlankWordRow(cells, last))
        --last;
    const int first = last + 1;
    const int count = int(rows.size());
    const int newCount = rowCountAfterLoad(last + count, maxRow);
    cells.reserveRows(std::max(newCount, cells.rowCount()) + 1);
    if (cells.colCount() <= WordColumn::Count) {
        cells.assignRows(first, std::move(rows), WordColumn::Count);
    } else {
        for (int i = 0; i < count; ++i) {
            const std::string_view row = rows[size_t(i)].view();
            for (int col = WordColumn::Reading; col <= WordColumn::PartOfSpeech; ++col) {
                const std::string_view cell = CellStore::cellOf(row, col);
                cells.setCell(col, first + i, QByteArrayView(cell.data(), qsizetype(cell.size())));
            }
        }
    }
    cells.setRowCount(newCount);
    numberRows(cells, first);
    return {first, last + count};
}

} // namespace kelvari
