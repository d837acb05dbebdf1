#pragma once
// What a format's reader hands on while it reads a file: entries as views into
// the decoded text (or into text it had to build, kept here until the entries
// are encoded), the lines it left out or took with a notice, and what the word
// list cannot keep.

#include "interop/fieldsplit.h"
#include "interop/importer.h"
#include "interop/posmapping.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <deque>
#include <optional>
#include <vector>

namespace kelvari {

class FormatUnit;

struct ImportEntry {
    QStringView reading;
    QStringView word;
    QStringView pos; // already one of the 41 where it could be mapped
    int line;
};

class EntryCollector {
public:
    // The line that problems reported from now on quote.
    void setCurrentLine(QStringView text) { m_current = text; }
    QStringView currentLine() const { return m_current; }

    // The line is left out (or, `taken`, goes in all the same); the report
    // counts it under `kind`, or under `reason` when that is empty.
    void problem(int number, const QString &reason, const QString &kind = {}, bool taken = false);
    // The line's entry goes in all the same; the report says what was changed.
    void notice(int number, const QString &reason) { problem(number, reason, {}, true); }

    // An empty reading or word is a problem, not an entry.
    void add(int number, QStringView reading, QStringView word, QStringView pos);
    // Reading, word and the format's part of speech, mapped where `names` knows it.
    void addMapped(int number, const Fields &parts, const PosNameLookup &names);

    // Text the entries may point into, kept until clear().
    QStringView keep(QString text);
    // The first three fields of a CSV line, kept; none when a quote is left open.
    std::optional<Fields> keptCsvFields(QStringView text);

    // Entries read since the last clear(), and the text they may point into.
    std::vector<ImportEntry> entries;
    QList<ImportProblem> problems;
    // Entries whose rows a word list could not hold, found as they are encoded.
    QList<ImportProblem> unwritable;
    ImportThinning thinning;

    void clear() {
        entries.clear();
        m_built.clear();
    }

private:
    QStringView m_current;
    std::deque<QString> m_built; // never moves what it holds
};

// A text file: decoded in the unit's encodings, its lines handed to the unit's
// line reader, the entries encoded as they come.
ImportResult importTextLines(const FormatUnit &unit, QByteArrayView fileBytes,
                             const ImportOptions &options);

// The collected entries as rows, and every problem in the order of the lines.
void finishImport(EntryCollector &collected, ImportResult &result);

// "名詞" decoded, for entries that carry no part of speech.
QStringView defaultPosText();

QString reasonText(const char16_t *text);

} // namespace kelvari
