#pragma once
// The command-line tools read a word list as the editor's "Open" does, into a
// grid of the editor's default size, and print why when they cannot.

#include "document/wordlist.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvari {

class ConsolePrinter;

// The editor's default number of data rows of a new list.
constexpr int kCommandLineMaxRow = 100;

// Why a word list saved as UTF-8 is refused here, and where it can be read.
QString utf8WordListRefusal();

// Loads `path` into `cells` (a grid from newWordGrid(kCommandLineMaxRow)).
// Prints "path: reason" and gives none when the file cannot be read, is no
// word list, or is one saved as UTF-8.
std::optional<LoadResult> loadWordListFile(const QString &path, CellStore &cells,
                                           ConsolePrinter &print);

// True, after printing "out: reason", when `outPath` is one of `inputs` (also
// through another path or a link): writing it would replace an input. Checked
// before anything is read or written.
bool outputIsAnInput(const QString &outPath, const QStringList &inputs, ConsolePrinter &print);

// True when `path` is a regular file that begins with the word-list marker line.
// Reads only the file's first bytes; false when it cannot be read.
bool holdsWordList(const QString &path);

} // namespace kelvari
