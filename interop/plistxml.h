#pragma once
// A reader of the XML property-list form of the macOS user dictionary: the
// top array and, in each dictionary of it, the strings of two keys. Written
// for lists of a million entries, which a general property-list library reads
// many times slower; anything else in the file is checked and passed over.

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace kelvari {

struct PlistEntry;

enum class PlistXmlFailure {
    Malformed, // not well-formed XML, or no property list
    NotArray,  // the top value is something else
    NotUtf8,   // a string's bytes are not UTF-8
};

struct PlistXmlError {
    PlistXmlFailure failure = PlistXmlFailure::Malformed;
    int index = 0; // the entry, for NotUtf8
};

// The entries of the top array in order; an element without one of the keys,
// or that is no dictionary, with that field empty.
std::optional<std::vector<PlistEntry>> readPlistXml(QByteArrayView xml, PlistXmlError *error);

} // namespace kelvari
