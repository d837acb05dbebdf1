#include "check/partsofspeech.h"

#include "platform/sjis.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kelvari {
namespace {

constexpr std::array<const char16_t *, kPartOfSpeechCount> kNames = {
    u"名詞",     u"固有人姓", u"固有人名", u"固有人他", u"固有地名", u"固有組織", u"固有商品",
    u"固有一般", u"名詞サ変", u"名詞ザ変", u"名詞形動", u"名サ形動", u"数詞",     u"副詞",
    u"連体詞",   u"接続詞",   u"感動詞",   u"独立語",   u"接頭語",   u"冠数詞",   u"接尾語",
    u"助数詞",   u"カ行五段", u"ガ行五段", u"サ行五段", u"タ行五段", u"ナ行五段", u"バ行五段",
    u"マ行五段", u"ラ行五段", u"ワ行五段", u"ハ行四段", u"一段動詞", u"カ変動詞", u"サ変動詞",
    u"ザ変動詞", u"形容詞",   u"形容詞ウ", u"形容動詞", u"形動タリ", u"単漢字",
};

// Every name is 2 to 4 double-byte characters, so its bytes fit one 64-bit key.
constexpr qsizetype kMaxNameBytes = 8;

std::uint64_t keyOf(QByteArrayView name) {
    std::uint64_t key = 0;
    std::memcpy(&key, name.data(), size_t(name.size()));
    return key;
}

// The grammar check asks once per row, so the index is found by a multiplicative
// hash of the name's bytes rather than by comparing names. The multiplier was
// chosen so that the 41 keys fall into 41 different slots (on little-endian
// machines); linear probing keeps the result right whatever the slots.
class NameSlots {
public:
    NameSlots() {
        m_slots.fill(Slot{});
        const QList<QByteArray> &names = partOfSpeechNames();
        for (int i = 0; i < names.size(); ++i) {
            size_t at = slotOf(keyOf(names[i]));
            while (m_slots[at].index >= 0)
                at = (at + 1) % kSlots;
            m_slots[at] = Slot{keyOf(names[i]), std::int8_t(names[i].size()), std::int8_t(i)};
        }
    }

    int find(QByteArrayView name) const {
        if (name.isEmpty() || name.size() > kMaxNameBytes)
            return -1;
        const std::uint64_t key = keyOf(name);
        for (size_t at = slotOf(key);; at = (at + 1) % kSlots) {
            const Slot &slot = m_slots[at];
            if (slot.index < 0)
                return -1;
            if (slot.key == key && slot.size == name.size())
                return slot.index;
        }
    }

private:
    static constexpr int kSlotBits = 7;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    static_assert(kSlots > kPartOfSpeechCount); // an empty slot ends every probe

    struct Slot {
        std::uint64_t key = 0;
        std::int8_t size = 0;
        std::int8_t index = -1;
    };

    static size_t slotOf(std::uint64_t key) {
        return size_t((key * 0xacd1ab10491e808dULL) >> (64 - kSlotBits));
    }

    std::array<Slot, kSlots> m_slots;
};

} // namespace

const QList<QByteArray> &partOfSpeechNames() {
    static const QList<QByteArray> names = [] {
        QList<QByteArray> list;
        for (const char16_t *name : kNames)
            list.append(sj(QStringView(name)));
        return list;
    }();
    return names;
}

QStringList partOfSpeechDisplayNames() {
    QStringList list;
    for (const char16_t *name : kNames)
        list.append(QStringView(name).toString());
    return list;
}

int partOfSpeechIndex(QByteArrayView name) {
    static const NameSlots table;
    return table.find(name);
}

} // namespace kelvari
