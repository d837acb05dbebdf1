/*
 * Runs the --register and --unregister commands. parse checks the --sjis flag, the input-method
 * key and that at least one FILE follows it; each file is then handled in turn under its own
 * heading, with the list named after the file. Registering loads each file into a fresh word grid
 * and hands the list to registerList, while unregistering needs only the name. report prints the
 * grammar errors and left-out rows and turns the outcome into an exit code. The run returns the
 * worst code seen, so a failing file does not stop the files after it.
 */
#include "ime/imecli.h"

#include "document/listloading.h"
#include "document/wordlist.h"
#include "ime/registration.h"
#include "platform/consoleprinter.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace kelvari::ime {
namespace {

// The command line once parsed: files are the operands after the input-method key, so there is at
// least one whenever parse returns a value.
struct Parsed {
    bool sjisOutput = false;
    InputMethod method = InputMethod::Mozc;
    QStringList files;
};

// Joins the keys in inputMethods() order, giving "mozc|anthy|skk" for the usage text and for the
// error that names the allowed methods.
QByteArray methodNames() {
    QStringList names;
    for (InputMethod method : inputMethods())
        names << inputMethodKey(method);
    return names.join(u'|').toLatin1();
}

// Writes the problem, then the whole usage text, to standard error, and returns the usage exit
// code 64 for the caller to keep.
int usage(const CliSink &err, const QByteArray &problem) {
    err(QByteArray("ruvex-check: ") + problem + '\n' + registerUsage());
    return RegisterExit::Usage;
}

// On any usage error this returns nothing and has already set status; on success status is left
// alone, so the caller's Done stands.
std::optional<Parsed> parse(const QStringList &args, const char *command, const CliSink &err,
                            int &status) {
    QCommandLineParser parser;
    const QCommandLineOption sjis(QStringLiteral("sjis"));
    parser.addOption(sjis);
    // QCommandLineParser takes the first element as the program name, so an empty one is put in
    // front; without it the first real argument would be dropped.
    if (!parser.parse(QStringList{QString()} + args)) {
        status = usage(err, "unknown option");
        return std::nullopt;
    }
    const QStringList operands = parser.positionalArguments();
    // "--register mozc" alone has one operand and is refused; "mozc a.tsv b.tsv" gives method mozc
    // and files {a.tsv, b.tsv}.
    if (operands.size() < 2) {
        status = usage(err, QByteArray(command) + " needs an input method and at least one FILE");
        return std::nullopt;
    }
    const std::optional<InputMethod> method = inputMethodFromKey(operands.front());
    if (!method) {
        status = usage(err, "the input method is one of " + methodNames());
        return std::nullopt;
    }
    return Parsed{parser.isSet(sjis), *method, operands.mid(1)};
}

// The list's name, as the editor names a document: its file name without the extension.
QString listNameOf(const QString &path) {
    return QFileInfo(path).completeBaseName();
}

// RowsLeftOut and Refused share exit 1; Failed, and any value outside the listed ones, falls
// through to 2.
int statusOf(const RegisterResult &result) {
    switch (result.outcome) {
    case RegisterOutcome::Done:
        return RegisterExit::Done;
    case RegisterOutcome::RowsLeftOut:
    case RegisterOutcome::Refused:
        return RegisterExit::LeftOutOrRefused;
    case RegisterOutcome::Failed:
        break;
    }
    return RegisterExit::Failed;
}

// The report of one list: the grammar errors or the rows left out, then what
// happened; a list that did not go in says why on standard error.
int report(const QString &path, const RegisterResult &result, ConsolePrinter &print) {
    for (const QByteArray &line : result.grammarErrors)
        print.line(line);
    for (const QByteArray &line : result.leftOut)
        print.line(line);
    // Lists that went in, whole or in part, end with their message as plain output; refused or
    // failed ones report it through fileError with the path.
    if (result.outcome == RegisterOutcome::Done || result.outcome == RegisterOutcome::RowsLeftOut)
        print.text(result.message);
    else
        print.fileError(path, result.message);
    return statusOf(result);
}

} // namespace

QByteArray registerUsage() {
    return "usage: ruvex-check --register " + methodNames() +
           " FILE...\n"
           "       ruvex-check --unregister " +
           methodNames() +
           " FILE...\n"
           "Registers word lists into an input method on this machine (Mozc's user\n"
           "dictionary, Anthy's private dictionary, fcitx5-skk's dictionary list), each\n"
           "under its file name without the extension, or takes them out again: only\n"
           "what registering put there is taken out. A list is refused while the grammar\n"
           "check finds errors; rows the input method cannot take are left out and listed.\n"
           "The input method's files are found through $HOME, $XDG_CONFIG_HOME,\n"
           "$XDG_DATA_HOME and $XDG_DATA_DIRS; what was put there is recorded under the\n"
           "data root ($KELVARI_HOME). Exit status: 0 done, 1 rows left out or a list\n"
           "refused, 2 failed, 64 usage error.\n";
}

int runRegister(const QStringList &args, const CliSink &out, const CliSink &err) {
    // The status only ever rises through std::max (0 < 1 < 2), so one refused list and one
    // unreadable file end the run with 2.
    int status = RegisterExit::Done;
    const std::optional<Parsed> parsed = parse(args, "--register", err, status);
    if (!parsed)
        return status;
    ConsolePrinter print(out, err, parsed->sjisOutput);
    const ImeEnvironment env = ImeEnvironment::fromProcess();
    for (qsizetype i = 0; i < parsed->files.size(); ++i) {
        const QString &path = parsed->files[i];
        print.fileHeading(path, i, parsed->files.size());
        // A new grid for each file, so no rows carry over from the list before.
        CellStore cells = newWordGrid(kCommandLineMaxRow);
        const std::optional<LoadResult> loaded = loadWordListFile(path, cells, print);
        // A file that cannot be loaded counts as failed, and the loop goes on to the next file.
        if (!loaded) {
            status = std::max(status, RegisterExit::Failed);
            continue;
        }
        // A list with no comment gets an empty byte array.
        const WordList list{listNameOf(path), cells, loaded->comment.value_or(QByteArray())};
        status = std::max(status, report(path, registerList(parsed->method, list, env), print));
    }
    return status;
}

int runUnregister(const QStringList &args, const CliSink &out, const CliSink &err) {
    int status = RegisterExit::Done;
    const std::optional<Parsed> parsed = parse(args, "--unregister", err, status);
    if (!parsed)
        return status;
    ConsolePrinter print(out, err, parsed->sjisOutput);
    const ImeEnvironment env = ImeEnvironment::fromProcess();
    // Only the name counts: a list whose file is gone can be taken out too.
    for (qsizetype i = 0; i < parsed->files.size(); ++i) {
        const QString &path = parsed->files[i];
        print.fileHeading(path, i, parsed->files.size());
        // The file is never opened here: the name from its path is all that unregisterList is
        // given.
        status = std::max(
            status, report(path, unregisterList(parsed->method, listNameOf(path), env), print));
    }
    return status;
}

} // namespace kelvari::ime
