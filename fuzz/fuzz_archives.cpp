// The zip and property-list readers on arbitrary bytes: the first byte picks
// the reader, the rest is the file. Nothing may crash or run out of memory (run
// with a memory limit: a binary list whose objects refer to each other many
// times stands for a tree far larger than itself); a member that is read
// comes back unchanged through the writer, and so does every list of entries
// that a property list can hold. An XML property list that libplist reads as
// well gives the same entries as through libplist's binary form. One choice
// puts the binary header in front, so that mutations work on the objects,
// offsets and trailer rather than on the header.
#include "interop/propertylist.h"
#include "interop/ziparchive.h"

#include <QStringDecoder>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>

using namespace kelvari;

namespace {

void zipRoundTrip(QByteArrayView file) {
    QString error;
    const std::optional<QByteArray> contents = readZipMember(file, "dictionary.txt", &error);
    if (!contents) {
        if (error.isEmpty())
            std::abort(); // refused without a reason
        return;
    }
    const std::optional<QByteArray> back =
        readZipMember(writeZip("dictionary.txt", *contents), "dictionary.txt", nullptr);
    if (!back || *back != *contents)
        std::abort();
}

void plistRoundTrip(QByteArrayView file) {
    QString error;
    const auto entries = readUserDictionaryPlist(file, &error);
    if (!entries) {
        if (error.isEmpty())
            std::abort(); // refused without a reason
        return;
    }
    for (const PlistEntry &entry : *entries) {
        if (!plistCanHold(entry.shortcut) || !plistCanHold(entry.phrase))
            return; // an exporter lists these instead of writing them
    }
    const auto back = readUserDictionaryPlist(writeUserDictionaryPlist(*entries), nullptr);
    if (!back || *back != *entries)
        std::abort();
}

// Our XML reader against libplist's, where both read the file.
void plistAgreesWithLibplist(QByteArrayView file) {
    const auto ours = readUserDictionaryPlist(file, nullptr);
    // libplist's strings end at a NUL, which ours keep for the caller to list;
    // libplist keeps a CR that XML reads as LF; and bytes that are not UTF-8
    // are no XML text to compare by.
    if (!ours || file.startsWith("bplist00") || file.contains('\0') || file.contains('\r'))
        return;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(file);
    if (utf8.hasError())
        return;
    const QByteArray terminated = file.toByteArray();
    plist_t root = nullptr;
    plist_from_xml(terminated.constData(), uint32_t(terminated.size()), &root);
    if (!root)
        return;
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    plist_free(root);
    const QByteArray binary(bin, qsizetype(length));
    std::free(bin);
    const auto theirs = readUserDictionaryPlist(binary, nullptr);
    if (theirs && *ours != *theirs)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView file(reinterpret_cast<const char *>(data + 1),
                              static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
    case 0:
        zipRoundTrip(file);
        break;
    case 1:
        plistRoundTrip(file);
        break;
    case 2:
        plistAgreesWithLibplist(file);
        break;
    default:
        plistRoundTrip(QByteArray("bplist00").append(file));
    }
    return 0;
}
