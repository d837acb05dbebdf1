#include "interop/importer.h"

#include "document/dataline.h"
#include "document/wordlist.h"
#include "interop/entrycollector.h"
#include "interop/formatlist.h"
#include "platform/sjis.h"

#include <QLocale>
#include <algorithm>
#include <cstring>
#include <memory>

namespace kelvari {
namespace {

bool isBlank(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

void appendEntry(QString &buffer, const ImportEntry &e) {
    buffer += e.reading;
    buffer += QChar(0);
    buffer += e.word;
    buffer += QChar(0);
    buffer += e.pos;
    buffer += u'\n';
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

// The CP932 bytes of the entries from `first` on are split back into rows: NUL
// and LF are never part of a double-byte character. A row that a data line of
// the word-list file cannot hold, because it would read back as something else,
// is left out and listed as a line Shift-JIS cannot hold is.
void takeRows(QByteArrayView bytes, const ImportEntry *first, std::vector<PackedRow> &rows,
              QList<ImportProblem> &problems) {
    const ImportEntry *entry = first;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    // Each entry is "reading NUL word NUL part of speech LF".
    while (p < end) {
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            break;
        const auto *a = static_cast<const char *>(std::memchr(p, '\0', size_t(lf - p)));
        const auto *b = static_cast<const char *>(std::memchr(a + 1, '\0', size_t(lf - a - 1)));
        const QByteArrayView reading(p, a - p);
        const QByteArrayView word(a + 1, b - a - 1);
        const QByteArrayView pos(b + 1, lf - b - 1);
        const DataLineFault fault = dataLineFault(reading, word, pos);
        if (fault == DataLineFault::None)
            rows.push_back(CellStore::packRow({QByteArrayView(), reading, word, pos}));
        else
            problems.append({entry->line, entryText(*entry), dataLineFaultText(fault), false,
                             QString::fromUtf16(u"単語リストの行にすると別の行になる")});
        ++entry;
        p = lf + 1;
    }
}

// Encodes a block of entries as a whole; a block with a character Shift-JIS
// cannot hold is done again entry by entry to name the lines.
void encodeBlock(const std::vector<ImportEntry> &entries, std::vector<PackedRow> &rows,
                 QList<ImportProblem> &problems) {
    QString buffer;
    for (const ImportEntry &e : entries)
        appendEntry(buffer, e);
    if (const std::optional<QByteArray> bytes = sjis::encodeIfPossible(buffer)) {
        takeRows(*bytes, entries.data(), rows, problems);
        return;
    }
    for (const ImportEntry &e : entries) {
        buffer.clear();
        appendEntry(buffer, e);
        const sjis::EncodeResult one = sjis::encode(buffer);
        if (one.ok()) {
            takeRows(one.bytes, &e, rows, problems);
            continue;
        }
        problems.append({e.line, entryText(e),
                         QString::fromUtf16(u"Shift-JIS にない文字「") + one.unmappable +
                             QString::fromUtf16(u"」を含みます"),
                         false, QString::fromUtf16(u"Shift-JIS にない文字を含む")});
    }
}

// The decoded text's lines (ended by LF, CR LF or CR); a last line without a
// line end counts, the empty piece after a final line end does not.
std::vector<QStringView> splitLines(QStringView text) {
    std::vector<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(text.sliced(start));
    return lines;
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
    encodeBlock(collected.entries, result.rows, collected.unwritable);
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
    const std::vector<QStringView> lines = splitLines(decoded.text);
    result.rows.reserve(lines.size());
    EntryCollector out;
    const std::unique_ptr<LineReader> reader = unit.lineReader(out);
    constexpr size_t kBlock = 4096;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const QStringView text = lines[i];
        out.setCurrentLine(text);
        if (isBlank(text)) {
            reader->blankLine();
            continue;
        }
        if (std::find(text.utf16(), text.utf16() + text.size(), u'\0') !=
            text.utf16() + text.size()) {
            out.problem(number, reasonText(u"NUL 文字を含みます"));
            continue;
        }
        reader->line(number, text);
        if (out.entries.size() >= kBlock) {
            encodeBlock(out.entries, result.rows, out.unwritable);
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
