#include "interop/binaryplistwalk.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace kelvari {

namespace {

constexpr quint64 headerSize = 8; // "bplist00"
constexpr quint64 trailerSize = 32;
// The expanded size of an object not yet reached, and of one on the path
// being walked (a reference to it closes a loop). Reached objects are >= 1.
constexpr quint64 notReached = 0;
constexpr quint64 onPath = std::numeric_limits<quint64>::max();

// A big-endian unsigned integer of 1 to 8 bytes.
quint64 readUnsigned(const uchar *at, quint64 width) {
    quint64 value = 0;
    for (quint64 i = 0; i < width; ++i)
        value = value << 8 | at[i];
    return value;
}

struct Object {
    quint64 refsAt = 0; // where the references of an array, set or dictionary start
    quint64 refCount = 0;
    quint64 size = 1; // its own share of the expanded size
};

// An array, set or dictionary being walked.
struct Frame {
    quint64 index;
    quint64 refsAt;
    quint64 refCount;
    quint64 next = 0;   // the next reference to follow
    quint64 size;       // itself and the children walked so far
    quint64 height = 0; // of the tallest child walked so far
};

class Walk {
public:
    Walk(QByteArrayView bytes, const BinaryPlistLimits &limits)
        : m_data(reinterpret_cast<const uchar *>(bytes.data())), m_size(quint64(bytes.size())),
          m_maxSize(std::min(limits.maxExpandedSize, quint64(1) << 62)),
          m_maxDepth(quint64(std::clamp(limits.maxDepth, 1, 0xFFFF))) {}

    BinaryPlistShape run();

private:
    bool readTrailer();
    bool readObject(quint64 index, Object *object) const;

    const uchar *m_data;
    quint64 m_size;
    quint64 m_maxSize;
    quint64 m_maxDepth;
    quint64 m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_top = 0;
    quint64 m_tableAt = 0; // the offset table, which follows the last object
};

bool Walk::readTrailer() {
    if (m_size < headerSize + trailerSize ||
        QByteArrayView(m_data, qsizetype(headerSize)) != QByteArrayView("bplist00"))
        return false;
    const quint64 trailerAt = m_size - trailerSize;
    const uchar *trailer = m_data + trailerAt;
    // Six unused bytes, then the widths and three 8-byte numbers.
    m_offsetSize = trailer[6];
    m_refSize = trailer[7];
    m_objectCount = readUnsigned(trailer + 8, 8);
    m_top = readUnsigned(trailer + 16, 8);
    m_tableAt = readUnsigned(trailer + 24, 8);
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
        return false;
    if (m_objectCount == 0 || m_top >= m_objectCount)
        return false;
    if (m_tableAt <= headerSize || m_tableAt > trailerAt)
        return false;
    return m_objectCount <= (trailerAt - m_tableAt) / m_offsetSize;
}

// The object's extent, checked to lie between the header and the offset table.
bool Walk::readObject(quint64 index, Object *object) const {
    const quint64 at = readUnsigned(m_data + m_tableAt + index * m_offsetSize, m_offsetSize);
    const quint64 end = m_tableAt;
    if (at < headerSize || at >= end)
        return false;
    quint64 pos = at + 1;
    const unsigned kind = m_data[at] >> 4;
    const unsigned low = m_data[at] & 0xF;

    // A count of 15 or more follows the marker as an integer object.
    quint64 count = low;
    const auto readCount = [&] {
        if (low != 0xF)
            return true;
        if (pos >= end || m_data[pos] >> 4 != 0x1)
            return false;
        const unsigned exponent = m_data[pos] & 0xF;
        ++pos;
        if (exponent > 4)
            return false;
        quint64 width = quint64(1) << exponent;
        if (width > end - pos)
            return false;
        if (width == 16) { // the high half must be zero for any count the file can hold
            if (readUnsigned(m_data + pos, 8) != 0)
                return false;
            pos += 8;
            width = 8;
        }
        count = readUnsigned(m_data + pos, width);
        pos += width;
        return true;
    };

    quint64 payload = 0; // bytes after the marker and count
    switch (kind) {
    case 0x0: // null, false, true, fill
        if (low != 0x0 && low != 0x8 && low != 0x9 && low != 0xF)
            return false;
        break;
    case 0x1: // integer of 1, 2, 4, 8 or 16 bytes
        if (low > 4)
            return false;
        payload = quint64(1) << low;
        break;
    case 0x2: // real
        if (low > 3)
            return false;
        payload = quint64(1) << low;
        break;
    case 0x3: // date
        if (low != 3)
            return false;
        payload = 8;
        break;
    case 0x4: // data
    case 0x5: // ASCII string
        if (!readCount())
            return false;
        payload = count;
        break;
    case 0x6: // UTF-16 string, counted in code units
        if (!readCount() || count > (end - pos) / 2)
            return false;
        payload = count * 2;
        break;
    case 0x8: // UID
        payload = low + 1;
        break;
    case 0xA: // array
    case 0xC: // set
    case 0xD: // dictionary: the keys' references, then the values'
        if (!readCount())
            return false;
        if (kind == 0xD) {
            if (count > (end - pos) / 2)
                return false;
            count *= 2;
        }
        if (count > (end - pos) / m_refSize)
            return false;
        object->refsAt = pos;
        object->refCount = count;
        object->size = 1;
        return true;
    default:
        return false;
    }
    if (payload > end - pos)
        return false;
    object->refsAt = 0;
    object->refCount = 0;
    object->size = 1 + payload / 16;
    return true;
}

BinaryPlistShape Walk::run() {
    if (!readTrailer())
        return BinaryPlistShape::Malformed;

    // Each object's expanded size once walked, and the height of its subtree.
    std::vector<quint64> sizes(m_objectCount, notReached);
    std::vector<quint16> heights(m_objectCount, 0);
    std::vector<Frame> path;

    // Starts on an object first reached at depth path.size() + 1; a leaf is
    // done at once, a container goes on the path.
    const auto reach = [&](quint64 index) -> BinaryPlistShape {
        Object object;
        if (!readObject(index, &object))
            return BinaryPlistShape::Malformed;
        if (object.size > m_maxSize)
            return BinaryPlistShape::TooLarge;
        if (object.refCount == 0) {
            sizes[index] = object.size;
            heights[index] = 1;
        } else {
            sizes[index] = onPath;
            path.push_back({index, object.refsAt, object.refCount, 0, object.size, 0});
        }
        return BinaryPlistShape::Sound;
    };
    // Adds a walked child to the container at the end of the path.
    const auto addChild = [&](quint64 size, quint64 height) {
        Frame &parent = path.back();
        // Both are within m_maxSize <= 2^62, so the sum cannot wrap.
        parent.size += size;
        parent.height = std::max(parent.height, height);
        if (path.size() + height > m_maxDepth)
            return BinaryPlistShape::TooDeep;
        return parent.size > m_maxSize ? BinaryPlistShape::TooLarge : BinaryPlistShape::Sound;
    };

    BinaryPlistShape shape = reach(m_top);
    while (shape == BinaryPlistShape::Sound && !path.empty()) {
        Frame &frame = path.back();
        if (frame.next == frame.refCount) {
            const quint64 index = frame.index;
            sizes[index] = frame.size;
            heights[index] = quint16(frame.height + 1);
            path.pop_back();
            if (!path.empty())
                shape = addChild(sizes[index], heights[index]);
            continue;
        }
        const quint64 child =
            readUnsigned(m_data + frame.refsAt + frame.next * m_refSize, m_refSize);
        ++frame.next;
        if (child >= m_objectCount || sizes[child] == onPath) {
            shape = BinaryPlistShape::Malformed;
        } else if (sizes[child] != notReached) {
            // Walked before: each further reference adds a whole copy.
            shape = addChild(sizes[child], heights[child]);
        } else if (path.size() + 1 > m_maxDepth) {
            shape = BinaryPlistShape::TooDeep;
        } else {
            shape = reach(child); // `frame` may be gone after this
            if (shape == BinaryPlistShape::Sound && sizes[child] != onPath)
                shape = addChild(sizes[child], heights[child]);
        }
    }
    return shape;
}

} // namespace

BinaryPlistShape walkBinaryPlist(QByteArrayView bytes, const BinaryPlistLimits &limits) {
    return Walk(bytes, limits).run();
}

} // namespace kelvari
