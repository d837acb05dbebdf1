#include "interop/formatguess.h"

#include "interop/formatlist.h"
#include "platform/sjis.h"
#include "platform/textcodec.h"

#include <QStringList>

namespace kelvari {
namespace {

// Enough of the file for its header and first entries.
constexpr qsizetype kHead = 16 * 1024;
constexpr int kLinesLooked = 40;

// The format that a header line names, or whose entries look like `line` (and,
// for Anthy, the line after it).
std::optional<InteropFormat> fromHeader(QStringView line) {
    for (const FormatUnit *unit : formatUnits()) {
        if (unit->isHeader(line))
            return unit->format();
    }
    return std::nullopt;
}

std::optional<InteropFormat> fromEntry(QStringView line, QStringView next) {
    for (const FormatUnit *unit : formatUnits()) {
        if (unit->looksLikeEntry(line, next))
            return unit->format();
    }
    return std::nullopt;
}

} // namespace

std::optional<InteropFormat> guessImportFormat(QByteArrayView bytes,
                                               std::optional<TextEncoding> encoding) {
    for (const FormatUnit *unit : formatUnits()) {
        if (unit->hasSignature(bytes))
            return unit->format();
    }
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
