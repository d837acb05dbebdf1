#include "interop/propertylist.h"

#include "interop/binaryplistwalk.h"
#include "interop/plistxml.h"
#include "platform/textcodec.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace kelvari {

namespace {

// Larger files are refused before parsing; no word list comes near it.
constexpr qsizetype maxPlistSize = qsizetype(512) * 1024 * 1024;

// libplist builds a copy of an object for every reference to it, so a binary
// list may stand for a tree far larger than itself. Counted as the walk counts
// it (a node per use, and a string or data one more per 16 of the bytes each
// copy holds again), a list that shares nothing comes to at most one per byte
// of the file: every node but the top is reached through a reference of at
// least a byte. Eight per byte leaves room for writers that share strings and
// small containers, while what libplist builds stays within a fixed multiple
// of the file; the constant covers tiny files.
constexpr quint64 expandedPerByte = 8;
constexpr quint64 expandedBase = 4096;
// libplist descends one call per level and checks the whole path at each, so
// its stack and time grow with the depth; a user dictionary is 3 levels deep.
constexpr int maxPlistDepth = 256;

struct PlistFreer {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistRoot = std::unique_ptr<void, PlistFreer>;

std::nullopt_t fail(QString *error, const QString &text) {
    if (error)
        *error = text;
    return std::nullopt;
}

// The string under `key` of `dict`; empty when missing or not a string.
// Nullopt when its bytes are not UTF-8.
std::optional<QString> stringOf(plist_t dict, const char *key) {
    const plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return QString();
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(node, &length);
    if (!text)
        return QString();
    return decodeStrict(QByteArrayView(text, qsizetype(length)), TextEncoding::Utf8);
}

QString unreadable() {
    return QString::fromUtf16(
        u"プロパティリストではないか、壊れています（XML 形式とバイナリ形式を読めます）");
}

QString tooLarge() {
    return QString::fromUtf16(u"プロパティリストの展開後の大きさがファイルに比べて大きすぎるため"
                              u"読み込みません（同じ項目を何度も参照しています）");
}

QString tooDeep() {
    return QString::fromUtf16(u"プロパティリストの入れ子が深すぎるため読み込みません（") +
           QString::number(maxPlistDepth) + QString::fromUtf16(u" 段まで読めます）");
}

QString notAnArray() {
    return QString::fromUtf16(
        u"ユーザ辞書のプロパティリストではありません（最上位が項目の配列ではありません）");
}

QString notUtf8(int index) {
    return QString::number(index) +
           QString::fromUtf16(u"番目の項目に UTF-8 として読めない文字があります");
}

// The binary form, through libplist once its structure is known to be safe to hand over.
std::optional<std::vector<PlistEntry>> readBinary(QByteArrayView bytes, QString *error) {
    const BinaryPlistLimits limits{quint64(bytes.size()) * expandedPerByte + expandedBase,
                                   maxPlistDepth};
    switch (walkBinaryPlist(bytes, limits)) {
    case BinaryPlistShape::Sound:
        break;
    case BinaryPlistShape::Malformed:
        return fail(error, unreadable());
    case BinaryPlistShape::TooLarge:
        return fail(error, tooLarge());
    case BinaryPlistShape::TooDeep:
        return fail(error, tooDeep());
    }
    plist_t parsed = nullptr;
    plist_from_bin(bytes.data(), uint32_t(bytes.size()), &parsed);
    const PlistRoot root(parsed);
    if (!root)
        return fail(error, unreadable());
    if (plist_get_node_type(root.get()) != PLIST_ARRAY)
        return fail(error, notAnArray());

    std::vector<PlistEntry> entries;
    entries.reserve(plist_array_get_size(root.get()));
    // An iterator: finding an element by its index walks the list from the start.
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(root.get(), &iterator);
    const std::unique_ptr<void, decltype(&std::free)> freeIterator(iterator, &std::free);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(root.get(), iterator, &item);
        if (!item)
            break;
        PlistEntry entry{{}, {}, int(entries.size()) + 1};
        if (plist_get_node_type(item) == PLIST_DICT) {
            std::optional<QString> shortcut = stringOf(item, "shortcut");
            std::optional<QString> phrase = stringOf(item, "phrase");
            if (!shortcut || !phrase)
                return fail(error, notUtf8(entry.index));
            entry.shortcut = std::move(*shortcut);
            entry.phrase = std::move(*phrase);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void appendEscaped(QByteArray &out, const QString &text) {
    const QByteArray utf8 = encodeUnicode(text, TextEncoding::Utf8);
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    // Runs without markup characters go in whole: most words have none.
    for (const char *p = run; p != end; ++p) {
        const char *entity = nullptr;
        switch (*p) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '\r': // a reader would turn a bare CR into LF
            entity = "&#13;";
            break;
        default:
            continue;
        }
        out.append(run, p - run);
        out.append(entity);
        run = p + 1;
    }
    out.append(run, end - run);
}

} // namespace

std::optional<std::vector<PlistEntry>> readUserDictionaryPlist(QByteArrayView bytes,
                                                               QString *error) {
    if (bytes.size() > maxPlistSize)
        return fail(error, QString::fromUtf16(u"ファイルが大きすぎます（512 MB まで読めます）"));
    if (!bytes.startsWith("bplist00")) {
        PlistXmlError xmlError;
        std::optional<std::vector<PlistEntry>> entries = readPlistXml(bytes, &xmlError);
        if (entries)
            return entries;
        switch (xmlError.failure) {
        case PlistXmlFailure::Malformed:
            return fail(error, unreadable());
        case PlistXmlFailure::NotArray:
            return fail(error, notAnArray());
        case PlistXmlFailure::NotUtf8:
            return fail(error, notUtf8(xmlError.index));
        }
    }
    return readBinary(bytes, error);
}

QByteArray writeUserDictionaryPlist(const std::vector<PlistEntry> &entries) {
    QByteArray out;
    out.reserve(qsizetype(200 + entries.size() * 120));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
    if (entries.empty()) {
        out += "<array/>\n</plist>\n";
        return out;
    }
    out += "<array>\n";
    for (const PlistEntry &entry : entries) {
        out += "\t<dict>\n\t\t<key>phrase</key>\n\t\t<string>";
        appendEscaped(out, entry.phrase);
        out += "</string>\n\t\t<key>shortcut</key>\n\t\t<string>";
        appendEscaped(out, entry.shortcut);
        out += "</string>\n\t</dict>\n";
    }
    out += "</array>\n</plist>\n";
    return out;
}

bool plistCanHold(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

} // namespace kelvari
