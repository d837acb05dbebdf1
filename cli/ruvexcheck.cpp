#include "cli/ruvexcheck.h"

#include "ime/imecli.h"
#include "interop/interopcli.h"
#include "platform/consoleprinter.h"

#include "check/grammarcheck.h"
#include "document/dataline.h"
#include "document/diskstate.h"
#include "document/jmfreader.h"
#include "document/jmfwriter.h"
#include "document/listloading.h"
#include "document/wordlist.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "table/cellstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <ranges>

namespace kelvari {
namespace {

const char kUsage[] =
    "usage: ruvex-check [--sjis] [--rows] FILE...\n"
    "       ruvex-check [--sjis] --rewrite OUT FILE\n"
    "Checks word-list files as the editor's grammar check does, or rewrites one\n"
    "through the editor's writer.\n"
    "  --rows     print every non-blank row first: row, reading, word, part of speech\n"
    "  --rewrite  write FILE to OUT, refused while grammar errors remain or a row\n"
    "             would read back changed from OUT; OUT may not be FILE\n"
    "  --sjis     print Shift-JIS bytes instead of the locale's encoding\n"
    "Exit status: 0 clean or written, 1 grammar errors or rewrite refused, 2 a file refused\n"
    "(also a word list saved as UTF-8), unreadable or not written, or standard output not\n"
    "written, 64 usage error.\n";

// Passes the report on to the printer, but holds the headings back until the
// first error line: a clean list prints only the clean message.
class ReportPrinter {
public:
    explicit ReportPrinter(ConsolePrinter &print) : m_print(print) {}

    void operator()(const ReportLine &line) {
        if (!m_errors && !line.isError) {
            m_held.append(line.text.toByteArray());
            return;
        }
        if (!m_errors) {
            m_errors = true;
            for (const QByteArray &held : std::as_const(m_held))
                m_print.line(held);
            m_held.clear();
        }
        m_print.line(line.text);
    }

private:
    ConsolePrinter &m_print;
    QList<QByteArray> m_held;
    bool m_errors = false;
};

// A file on disk is read again for every walk over its rows instead of being
// held: the rows of a large list take many times the file's own size in memory.
// The row numbers are those the editor's "Open" gives.
RowSource rowsOf(JmfFileReader &reader) {
    return [&reader](const RowVisitor &visit) {
        int row = 0;
        const bool accepted = reader.readRows([&](const DataLineFields &f) {
            visit({++row, f.reading, f.word, f.partOfSpeech});
        });
        // Not a word list, or replaced by something else since the last walk.
        if (!accepted)
            throw AppError(notAWordListMessage());
    };
}

void printRows(const RowSource &rows, ConsolePrinter &print) {
    QByteArray line;
    rows([&](const CheckedRow &r) {
        if (r.reading.isEmpty() && r.word.isEmpty() && r.partOfSpeech.isEmpty())
            return;
        line = QByteArray::number(r.row);
        for (QByteArrayView cell : {r.reading, r.word, r.partOfSpeech}) {
            line.append('\t');
            line.append(cell);
        }
        print.line(line);
    });
}

// Prints the rows if asked, then the report or the clean message. Returns the
// file's status. Throws AppError when the file cannot be read.
int checkRows(const RowSource &rows, bool printRowsFirst, ConsolePrinter &print) {
    if (printRowsFirst)
        printRows(rows, print);
    if (runGrammarCheck(rows, ReportPrinter(print)))
        return RuvexCheckExit::GrammarErrors;
    print.line(noGrammarErrorsMessage());
    return RuvexCheckExit::Clean;
}

int checkFile(const QString &path, bool printRowsFirst, ConsolePrinter &print) {
    try {
        // Only regular files are read, so the file can be read once per walk.
        JmfFileReader reader(path);
        // Its rows as they are would be unreadable characters, checked as such.
        if (reader.savedAsUtf8())
            throw AppError(utf8WordListRefusal());
        return checkRows(rowsOf(reader), printRowsFirst, print);
    } catch (const AppError &e) {
        print.fileError(path, e.message());
        return RuvexCheckExit::FileFailed;
    }
}

int checkFiles(const QStringList &files, bool rows, ConsolePrinter &print) {
    int status = RuvexCheckExit::Clean;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &path = files[i];
        print.fileHeading(path, i, files.size());
        status = std::max(status, checkFile(path, rows, print));
    }
    return status;
}

int rewrite(const QString &outPath, const QString &inPath, ConsolePrinter &print) {
    // Another program's work that reaches OUT meanwhile is not written over.
    const FileStamp outputAsFound = stampOf(outPath);
    if (outputIsAnInput(outPath, {inPath}, print))
        return RuvexCheckExit::FileFailed;
    CellStore cells = newWordGrid(kCommandLineMaxRow);
    const std::optional<LoadResult> loaded = loadWordListFile(inPath, cells, print);
    if (!loaded)
        return RuvexCheckExit::FileFailed;
    const QByteArray comment = loaded->comment.value_or(QByteArray());
    if (!grammarGateBypassed(comment) && runGrammarCheck(cells, ReportPrinter(print))) {
        for (const QByteArray &line : gateRefusalLines(gateActionText(GateAction::Save)))
            print.errorLine(line);
        return RuvexCheckExit::GrammarErrors;
    }
    // A list that skipped the check may hold rows its lines would not give back.
    const std::vector<UnwritableRow> unwritable = unwritableRows(cells);
    if (!unwritable.empty()) {
        for (const UnwritableRow &r : unwritable)
            print.errorText(QString::number(r.row) + QStringLiteral("行目：") +
                            dataLineFaultText(r.fault));
        print.errorLine(sj(u"読み返すと変わってしまう行があるため書き出しませんでした。"));
        return RuvexCheckExit::GrammarErrors;
    }
    try {
        writeWordListFile(outPath, makeJmfHeader(outPath, comment, QDateTime::currentDateTime()),
                          cells, unchangedSince(outPath, outputAsFound));
    } catch (const AppError &e) {
        print.fileError(outPath, e.message());
        return RuvexCheckExit::FileFailed;
    }
    return RuvexCheckExit::Clean;
}

QString outputFailureText(const OutputFailed &failed) {
    const IoError error = failed.errorNumber != 0 ? IoError::fromErrno(failed.errorNumber)
                                                  : IoError(IoFailure::Other, EIO);
    return QStringLiteral("ruvex-check: standard output: ") + error.message();
}

// --export, --import and --duplicates: the commands for other input methods'
// word lists, and --register and --unregister, which put lists into the input
// methods on this machine; each is given the line without its own word. The first of these words
// before "--" picks the command wherever it stands, even where --rewrite would
// take it for OUT, so it is looked for and not read as an option.
std::optional<int> runInteropCommand(const QStringList &args, const OutputSink &out,
                                     const OutputSink &err) {
    using Command = int (*)(const QStringList &, const InteropSink &, const InteropSink &);
    const auto commandOf = [](const QString &arg) -> Command {
        if (arg == u"--export")
            return runExport;
        if (arg == u"--import")
            return runImport;
        if (arg == u"--duplicates")
            return runDuplicates;
        if (arg == u"--register")
            return ime::runRegister;
        if (arg == u"--unregister")
            return ime::runUnregister;
        return nullptr;
    };
    const auto optionsEnd = std::find(args.cbegin(), args.cend(), QStringLiteral("--"));
    const auto word = std::find_if(args.cbegin(), optionsEnd, commandOf);
    if (word == optionsEnd)
        return std::nullopt;
    QStringList rest = args;
    rest.removeAt(word - args.cbegin());
    return commandOf(*word)(rest, out, err);
}

// The checker's options, spelled as its usage spells them.
bool isCheckerOption(const QString &arg) {
    return arg == u"--rows" || arg == u"--sjis" || arg == u"--rewrite" || arg == u"-h" ||
           arg == u"--help";
}

// A line as QCommandLineParser reads it.
struct CheckerLine {
    bool qtOptionsOnly = false; // no option but --help, --help-all and --version
    bool version = false;
    bool help = false; // also --help-all
    bool rows = false;
    bool sjis = false;
    qsizetype rewrites = 0; // also one without OUT
    QStringList outs;
    QStringList files;
    bool foreignOption = false; // an option the checker does not take as spelled

    // The checker reads no further than the argument that decides the run.
    bool decided() const { return foreignOption || help || rewrites > 1; }
};

// Every option the program knows: Qt's own --help and --version, and the checker's.
CheckerLine readLine(const QStringList &args) {
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption rows(QStringLiteral("rows"));
    const QCommandLineOption sjis(QStringLiteral("sjis"));
    const QCommandLineOption rewrite(QStringLiteral("rewrite"), QString(), QStringLiteral("OUT"));
    parser.addOptions({rows, sjis, rewrite});
    // To QCommandLineParser the first argument is the program.
    const bool parsed = parser.parse(QStringList{QString()} + args);

    CheckerLine line;
    const QString helpAll = QStringLiteral("help-all");
    line.version = parser.isSet(version);
    line.help = parser.isSet(help) || parser.isSet(helpAll);
    line.rows = parser.isSet(rows);
    line.sjis = parser.isSet(sjis);
    line.rewrites = parser.optionNames().count(QStringLiteral("rewrite"));
    line.outs = parser.values(rewrite);
    line.files = parser.positionalArguments();
    const QStringList qtOwn = help.names() + version.names() + QStringList{helpAll};
    line.qtOptionsOnly = parsed && std::ranges::all_of(parser.optionNames(), [&](const QString &n) {
                             return qtOwn.contains(n);
                         });
    // Qt also takes "--h", "-hh", "--rows=1" or "--rewrite=OUT" for the checker's
    // options; the checker never did. What is left of the line without its files
    // and OUTs was read as options, or is the "--" that ends them.
    QStringList readAsOptions;
    QStringList all = args;
    QStringList operands = line.files + line.outs;
    std::ranges::sort(all);
    std::ranges::sort(operands);
    std::ranges::set_difference(all, operands, std::back_inserter(readAsOptions));
    line.foreignOption = !std::ranges::all_of(
        readAsOptions, [](const QString &arg) { return arg == u"--" || isCheckerOption(arg); });
    return line;
}

// The checker has always stopped at the argument that decides the run (an
// unknown option, a second --rewrite, -h) where Qt reads them all: the line is
// read again up to its shortest beginning that is decided, so that
// "--help --bogus" helps and "--bogus --help" is a usage error.
QStringList upToTheDecidingArgument(const QStringList &args) {
    const auto lengths = std::views::iota(qsizetype(1), args.size());
    const auto decided = std::ranges::partition_point(
        lengths, [&args](qsizetype n) { return !readLine(args.first(n)).decided(); });
    return decided == lengths.end() ? args : args.first(*decided);
}

// The checker's own rules for a line read up to its deciding argument.
const char *usageProblem(const CheckerLine &line) {
    if (line.foreignOption)
        return "unknown option";
    if (line.rewrites > 1 || line.outs.size() < line.rewrites)
        return "--rewrite needs one OUT file";
    if (line.help)
        return nullptr;
    if (line.files.isEmpty())
        return "no FILE given";
    if (line.rewrites == 1 && (line.files.size() != 1 || line.rows))
        return "--rewrite takes exactly one FILE and no --rows";
    return nullptr;
}

} // namespace

int runRuvexCheck(const QStringList &args, const OutputSink &out, const OutputSink &err,
                  const std::function<void()> &flushOut) {
    try {
        if (const std::optional<int> status = runInteropCommand(args, out, err)) {
            if (flushOut)
                flushOut();
            return *status;
        }
    } catch (const OutputFailed &failed) {
        err((outputFailureText(failed) + u'\n').toLocal8Bit());
        return RuvexCheckExit::FileFailed;
    }
    CheckerLine line = readLine(args);
    // --help and --version as every Qt program reads them. A line with any other
    // option follows the checker's rules, so "--rows --version" is a usage error.
    const bool qtOwn = line.qtOptionsOnly && (line.version || line.help);
    if (!qtOwn) {
        if (line.decided())
            line = readLine(upToTheDecidingArgument(args));
        if (const char *problem = usageProblem(line)) {
            err(QByteArray("ruvex-check: ") + problem + '\n' + kUsage);
            return RuvexCheckExit::Usage;
        }
    }
    ConsolePrinter print(out, err, line.sjis);
    try {
        int status = RuvexCheckExit::Clean;
        if (qtOwn && line.version)
            out("ruvex-check " + QCoreApplication::applicationVersion().toUtf8() + '\n');
        else if (line.help)
            out(QByteArray(kUsage) + interopUsage() + ime::registerUsage());
        else if (line.rewrites == 1)
            status = rewrite(line.outs.front(), line.files.front(), print);
        else
            status = checkFiles(line.files, line.rows, print);
        if (flushOut)
            flushOut();
        return status;
    } catch (const OutputFailed &failed) {
        print.errorText(outputFailureText(failed));
        return RuvexCheckExit::FileFailed;
    }
}

} // namespace kelvari
