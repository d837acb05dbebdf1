// Gboard's dictionary: a zip archive holding dictionary.txt, whose lines are
// reading, word and a language tag separated by tabs, in UTF-8. There are no
// parts of speech.

#include "interop/entrycollector.h"
#include "interop/formats/formats.h"
#include "interop/ziparchive.h"

namespace kelvari {
namespace {

// Reads the lines of dictionary.txt; each line stands alone, and the only state is the collector.
class GboardReader final : public LineReader {
public:
    explicit GboardReader(EntryCollector &out) : m_out(out) {}

    void line(int number, QStringView text) override {
        // '#' lines are skipped, and the version header written by writeFile is one of them.
        if (text.startsWith(u'#'))
            return;
        // Only the first two tab fields are used: "あい\t愛\tja-JP" gives reading あい and word 愛. A
        // line with no tab has count 1 and is reported.
        const Fields parts = splitFields(text, u'\t');
        if (parts.count < 2)
            return m_out.problem(number, reasonText(u"読み・単語のタブ区切りではありません"));
        // The format has no parts of speech, so every row gets the default.
        m_out.add(number, parts.at[0], parts.at[1], defaultPosText());
    }

private:
    EntryCollector &m_out;
};

class GboardFormat final : public FormatUnit {
public:
    GboardFormat()
        : FormatUnit({InteropFormat::Gboard,
                      QStringLiteral("gboard"),
                      formatLabel(u"gboard"),
                      {QStringLiteral("zip")},
                      {TextEncoding::Utf8}}) {}

    bool hasSignature(QByteArrayView bytes) const override {
        // This is the zip local-file-header signature; the format guess checks it before it
        // decodes any text.
        return bytes.startsWith("PK\x03\x04");
    }
    bool isHeader(QStringView line) const override {
        return line.startsWith(u"# Gboard Dictionary version:");
    }
    bool looksLikeEntry(QStringView line, QStringView) const override {
        const Fields parts = splitFields(line, u'\t');
        // The guess needs at least three fields, with the third being exactly ja-JP.
        return parts.count >= 3 && parts.at[2] == u"ja-JP";
    }
    // The list is the text file inside the archive; the bare text file reads too.
    ImportResult read(QByteArrayView fileBytes, const ImportOptions &options) const override {
        // A file without the zip signature is read as bare text lines.
        if (!hasSignature(fileBytes))
            return importTextLines(*this, fileBytes, options);
        ImportResult result;
        // On failure, readZipMember's message is left in result.error, and the result goes back
        // with no rows.
        const std::optional<QByteArray> member =
            readZipMember(fileBytes, "dictionary.txt", &result.error);
        if (!member)
            return result;
        return importTextLines(*this, *member, options);
    }
    std::unique_ptr<LineReader> lineReader(EntryCollector &out) const override {
        return std::make_unique<GboardReader>(out);
    }
    char commentMark() const override { return '#'; }
    // Each line ends in a tab, the ja-JP tag and LF, which is the shape looksLikeEntry recognizes
    // on import.
    LineShape lineShape() const override { return {"", "\t", "", "\tja-JP\n"}; }
    std::optional<QByteArray> writeFile(const QByteArray &lines, int &,
                                        const ExportOptions &) const override {
        // This header is the one isHeader matches, so an exported file's format can be guessed;
        // the reader skips it as a comment.
        QByteArray text("# Gboard Dictionary version:1\n");
        // The lines are converted from Shift JIS to UTF-8 after the header; if conversion fails,
        // no file is produced.
        if (!appendFromShiftJis(lines, TextEncoding::Utf8, text))
            return std::nullopt;
        // The archive has a single member, with the same name that read() looks for.
        return writeZip("dictionary.txt", text);
    }
};

} // namespace

const FormatUnit &gboardFormat() {
    // A function-local static is built on the first call and shared after that.
    static const GboardFormat unit;
    return unit;
}

} // namespace kelvari
