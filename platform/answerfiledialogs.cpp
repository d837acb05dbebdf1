/*
 * Stands in for every dialog of the program, answering each from three queues filled once from the
 * answer file and consumed front first: result codes for messages, token lists for modal windows,
 * paths for file dialogs. Every answer, whether scripted, defaulted or cancelled, is appended to
 * the log. A window or file dialog whose queue is empty is rejected or cancelled without being
 * shown, and a message with a choice and no scripted code ends the process.
 */
#include "platform/answerfiledialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QMetaProperty>

#include <cstdio>
#include <cstdlib>

namespace kelvari {

AnswerFileDialogs::AnswerFileDialogs(const QString &answersPath, QString logPath)
    : m_logPath(std::move(logPath)) {
    if (answersPath.isEmpty())
        return;
    QFile file(answersPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Lines are trimmed, so files with CR LF endings work too; a line that has neither prefix and
    // is not a whole integer, such as a blank one, is ignored.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QString text = QString::fromUtf8(line.trimmed());
        if (text.startsWith(QStringLiteral("window "))) {
            // "window  a=abc  ok" gives the tokens a=abc and ok; runs of spaces make no empty
            // tokens, so a value cannot hold a space.
            m_windowAnswers.append(text.mid(7).split(u' ', Qt::SkipEmptyParts));
            continue;
        }
        if (text.startsWith(QStringLiteral("file "))) {
            m_fileAnswers.append(text.mid(5));
            continue;
        }
        bool ok = false;
        const int code = text.toInt(&ok);
        if (ok)
            m_answers.append(code);
    }
}

std::unique_ptr<AnswerFileDialogs> AnswerFileDialogs::fromEnvironment() {
    const QString answers = qEnvironmentVariable("KELVARI_DIALOG_SCRIPT");
    const QString log = qEnvironmentVariable("KELVARI_DIALOG_LOG");
    if (answers.isEmpty() && log.isEmpty())
        return nullptr;
    return std::make_unique<AnswerFileDialogs>(answers, log);
}

std::optional<int> AnswerFileDialogs::defaultAnswer(MessageButtons buttons) {
    static constexpr std::pair<MessageButton, int> results[] = {
        {MessageButton::Yes, ResultYes},       {MessageButton::Ok, ResultOk},
        {MessageButton::No, ResultNo},         {MessageButton::Cancel, ResultCancel},
        {MessageButton::Abort, ResultAbort},   {MessageButton::Retry, ResultRetry},
        {MessageButton::Ignore, ResultIgnore}, {MessageButton::All, ResultAll},
    };
    // Each set flag is counted: Ok alone gives ResultOk, Yes|No returns empty at the second flag,
    // and no flag at all also gives ResultOk.
    std::optional<int> only;
    for (const auto &[button, result] : results) {
        if (!buttons.testFlag(button))
            continue;
        if (only)
            return std::nullopt;
        only = result;
    }
    return only.value_or(ResultOk);
}

QString AnswerFileDialogs::logEntry(const QString &caption, const QString &text, int answer) {
    return QStringLiteral("caption: %1\ntext: %2\nanswer: %3\n--\n").arg(caption, text).arg(answer);
}

void AnswerFileDialogs::log(const QString &caption, const QString &text, int answer) const {
    // The entry's last newline is cut because logLine adds one.
    logLine(logEntry(caption, text, answer).chopped(1));
}

void AnswerFileDialogs::logLine(const QString &line) const {
    if (m_logPath.isEmpty())
        return;
    // The file is opened in append mode for each line and closed at once, so every line is already
    // on disk when message ends the process.
    QFile file(m_logPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((line + u'\n').toUtf8());
}

int AnswerFileDialogs::message(const MessageRequest &request) {
    const QString caption = request.caption.value_or(captionFor(request.kind));
    // A scripted code wins over the default and is returned as it is, whether or not the message
    // offers that button.
    if (!m_answers.isEmpty()) {
        const int answer = m_answers.takeFirst();
        log(caption, request.text, answer);
        return answer;
    }
    if (const std::optional<int> answer = defaultAnswer(request.buttons)) {
        log(caption, request.text, *answer);
        return *answer;
    }
    // Guessing would let a run take a path nobody chose (for the uninstaller:
    // delete everything). Stop here, visibly.
    log(caption, request.text, UnscriptedQuestionExitCode);
    std::fprintf(stderr, "unscripted question: %s\n", qUtf8Printable(request.text));
    std::fflush(stderr);
    // std::_Exit runs no destructors or atexit handlers, hence the explicit flush before it.
    std::_Exit(UnscriptedQuestionExitCode);
}

std::optional<FileDialogAnswer> AnswerFileDialogs::fileAnswer(const FileDialogRequest &request,
                                                              const QString &kind) {
    // Open and save dialogs draw from the same queue of paths, in the order they are asked.
    if (m_fileAnswers.isEmpty()) {
        log(request.title, kind + request.directory, ResultCancel);
        return std::nullopt;
    }
    FileDialogAnswer answer;
    answer.fileName = m_fileAnswers.takeFirst();
    log(request.title, kind + request.directory + QStringLiteral(" -> ") + answer.fileName,
        ResultOk);
    return answer;
}

std::optional<FileDialogAnswer> AnswerFileDialogs::openFile(const FileDialogRequest &request) {
    return fileAnswer(request, QStringLiteral("[open file] "));
}

std::optional<FileDialogAnswer> AnswerFileDialogs::saveFile(const FileDialogRequest &request) {
    return fileAnswer(request, QStringLiteral("[save file] "));
}

std::optional<QFont> AnswerFileDialogs::chooseFont(QWidget *, const QFont &) {
    log(QString(), QStringLiteral("[font]"), ResultCancel);
    return std::nullopt;
}

std::optional<FolderBrowseAnswer>
AnswerFileDialogs::browseFolder(const FolderBrowseRequest &request) {
    log(request.caption, QStringLiteral("[folder] ") + request.directory, ResultCancel);
    return std::nullopt;
}

int AnswerFileDialogs::execModal(QDialog &dialog) {
    if (m_windowAnswers.isEmpty()) {
        log(dialog.windowTitle(), QStringLiteral("[window]"), QDialog::Rejected);
        return QDialog::Rejected;
    }
    // The window is filled in and closed as a person would: values through each
    // control's own property, the close through its button.
    dialog.setResult(QDialog::Rejected);
    for (const QString &token : m_windowAnswers.takeFirst()) {
        const qsizetype equals = token.indexOf(u'=');
        // For "?n=x" the whole rest n=x is the name; for "n=a=b" the name is n and the value a=b,
        // split at the first equals sign.
        const QString name =
            token.startsWith(u'?') ? token.mid(1) : (equals < 0 ? token : token.left(equals));
        QWidget *control = dialog.findChild<QWidget *>(name);
        if (!control) {
            logLine(QStringLiteral("[window] no control ") + name);
            continue;
        }
        // The user property is the control's main value, such as a line edit's text; a written
        // value is a string, left to QVariant conversion.
        const QMetaProperty value = control->metaObject()->userProperty();
        if (token.startsWith(u'?'))
            logLine(name + u'=' + value.read(control).toString());
        else if (equals >= 0)
            value.write(control, token.mid(equals + 1));
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
    }
    log(dialog.windowTitle(), QStringLiteral("[window]"), dialog.result());
    return dialog.result();
}

} // namespace kelvari
