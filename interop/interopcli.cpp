/*
 * Runs the three interop commands: export, import and duplicates. Each one parses its own options
 * with parseArgs and checks its operands before touching any file. It prints through a
 * ConsolePrinter over the given sinks, in Shift-JIS when --sjis is given. Export checks each list
 * with exportWordList and, for several lists, joins their word rows into one grid and exports that
 * once more. Import reads one file, guesses its format when asked, converts it with importWordList
 * and writes a new word list. The output is stamped before any work, and the final save gets the
 * condition that it is still unchanged since then.
 */
#include "interop/interopcli.h"

#include "platform/consoleprinter.h"

#include "document/diskstate.h"
#include "document/fileio.h"
#include "document/jmfwriter.h"
#include "document/listloading.h"
#include "document/wordlist.h"
#include "interop/duplicates.h"
#include "interop/exporter.h"
#include "interop/formatguess.h"
#include "interop/formatlist.h"
#include "interop/importer.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/sjis.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <optional>

namespace kelvari {
namespace {

// Parsed options: force is true only for a command that accepts --force, and encoding stays empty
// unless --encoding was given.
struct Parsed {
    bool force = false;
    bool sjisOutput = false;
    std::optional<TextEncoding> encoding;
    QStringList operands;
};

// Which options a command accepts beside --sjis. An option left out of the parser makes parse()
// fail, so --force given to --duplicates is a usage error.
enum class Allow { Plain, Force, ForceAndEncoding };

// The commands' options: --sjis for each, --force for export and import,
// --encoding for import.
std::optional<Parsed> parseArgs(const QStringList &args, Allow allow) {
    const QCommandLineOption sjis(QStringLiteral("sjis"));
    const QCommandLineOption force(QStringLiteral("force"));
    const QCommandLineOption encoding(QStringLiteral("encoding"), QString(),
                                      QStringLiteral("ENCODING"));
    QCommandLineParser parser;
    parser.addOption(sjis);
    if (allow != Allow::Plain)
        parser.addOption(force);
    if (allow == Allow::ForceAndEncoding)
        parser.addOption(encoding);
    // To QCommandLineParser the first argument is the program.
    if (!parser.parse(QStringList{QString()} + args))
        return std::nullopt;
    Parsed p;
    // The allow test comes first so that isSet is never asked about an option that was not added
    // to the parser.
    p.force = allow != Allow::Plain && parser.isSet(force);
    p.sjisOutput = parser.isSet(sjis);
    // "--encoding euc-jp" or "--encoding=euc-jp"; each must be known, the last counts.
    if (allow == Allow::ForceAndEncoding) {
        for (const QString &name : parser.values(encoding)) {
            p.encoding = encodingFromUserName(name);
            if (!p.encoding)
                return std::nullopt;
        }
    }
    // The operands in order, with the options taken out.
    p.operands = parser.positionalArguments();
    return p;
}

// "mozc, msime, …": the formats an export writes, or those only an import reads.
QByteArray formatNameList(bool exported) {
    // Names come in the order interopFormats() lists them; the byte text for the usage lines goes
    // through Latin-1.
    QStringList names;
    for (const InteropFormatInfo &info : interopFormats()) {
        if (info.exports == exported)
            names << info.name;
    }
    return names.join(QStringLiteral(", ")).toLatin1();
}

QByteArray exportFormatList() {
    return formatNameList(true);
}

// What FORMAT may be for an import: every format, and "auto".
QByteArray importFormatList() {
    return exportFormatList() + ", " + formatNameList(false) + ", auto";
}

// Prints the problem and then the whole usage text, and returns 64 so each caller can return it
// directly.
int usage(const InteropSink &err, const QByteArray &problem) {
    err(QByteArray("ruvex-check: ") + problem + '\n' + interopUsage());
    return InteropExit::Usage;
}

// A word list as the editor's "Open" loads it; none (the failure printed) when
// it cannot be read.
std::optional<CellStore> loadList(const QString &path, ConsolePrinter &print) {
    // A fresh grid with the command-line row limit; loadWordListFile prints its own failure
    // through print.
    CellStore cells = newWordGrid(kCommandLineMaxRow);
    if (!loadWordListFile(path, cells, print))
        return std::nullopt;
    return cells;
}

} // namespace

// The format and encoding lists are built when called, so the usage text follows the format table.
QByteArray interopUsage() {
    return QByteArray(
               "usage: ruvex-check --export [--force] FORMAT OUT FILE...\n"
               "       ruvex-check --import [--force] [--encoding ENCODING] FORMAT OUT.jmf FILE\n"
               "       ruvex-check --duplicates FILE...\n"
               "FORMAT: ") +
           exportFormatList() + " (import also: " + formatNameList(false) +
           ", auto)\n"
           "ENCODING: " +
           encodingUserNames().join(QStringLiteral(", ")).toLatin1() +
           " (else told from the file)\n"
           "Export refuses lists with grammar errors or rows the format cannot hold\n"
           "unless --force is given (such rows are then left out and listed).\n"
           "OUT is never one of the FILEs, and an export never replaces a word list.\n"
           "Import never replaces an existing OUT unless --force is given, and lists\n"
           "every line it could not take. Exit status: 0 done, 1 refused,\n"
           "lines left out or duplicates found, 2 a file failed, 64 usage error.\n";
}

int runExport(const QStringList &args, const InteropSink &out, const InteropSink &err) {
    const std::optional<Parsed> parsed = parseArgs(args, Allow::Force);
    if (!parsed)
        return usage(err, "unknown option");
    if (parsed->operands.size() < 3)
        return usage(err, "--export needs FORMAT, OUT and at least one FILE");
    const std::optional<InteropFormat> format = interopFormatFromName(parsed->operands[0]);
    // A format that only an import reads (exports false) is refused with the same message as an
    // unknown name.
    if (!format || !formatInfo(*format).exports)
        return usage(err, "FORMAT is one of " + exportFormatList());
    const QString outPath = parsed->operands[1];
    const QStringList files = parsed->operands.mid(2);
    ConsolePrinter print(out, err, parsed->sjisOutput);
    // Stamped before any list is loaded, so the save can refuse if OUT changes while the lists are
    // read and exported.
    const FileStamp outputAsFound = stampOf(outPath);
    if (outputIsAnInput(outPath, files, print))
        return InteropExit::FileFailed;
    // "--export mozc a.jmf b.jmf" meant to export both lists, not to replace one.
    if (holdsWordList(outPath)) {
        print.fileError(outPath, QStringLiteral("辞書作成ファイルなので上書きしません。"));
        return InteropExit::FileFailed;
    }

    // One set of options serves every list's check and the joined export.
    ExportOptions options;
    options.force = parsed->force;
    options.fileName = QFileInfo(outPath).fileName();
    options.writtenAt = QDateTime::currentDateTime();

    // Each list is checked on its own, so that row numbers are its own. One
    // list's export is the file; several lists are joined and written once more.
    std::vector<PackedRow> allRows;
    bool refused = false;
    ExportResult result;
    for (qsizetype i = 0; i < files.size(); ++i) {
        std::optional<CellStore> cells = loadList(files[i], print);
        if (!cells)
            return InteropExit::FileFailed;
        // Gives the verdict, grammar errors and problem lines for one list; its bytes are the
        // output only when there is a single list.
        ExportResult checked = exportWordList(*format, *cells, options);
        // The heading is printed only for a list that has something to report.
        if (!checked.grammarErrors.isEmpty() || !checked.problems.isEmpty())
            print.fileHeading(files[i], i, files.size());
        for (const QByteArray &line : checked.grammarErrors)
            print.line(line);
        for (const QByteArray &line : checked.problems)
            print.line(line);
        // The loop goes on after a refusal, so every list's errors are printed before the export
        // is refused.
        refused = refused || !checked.accepted;
        if (files.size() == 1) {
            result = std::move(checked);
            break;
        }
        // Rows start at 1 because row 0 holds no word; the joined grid below gets an empty row 0
        // in the same way.
        for (int row = 1; row < cells->rowCount(); ++row) {
            if (!isBlankWordRow(*cells, row))
                allRows.push_back(cells->packedRow(row));
        }
    }
    // A refusal stops the export before OUT is written, so no partial file is left, and the exit
    // status is 1.
    if (refused) {
        print.errorLine(
            sj(u"エラーがあるためエクスポートしませんでした。--force で書き出せます。"));
        return InteropExit::Findings;
    }
    if (files.size() > 1) {
        CellStore all(WordColumn::Count, 1);
        // The empty first row keeps the joined word rows at 1 and up, as in a loaded list.
        allRows.insert(allRows.begin(), PackedRow());
        all.replaceRows(std::move(allRows), WordColumn::Count);
        options.force = true; // every row was judged above
        result = exportRows(*format, all, options);
    }
    try {
        // An AppError from the save becomes exit status 2, reported against OUT.
        saveFileAtomically(outPath, result.bytes, unchangedSince(outPath, outputAsFound));
    } catch (const AppError &e) {
        print.fileError(outPath, e.message());
        return InteropExit::FileFailed;
    }
    return InteropExit::Done;
}

int runImport(const QStringList &args, const InteropSink &out, const InteropSink &err) {
    const std::optional<Parsed> parsed = parseArgs(args, Allow::ForceAndEncoding);
    if (!parsed)
        return usage(err, "unknown option or encoding");
    if (parsed->operands.size() != 3)
        return usage(err, "--import needs FORMAT, OUT.jmf and one FILE");
    // "auto" is not taken as a format name: the format stays unset here and is guessed from the
    // bytes below.
    const bool guess = parsed->operands[0] == u"auto";
    std::optional<InteropFormat> format = interopFormatFromName(parsed->operands[0]);
    if (!format && !guess)
        return usage(err, "FORMAT is one of " + importFormatList());
    const QString outPath = parsed->operands[1];
    const QString inPath = parsed->operands[2];
    ConsolePrinter print(out, err, parsed->sjisOutput);
    // With --force an existing OUT is allowed, and this stamp still lets the write fail if OUT
    // changes after this point.
    const FileStamp outputAsFound = stampOf(outPath);
    if (outputIsAnInput(outPath, {inPath}, print))
        return InteropExit::FileFailed;
    // An import writes a new list; a file already there may be someone's work.
    if (!parsed->force && QFileInfo::exists(outPath)) {
        print.fileError(outPath, QStringLiteral("既にあるファイルなので上書きしません。"
                                                "置き換えるときは --force を付けてください。"));
        return InteropExit::FileFailed;
    }

    ImportResult imported;
    ImportOptions options;
    options.encoding = parsed->encoding;
    try {
        const QByteArray bytes = readWholeFile(inPath);
        // The guess gets the --encoding override, so it reads the bytes as the import will.
        if (guess)
            format = guessImportFormat(bytes, parsed->encoding);
        if (!format) {
            print.fileError(inPath, formatGuessRefusal());
            return InteropExit::FileFailed;
        }
        imported = importWordList(*format, bytes, options);
    } catch (const AppError &e) {
        print.fileError(inPath, e.message());
        return InteropExit::FileFailed;
    }
    // A whole-file error means nothing was read, so no OUT is written.
    if (!imported.error.isEmpty()) {
        print.fileError(inPath, imported.error);
        return InteropExit::FileFailed;
    }
    // Report lines go to the error output against the input path; empty lines in the report are
    // not printed.
    for (const QString &line : importReport(imported)) {
        if (!line.isEmpty())
            print.fileError(inPath, line);
    }

    CellStore cells = newWordGrid(kCommandLineMaxRow);
    // An empty grid, so the imported rows are placed from its first word row and renumbered.
    appendImportedRows(cells, std::move(imported.rows), kCommandLineMaxRow);
    try {
        writeWordListFile(outPath, makeJmfHeader(outPath, {}, QDateTime::currentDateTime()), cells,
                          unchangedSince(outPath, outputAsFound));
    } catch (const AppError &e) {
        print.fileError(outPath, e.message());
        return InteropExit::FileFailed;
    }
    // A list that was written but left lines out still exits 1.
    return imported.problems.isEmpty() ? InteropExit::Done : InteropExit::Findings;
}

int runDuplicates(const QStringList &args, const InteropSink &out, const InteropSink &err) {
    const std::optional<Parsed> parsed = parseArgs(args, Allow::Plain);
    if (!parsed)
        return usage(err, "unknown option");
    if (parsed->operands.isEmpty())
        return usage(err, "--duplicates needs at least one FILE");
    ConsolePrinter print(out, err, parsed->sjisOutput);
    // A file failure is never lowered to 1, because Findings only replaces Done. For example, a
    // list with duplicates and then an unreadable one ends at 2, and in the other order it stays
    // at 2.
    int status = InteropExit::Done;
    const QStringList &files = parsed->operands;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The heading comes before loading, so a load failure shows under its file's name.
        print.fileHeading(files[i], i, files.size());
        const std::optional<CellStore> cells = loadList(files[i], print);
        if (!cells) {
            status = InteropExit::FileFailed;
            continue;
        }
        const DuplicateReport report = findDuplicates(*cells);
        for (const QByteArray &line : duplicateLines(*cells, report))
            print.line(line);
        if (report.any() && status == InteropExit::Done)
            status = InteropExit::Findings;
    }
    return status;
}

} // namespace kelvari
