#include "check/conversioncommand.h"

#include "check/conversion.h"
#include "document/mainwindowstate.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/helpengine.h"
#include "platform/paths.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

namespace kelvari {
namespace {

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// What was not done for want of the utility's folder (the user cancelled the search).
QString withoutFolder(const QString &notDone) {
    return QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨのフォルダが分からないため、%1。").arg(notDone);
}

QString fileNotFound() {
    return IoError::messageFor(IoFailure::FileNotFound, 0);
}

} // namespace

ConversionCommand::ConversionCommand(Parts parts) : m(std::move(parts)) {}

FileDialogRequest ConversionCommand::utilityDialog(QWidget *owner, const QString &directory) {
    FileDialogRequest request;
    request.owner = owner;
    request.title = QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨの指定");
    request.directory = directory;
    request.fileName = Conversion::utilityFileName();
    request.filter = QStringLiteral("実行ファイル (*.exe)");
    request.defaultSuffix = QStringLiteral("exe");
    request.fileMustExist = true;
    return request;
}

FileDialogRequest ConversionCommand::otherFileDialog(QWidget *owner, const QString &directory) {
    FileDialogRequest request;
    request.owner = owner;
    request.title = QStringLiteral("辞書作成ファイルを指定");
    request.directory = directory;
    request.filter = QStringLiteral("辞書作成ファイル (*.jmf)");
    request.defaultSuffix = QStringLiteral("jmf");
    request.fileMustExist = true;
    return request;
}

void ConversionCommand::LocateAtokFolder() {
    m.state.AtokFolder =
        Conversion::folderFromSettingsFile(Conversion::settingsFilePath(Folders::windowsFolder()));
    if (Conversion::folderHolds(m.state.AtokFolder, Conversion::utilityFileName()))
        return;
    const std::optional<FileDialogAnswer> answer =
        m.dialogs.openFile(utilityDialog(m.owner, m.state.AtokFolder));
    // Only the folder is kept: the utility always runs under its own name.
    if (answer)
        m.state.AtokFolder = Paths::extractFilePath(QFileInfo(answer->fileName).absoluteFilePath());
}

QString ConversionCommand::folderHolding(const QString &fileName) {
    if (!Conversion::folderHolds(m.state.AtokFolder, fileName))
        LocateAtokFolder();
    return m.state.AtokFolder;
}

void ConversionCommand::report(const QString &text) {
    m.dialogs.error(m.owner, text);
}

void ConversionCommand::startUtility() {
    const QString folder = m.state.AtokFolder;
    if (folder.isEmpty()) {
        report(withoutFolder(QStringLiteral("起動しませんでした")));
        return;
    }
    // Started as a program with no arguments, never through a command line, so
    // nothing in the folder's name is interpreted.
    const QString program = Conversion::utilityPath(folder);
    if (Shell::startDetached(program, {}))
        return;
    QString text =
        QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨ %1 を起動できませんでした。").arg(shown(program));
    if (!QFileInfo(program).isFile())
        text += u'\n' + fileNotFound();
    report(text);
}

void ConversionCommand::ConvertFile(const QString &source) {
    const QString folder = folderHolding(Conversion::utilityFileName());
    // Without the folder the copy would land in whatever folder the program runs
    // in, over any file of that name there.
    if (folder.isEmpty()) {
        report(withoutFolder(QStringLiteral("%1 を変換しませんでした").arg(shown(source))));
        return;
    }
    const QString target = Conversion::outputPath(folder, source);
    try {
        copyFileAtomically(source, target);
    } catch (const AppError &error) {
        report(QStringLiteral("%1 を %2 にコピーできなかったため、変換しませんでした。\n%3")
                   .arg(shown(source), shown(target), error.message()));
        return;
    }
    // The copy is made: a utility that does not start is said, and the help on
    // what to do next still applies.
    if (m.state.ShowAtokUtility)
        startUtility();
    if (m.state.ShowAtokHelp)
        m.help.showContext(HelpContext::AfterConversion);
}

void ConversionCommand::mmConvertClick() {
    // The copy is of the file as saved; a document without a file gets one first.
    if (Conversion::isNeverSaved(m.currentFileName()) && !m.saveAs())
        return;
    if (!m.convertGate())
        return;
    ConvertFile(m.currentFileName());
}

void ConversionCommand::mmOthersClick() {
    const std::optional<FileDialogAnswer> answer =
        m.dialogs.openFile(otherFileDialog(m.owner, m.state.SaveDir));
    if (answer)
        ConvertFile(answer->fileName);
}

void ConversionCommand::mmUtilClick() {
    if (!m.state.ShowAtokUtility)
        return;
    folderHolding(Conversion::utilityFileName());
    startUtility();
}

void ConversionCommand::mmAtokHelpClick() {
    const QString folder = folderHolding(Conversion::utilityHelpFileName());
    if (folder.isEmpty()) {
        report(withoutFolder(QStringLiteral("ATOK10 ヘルプを開けませんでした")));
        return;
    }
    const QString path = Conversion::utilityHelpPath(folder);
    const int result = Shell::openDocument(path);
    if (result == 0)
        return;
    QString text = QStringLiteral("ATOK10 ヘルプ %1 を開けませんでした。").arg(shown(path));
    if (result == Shell::kFileNotFound)
        text += u'\n' + fileNotFound();
    else if (result == Shell::kNoAssociation)
        text += QStringLiteral("\nヘルプファイルに関連づけられたソフトがありません。");
    report(text);
}

} // namespace kelvari
