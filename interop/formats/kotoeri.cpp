// Kotoeri's older text: reading, word and part of speech, each in double
// quotes, separated by commas, in UTF-8.

#include "interop/entrycollector.h"
#include "interop/formats/formats.h"

#include <QRegularExpression>

namespace kelvari {
namespace {

bool contains(std::string_view v, char c) {
    return v.find(c) != std::string_view::npos;
}

class KotoeriReader final : public LineReader {
public:
    explicit KotoeriReader(EntryCollector &out) : m_out(out) {}

    void line(int number, QStringView text) override {
        Fields parts = quotedFields(text);
        if (parts.count == 0) {
            // Doubled quotes or unquoted fields: the general reader.
            const std::optional<Fields> csv = m_out.keptCsvFields(text);
            if (!csv)
                return m_out.problem(number, reasonText(u"引用符が閉じていません"));
            parts = *csv;
        }
        if (parts.count < 3)
            return m_out.problem(number,
                                 reasonText(u"読み・単語・品詞のカンマ区切りではありません"));
        m_out.addMapped(number, parts, kotoeriPartsOfSpeech().importLookup());
    }

private:
    EntryCollector &m_out;
};

class KotoeriFormat final : public FormatUnit {
public:
    KotoeriFormat()
        : FormatUnit({InteropFormat::Kotoeri,
                      QStringLiteral("kotoeri"),
                      formatLabel(u"kotoeri"),
                      {QStringLiteral("txt")},
                      {TextEncoding::Utf8}}) {}

    bool looksLikeEntry(QStringView line, QStringView) const override {
        static const QRegularExpression entry(QStringLiteral("^\"[^\"]*\",\"[^\"]*\",\"[^\"]*\""));
        return entry.match(line).hasMatch();
    }
    const PosTable *partsOfSpeech() const override { return &kotoeriPartsOfSpeech(); }
    std::unique_ptr<LineReader> lineReader(EntryCollector &out) const override {
        return std::make_unique<KotoeriReader>(out);
    }
    // Its fields are in double quotes, with no way to write one inside.
    // (A quote is a single byte that is never a second byte.)
    const char16_t *cannotHold(std::string_view reading, std::string_view word,
                               std::string_view pos) const override {
        if (contains(reading, '"') || contains(word, '"') || contains(pos, '"'))
            return u"行目：二重引用符 (\") を含むため書き出しません。";
        return nullptr;
    }
    LineShape lineShape() const override { return {"\"", "\",\"", "\",\"", "\"\n"}; }
};

} // namespace

const FormatUnit &kotoeriFormat() {
    static const KotoeriFormat unit;
    return unit;
}

} // namespace kelvari
