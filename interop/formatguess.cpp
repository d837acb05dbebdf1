#include "interop/formatguess.h"

#include "interop/formatlist.h"
#include "platform/sjis.h"
#include "platform/textcodec.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace kelvari {
namespace {

// Enough of the file for its header and first entries.
constexpr qsizetype kHead = 16 * 1024;
constexpr int kLinesLooked = 40;

const QSet<QString> &posNames(InteropFormat format) {
    static const auto namesOf = [](InteropFormat f) {
        QSet<QString> names;
        for (const QByteArray &name : targetPosNames(f))
            names.insert(sjis::decode(name));
        return names;
    };
    static const QSet<QString> mozc = namesOf(InteropFormat::Mozc);
    static const QSet<QString> msIme = namesOf(InteropFormat::MsIme);
    static const QSet<QString> atok = namesOf(InteropFormat::Atok);
    return format == InteropFormat::Mozc ? mozc : format == InteropFormat::MsIme ? msIme : atok;
}

// The format a header line names; none when it is no header.
std::optional<InteropFormat> fromHeader(QStringView line) {
    if (line.startsWith(u"<?xml") || line.startsWith(u"<plist") ||
        line.startsWith(u"<!DOCTYPE plist"))
        return InteropFormat::MacOs;
    if (line.startsWith(u"!!ATOK_TANGO_TEXT_HEADER"))
        return InteropFormat::Atok;
    if (line.startsWith(u"!!DICUT")) {
        // Up to version 10 it is this editor's own word list.
        bool ok = false;
        const int version = line.sliced(7).trimmed().toInt(&ok);
        if (ok && version >= 11)
            return InteropFormat::Atok;
        return std::nullopt;
    }
    if (line.startsWith(u"!Microsoft IME Dictionary Tool"))
        return InteropFormat::MsIme;
    if (line.startsWith(u"# Gboard Dictionary version:"))
        return InteropFormat::Gboard;
    if (line.startsWith(u"#anthy"))
        return InteropFormat::Anthy;
    if (line.startsWith(u";; okuri-ari entries.") || line.startsWith(u";; okuri-nasi entries.") ||
        line.startsWith(u";; -*-"))
        return InteropFormat::Skk;
    return std::nullopt;
}

// The format whose entries look like `line` (and, for Anthy, the line after it).
std::optional<InteropFormat> fromEntry(QStringView line, QStringView next) {
    static const QRegularExpression anthyHead(QStringLiteral("^\\S+ \\d+ \\S"));
    static const QRegularExpression skk(QStringLiteral("^\\S+ /.*/\\s*$"));
    static const QRegularExpression kotoeri(QStringLiteral("^\"[^\"]*\",\"[^\"]*\",\"[^\"]*\""));
    if (anthyHead.match(line).hasMatch() && next.contains(u'='))
        return InteropFormat::Anthy;
    if (skk.match(line).hasMatch())
        return InteropFormat::Skk;
    if (kotoeri.match(line).hasMatch())
        return InteropFormat::Kotoeri;
    const QList<QStringView> fields = line.split(u'\t');
    if (fields.size() >= 3) {
        const QString pos = fields[2].toString();
        if (fields[2] == u"ja-JP")
            return InteropFormat::Gboard;
        for (InteropFormat f : {InteropFormat::Mozc, InteropFormat::MsIme, InteropFormat::Atok}) {
            if (posNames(f).contains(pos))
                return f;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<InteropFormat> guessImportFormat(QByteArrayView bytes,
                                               std::optional<TextEncoding> encoding) {
    if (bytes.startsWith("PK\x03\x04"))
        return InteropFormat::Gboard;
    if (bytes.startsWith("bplist00"))
        return InteropFormat::MacOs;
    // Whole lines only, so that no character is cut (UTF-16 is cut at a unit).
    QByteArrayView head = bytes.first(std::min(bytes.size(), kHead));
    if (head.size() < bytes.size()) {
        const qsizetype lf = head.lastIndexOf('\n');
        if (lf > 0 && !head.startsWith("\xFF\xFE") && !head.startsWith("\xFE\xFF"))
            head = head.first(lf + 1);
        else
            head = head.first(head.size() & ~qsizetype(1));
    }
    const DecodedFile decoded = decodeFile(
        head,
        {TextEncoding::Utf8, TextEncoding::ShiftJis, TextEncoding::EucJp, TextEncoding::Utf16Le},
        encoding);
    // Headers and the shapes of entries are ASCII: a file that no encoding
    // reads is still told by them, and its import then says why it is refused.
    const QString text = decoded.ok() ? decoded.text : QString::fromLatin1(head);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    int looked = 0;
    for (qsizetype i = 0; i < lines.size() && looked < kLinesLooked; ++i) {
        const QStringView line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        ++looked;
        if (const std::optional<InteropFormat> f = fromHeader(line))
            return f;
        // Comments of the formats that have them.
        if (line.startsWith(u'#') || line.startsWith(u';') || line.startsWith(u'!'))
            continue;
        const QStringView next = i + 1 < lines.size() ? lines[i + 1] : QStringView();
        return fromEntry(line, next);
    }
    return std::nullopt;
}

QString formatGuessRefusal() {
    QStringList names;
    for (InteropFormat f : exportFormats())
        names << interopFormatName(f);
    return QStringLiteral("どの形式のファイルか判別できませんでした (試した形式: %1)。")
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace kelvari
