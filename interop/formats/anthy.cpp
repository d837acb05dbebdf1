// The text that Anthy's dictionary tool reads and writes: an entry is a line
// "reading frequency word", its "variable = value" lines (the part of speech)
// and a blank line; EUC-JP or UTF-8.

#include "interop/anthypos.h"
#include "interop/entrycollector.h"
#include "interop/formats/formats.h"

#include "interop/smallstringmap.h"

#include <QRegularExpression>

namespace kelvari {
namespace {

bool contains(std::string_view v, char c) {
    return v.find(c) != std::string_view::npos;
}

class AnthyReader final : public LineReader {
public:
    explicit AnthyReader(EntryCollector &out) : m_out(out) {}

    void blankLine() override { endAnthyEntry(AnthyAfter::Nothing); }
    void finish() override { endAnthyEntry(AnthyAfter::Nothing); }

    // An entry is a line "reading frequency word", its "variable = value"
    // lines and a blank line.
    enum class AnthyAfter { Nothing, Skip };

    void line(int number, QStringView text) override {
        if (text.startsWith(u'#'))
            return;
        if (m_anthyHead && text.contains(u'=')) {
            // The lines follow each other, line ends included, in the text that
            // EUC-JP and UTF decoding give: one view spans them.
            if (m_anthyAttributes.isEmpty())
                m_anthyAttributes = text;
            else
                m_anthyAttributes =
                    QStringView(m_anthyAttributes.data(), text.data() + text.size());
            return;
        }
        if (m_anthyHead)
            endAnthyEntry(AnthyAfter::Nothing);
        // Only ASCII blanks separate: a word may be an ideographic space.
        QStringView trimmed = text;
        while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
            trimmed = trimmed.sliced(1);
        while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
            trimmed.chop(1);
        const qsizetype first = trimmed.indexOf(u' ');
        const qsizetype second = first < 0 ? -1 : trimmed.indexOf(u' ', first + 1);
        bool numberOk = false;
        if (second > first + 1)
            (void)trimmed.sliced(first + 1, second - first - 1).toInt(&numberOk);
        if (numberOk && second + 1 < trimmed.size()) {
            m_anthyHead = AnthyHead{number, text, trimmed.first(first), trimmed.sliced(second + 1)};
            m_anthySkipping = false;
            return;
        }
        if (text.contains(u'=')) {
            // A part-of-speech line of an entry already listed says nothing new.
            if (!m_anthySkipping)
                m_out.problem(number,
                              reasonText(u"品詞の行の前に「読み 頻度 単語」の行がありません"));
            return;
        }
        m_anthySkipping = true;
        m_out.problem(number, reasonText(u"「読み 頻度 単語」の形ではありません"));
    }

    void endAnthyEntry(AnthyAfter after) {
        m_anthySkipping = after == AnthyAfter::Skip;
        if (!m_anthyHead)
            return;
        const AnthyHead head = *m_anthyHead;
        m_anthyHead.reset();
        const QStringView current = m_out.currentLine();
        m_out.setCurrentLine(head.line);
        // Entries share a handful of attribute sets: each is worked out once.
        QStringView pos;
        AnthyAttributes attributes;
        if (const QString *known = m_anthyKnown.find(m_anthyAttributes)) {
            pos = *known;
        } else {
            attributes = parseAnthyAttributes(m_anthyAttributes);
            const QString name = anthyPartOfSpeech(attributes);
            if (!name.isEmpty() && m_anthyKnown.size() < kAnthyKnownSets)
                pos = m_anthyKnown.insert(m_anthyAttributes, name);
            else
                pos = m_out.keep(name);
        }
        m_anthyAttributes = QStringView();
        if (pos.isEmpty()) {
            const QString category = attributes.value(QStringLiteral("品詞"));
            if (category.isEmpty()) {
                m_out.notice(head.number, reasonText(u"品詞がないため、名詞として取り込みました"));
                pos = defaultPosText();
            } else {
                m_out.notice(head.number,
                             reasonText(u"品詞を対応づけられないため、そのまま取り込みました"));
                pos = m_out.keep(category);
            }
        }
        m_out.add(head.number, head.reading, head.word, pos);
        m_out.setCurrentLine(current);
    }

private:
    struct AnthyHead {
        int number;
        QStringView line;
        QStringView reading;
        QStringView word;
    };

    EntryCollector &m_out;
    std::optional<AnthyHead> m_anthyHead;
    QStringView m_anthyAttributes; // into the file's text
    // Attribute lines to the name among the 41; the names' text never moves.
    static constexpr size_t kAnthyKnownSets = 1024;
    SmallStringMap<QString> m_anthyKnown;
    bool m_anthySkipping = false;
};

class AnthyFormat final : public FormatUnit {
public:
    AnthyFormat()
        : FormatUnit({InteropFormat::Anthy,
                      QStringLiteral("anthy"),
                      formatLabel(u"anthy"),
                      {QStringLiteral("txt")},
                      {TextEncoding::EucJp, TextEncoding::Utf8}}) {}

    bool isHeader(QStringView line) const override { return line.startsWith(u"#anthy"); }
    bool looksLikeEntry(QStringView line, QStringView next) const override {
        static const QRegularExpression head(QStringLiteral("^\\S+ \\d+ \\S"));
        return head.match(line).hasMatch() && next.contains(u'=');
    }
    const PosTable *partsOfSpeech() const override { return &anthyPartsOfSpeech(); }
    std::unique_ptr<LineReader> lineReader(EntryCollector &out) const override {
        return std::make_unique<AnthyReader>(out);
    }
    char commentMark() const override { return '#'; }
    // Its reader splits the first line of an entry at blanks.
    const char16_t *cannotHold(std::string_view reading, std::string_view word,
                               std::string_view) const override {
        if (contains(reading, ' ') || contains(word, ' '))
            return u"行目：読みか単語に半角の空白があるため書き出しません。";
        return nullptr;
    }
    // Reading, frequency and word, then the attribute lines and a blank line.
    LineShape lineShape() const override { return {"", " 1 ", "\n", "\n\n"}; }
};

} // namespace

const FormatUnit &anthyFormat() {
    static const AnthyFormat unit;
    return unit;
}

} // namespace kelvari
