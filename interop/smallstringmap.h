#pragma once
// A map from short strings (names of parts of speech, an entry's attribute
// lines) to values, looked up once per line of a large file: FNV-1a over the
// UTF-16 units and open addressing in a power-of-two table. Qt's seeded
// string hash, or a prime-sized table, costs more than the rest of the line.
// Keys are copied in; values never move once inserted.

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace kelvari {

template <typename T> class SmallStringMap {
public:
    // Null when `key` is not in the map.
    const T *find(QStringView key) const {
        if (m_slots.empty())
            return nullptr;
        const size_t hash = hashOf(key);
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot &slot = m_slots[i];
            if (!slot.entry)
                return nullptr;
            if (slot.hash == hash && sameText(slot.entry->first, key))
                return &slot.entry->second;
        }
    }

    // The value for `key`; an existing one is kept.
    const T &insert(QStringView key, T value) {
        if (const T *found = find(key))
            return *found;
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            grow();
        m_entries.emplace_back(key.toString(), std::move(value));
        place(&m_entries.back());
        return m_entries.back().second;
    }

    size_t size() const { return m_entries.size(); }

    void clear() {
        m_entries.clear();
        m_slots.clear();
    }

private:
    using Entry = std::pair<QString, T>;
    struct Slot {
        size_t hash = 0;
        Entry *entry = nullptr;
    };

    static bool sameText(const QString &a, QStringView b) {
        return a.size() == b.size() && std::equal(b.begin(), b.end(), a.cbegin());
    }

    static size_t hashOf(QStringView s) {
        size_t h = 14695981039346656037ull;
        for (QChar c : s) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return h ^ (h >> 29);
    }

    size_t mask() const { return m_slots.size() - 1; }

    void place(Entry *entry) {
        const size_t hash = hashOf(entry->first);
        size_t i = hash & mask();
        while (m_slots[i].entry)
            i = (i + 1) & mask();
        m_slots[i] = {hash, entry};
    }

    void grow() {
        m_slots.assign(m_slots.empty() ? 16 : m_slots.size() * 2, Slot());
        for (Entry &entry : m_entries)
            place(&entry);
    }

    std::deque<Entry> m_entries; // never moves what it holds
    std::vector<Slot> m_slots;
};

} // namespace kelvari
