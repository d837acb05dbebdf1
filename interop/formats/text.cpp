// Plain text, for import only: reading, word and (or not) a part of speech,
// separated by tabs or commas, in UTF-8, Shift-JIS or EUC-JP. Lines that
// begin with "#" are comments, as in the formats such lists come from.

#include "check/partsofspeech.h"
#include "interop/entrycollector.h"
#include "interop/formats/formats.h"
#include "platform/sjis.h"

namespace kelvari {
namespace {

// A part of speech of the 41 stays; one of the other input methods' names is
// mapped; anything else stays as it is for the grammar check to show.
const PosNameLookup &textPosNames() {
    static const PosNameLookup names = [] {
        PosNameLookup all;
        for (const QString &own : partOfSpeechDisplayNames())
            all.insert(own, {own, false});
        for (const PosTable *table : {&mozcPartsOfSpeech(), &msImePartsOfSpeech()}) {
            for (const QByteArray &target : table->names()) {
                const QString name = sjis::decode(target);
                all.insert(name, *table->importLookup().find(name));
            }
        }
        return all;
    }();
    return names;
}

class TextReader final : public LineReader {
public:
    explicit TextReader(EntryCollector &out) : m_out(out) {}

    void line(int number, QStringView text) override {
        if (text.startsWith(u'#'))
            return;
        Fields parts;
        if (text.contains(u'\t')) {
            parts = splitFields(text, u'\t');
        } else if (!text.contains(u'"')) {
            parts = splitFields(text, u',');
        } else {
            const std::optional<Fields> csv = m_out.keptCsvFields(text);
            if (!csv)
                return m_out.problem(number, reasonText(u"引用符が閉じていません"));
            parts = *csv;
        }
        if (parts.count < 2)
            return m_out.problem(number, reasonText(u"読みと単語の区切りがありません"));
        const QStringView name = parts.count > 2 ? parts.at[2] : QStringView();
        if (name.isEmpty())
            return m_out.add(number, parts.at[0], parts.at[1], defaultPosText());
        const MappedPos *mapped = textPosNames().find(name);
        if (mapped && mapped->folds)
            m_out.thinning.addFold(name, mapped->pos);
        m_out.add(number, parts.at[0], parts.at[1], mapped ? QStringView(mapped->pos) : name);
    }

private:
    EntryCollector &m_out;
};

class TextFormat final : public FormatUnit {
public:
    TextFormat()
        : FormatUnit({InteropFormat::Text,
                      QStringLiteral("text"),
                      QStringLiteral("テキスト (タブ・カンマ区切り)"),
                      {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("tsv")},
                      {TextEncoding::Utf8, TextEncoding::ShiftJis, TextEncoding::EucJp},
                      false}) {}

    std::unique_ptr<LineReader> lineReader(EntryCollector &out) const override {
        return std::make_unique<TextReader>(out);
    }
    // Never written; the layout its reader reads back.
    LineShape lineShape() const override { return {"", "\t", "", "\n"}; }
};

} // namespace

const FormatUnit &textFormat() {
    static const TextFormat unit;
    return unit;
}

} // namespace kelvari
