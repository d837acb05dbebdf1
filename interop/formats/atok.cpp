// The later dictionary utility's text: a header line, then reading, word and
// one of the 41 parts of speech (or a few more) separated by tabs, in UTF-16.

#include "interop/formats/formats.h"
#include "interop/formats/tabbedlines.h"

namespace kelvari {

namespace {

class AtokFormat final : public FormatUnit {
public:
    AtokFormat()
        : FormatUnit({InteropFormat::Atok,
                      QStringLiteral("atok"),
                      formatLabel(u"atok"),
                      {QStringLiteral("txt")},
                      {TextEncoding::Utf16Le, TextEncoding::ShiftJis, TextEncoding::Utf8}}) {}

    bool isHeader(QStringView line) const override {
        if (line.startsWith(u"!!ATOK_TANGO_TEXT_HEADER"))
            return true;
        // Up to version 10 it is this editor's own word list.
        if (!line.startsWith(u"!!DICUT"))
            return false;
        bool ok = false;
        const int version = line.sliced(7).trimmed().toInt(&ok);
        return ok && version >= 11;
    }
    bool looksLikeEntry(QStringView line, QStringView) const override {
        return isTabbedEntryOf(line, atokPartsOfSpeech());
    }
    const PosTable *partsOfSpeech() const override { return &atokPartsOfSpeech(); }
    std::unique_ptr<LineReader> lineReader(EntryCollector &out) const override {
        return tabbedLineReader(out, atokPartsOfSpeech().importLookup(), u'!');
    }
    char commentMark() const override { return '!'; }
    LineShape lineShape() const override { return {"", "\t", "\t", "\r\n"}; }
    std::optional<QByteArray> writeFile(const QByteArray &lines, int &,
                                        const ExportOptions &) const override {
        return utf16FileWithHeader(QStringLiteral("!!ATOK_TANGO_TEXT_HEADER_1\r\n"), lines);
    }
};

} // namespace

const FormatUnit &atokFormat() {
    static const AtokFormat unit;
    return unit;
}

} // namespace kelvari
