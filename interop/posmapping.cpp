#include "interop/posmapping.h"

#include "check/partsofspeech.h"
#include "interop/anthypos.h"
#include "platform/sjis.h"

#include <QHash>
#include <QSet>

namespace kelvari {
namespace {

struct Row {
    const char16_t *name;
    const char16_t *mozc;
    const char16_t *msIme;
    const char16_t *kotoeri;
};

// In the order of the part-of-speech list. The dictionary utility's later
// versions use the 41 names themselves; Anthy's categories are in anthypos.
constexpr Row kTable[] = {
    {u"名詞", u"名詞", u"名詞", u"普通名詞"},
    {u"固有人姓", u"姓", u"姓", u"姓"},
    {u"固有人名", u"名", u"名", u"名"},
    {u"固有人他", u"人名", u"人名", u"人名"},
    {u"固有地名", u"地名", u"地名その他", u"地名"},
    {u"固有組織", u"組織", u"組織", u"組織名"},
    {u"固有商品", u"固有名詞", u"固有名詞", u"固有名詞"},
    {u"固有一般", u"固有名詞", u"固有名詞", u"固有名詞"},
    {u"名詞サ変", u"名詞サ変", u"さ変名詞", u"サ変名詞"},
    {u"名詞ザ変", u"名詞サ変", u"さ変名詞", u"サ変名詞"},
    {u"名詞形動", u"名詞形動", u"形動名詞", u"形容動詞"},
    {u"名サ形動", u"名詞形動", u"形動名詞", u"形容動詞"},
    {u"数詞", u"数", u"数詞", u"数詞"},
    {u"副詞", u"副詞", u"副詞", u"副詞"},
    {u"連体詞", u"連体詞", u"連体詞", u"連体詞"},
    {u"接続詞", u"接続詞", u"接続詞", u"接続詞"},
    {u"感動詞", u"感動詞", u"感動詞", u"感動詞"},
    {u"独立語", u"独立語", u"独立語", u"感動詞"},
    {u"接頭語", u"接頭語", u"接頭語", u"接頭語"},
    {u"冠数詞", u"接頭語", u"接頭語", u"接頭語"},
    {u"接尾語", u"接尾一般", u"接尾語", u"接尾語"},
    {u"助数詞", u"助数詞", u"助数詞", u"助数詞"},
    {u"カ行五段", u"動詞カ行五段", u"動詞カ行五段", u"動詞"},
    {u"ガ行五段", u"動詞ガ行五段", u"動詞ガ行五段", u"動詞"},
    {u"サ行五段", u"動詞サ行五段", u"動詞サ行五段", u"動詞"},
    {u"タ行五段", u"動詞タ行五段", u"動詞タ行五段", u"動詞"},
    {u"ナ行五段", u"動詞ナ行五段", u"動詞ナ行五段", u"動詞"},
    {u"バ行五段", u"動詞バ行五段", u"動詞バ行五段", u"動詞"},
    {u"マ行五段", u"動詞マ行五段", u"動詞マ行五段", u"動詞"},
    {u"ラ行五段", u"動詞ラ行五段", u"動詞ラ行五段", u"動詞"},
    {u"ワ行五段", u"動詞ワ行五段", u"動詞ワ行五段", u"動詞"},
    // The other has no classical conjugation; its modern form is the ワ行.
    {u"ハ行四段", u"動詞ハ行四段", u"動詞ワ行五段", u"動詞"},
    {u"一段動詞", u"動詞一段", u"動詞一段", u"動詞"},
    {u"カ変動詞", u"動詞カ変", u"動詞カ変", u"動詞"},
    {u"サ変動詞", u"動詞サ変", u"動詞サ変", u"動詞"},
    {u"ザ変動詞", u"動詞ザ変", u"動詞ザ変", u"動詞"},
    {u"形容詞", u"形容詞", u"形容詞", u"形容詞"},
    {u"形容詞ウ", u"形容詞", u"形容詞", u"形容詞"},
    {u"形容動詞", u"名詞形動", u"形容動詞", u"形容動詞"},
    {u"形動タリ", u"名詞形動", u"形容動詞", u"形容動詞"},
    {u"単漢字", u"名詞", u"単漢字", u"単漢字"},
};
static_assert(std::size(kTable) == kPartOfSpeechCount);

// Where several of the 41 share one target name, import takes the most general.
// Target names that no export produces come back as these.
struct Back {
    const char16_t *target;
    const char16_t *name;
    // The name is a kind the 41 do not have: its entries are folded into
    // another, and an import says so.
    bool folds = false;
};
constexpr Back kMozcBack[] = {
    {u"固有名詞", u"固有一般"},     {u"名詞サ変", u"名詞サ変"},     {u"名詞形動", u"名詞形動"},
    {u"接頭語", u"接頭語"},         {u"形容詞", u"形容詞"},         {u"名詞", u"名詞"},
    {u"接尾人名", u"接尾語", true}, {u"接尾地名", u"接尾語", true}, {u"顔文字", u"名詞", true},
    {u"記号", u"名詞", true},
};
// The later utility's names beyond the 41.
constexpr Back kAtokBack[] = {
    {u"接尾人名", u"接尾語", true}, {u"接尾地名", u"接尾語", true}, {u"顔文字", u"名詞", true},
    {u"短縮読み", u"名詞", true},   {u"記号", u"名詞", true},
};
constexpr Back kKotoeriBack[] = {
    {u"普通名詞", u"名詞"},     {u"名詞", u"名詞"},         {u"固有名詞", u"固有一般"},
    {u"サ変名詞", u"名詞サ変"}, {u"形容動詞", u"形容動詞"}, {u"接頭語", u"接頭語"},
    {u"形容詞", u"形容詞"},
};
constexpr Back kMsImeBack[] = {
    {u"固有名詞", u"固有一般"},     {u"さ変名詞", u"名詞サ変"}, {u"形動名詞", u"名詞形動"},
    {u"接頭語", u"接頭語"},         {u"形容詞", u"形容詞"},     {u"形容動詞", u"形容動詞"},
    {u"動詞ワ行五段", u"ワ行五段"}, {u"地名", u"固有地名"},     {u"短縮よみ", u"名詞", true},
    {u"顔文字", u"名詞", true},     {u"記号", u"名詞", true},
};

void addName(QList<QByteArray> &names, const QByteArray &name) {
    if (!names.contains(name))
        names.append(name);
}

const QList<PosMapping> &mappings() {
    static const QList<PosMapping> list = [] {
        QList<PosMapping> list;
        for (int i = 0; i < kPartOfSpeechCount; ++i) {
            const Row &row = kTable[i];
            list.append({sj(row.name), sj(row.mozc), sj(row.msIme), sj(row.name), sj(row.kotoeri),
                         sj(anthyAttributesFor(i))});
        }
        return list;
    }();
    return list;
}

// A key for looking up without copying: it must not outlive `name`.
QByteArray lookupKey(QByteArrayView name) {
    return QByteArray::fromRawData(name.data(), name.size());
}

// A column of the table with the target names that only import reads.
class ColumnTable final : public PosTable {
public:
    template <size_t N>
    ColumnTable(QByteArray PosMapping::*column, const Back (&back)[N]) : m_column(column) {
        // The first of the 41 to claim a target name keeps it unless the
        // names read back name a more general one.
        for (const PosMapping &m : mappings()) {
            if (!m_from.contains(m.*column))
                m_from.insert(m.*column, m.name);
            addName(m_names, m.*column);
        }
        for (const Back &b : back) {
            m_from.insert(sj(b.target), sj(b.name));
            addName(m_names, sj(b.target));
            if (b.folds)
                m_folding.insert(sj(b.target));
        }
        fillImportLookup();
    }

    QByteArray toTarget(QByteArrayView name) const override {
        // The table is in the order of the 41 names.
        const int index = partOfSpeechIndex(name);
        return index < 0 ? QByteArray() : mappings()[index].*m_column;
    }
    QByteArray fromTarget(QByteArrayView targetName) const override {
        return m_from.value(lookupKey(targetName));
    }
    bool foldsOnImport(QByteArrayView targetName) const override {
        return m_folding.contains(lookupKey(targetName));
    }
    const QList<QByteArray> &names() const override { return m_names; }

private:
    QByteArray PosMapping::*m_column;
    QHash<QByteArray, QByteArray> m_from;
    QSet<QByteArray> m_folding;
    QList<QByteArray> m_names;
};

// Anthy's part of speech is a set of attribute lines, read by their meaning.
class AnthyTable final : public PosTable {
public:
    AnthyTable() {
        for (const PosMapping &m : mappings())
            addName(m_names, m.anthy);
        fillImportLookup();
    }
    QByteArray toTarget(QByteArrayView name) const override {
        const int index = partOfSpeechIndex(name);
        return index < 0 ? QByteArray() : mappings()[index].anthy;
    }
    QByteArray fromTarget(QByteArrayView targetName) const override {
        return sj(anthyPartOfSpeech(parseAnthyAttributes(sjis::decode(targetName))));
    }
    bool foldsOnImport(QByteArrayView) const override { return false; }
    const QList<QByteArray> &names() const override { return m_names; }

private:
    QList<QByteArray> m_names;
};

} // namespace

void PosTable::fillImportLookup() {
    for (const QByteArray &target : names())
        m_lookup.insert(sjis::decode(target),
                        {sjis::decode(fromTarget(target)), foldsOnImport(target)});
}

const QList<PosMapping> &posMappings() {
    return mappings();
}

const PosTable &mozcPartsOfSpeech() {
    static const ColumnTable table(&PosMapping::mozc, kMozcBack);
    return table;
}

const PosTable &msImePartsOfSpeech() {
    static const ColumnTable table(&PosMapping::msIme, kMsImeBack);
    return table;
}

const PosTable &atokPartsOfSpeech() {
    static const ColumnTable table(&PosMapping::atok, kAtokBack);
    return table;
}

const PosTable &kotoeriPartsOfSpeech() {
    static const ColumnTable table(&PosMapping::kotoeri, kKotoeriBack);
    return table;
}

const PosTable &anthyPartsOfSpeech() {
    static const AnthyTable table;
    return table;
}

QByteArray defaultPartOfSpeech() {
    return sj(u"名詞");
}

} // namespace kelvari
