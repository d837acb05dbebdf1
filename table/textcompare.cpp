#include "table/textcompare.h"

#include "platform/sjis.h"
#include "table/leadingweight.h"
#include "table/textcollator.h"

#include <QLocale>
#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>

namespace kelvari {
namespace {

struct Collation {
    QString localeName;
    std::shared_ptr<const TextCollator> collator;             // null: C locale, or ICU failed
    std::shared_ptr<const LeadingWeightTable> leadingWeights; // made for the first search
};

// Opening a collator is costly; keep one for the current default locale.
Collation &collation() {
    thread_local Collation c;
    thread_local bool ready = false;
    const QLocale locale;
    const QString name = locale.bcp47Name();
    if (!ready || c.localeName != name) {
        c.localeName = name;
        c.collator.reset();
        c.leadingWeights.reset();
        if (locale.language() != QLocale::C) {
            // The locale as ICU names it, as QCollator passes it.
            auto collator = std::make_shared<const TextCollator>(name.toLatin1().replace('-', '_'));
            if (collator->valid())
                c.collator = std::move(collator);
        }
        ready = true;
    }
    return c;
}

// The comparison itself, on decoded texts; without a collator, letter by letter.
int compareDecoded(const TextCollator *collator, QStringView a, QStringView b) {
    if (!collator)
        return a.compare(b, Qt::CaseInsensitive);
    return collator->compare(a, b);
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

// Sorts items by compare (negative, 0, positive) and gives the text behind
// each item (indexOf) its rank: equal items share one.
template <typename Item, typename Compare, typename IndexOf>
std::vector<std::uint32_t> ranksBy(std::vector<Item> items, Compare compare, IndexOf indexOf) {
    std::sort(items.begin(), items.end(),
              [&](const Item &a, const Item &b) { return compare(a, b) < 0; });
    std::vector<std::uint32_t> ranks(items.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0 && compare(items[k - 1], items[k]) != 0)
            ++rank;
        ranks[indexOf(items[k])] = rank;
    }
    return ranks;
}

// Ranks by direct comparison, for the C locale.
std::vector<std::uint32_t> plainRanks(const std::vector<QByteArrayView> &texts) {
    std::vector<QString> decoded;
    decoded.reserve(texts.size());
    for (QByteArrayView t : texts)
        decoded.push_back(sjis::decode(t));
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    return ranksBy(
        std::move(order),
        [&](std::uint32_t a, std::uint32_t b) {
            return compareDecoded(nullptr, decoded[a], decoded[b]);
        },
        [](std::uint32_t i) { return i; });
}

// Sort keys of all texts, packed into blocks of 1 MB that are filled one
// after another (a key never spans two), so they take little more memory
// than their bytes and never move. An empty text gets the empty key, which
// comes before every other, as compare() has it.
class SortKeys {
public:
    SortKeys(const TextCollator &collator, const std::vector<QByteArrayView> &texts) {
        m_keys.reserve(texts.size());
        std::string key;
        for (QByteArrayView t : texts) {
            key.clear();
            if (t.isEmpty())
                key.push_back('\0');
            else
                collator.appendSortKey(sjis::decode(t), key);
            m_keys.push_back(store(key));
        }
    }

    // The first eight bytes of key i as one number (a shorter key is padded
    // with zeros); most keys differ there, so the sort rarely reads the keys.
    std::uint64_t prefix(std::size_t i) const {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < 8; ++k)
            value = (value << 8) | static_cast<unsigned char>(m_keys[i][k]);
        return value;
    }

    // Compares keys i and j beyond an equal prefix. Keys hold no 0 but the
    // one that ends them: when it lies in the prefix, both keys end there.
    int compareTails(std::size_t i, std::size_t j) const {
        if (std::memchr(m_keys[i], 0, 8))
            return 0;
        return std::strcmp(m_keys[i] + 8, m_keys[j] + 8);
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;

    // Keeps a copy of key (with its 0) and returns where it starts; a key is
    // padded to eight bytes, so that prefix() may read them all.
    const char *store(const std::string &key) {
        const std::size_t size = std::max<std::size_t>(key.size(), 8);
        if (m_blocks.empty() || m_used + size > m_blockSize) {
            m_blockSize = std::max(kBlock, size);
            m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
            m_used = 0;
        }
        char *at = m_blocks.back().get() + m_used;
        std::memcpy(at, key.data(), key.size());
        std::memset(at + key.size(), 0, size - key.size());
        m_used += size;
        return at;
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockSize = 0;
    std::size_t m_used = 0;
    std::vector<const char *> m_keys;
};

} // namespace

QByteArray upperAscii(QByteArrayView text) {
    QByteArray out = text.toByteArray();
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (sjis::isLeadByte(out[i]))
            ++i;
        else if (out[i] >= 'a' && out[i] <= 'z')
            out[i] = char(out[i] - 'a' + 'A');
    }
    return out;
}

int compareTextIgnoringCase(QByteArrayView a, QByteArrayView b) {
    return sign(compareDecoded(collation().collator.get(), sjis::decode(a), sjis::decode(b)));
}

TextKeyMatcher::TextKeyMatcher(QByteArrayView key)
    : m_bytes(key.toByteArray()), m_text(sjis::decode(key)) {
    Collation &c = collation();
    m_collator = c.collator;
    if (!m_collator)
        return;
    if (!c.leadingWeights)
        c.leadingWeights = std::make_shared<const LeadingWeightTable>(c.collator);
    m_leadingWeights = c.leadingWeights;
    m_keyWeight = m_collator->firstPrimary(m_text);
}

TextKeyMatcher::~TextKeyMatcher() = default;

bool TextKeyMatcher::matches(QByteArrayView text) const {
    if (text == QByteArrayView(m_bytes))
        return true;
    if (m_keyWeight != 0) {
        const quint16 weight = m_leadingWeights->leadingPrimary(text);
        if (weight != 0 && weight != m_keyWeight)
            return false;
    }
    return compareDecoded(m_collator.get(), sjis::decode(text), m_text) == 0;
}

std::vector<std::uint32_t> collationRanks(const std::vector<QByteArrayView> &texts) {
    const Collation &c = collation();
    if (!c.collator)
        return plainRanks(texts);

    const SortKeys keys(*c.collator, texts);
    // Twelve bytes an entry: the prefix in two halves.
    struct Entry {
        std::uint32_t high;
        std::uint32_t low;
        std::uint32_t index;
        std::uint64_t prefix() const { return (std::uint64_t(high) << 32) | low; }
    };
    std::vector<Entry> entries(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::uint64_t prefix = keys.prefix(i);
        entries[i] = {std::uint32_t(prefix >> 32), std::uint32_t(prefix), std::uint32_t(i)};
    }
    return ranksBy(
        std::move(entries),
        [&](const Entry &a, const Entry &b) {
            if (a.prefix() != b.prefix())
                return a.prefix() < b.prefix() ? -1 : 1;
            return keys.compareTails(a.index, b.index);
        },
        [](const Entry &e) { return e.index; });
}

} // namespace kelvari
