#include "interop/formatlist.h"

namespace kelvari {

const QList<InteropFormatInfo> &interopFormats() {
    using E = TextEncoding;
    static const QList<InteropFormatInfo> formats = [] {
        const auto txt = QStringList{QStringLiteral("txt")};
        const auto labelled = [](const char16_t *name) {
            return QStringLiteral("%1 形式").arg(QString::fromUtf16(name));
        };
        return QList<InteropFormatInfo>{
            {InteropFormat::Mozc, QStringLiteral("mozc"), labelled(u"mozc"), txt, {E::Utf8}},
            // UTF-8 too, for the lists people keep by hand in a text editor.
            {InteropFormat::MsIme,
             QStringLiteral("msime"),
             labelled(u"msime"),
             txt,
             {E::Utf16Le, E::ShiftJis, E::Utf8}},
            {InteropFormat::Skk, QStringLiteral("skk"), labelled(u"skk"), txt, {E::EucJp, E::Utf8}},
            {InteropFormat::Atok,
             QStringLiteral("atok"),
             labelled(u"atok"),
             txt,
             {E::Utf16Le, E::ShiftJis, E::Utf8}},
            {InteropFormat::Gboard,
             QStringLiteral("gboard"),
             labelled(u"gboard"),
             {QStringLiteral("zip")},
             {E::Utf8}},
            // A property list says its own encoding; its reader decides.
            {InteropFormat::MacOs,
             QStringLiteral("macos"),
             labelled(u"macos"),
             {QStringLiteral("plist")},
             {}},
            {InteropFormat::Kotoeri,
             QStringLiteral("kotoeri"),
             labelled(u"kotoeri"),
             txt,
             {E::Utf8}},
            {InteropFormat::Anthy,
             QStringLiteral("anthy"),
             labelled(u"anthy"),
             txt,
             {E::EucJp, E::Utf8}},
            {InteropFormat::Text,
             QStringLiteral("text"),
             QStringLiteral("テキスト (タブ・カンマ区切り)"),
             {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("tsv")},
             {E::Utf8, E::ShiftJis, E::EucJp},
             false},
        };
    }();
    return formats;
}

const InteropFormatInfo &formatInfo(InteropFormat format) {
    for (const InteropFormatInfo &info : interopFormats()) {
        if (info.format == format)
            return info;
    }
    Q_UNREACHABLE();
}

std::optional<InteropFormat> interopFormatFromName(const QString &name) {
    for (const InteropFormatInfo &info : interopFormats()) {
        if (info.name == name)
            return info.format;
    }
    return std::nullopt;
}

QString interopFormatName(InteropFormat format) {
    return formatInfo(format).name;
}

QList<InteropFormat> exportFormats() {
    QList<InteropFormat> formats;
    for (const InteropFormatInfo &info : interopFormats()) {
        if (info.exports)
            formats.append(info.format);
    }
    return formats;
}

QList<InteropFormat> importFormats() {
    QList<InteropFormat> formats;
    for (const InteropFormatInfo &info : interopFormats())
        formats.append(info.format);
    return formats;
}

QString filePatternOf(InteropFormat format) {
    QStringList patterns;
    for (const QString &suffix : formatInfo(format).suffixes)
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(u' ');
}

} // namespace kelvari
