// The text of Microsoft's IME dictionary tool: header lines that begin with
// "!", then reading, word and part of speech separated by tabs, in UTF-16
// (older files in Shift-JIS).

#include "interop/formats/formats.h"
#include "interop/formats/tabbedlines.h"

namespace kelvari {
namespace {

QString header(const ExportOptions &options) {
    return QStringLiteral("!Microsoft IME Dictionary Tool\r\n"
                          "!Version:\r\n"
                          "!Format:WORDLIST\r\n"
                          "!User Dictionary Name: \r\n"
                          "!Output File Name: ") +
           options.fileName + QStringLiteral("\r\n!DateTime: ") +
           options.writtenAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
           QStringLiteral("\r\n\r\n");
}

class MsImeFormat final : public FormatUnit {
public:
    // UTF-8 too, for the lists people keep by hand in a text editor.
    MsImeFormat()
        : FormatUnit({InteropFormat::MsIme,
                      QStringLiteral("msime"),
                      formatLabel(u"msime"),
                      {QStringLiteral("txt")},
                      {TextEncoding::Utf16Le, TextEncoding::ShiftJis, TextEncoding::Utf8}}) {}

    bool isHeader(QStringView line) const override {
        return line.startsWith(u"!Microsoft IME Dictionary Tool");
    }
    bool looksLikeEntry(QStringView line, QStringView) const override {
        return isTabbedEntryOf(line, msImePartsOfSpeech());
    }
    const PosTable *partsOfSpeech() const override { return &msImePartsOfSpeech(); }
    std::unique_ptr<LineReader> lineReader(EntryCollector &out) const override {
        return tabbedLineReader(out, msImePartsOfSpeech().importLookup(), u'!');
    }
    char commentMark() const override { return '!'; }
    LineShape lineShape() const override { return {"", "\t", "\t", "\r\n"}; }
    std::optional<QByteArray> writeFile(const QByteArray &lines, int &,
                                        const ExportOptions &options) const override {
        return utf16FileWithHeader(header(options), lines);
    }
};

} // namespace

const FormatUnit &msImeFormat() {
    static const MsImeFormat unit;
    return unit;
}

} // namespace kelvari
