/*
 * Reads and writes lines of tab-separated reading, word and part of speech for the formats that
 * share that layout. The reader skips lines starting with its comment mark, reports lines with
 * fewer than three fields, counts a non-blank remainder as a dropped comment, and hands the fields
 * to the collector, which maps the part of speech through the given lookup.
 */
#include "interop/formats/tabbedlines.h"

#include "interop/entrycollector.h"

#include <algorithm>

namespace kelvari {
namespace {

class TabbedReader final : public LineReader {
public:
    TabbedReader(EntryCollector &out, const PosNameLookup &names, QChar commentMark)
        : m_out(out), m_names(names), m_commentMark(commentMark) {}

    void line(int number, QStringView text) override {
        if (text.startsWith(m_commentMark))
            return;
        const Fields parts = splitFields(text, u'\t');
        if (parts.count < 3)
            return m_out.problem(number, reasonText(u"読み・単語・品詞のタブ区切りではありません"));
        // A fourth column is the entry's comment, which a word list has no place for.
        if (!isBlank(parts.rest))
            ++m_out.thinning.comments;
        m_out.addMapped(number, parts, m_names);
    }

private:
    EntryCollector &m_out;
    // Held by reference, so the lookup must outlive the reader.
    const PosNameLookup &m_names;
    QChar m_commentMark;
};

} // namespace

std::unique_ptr<LineReader> tabbedLineReader(EntryCollector &out, const PosNameLookup &names,
                                             QChar commentMark) {
    return std::make_unique<TabbedReader>(out, names, commentMark);
}

std::optional<QByteArray> utf16FileWithHeader(const QString &header, const QByteArray &lines) {
    QByteArray out = QByteArray("\xFF\xFE", 2) + encodeUnicode(header, TextEncoding::Utf16Le);
    // An empty optional when the lines are not valid Shift-JIS; the header alone is never
    // returned.
    if (!appendFromShiftJis(lines, TextEncoding::Utf16Le, out))
        return std::nullopt;
    return out;
}

bool isTabbedEntryOf(QStringView line, const PosTable &table) {
    const Fields parts = splitFields(line, u'\t');
    // Only a part of speech the table's import lookup knows counts, so a stray tabbed line is not
    // taken as this format.
    return parts.count >= 3 && table.importLookup().find(parts.at[2]) != nullptr;
}

} // namespace kelvari
