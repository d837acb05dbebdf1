/*
 * Keeps CP932 byte strings end to end in one arena string, each Item holding offset, length and a
 * 32-bit value. Each change of the items calls changing() before and changed() after; removed or
 * replaced texts only add to m_waste until compactIfWasteful repacks the arena. A sorted list adds
 * and looks up through the binary search in find, on keys cut by SortSettings the list owns or
 * shares. Sorting works out a whole order in sortedOrder, by a method per key type, before any
 * item moves; sortOrder gives that order for texts held elsewhere.
 */
#include "table/tmstrlist.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>

namespace kelvari {

namespace listerror {
QString indexOutOfRange() {
    return QStringLiteral("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています");
}
QString notAllowedWhileSorted() {
    return QStringLiteral("ｿｰﾄされる文字列ﾘｽﾄに対しては許されない動作です");
}
QString duplicatesNotAllowed() {
    return QStringLiteral("文字列ﾘｽﾄは重複を許しません");
}
} // namespace listerror

namespace {
int sign(int v) {
    return (v > 0) - (v < 0);
}
} // namespace

TmStrList::TmStrList()
    : m_ownSettings(std::make_unique<SortSettings>()), m_settings(m_ownSettings.get()) {}

// The settings stay the caller's: they must outlive the list, and a change through either side
// changes the keys the list sorts by.
TmStrList::TmStrList(SortSettings &settings) : m_settings(&settings) {}

void TmStrList::checkIndex(int index) const {
    if (index < 0 || index >= count())
        throw AppError(listerror::indexOutOfRange());
}

void TmStrList::changing() {
    if (onChanging)
        onChanging();
}

void TmStrList::changed() {
    if (onChange)
        onChange();
}

std::size_t TmStrList::store(QByteArrayView text) {
    const std::size_t offset = m_arena.size();
    m_arena.append(text.data(), std::size_t(text.size()));
    return offset;
}

void TmStrList::compactIfWasteful() {
    // Repacks only when at least 4096 bytes are dead and they make half of the arena or more: with
    // 10000 bytes and 5000 wasted it repacks, with 4000 wasted it does not.
    if (m_waste < 4096 || m_waste * 2 < m_arena.size())
        return;
    std::string packed;
    packed.reserve(m_arena.size() - m_waste);
    // Texts are copied in item order, so after the repack they lie in the order of the items and
    // each offset is rewritten.
    for (Item &item : m_items) {
        const std::size_t offset = packed.size();
        packed.append(m_arena, item.offset, item.length);
        item.offset = offset;
    }
    m_arena.swap(packed);
    m_waste = 0;
}

void TmStrList::grow() {
    if (count() < m_capacity)
        return;
    // Only the counter moves: 0, 4, 8, 16, 32, 48, then 16 at a time; m_items grows by itself.
    m_capacity += m_capacity <= 4 ? 4 : m_capacity <= 8 ? 8 : 16;
}

void TmStrList::setCapacity(int capacity) {
    m_capacity = std::max(capacity, count());
    m_items.reserve(std::size_t(m_capacity));
}

int TmStrList::add(QByteArrayView text, qint32 value) {
    int index = count();
    if (m_sorted) {
        // find sets index to the equal item, or with dupAccept to the position before the equal
        // items, or to where the text keeps the order; dupAccept falls through and inserts there.
        if (find(text, index)) {
            if (m_duplicates == dupIgnore)
                return index;
            if (m_duplicates == dupError)
                throw AppError(listerror::duplicatesNotAllowed());
        }
    }
    changing();
    grow();
    m_items.insert(m_items.begin() + index, Item{0, quint32(text.size()), value});
    m_items[index].offset = store(text);
    changed();
    return index;
}

void TmStrList::insert(int index, QByteArrayView text, qint32 value) {
    if (m_sorted)
        throw AppError(listerror::notAllowedWhileSorted());
    if (index < 0 || index > count())
        throw AppError(listerror::indexOutOfRange());
    changing();
    grow();
    m_items.insert(m_items.begin() + index, Item{0, quint32(text.size()), value});
    m_items[index].offset = store(text);
    changed();
}

void TmStrList::remove(int index) {
    checkIndex(index);
    changing();
    // The text's bytes stay in the arena and are only counted as waste; the compaction may then
    // move every other text.
    m_waste += m_items[index].length;
    m_items.erase(m_items.begin() + index);
    compactIfWasteful();
    changed();
}

void TmStrList::exchange(int index1, int index2) {
    checkIndex(index1);
    checkIndex(index2);
    changing();
    std::swap(m_items[index1], m_items[index2]);
    changed();
}

QByteArrayView TmStrList::view(int index) const {
    checkIndex(index);
    const Item &item = m_items[index];
    // The view points into the arena, so it holds only until the next store, compaction or clear
    // changes it.
    return QByteArrayView(m_arena.data() + item.offset, item.length);
}

QByteArray TmStrList::string(int index) const {
    return view(index).toByteArray();
}

void TmStrList::setString(int index, QByteArrayView text) {
    if (m_sorted)
        throw AppError(listerror::notAllowedWhileSorted());
    checkIndex(index);
    changing();
    // The old text becomes waste and the new one is appended at the arena's end, even when it is
    // no longer.
    m_waste += m_items[index].length;
    m_items[index].offset = store(text);
    m_items[index].length = quint32(text.size());
    compactIfWasteful();
    changed();
}

qint32 TmStrList::value(int index) const {
    checkIndex(index);
    return m_items[index].value;
}

void TmStrList::setValue(int index, qint32 value) {
    checkIndex(index);
    changing();
    m_items[index].value = value;
    changed();
}

void TmStrList::clear() {
    if (m_items.empty())
        return;
    changing();
    m_items.clear();
    m_arena.clear();
    m_waste = 0;
    changed();
}

void TmStrList::assignValues(const std::vector<qint32> &values) {
    changing();
    m_items.clear();
    m_arena.clear();
    m_waste = 0;
    m_capacity = std::max<int>(m_capacity, int(values.size()));
    m_items.reserve(values.size());
    char buffer[16];
    for (qint32 v : values) {
        // The texts are the values in decimal; a 32-bit int needs at most 11 characters
        // (-2147483648), so 16 bytes hold any of them.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        Q_UNUSED(ec);
        const std::size_t offset = m_arena.size();
        m_arena.append(buffer, end);
        m_items.push_back(Item{offset, quint32(end - buffer), v});
    }
    changed();
}

int TmStrList::compareToText(int index, QByteArrayView text) const {
    // Only this list's text is cut to its key; text is compared whole, as a key already.
    const QByteArrayView key = keyOf(view(index));
    switch (m_settings->keyType) {
    case soString:
        return compareTextIgnoringCase(key, text);
    case soStringCaseSensitive:
        return sign(key.compare(text));
    case soNumeric: {
        const double a = readNumber(key), b = readNumber(text);
        return (a > b) - (a < b);
    }
    case soDate:
        // Date keys compare as the byte strings dateTimeKey builds for each side.
        return sign(QByteArrayView(dateTimeKey(key)).compare(dateTimeKey(text)));
    }
    return 0;
}

int TmStrList::compareKeys(QByteArrayView a, QByteArrayView b) const {
    switch (m_settings->keyType) {
    case soString:
        return compareTextIgnoringCase(a, b);
    case soStringCaseSensitive:
        return sign(a.compare(b));
    case soNumeric: {
        const double x = readNumber(a), y = readNumber(b);
        return (x > y) - (x < y);
    }
    case soDate:
        return sign(QByteArrayView(dateTimeKey(a)).compare(dateTimeKey(b)));
    }
    return 0;
}

bool TmStrList::find(QByteArrayView text, int &index) const {
    // Searched in the list's own direction and from the first sortable item,
    // so that adding to a descending or partly fixed list keeps it in order.
    bool found = false;
    // Items before m_firstSortable are never compared, and a start past the end is clamped to
    // count().
    int lo = std::clamp(m_firstSortable, 0, count());
    int hi = count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        int c = compareToText(mid, text);
        // Flipping the sign lets one ascending search serve a descending list.
        if (m_settings->descending)
            c = -c;
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept the search stops here: lo = mid with hi = mid - 1 ends the
                // loop, index at this equal item. With dupAccept it keeps going left and ends
                // before the first equal item.
                if (m_duplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    // lo is where text would go; e.g. numeric keys 1, 3, 5 and text 4 end with lo = 2.
    index = lo;
    return found;
}

int TmStrList::indexOf(QByteArrayView text) const {
    // Only an exact search of a sorted list can use the binary search; a substring search reads
    // every item.
    if (m_sorted && !m_substring) {
        int index = 0;
        return find(text, index) ? index : -1;
    }
    // Substring matching applies only to the two string types; for numbers and dates m_substring
    // means a linear exact search.
    const bool contains =
        m_substring && (keyType() == soString || keyType() == soStringCaseSensitive);
    const QByteArray upperText = keyType() == soString ? upperAscii(text) : QByteArray();
    for (int i = 0; i < count(); ++i) {
        if (contains) {
            const QByteArrayView key = keyOf(view(i));
            if (keyType() == soString ? upperAscii(key).contains(upperText) : key.contains(text))
                return i;
        } else if (compareToText(i, text) == 0) {
            return i;
        }
    }
    return -1;
}

void TmStrList::setSorted(bool sorted) {
    if (m_sorted == sorted)
        return;
    // Sorted before the flag is set, so a sort that throws leaves the list unsorted.
    if (sorted)
        sort();
    m_sorted = sorted;
}

void TmStrList::setKeyType(TMSortType type) {
    if (type == keyType())
        return;
    // The type is written into settings that may be shared; the list re-sorts only when it keeps
    // itself sorted.
    m_settings->keyType = type;
    if (m_sorted && count() > 1)
        sort();
}

void TmStrList::setKeyPos(int pos) {
    pos = std::max(pos, 1);
    if (pos == keyPos())
        return;
    m_settings->keyPos = pos;
    if (m_sorted && count() > 1)
        sort();
}

void TmStrList::setKeyLen(int len) {
    len = std::max(len, 1);
    if (len == keyLen())
        return;
    m_settings->keyLen = len;
    if (m_sorted && count() > 1)
        sort();
}

// Sorting

void TmStrList::sort() {
    sortItems(false);
}
void TmStrList::sortWithTieBreak() {
    sortItems(true);
}

void TmStrList::reorder(int first, const std::vector<int> &order) {
    std::vector<Item> moved;
    moved.reserve(order.size());
    for (int k : order)
        moved.push_back(m_items[std::size_t(first + k)]);
    // The items are gathered in a copy first: writing them in place would overwrite items that
    // later entries of order still read.
    std::copy(moved.begin(), moved.end(), m_items.begin() + first);
}

namespace {

// Element of a sort of keys that are read as numbers first: the number
// (big-endian bytes, or a coded short key), then the key's index. Twelve
// bytes, so a million of them stay small.
struct CodedKey {
    std::uint32_t high;
    std::uint32_t low;
    // Index of the key within the range being sorted; with the code in two halves the struct is 12
    // bytes, where a quint64 member would commonly pad it to 16.
    int index;
    quint64 code() const { return (quint64(high) << 32) | low; }
    void setCode(quint64 code) {
        high = std::uint32_t(code >> 32);
        low = std::uint32_t(code);
    }
};

// The key's first eight bytes as a big-endian number, zeros after its end.
quint64 bytePrefix(std::string_view key) {
    quint64 prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return prefix;
}

// Sorts the keys 0 .. elements.size()-1 into order (which holds 0, 1, ...
// on entry). Equal keys go by ascending val when tieBreak is set, and keep
// their order in any case: the index ends every comparison, so an in-place
// sort needs no buffer. `tail(a, b)` compares two keys whose codes are equal.
template <typename Tail, typename Value>
void sortCoded(std::vector<int> &order, std::vector<CodedKey> &elements, bool desc, bool tieBreak,
               Tail tail, Value val) {
    std::sort(elements.begin(), elements.end(), [&](const CodedKey &a, const CodedKey &b) {
        int c;
        if (a.code() != b.code())
            c = a.code() < b.code() ? -1 : 1;
        else
            c = tail(a.index, b.index);
        if (desc)
            c = -c;
        if (c != 0)
            return c < 0;
        if (tieBreak && val(a.index) != val(b.index))
            return val(a.index) < val(b.index);
        // No two indexes are equal, so the comparison is a strict total order and std::sort gives
        // what a stable sort would.
        return a.index < b.index;
    });
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = elements[k].index;
}

// Sorts order by byte-string keys, keyAt(k) giving key k. The first eight
// bytes settle most comparisons without reading the keys again.
template <typename KeyAt, typename Value>
void sortByBytes(std::vector<int> &order, KeyAt keyAt, bool desc, bool tieBreak, Value val) {
    std::vector<CodedKey> elements(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        elements[k].setCode(bytePrefix(keyAt(int(k))));
        elements[k].index = int(k);
    }
    sortCoded(
        order, elements, desc, tieBreak,
        [&](int a, int b) { return sign(keyAt(a).compare(keyAt(b))); }, val);
}

// A date key (digits, spaces and minus signs, up to 16 of them) as a number
// that orders as the key does: four bits a character, after the end 0.
std::optional<quint64> shortDateCode(QByteArrayView key) {
    // A longer key cannot fit in 16 four-bit characters and sends the sort to bytes.
    if (key.size() > 16)
        return std::nullopt;
    quint64 code = 0;
    for (qsizetype i = 0; i < 16; ++i) {
        unsigned nibble = 0;
        if (i < key.size()) {
            const char c = key[i];
            // The nibbles keep byte order: space (0x20) < '-' (0x2D) < '0' to '9', coded 1, 2 and
            // 3 to 12, and 0 past the end sorts a shorter key first.
            if (c == ' ')
                nibble = 1;
            else if (c == '-')
                nibble = 2;
            else if (c >= '0' && c <= '9')
                nibble = 3 + unsigned(c - '0');
            else
                return std::nullopt;
        }
        code = (code << 4) | nibble;
    }
    return code;
}

// Sorts order (0, 1, ... on entry) by the keys' ranks, equal texts sharing
// one, with a counting sort: no comparisons, and equal ranks keep their
// order, or go by ascending val when tieBreak is set.
template <typename Value>
void sortByRank(std::vector<int> &order, const std::vector<std::uint32_t> &ranks, bool desc,
                bool tieBreak, Value val) {
    // Ranks run from 0 without gaps, so top + 1 buckets are enough; descending maps rank r to slot
    // top - r.
    const std::uint32_t top = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
    auto slot = [&](std::size_t k) { return desc ? top - ranks[k] : ranks[k]; };
    // starts[s + 1] counts slot s, and the prefix sum turns counts into each slot's first
    // position: ranks 1, 0, 1 give counts 0, 1, 2, starts 0, 1, 3, and order 1, 0, 2.
    std::vector<std::uint32_t> starts(std::size_t(top) + 2, 0);
    for (std::size_t k = 0; k < ranks.size(); ++k)
        ++starts[std::size_t(slot(k)) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    for (std::size_t k = 0; k < ranks.size(); ++k)
        order[starts[slot(k)]++] = int(k);
    if (!tieBreak)
        return;
    // Equal ranks lie together after the counting sort; each run is stably reordered by value.
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin + 1;
        while (end < order.size() &&
               ranks[std::size_t(order[end])] == ranks[std::size_t(order[begin])])
            ++end;
        if (end - begin > 1)
            std::stable_sort(order.begin() + std::ptrdiff_t(begin),
                             order.begin() + std::ptrdiff_t(end),
                             [&](int a, int b) { return val(a) < val(b); });
        begin = end;
    }
}

// The order of n keys (key(k) gives the cut key of the k-th) by the list's key
// type and direction; with tieBreak equal keys go by ascending val(k).
template <typename Key, typename Value>
std::vector<int> sortedOrder(const SortSettings &settings, int n, Key key, Value val,
                             bool tieBreak) {
    std::vector<int> order(std::size_t(std::max(n, 0)), 0);
    std::iota(order.begin(), order.end(), 0);
    if (n < 2)
        return order;
    const bool desc = settings.descending;
    // The comparison sort used by the numeric type; equal keys keep their order, or go by
    // ascending val with tieBreak.
    auto run = [&](auto compare) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = desc ? -compare(a, b) : compare(a, b);
            if (c != 0)
                return c < 0;
            return tieBreak && val(a) < val(b);
        });
    };

    switch (settings.keyType) {
    case soString: {
        std::vector<QByteArrayView> keys;
        keys.reserve(std::size_t(n));
        for (int k = 0; k < n; ++k)
            keys.push_back(key(k));
        // The cut keys are ranked once by collation, and the views are dropped before the counting
        // sort.
        const std::vector<std::uint32_t> ranks = collationRanks(keys);
        keys = {};
        sortByRank(order, ranks, desc, tieBreak, val);
        break;
    }
    case soStringCaseSensitive: {
        // The keys are read again where their first bytes tie, not kept.
        sortByBytes(
            order,
            [&](int k) {
                const QByteArrayView v = key(k);
                return std::string_view(v.data(), std::size_t(v.size()));
            },
            desc, tieBreak, val);
        break;
    }
    case soNumeric: {
        std::vector<double> numbers(static_cast<std::size_t>(n));
        std::vector<QByteArrayView> zeroKeys;
        std::vector<int> zeroIndex;
        for (int k = 0; k < n; ++k) {
            numbers[k] = readNumber(key(k));
            if (numbers[k] == 0 && !tieBreak) {
                zeroIndex.push_back(k);
                zeroKeys.push_back(key(k));
            }
        }
        // Texts without a number read as 0; among the zeros they stand in
        // text order. (With the tie-break pass equal numbers keep their order.)
        std::vector<std::uint32_t> zeroRank;
        // A single zero key needs no rank; zeroRank stays empty and the comparison ends at the
        // numbers.
        if (zeroKeys.size() > 1) {
            zeroRank.assign(static_cast<std::size_t>(n), 0);
            const std::vector<std::uint32_t> ranks = collationRanks(zeroKeys);
            for (std::size_t z = 0; z < zeroIndex.size(); ++z)
                zeroRank[zeroIndex[z]] = ranks[z];
        }
        run([&](int a, int b) {
            const double x = numbers[a], y = numbers[b];
            if (x != y)
                return x < y ? -1 : 1;
            if (zeroRank.empty())
                return 0;
            return (zeroRank[a] > zeroRank[b]) - (zeroRank[a] < zeroRank[b]);
        });
        break;
    }
    case soDate: {
        // Every key is worked out before anything moves, so a bad one leaves
        // the list as it was. Short keys (all the usual formats) are sorted as
        // numbers; the others as the bytes they are.
        std::vector<CodedKey> coded(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            // dateTimeKey may throw E_Format_Invalid; it does so here, before order or the items
            // change.
            const QByteArray dk = settings.dateTimeKey(key(k));
            const std::optional<quint64> code = shortDateCode(dk);
            if (!code) {
                // One key too long for a code sends all keys to the byte sort, so every key is
                // compared the same way.
                coded = {};
                break;
            }
            coded[std::size_t(k)].setCode(*code);
            coded[std::size_t(k)].index = k;
        }
        if (!coded.empty()) {
            sortCoded(
                order, coded, desc, tieBreak, [](int, int) { return 0; }, val);
            break;
        }
        std::string bytes;
        bytes.reserve(std::size_t(n) * 14);
        std::vector<quint32> ends(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            const QByteArray dk = settings.dateTimeKey(key(k));
            bytes.append(dk.constData(), std::size_t(dk.size()));
            // ends[k] is where key k stops; key k starts where key k - 1 stopped, or at 0.
            ends[k] = quint32(bytes.size());
        }
        sortByBytes(
            order,
            [&](int k) {
                const std::size_t begin = k == 0 ? 0 : ends[std::size_t(k) - 1];
                return std::string_view(bytes).substr(begin, ends[std::size_t(k)] - begin);
            },
            desc, tieBreak, val);
        break;
    }
    }
    return order;
}

} // namespace

void TmStrList::sortItems(bool tieBreak) {
    // Items before the first sortable one keep their places; the rest is sorted as a range of n.
    const int first = std::clamp(m_firstSortable, 0, count());
    const int n = count() - first;
    if (n < 2)
        return;
    const std::vector<int> order = sortedOrder(
        *m_settings, n, [&](int k) { return keyOf(view(first + k)); },
        [&](int k) { return m_items[std::size_t(first + k)].value; }, tieBreak);
    // Notified only once the order is known, so a sort that throws fires neither notification.
    changing();
    reorder(first, order);
    changed();
}

std::vector<int> sortOrder(const SortSettings &settings, int firstSortable, int count,
                           const std::function<QByteArrayView(int)> &text, bool tieBreak) {
    const int first = std::clamp(firstSortable, 0, std::max(count, 0));
    std::vector<int> order(std::size_t(std::max(count, 0)));
    std::iota(order.begin(), order.begin() + first, 0);
    const std::vector<int> rest = sortedOrder(
        settings, count - first, [&](int k) { return settings.keyOf(text(first + k)); },
        [&](int k) { return first + k; }, tieBreak);
    for (std::size_t k = 0; k < rest.size(); ++k)
        order[std::size_t(first) + k] = first + rest[k];
    return order;
}

} // namespace kelvari
