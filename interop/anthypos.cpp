/*
 * Converts between the 41 parts of speech and the attribute text Anthy's tools use, one "name =
 * value" per line. anthyAttributesFor returns a fixed text for each index from a table built once.
 * parseAnthyAttributes reads such text into name/value pairs, and anthyPartOfSpeech maps those
 * pairs back to a part-of-speech name. Several parts of speech share one text, so a round trip can
 * land on another name: 連体詞 comes back as 独立語, and 一段動詞 comes back as 名詞.
 */
#include "interop/anthypos.h"

#include "check/partsofspeech.h"

#include <QStringList>
#include <array>

namespace kelvari {
namespace {

// The five connections a noun declares, in the order the tool lists them.
constexpr std::array<const char16_t *, 5> kNounFlags = {u"な接続", u"さ接続", u"する接続",
                                                        u"語幹のみで文節", u"格助詞接続"};
// Adverb connections, given in the same way as kNounFlags.
constexpr std::array<const char16_t *, 4> kAdverbFlags = {u"と接続", u"たる接続", u"する接続",
                                                          u"語幹のみで文節"};

// Builds one attribute line, for example "品詞 = 名詞".
QString line(const char16_t *name, QStringView value) {
    return QString::fromUtf16(name) + QStringLiteral(" = ") + value.toString();
}

// flags must hold at least N characters; 'y' writes y and any other character writes n. For
// example, noun("nnnyy") yields 品詞 = 名詞 followed by な接続, さ接続 and する接続 as n, and 語幹のみで文節 and 格助詞接続
// as y.
template <size_t N>
QString withFlags(const char16_t *category, const std::array<const char16_t *, N> &names,
                  const char *flags) {
    QStringList lines{line(u"品詞", QString::fromUtf16(category))};
    for (size_t i = 0; i < N; ++i)
        lines << line(names[i], flags[i] == 'y' ? u"y" : u"n");
    return lines.join(u'\n');
}

QString noun(const char *flags) {
    return withFlags(u"名詞", kNounFlags, flags);
}

QString adverb(const char *flags) {
    return withFlags(u"副詞", kAdverbFlags, flags);
}

QString plain(const char16_t *category) {
    return line(u"品詞", QString::fromUtf16(category));
}

// Every godan verb is written with 連用形の名詞化 = n.
QString godan(const char16_t *conjugation) {
    return QStringList{line(u"品詞", u"動詞"), line(u"活用", QString::fromUtf16(conjugation)),
                       line(u"連用形の名詞化", u"n")}
        .join(u'\n');
}

// In the order of the part-of-speech list. The text form has nouns, adverbs,
// person and place names, adjectives and the godan verbs; the rest become the
// noun whose connections come closest.
const QStringList &table() {
    // The static local is built once, on the first call, and reused by every later lookup.
    static const QStringList t = [] {
        const QString common = noun("nnnyy");
        const QString standalone = noun("nnnyn");
        const QString prefix = noun("nnnnn");
        const QString suffix = noun("nnnny");
        const QString suru = noun("nnyyy");
        QStringList list{
            common,         // 名詞
            plain(u"人名"), // 固有人姓
            plain(u"人名"), // 固有人名
            plain(u"人名"), // 固有人他
            plain(u"地名"), // 固有地名
            common,         // 固有組織
            common,         // 固有商品
            common,         // 固有一般
            suru,           // 名詞サ変
            suru,           // 名詞ザ変
            noun("yynyy"),  // 名詞形動
            noun("yyyyy"),  // 名サ形動
            common,         // 数詞
            adverb("nnny"), // 副詞
            standalone,     // 連体詞
            standalone,     // 接続詞
            standalone,     // 感動詞
            standalone,     // 独立語
            prefix,         // 接頭語
            prefix,         // 冠数詞
            suffix,         // 接尾語
            suffix,         // 助数詞
            godan(u"カ行五段"),
            godan(u"ガ行五段"),
            godan(u"サ行五段"),
            godan(u"タ行五段"),
            godan(u"ナ行五段"),
            godan(u"バ行五段"),
            godan(u"マ行五段"),
            godan(u"ラ行五段"),
            godan(u"ワ行五段"),
            godan(u"ワ行五段"), // ハ行四段: its modern form
            common,             // 一段動詞
            common,             // カ変動詞
            common,             // サ変動詞
            common,             // ザ変動詞
            plain(u"形容詞"),   // 形容詞
            plain(u"形容詞"),   // 形容詞ウ
            noun("yynyn"),      // 形容動詞
            adverb("yyny"),     // 形動タリ
            common,             // 単漢字
        };
        // The check runs only in debug builds; it keeps the table's rows in step with the
        // part-of-speech count.
        Q_ASSERT(list.size() == kPartOfSpeechCount);
        return list;
    }();
    return t;
}

// A connection not given is taken as a plain noun has it.
bool flag(const AnthyAttributes &attributes, const char16_t *name, bool otherwise = false) {
    // An empty or absent value gives otherwise, and any value other than "y" counts as no.
    const QString value = attributes.value(QString::fromUtf16(name));
    return value.isEmpty() ? otherwise : value == u"y";
}

} // namespace

QString anthyAttributesFor(int index) {
    // An index outside the table gives an empty string.
    return index >= 0 && index < table().size() ? table()[index] : QString();
}

AnthyAttributes parseAnthyAttributes(QStringView lines) {
    AnthyAttributes attributes;
    // Empty lines are skipped, as are lines with no '=' or with '=' first; the name and value are
    // trimmed.
    for (QStringView text : lines.tokenize(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = text.indexOf(u'=');
        if (eq > 0)
            attributes.insert(text.first(eq).trimmed().toString(),
                              text.sliced(eq + 1).trimmed().toString());
    }
    return attributes;
}

QString anthyPartOfSpeech(const AnthyAttributes &attributes) {
    const QString category = attributes.value(QStringLiteral("品詞"));
    // All three person-name parts were written as 人名, so they come back as 固有人他.
    if (category == u"人名")
        return QStringLiteral("固有人他");
    if (category == u"地名")
        return QStringLiteral("固有地名");
    if (category == u"形容詞")
        return QStringLiteral("形容詞");
    if (category == u"副詞")
        return flag(attributes, u"たる接続") ? QStringLiteral("形動タリ") : QStringLiteral("副詞");
    if (category == u"動詞") {
        // The godan conjugations carry the same names as the list's.
        const QString conjugation = attributes.value(QStringLiteral("活用"));
        static const QStringList godan = QString::fromUtf16(u"カ行五段 ガ行五段 サ行五段 タ行五段 "
                                                            u"ナ行五段 バ行五段 マ行五段 ラ行五段 "
                                                            u"ワ行五段")
                                             .split(u' ');
        // Any conjugation outside the nine godan names gives an empty string, meaning no part of
        // speech.
        return godan.contains(conjugation) ? conjugation : QString();
    }
    if (category != u"名詞")
        return {};
    const bool na = flag(attributes, u"な接続");
    const bool suru = flag(attributes, u"する接続");
    // A missing 語幹のみで文節 or 格助詞接続 counts as y, so a noun with no connections given reads as a plain
    // 名詞.
    const bool stem = flag(attributes, u"語幹のみで文節", true);
    const bool particle = flag(attributes, u"格助詞接続", true);
    // Traces: "yynyn" sets na with no particle and gives 形容動詞; "nnyyy" gives 名詞サ変; "nnnnn" has
    // neither stem nor particle and gives 接頭語; "nnnyn" gives 独立語.
    if (na && suru)
        return QStringLiteral("名サ形動");
    if (na)
        return particle ? QStringLiteral("名詞形動") : QStringLiteral("形容動詞");
    if (suru)
        return QStringLiteral("名詞サ変");
    if (!stem)
        return particle ? QStringLiteral("接尾語") : QStringLiteral("接頭語");
    return particle ? QStringLiteral("名詞") : QStringLiteral("独立語");
}

} // namespace kelvari
