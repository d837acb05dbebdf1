#pragma once
// A look over the structure of a binary property list before libplist reads
// it. An object may be referred to from many places, and libplist builds a
// separate copy of it for every reference: a few hundred bytes of arrays that
// each refer to the next one twice stand for a tree of a trillion nodes. It
// also descends one call per level, so a long chain overflows its stack. The
// walk measures the tree libplist would build, each object once, and checks
// every offset and reference it follows on the way.

#include <QByteArrayView>
#include <QtGlobal>

namespace kelvari {

struct BinaryPlistLimits {
    // The largest tree to accept: every node counted once per reference to it,
    // and a string or data value one more for each 16 bytes it holds, since
    // each copy holds its own bytes. At most 2^62.
    quint64 maxExpandedSize = 0;
    // The deepest nesting to accept, at most 65535; the top value is at depth 1.
    int maxDepth = 1;
};

enum class BinaryPlistShape {
    Sound,     // within the limits, every offset and reference in range
    Malformed, // not of the binary form, or refers outside itself or in a loop
    TooLarge,  // the tree it stands for exceeds maxExpandedSize
    TooDeep,   // the tree it stands for nests deeper than maxDepth
};

// Looks at the objects reachable from the top object only, with ten bytes of
// memory for each object of the file; never recurses.
BinaryPlistShape walkBinaryPlist(QByteArrayView bytes, const BinaryPlistLimits &limits);

} // namespace kelvari
