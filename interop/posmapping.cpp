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

struct Tables {
    QList<PosMapping> mappings;
    QHash<InteropFormat, QSet<QByteArray>> folding;
    QHash<QByteArray, QByteArray> fromMozc, fromMsIme, fromAtok, fromKotoeri;
    QList<QByteArray> mozcNames, msImeNames, atokNames, kotoeriNames, anthyNames;
};

// The first of the 41 to claim a target name keeps it unless a folding table
// names a more general one.
void claim(QHash<QByteArray, QByteArray> &from, QList<QByteArray> &names, const QByteArray &target,
           const QByteArray &name) {
    if (!from.contains(target))
        from.insert(target, name);
    addName(names, target);
}

template <size_t N>
void fold(QHash<QByteArray, QByteArray> &from, QList<QByteArray> &names, QSet<QByteArray> &folding,
          const Back (&back)[N]) {
    for (const Back &b : back) {
        from.insert(sj(b.target), sj(b.name));
        addName(names, sj(b.target));
        if (b.folds)
            folding.insert(sj(b.target));
    }
}

const Tables &tables() {
    static const Tables t = [] {
        Tables t;
        for (int i = 0; i < kPartOfSpeechCount; ++i) {
            const Row &row = kTable[i];
            PosMapping m{sj(row.name), sj(row.mozc),    sj(row.msIme),
                         sj(row.name), sj(row.kotoeri), sj(anthyAttributesFor(i))};
            claim(t.fromMozc, t.mozcNames, m.mozc, m.name);
            claim(t.fromMsIme, t.msImeNames, m.msIme, m.name);
            claim(t.fromAtok, t.atokNames, m.atok, m.name);
            claim(t.fromKotoeri, t.kotoeriNames, m.kotoeri, m.name);
            addName(t.anthyNames, m.anthy);
            t.mappings.append(m);
        }
        fold(t.fromMozc, t.mozcNames, t.folding[InteropFormat::Mozc], kMozcBack);
        fold(t.fromMsIme, t.msImeNames, t.folding[InteropFormat::MsIme], kMsImeBack);
        fold(t.fromAtok, t.atokNames, t.folding[InteropFormat::Atok], kAtokBack);
        fold(t.fromKotoeri, t.kotoeriNames, t.folding[InteropFormat::Kotoeri], kKotoeriBack);
        return t;
    }();
    return t;
}

// A key for looking up without copying: it must not outlive `name`.
QByteArray lookupKey(QByteArrayView name) {
    return QByteArray::fromRawData(name.data(), name.size());
}

} // namespace

const QList<PosMapping> &posMappings() {
    return tables().mappings;
}

QByteArray posToTarget(InteropFormat format, QByteArrayView name) {
    switch (format) {
    case InteropFormat::Mozc:
    case InteropFormat::MsIme:
    case InteropFormat::Atok:
    case InteropFormat::Kotoeri:
    case InteropFormat::Anthy: {
        // The table is in the order of the 41 names.
        const int index = partOfSpeechIndex(name);
        if (index < 0)
            return {};
        const PosMapping &m = tables().mappings[index];
        switch (format) {
        case InteropFormat::Mozc:
            return m.mozc;
        case InteropFormat::MsIme:
            return m.msIme;
        case InteropFormat::Atok:
            return m.atok;
        case InteropFormat::Kotoeri:
            return m.kotoeri;
        default:
            return m.anthy;
        }
    }
    case InteropFormat::Skk:
    case InteropFormat::Text:
    case InteropFormat::Gboard:
    case InteropFormat::MacOs:
        break;
    }
    return name.toByteArray();
}

QByteArray posFromTarget(InteropFormat format, QByteArrayView targetName) {
    switch (format) {
    case InteropFormat::Mozc:
        return tables().fromMozc.value(lookupKey(targetName));
    case InteropFormat::MsIme:
        return tables().fromMsIme.value(lookupKey(targetName));
    case InteropFormat::Atok:
        return tables().fromAtok.value(lookupKey(targetName));
    case InteropFormat::Kotoeri:
        return tables().fromKotoeri.value(lookupKey(targetName));
    case InteropFormat::Anthy:
        return sj(anthyPartOfSpeech(parseAnthyAttributes(sjis::decode(targetName))));
    case InteropFormat::Skk:
    case InteropFormat::Gboard:
    case InteropFormat::MacOs:
        return defaultPartOfSpeech();
    case InteropFormat::Text:
        break;
    }
    return targetName.toByteArray();
}

const QList<QByteArray> &targetPosNames(InteropFormat format) {
    static const QList<QByteArray> none;
    switch (format) {
    case InteropFormat::Mozc:
        return tables().mozcNames;
    case InteropFormat::MsIme:
        return tables().msImeNames;
    case InteropFormat::Atok:
        return tables().atokNames;
    case InteropFormat::Kotoeri:
        return tables().kotoeriNames;
    case InteropFormat::Anthy:
        return tables().anthyNames;
    default:
        return none;
    }
}

bool posFoldsOnImport(InteropFormat format, QByteArrayView targetName) {
    const auto it = tables().folding.constFind(format);
    return it != tables().folding.cend() && it->contains(lookupKey(targetName));
}

QByteArray defaultPartOfSpeech() {
    return sj(u"名詞");
}

} // namespace kelvari
