// macOS's user dictionary: a property list (XML, or binary on import) of
// shortcut (reading) and phrase (word) pairs. There are no parts of speech.

#include "interop/entrycollector.h"
#include "interop/formats/formats.h"
#include "interop/propertylist.h"

#include <algorithm>

namespace kelvari {
namespace {

// Any unit below U+0020, such as tab, LF or NUL, would break the tab, NUL and line splits that the
// import and export rely on.
bool hasControlCharacter(const QString &s) {
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x20; });
}

// Reverses lineShape: each non-empty line is shortcut, NUL, phrase. "あい\0愛\n" gives {"あい", "愛",
// 0}, where the third member is the index from 0.
std::vector<PlistEntry> plistEntries(QStringView lines) {
    std::vector<PlistEntry> entries;
    for (QStringView line : lines.tokenize(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype nul = line.indexOf(QChar(0));
        entries.push_back(
            {line.first(nul).toString(), line.sliced(nul + 1).toString(), int(entries.size())});
    }
    return entries;
}

class MacOsFormat final : public FormatUnit {
public:
    // A property list says its own encoding; its reader decides.
    MacOsFormat()
        : FormatUnit({InteropFormat::MacOs,
                      QStringLiteral("macos"),
                      formatLabel(u"macos"),
                      {QStringLiteral("plist")},
                      {}}) {}

    // This is the binary property-list magic; XML lists are recognized through isHeader instead.
    bool hasSignature(QByteArrayView bytes) const override { return bytes.startsWith("bplist00"); }
    bool isHeader(QStringView line) const override {
        return line.startsWith(u"<?xml") || line.startsWith(u"<plist") ||
               line.startsWith(u"<!DOCTYPE plist");
    }

    // Skips line reading: the property-list reader returns the pairs directly, and they are fed to
    // the collector one by one.
    ImportResult read(QByteArrayView fileBytes, const ImportOptions &) const override {
        ImportResult result;
        const std::optional<std::vector<PlistEntry>> entries =
            readUserDictionaryPlist(fileBytes, &result.error);
        if (!entries)
            return result;
        EntryCollector out;
        result.rows.reserve(entries->size());
        for (size_t i = 0; i < entries->size(); ++i) {
            // Entries are numbered from 1 in list order, and problems and rows carry that number.
            const int number = int(i + 1);
            const PlistEntry &entry = (*entries)[i];
            // The current line is shortcut, tab, phrase, held by the collector so the view
            // outlives this iteration.
            out.setCurrentLine(out.keep(entry.shortcut + u'\t' + entry.phrase));
            // An entry with a control character is reported and not added.
            if (hasControlCharacter(entry.shortcut) || hasControlCharacter(entry.phrase)) {
                out.problem(number, reasonText(u"タブや改行などの制御文字を含みます"));
                continue;
            }
            out.add(number, out.keep(entry.shortcut), out.keep(entry.phrase), defaultPosText());
        }
        finishImport(out, result);
        // Every problem is flagged as belonging to an entry, because the numbers count
        // property-list entries.
        for (ImportProblem &problem : result.problems)
            problem.entry = true;
        return result;
    }

    // Split again once decoded: NUL is no character of the text.
    LineShape lineShape() const override {
        using namespace std::string_view_literals;
        // The sv literal keeps the NUL, which would end a plain char literal; the NUL sits between
        // reading and word, and LF ends each pair.
        return {"", "\0"sv, "", "\n"};
    }
    std::optional<QByteArray> writeFile(const QByteArray &lines, int &,
                                        const ExportOptions &) const override {
        // Decoding is strict: any byte sequence that is not valid Shift JIS means no file.
        const std::optional<QString> text = decodeStrict(lines, TextEncoding::ShiftJis);
        if (!text)
            return std::nullopt;
        // The pairs are written in the order of the rows.
        return writeUserDictionaryPlist(plistEntries(*text));
    }
};

} // namespace

const FormatUnit &macOsFormat() {
    // A function-local static is built on the first call and shared after that.
    static const MacOsFormat unit;
    return unit;
}

} // namespace kelvari
