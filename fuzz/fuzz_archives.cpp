// The zip and property-list readers on arbitrary bytes: the first byte picks
// the reader, the rest is the file. Nothing may crash; a member that is read
// comes back unchanged through the writer, and so does every list of entries
// that a property list can hold.
#include "interop/propertylist.h"
#include "interop/ziparchive.h"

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
    if (!back || back->size() != entries->size())
        std::abort();
    for (size_t i = 0; i < back->size(); ++i) {
        const PlistEntry &a = (*entries)[i];
        const PlistEntry &b = (*back)[i];
        if (a.shortcut != b.shortcut || a.phrase != b.phrase || a.index != b.index)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView file(reinterpret_cast<const char *>(data + 1),
                              static_cast<qsizetype>(size - 1));
    if (data[0] % 2)
        zipRoundTrip(file);
    else
        plistRoundTrip(file);
    return 0;
}
