// Mozc's user dictionary text: reading, word, part of speech and a comment,
// separated by tabs, in UTF-8.

#include "interop/formats/formats.h"
#include "interop/formats/tabbedlines.h"

namespace kelvari {
namespace {

class MozcFormat final : public FormatUnit {
public:
    MozcFormat()
        : FormatUnit({InteropFormat::Mozc,
                      QStringLiteral("mozc"),
                      formatLabel(u"mozc"),
                      {QStringLiteral("txt")},
                      {TextEncoding::Utf8}}) {}

    bool looksLikeEntry(QStringView line, QStringView) const override {
        return isTabbedEntryOf(line, mozcPartsOfSpeech());
    }
    const PosTable *partsOfSpeech() const override { return &mozcPartsOfSpeech(); }
    std::unique_ptr<LineReader> lineReader(EntryCollector &out) const override {
        return tabbedLineReader(out, mozcPartsOfSpeech().importLookup(), u'#');
    }
    char commentMark() const override { return '#'; }
    // The comment column stays empty.
    LineShape lineShape() const override { return {"", "\t", "\t", "\t\n"}; }
};

} // namespace

const FormatUnit &mozcFormat() {
    static const MozcFormat unit;
    return unit;
}

} // namespace kelvari
