/*
 * Encodes journal entries as length- and checksum-framed records and decodes a whole journal back
 * into entries. Writer appends fixed-width little-endian integers and byte strings prefixed with a
 * u32 length; Reader takes them back in the same order. Because of that, encodeJournalEntry and
 * decodeEntry must list each kind's fields identically. decodeJournal walks the records after the
 * head line and checks each record's length and CRC before decoding its payload. It keeps every
 * entry before the first bad record.
 */
#include "document/journalformat.h"

#include <QtEndian>
#include <array>

namespace kelvari {
namespace {

constexpr QByteArrayView kHead = "KELVARI-JOURNAL 1\n";

// --- writing ---

class Writer {
public:
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
    }
    void u64(quint64 v) {
        char b[8];
        qToLittleEndian(v, b);
        m_bytes.append(b, 8);
    }
    // A string is its 4-byte little-endian length followed by its raw bytes, so "ab" becomes 02 00
    // 00 00 'a' 'b'.
    void bytes(QByteArrayView v) {
        u32(quint32(v.size()));
        m_bytes.append(v);
    }
    void text(const QString &v) { bytes(v.toUtf8()); }
    QByteArray &result() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// --- reading: every read checks what is left, so that no record can reach
// past its own end ---

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }

    // A short read returns 0 or an empty view instead of reading on; callers read every field and
    // check ok() once at the end.
    quint8 u8() { return has(1) ? quint8(m_bytes[m_at++]) : 0; }
    quint32 u32() {
        if (!has(4))
            return 0;
        const quint32 v = qFromLittleEndian<quint32>(m_bytes.data() + m_at);
        m_at += 4;
        return v;
    }
    quint64 u64() {
        if (!has(8))
            return 0;
        const quint64 v = qFromLittleEndian<quint64>(m_bytes.data() + m_at);
        m_at += 8;
        return v;
    }
    QByteArrayView bytes() {
        const quint32 size = u32();
        // A length larger than what is left fails the reader instead of slicing past the end.
        if (!has(qsizetype(size)))
            return {};
        const QByteArrayView v = m_bytes.sliced(m_at, qsizetype(size));
        m_at += qsizetype(size);
        return v;
    }
    QString text() { return QString::fromUtf8(bytes()); }

private:
    // Once a read has failed, every later one fails too, since m_ok is checked first; comparing
    // against what is left, rather than computing m_at + n, cannot overflow.
    bool has(qsizetype n) {
        if (m_ok && n <= m_bytes.size() - m_at)
            return true;
        m_ok = false;
        return false;
    }
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// Builds the byte-at-a-time lookup table that crc32Of uses, one entry per byte value.
std::array<quint32, 256> crcTable() {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

// A Keep step is its kind, start and count; a Write step is its kind and count, then that many
// rows taken in turn from rows.written, so the written rows must follow the order of the Write
// steps.
void encodeRows(Writer &out, const RowChanges &rows) {
    out.u32(rows.rowCount);
    out.u32(quint32(rows.steps.size()));
    std::size_t nextWritten = 0;
    for (const RowStep &step : rows.steps) {
        out.u8(quint8(step.kind));
        if (step.kind == RowStep::Kind::Keep)
            out.u32(step.from);
        out.u32(step.count);
        if (step.kind == RowStep::Kind::Write) {
            for (quint32 i = 0; i < step.count && nextWritten < rows.written.size(); ++i) {
                const PackedRow &row = rows.written[nextWritten++];
                out.bytes(QByteArrayView(row.data(), qsizetype(row.size())));
            }
        }
    }
}

bool decodeRows(Reader &in, RowChanges &rows) {
    rows.rowCount = in.u32();
    const quint32 steps = in.u32();
    // Only Keep and Write steps decode; any other kind rejects the record. The loops stop at the
    // first short read, and the result is in.ok().
    for (quint32 i = 0; i < steps && in.ok(); ++i) {
        RowStep step;
        step.kind = RowStep::Kind(in.u8());
        if (step.kind == RowStep::Kind::Keep) {
            step.from = in.u32();
            step.count = in.u32();
        } else if (step.kind == RowStep::Kind::Write) {
            step.count = in.u32();
            for (quint32 r = 0; r < step.count && in.ok(); ++r) {
                const QByteArrayView row = in.bytes();
                // An empty row reads back as a default PackedRow, the blank row, rather than one
                // built from zero bytes.
                rows.written.push_back(row.isEmpty()
                                           ? PackedRow()
                                           : PackedRow(std::string_view(row.data(), row.size())));
            }
        } else {
            return false;
        }
        rows.steps.push_back(step);
    }
    return in.ok();
}

bool decodeEntry(QByteArrayView payload, JournalEntry &entry) {
    Reader in(payload);
    entry.kind = JournalEntry::Kind(in.u8());
    entry.timeMs = qint64(in.u64());
    switch (entry.kind) {
    case JournalEntry::Kind::Start:
        entry.start.documentName = in.text();
        entry.start.fromFile = in.u8() != 0;
        entry.start.stamp.exists = in.u8() != 0;
        entry.start.stamp.size = qint64(in.u64());
        entry.start.stamp.modifiedNs = qint64(in.u64());
        entry.start.hash = in.u64();
        break;
    case JournalEntry::Kind::Rows:
        if (!decodeRows(in, entry.rows))
            return false;
        break;
    case JournalEntry::Kind::Comment:
        entry.comment = in.text();
        break;
    default:
        return false;
    }
    // Bytes left over after the fields of the kind also reject the record, so a payload must hold
    // exactly one entry.
    return in.ok() && in.atEnd();
}

} // namespace

quint32 crc32Of(QByteArrayView bytes) {
    // The table is built once, on the first call; the register starts as all ones and is inverted
    // at the end.
    static const std::array<quint32, 256> table = crcTable();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray journalHead() {
    return kHead.toByteArray();
}

QByteArray encodeJournalEntry(const JournalEntry &entry) {
    Writer payload;
    payload.u8(quint8(entry.kind));
    payload.u64(quint64(entry.timeMs));
    switch (entry.kind) {
    case JournalEntry::Kind::Start:
        payload.text(entry.start.documentName);
        payload.u8(entry.start.fromFile ? 1 : 0);
        payload.u8(entry.start.stamp.exists ? 1 : 0);
        payload.u64(quint64(entry.start.stamp.size));
        payload.u64(quint64(entry.start.stamp.modifiedNs));
        payload.u64(entry.start.hash);
        break;
    case JournalEntry::Kind::Rows:
        encodeRows(payload, entry.rows);
        break;
    case JournalEntry::Kind::Comment:
        payload.text(entry.comment);
        break;
    }
    // A record is the payload's size and CRC, 4 bytes each, then the payload. A Comment "ab" has a
    // 15-byte payload (1 kind, 8 time, 4 length, 2 text), making a 23-byte record.
    Writer record;
    record.u32(quint32(payload.result().size()));
    record.u32(crc32Of(payload.result()));
    record.result().append(payload.result());
    return std::move(record.result());
}

JournalContents decodeJournal(QByteArrayView bytes) {
    JournalContents contents;
    if (!bytes.startsWith(kHead))
        return contents;
    contents.isJournal = true;
    qsizetype at = kHead.size();
    while (at < bytes.size()) {
        // Fewer than 8 bytes left means the file was cut inside a record's size and CRC, and a
        // size reaching past the end means it was cut inside the payload. Both mark the journal
        // damaged and keep the entries already read.
        if (bytes.size() - at < 8) {
            contents.damaged = true;
            break;
        }
        const quint32 size = qFromLittleEndian<quint32>(bytes.data() + at);
        const quint32 crc = qFromLittleEndian<quint32>(bytes.data() + at + 4);
        if (qsizetype(size) > bytes.size() - at - 8) {
            contents.damaged = true;
            break;
        }
        const QByteArrayView payload = bytes.sliced(at + 8, qsizetype(size));
        JournalEntry entry;
        // A checksum mismatch or a payload that does not decode also ends the reading, again
        // keeping the entries already read.
        if (crc32Of(payload) != crc || !decodeEntry(payload, entry)) {
            contents.damaged = true;
            break;
        }
        contents.entries.push_back(std::move(entry));
        at += 8 + qsizetype(size);
    }
    return contents;
}

} // namespace kelvari
