#include "interop/propertylist.h"

#include <QStringDecoder>
#include <plist/plist.h>

#include <memory>

namespace kelvari {

namespace {

// Larger files are refused before parsing; no word list comes near it.
constexpr qsizetype maxPlistSize = qsizetype(512) * 1024 * 1024;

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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(QByteArrayView(text, qsizetype(length)));
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

void appendEscaped(QByteArray &out, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r': // a reader would turn a bare CR into LF
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

std::optional<std::vector<PlistEntry>> readUserDictionaryPlist(QByteArrayView bytes,
                                                               QString *error) {
    if (bytes.size() > maxPlistSize)
        return fail(error, QString::fromUtf16(u"ファイルが大きすぎます（512 MB まで読めます）"));
    // A copy ends in NUL, so the parser cannot run past the end of the data.
    const QByteArray data = bytes.toByteArray();
    plist_t parsed = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &parsed);
    const PlistRoot root(parsed);
    if (!root)
        return fail(
            error,
            QString::fromUtf16(
                u"プロパティリストではないか、壊れています（XML 形式とバイナリ形式を読めます）"));
    if (plist_get_node_type(root.get()) != PLIST_ARRAY)
        return fail(error, QString::fromUtf16(u"ユーザ辞書のプロパティリストではありません"
                                              u"（最上位が項目の配列ではありません）"));

    const uint32_t count = plist_array_get_size(root.get());
    std::vector<PlistEntry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PlistEntry entry{{}, {}, int(i) + 1};
        const plist_t item = plist_array_get_item(root.get(), i);
        if (item && plist_get_node_type(item) == PLIST_DICT) {
            std::optional<QString> shortcut = stringOf(item, "shortcut");
            std::optional<QString> phrase = stringOf(item, "phrase");
            if (!shortcut || !phrase)
                return fail(error, QString::number(entry.index) +
                                       QString::fromUtf16(
                                           u"番目の項目に UTF-8 として読めない文字があります"));
            entry.shortcut = std::move(*shortcut);
            entry.phrase = std::move(*phrase);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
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
