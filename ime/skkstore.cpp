// SKK in fcitx5: the list becomes an SKK dictionary file under the data root,
// named in the engine's dictionary list. The list's other lines stay as they
// are; where the user has no list of their own yet, the engine's default list
// is where it starts.

#include "document/wordlist.h"
#include "ime/stores.h"
#include "interop/exporter.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace kelvari::ime::detail {
namespace {

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

QString backupOf(const QString &path) {
    return path + QStringLiteral(".kelvari.bak");
}

QString listFile(const ImeEnvironment &env) {
    return userFile(InputMethod::Skk, env);
}

// The engine's own list, as its package installs it; empty when none is found.
QByteArray defaultList(const ImeEnvironment &env) {
    for (const QString &dir : env.dataDirs) {
        QFile f(dir + QStringLiteral("/fcitx5/skk/dictionary_list"));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return {};
}

QByteArray readList(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("SKK の辞書の一覧 %1 を読めません。").arg(shown(path)));
    return f.readAll();
}

// The engine splits a line at commas and reads "key=value" pieces.
QByteArray lineFor(const QString &dictionary) {
    return "type=file,file=" + QFile::encodeName(dictionary) + ",mode=readonly,encoding=UTF-8";
}

bool namesFile(const QByteArray &line, const QString &dictionary) {
    const QByteArray wanted = "file=" + QFile::encodeName(dictionary);
    for (const QByteArray &piece : line.trimmed().split(',')) {
        if (piece == wanted)
            return true;
    }
    return false;
}

QList<QByteArray> linesOf(const QByteArray &text) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray textOf(const QList<QByteArray> &lines) {
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + '\n';
    return text;
}

// The dictionary's line goes before the first dictionary that is not a user
// dictionary, so that the list's words come before those of the system's.
void insertLine(QList<QByteArray> &lines, const QByteArray &line) {
    const auto first = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) {
        return l.contains("type=") && !l.contains("mode=readwrite");
    });
    lines.insert(first - lines.begin(), line);
}

// A file name of the list's name that the engine's list can hold.
QString fileNameFor(const QString &listName) {
    QString name = listName;
    for (QChar &c : name) {
        if (c == u',' || c == u'/' || c == u'\\' || c.unicode() < 0x20 || c == u'\x7F')
            c = u'_';
    }
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return QStringLiteral("SKK-JISYO.") + name;
}

// The dictionary file of a list: its record's, else a new name no other list uses.
QString dictionaryFor(const ImeEnvironment &env, const QString &listName,
                      const QJsonObject &record) {
    const QString recorded = record.value(QStringLiteral("file")).toString();
    if (!recorded.isEmpty())
        return recorded;
    const QString folder = storeFolder(env, InputMethod::Skk);
    QStringList taken;
    for (const auto &[name, other] : recordsOf(env, InputMethod::Skk))
        taken << other.value(QStringLiteral("file")).toString();
    const QString base = folder + u'/' + fileNameFor(listName);
    QString path = base;
    for (int n = 2; taken.contains(path); ++n)
        path = base + u'-' + QString::number(n);
    return path;
}

} // namespace

RegisterResult registerIntoSkk(const WordList &list, const ImeEnvironment &env) {
    const QJsonObject previous = readRecord(env, InputMethod::Skk, list.name);
    const QString dictionary = dictionaryFor(env, list.name, previous);
    if (dictionary.contains(u',') || dictionary.contains(u'\n'))
        return {RegisterOutcome::Failed,
                0,
                0,
                {},
                {},
                QStringLiteral("データの置き場所 %1 にコンマがあり、fcitx5 の SKK の辞書の一覧には"
                               "書けません。KELVARI_HOME でほかの場所を指定してください。")
                    .arg(shown(env.dataRoot))};

    // The list's rows as the SKK export writes them; rows it cannot hold are left out.
    RegisterResult result;
    ExportOptions options;
    options.force = true; // the gate ran already; rows SKK cannot hold are only listed
    ExportResult exported = exportRows(InteropFormat::Skk, list.cells, options);
    result.leftOut = std::move(exported.problems);
    if (exported.entries == 0) {
        result.outcome = RegisterOutcome::Refused;
        result.message = nothingToRegister();
        return result;
    }

    const QString path = listFile(env);
    const bool listExisted = QFileInfo::exists(path);
    const QByteArray before = listExisted ? readList(path) : defaultList(env);
    QList<QByteArray> lines = linesOf(before);
    bool named = false;
    for (QByteArray &line : lines) {
        if (namesFile(line, dictionary)) {
            line = lineFor(dictionary);
            named = true;
        }
    }
    if (!named)
        insertLine(lines, lineFor(dictionary));

    QJsonObject record{{QStringLiteral("file"), dictionary},
                       {QStringLiteral("entries"), exported.entries},
                       {QStringLiteral("registeredAt"), recordTime()}};
    // Whether the user had a list before this program first wrote one: taking
    // the last list back then leaves none, as it was.
    record.insert(QStringLiteral("listCreated"),
                  previous.isEmpty() ? !listExisted
                                     : previous.value(QStringLiteral("listCreated")).toBool());
    writeRecord(env, InputMethod::Skk, list.name, record);
    const QByteArray listText = textOf(lines);
    const bool newFile = !QFileInfo::exists(dictionary);
    try {
        writing(dictionary, [&] { saveFileAtomically(dictionary, exported.bytes); });
        // Registered before: the list names the file already.
        if (!listExisted || listText != before) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            // Editors may rewrite the list in place: the backup is a copy.
            writing(path, [&] {
                saveFileKeepingBackup(path, listText, backupOf(path), BackupKind::Copy);
            });
        }
    } catch (const AppError &) {
        try {
            writeRecord(env, InputMethod::Skk, list.name, previous);
        } catch (const AppError &) {
        }
        if (newFile)
            QFile::remove(dictionary);
        throw;
    }
    result.added = exported.entries;
    // The engine reads its dictionary list only when it starts: fcitx5-remote -r
    // (reloading the configuration) neither adds nor drops a dictionary.
    finishWithRows(result, QStringLiteral("fcitx5 の SKK に「%1」の %2 語を辞書として加えました。"
                                          "fcitx5 を再起動すると使えるようになります"
                                          "（端末で「fcitx5 -r -d」としても再起動できます）。")
                               .arg(list.name, countText(exported.entries)));
    return result;
}

RegisterResult unregisterFromSkk(const QString &listName, const ImeEnvironment &env) {
    RegisterResult result;
    result.outcome = RegisterOutcome::Done;
    const QJsonObject record = readRecord(env, InputMethod::Skk, listName);
    const QString dictionary = record.value(QStringLiteral("file")).toString();
    if (dictionary.isEmpty()) {
        result.message = QStringLiteral("「%1」は SKK に登録されていません。").arg(listName);
        return result;
    }
    const QString path = listFile(env);
    if (QFileInfo::exists(path)) {
        QList<QByteArray> lines = linesOf(readList(path));
        const qsizetype before = lines.size();
        lines.removeIf([&](const QByteArray &line) { return namesFile(line, dictionary); });
        if (lines.size() != before) {
            // A list this program made, that is the engine's default again, goes.
            const bool onlyDefault = record.value(QStringLiteral("listCreated")).toBool() &&
                                     textOf(lines) == textOf(linesOf(defaultList(env))) &&
                                     recordsOf(env, InputMethod::Skk).size() == 1;
            writing(path, [&] {
                if (onlyDefault) {
                    replaceKeepingBackup(path, backupOf(path), BackupKind::Copy, [&path] {
                        if (!QFile::remove(path))
                            throw IoError(IoFailure::AccessDenied, EACCES);
                    });
                } else {
                    saveFileKeepingBackup(path, textOf(lines), backupOf(path), BackupKind::Copy);
                }
            });
        }
    }
    writeRecord(env, InputMethod::Skk, listName, {});
    QFile::remove(dictionary);
    result.message = QStringLiteral("fcitx5 の SKK から「%1」の辞書を取り除きました。"
                                    "fcitx5 を再起動すると反映されます"
                                    "（端末で「fcitx5 -r -d」としても再起動できます）。")
                         .arg(listName);
    return result;
}

CurrentRegistration currentInSkk(const QString &listName, const ImeEnvironment &env) {
    CurrentRegistration current;
    const QJsonObject record = readRecord(env, InputMethod::Skk, listName);
    const QString dictionary = record.value(QStringLiteral("file")).toString();
    const QString path = listFile(env);
    if (dictionary.isEmpty() || !QFileInfo::exists(dictionary) || !QFileInfo::exists(path))
        return current;
    const QList<QByteArray> lines = linesOf(readList(path));
    current.registered = std::any_of(lines.cbegin(), lines.cend(), [&](const QByteArray &line) {
        return namesFile(line, dictionary);
    });
    if (current.registered) {
        current.entries = record.value(QStringLiteral("entries")).toInt();
        current.registeredAt = recordedTime(record);
    }
    return current;
}

} // namespace kelvari::ime::detail
