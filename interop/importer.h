#pragma once
// Reads the user-dictionary text of other input methods (and plain tab- or
// comma-separated text) into word-list rows. Lines that cannot be read, whose
// characters Shift-JIS cannot hold, or that a word-list file cannot hold as they
// are (a reading with a separator, say), are listed and left out: nothing is
// repaired or replaced. Every row that comes out reads back from a saved list
// as exactly itself.

#include "interop/posmapping.h"
#include "platform/textcodec.h"
#include "table/cellstore.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kelvari {

struct ImportProblem {
    int line = 0; // 1-based line of the input file (or entry of a property list)
    QString text; // the line as read
    QString reason;
    bool entry = false; // `line` counts the entries of a property list
    // What the report counts it under; the reason itself when empty.
    QString kind;
    // The line's entries were taken all the same (a part of speech kept as it
    // was, say).
    bool taken = false;

    QString kindText() const { return kind.isEmpty() ? reason : kind; }
};

// Parts of entries that came in without something a word list cannot keep.
struct ImportThinning {
    int comments = 0;    // a comment column's texts
    int annotations = 0; // SKK's "/word;note/" notes
    struct Fold {
        QString from; // the format's part of speech
        QString to;   // the name among the 41 it came in as
        int count = 0;
    };
    QList<Fold> folds; // in the order first met

    void addFold(QStringView from, QStringView to);
};

struct ImportResult {
    // Set when the file as a whole cannot be read (no zip archive, no encoding
    // reads it, no entries at all); nothing was read then.
    QString error;
    bool unreadText = false; // the error is that no encoding tried reads the text
    TextEncoding encoding = TextEncoding::Utf8;
    QString encodingText; // the encoding and why: "EUC-JP (先頭行の coding 指定による)"
    // Grid rows: column 0 empty, then reading, word, part of speech (CP932).
    std::vector<PackedRow> rows;
    QList<ImportProblem> problems;
    ImportThinning thinning;
};

struct ImportOptions {
    // Overrides the guess of the file's encoding.
    std::optional<TextEncoding> encoding;
};

ImportResult importWordList(InteropFormat format, QByteArrayView fileBytes,
                            const ImportOptions &options = {});

// The whole report of an import: first how many entries came in, from which
// encoding, and how many lines were left out per reason, with what the word
// list cannot keep; then every problem line. Before the rows go in, it says
// the same of what will happen.
enum class ReportMoment { AfterImport, BeforeImport };
QStringList importReport(const ImportResult &result,
                         ReportMoment moment = ReportMoment::AfterImport);

// One problem as a report line: "12行目：理由: 行の内容" ("12番目の項目：…" for
// the entries of a property list).
QString formatImportProblem(const ImportProblem &problem);

struct AppendResult {
    int firstRow = 0; // where the rows went; 0 when there were none
    int lastRow = 0;
};

// Puts the rows after the last non-blank row, as the add-open command places a
// file's rows, sets the row count as that command does and renumbers.
AppendResult appendImportedRows(CellStore &cells, std::vector<PackedRow> rows, int maxRow);

} // namespace kelvari
