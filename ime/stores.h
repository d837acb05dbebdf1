#pragma once
// What the input methods' stores share: the grammar gate, the walk over a
// list's rows, the record of what was added, and each store's entry points.
// registration.cpp picks the store; nothing outside ime/ includes this.

#include "ime/registration.h"

#include <QJsonObject>
#include <QStringView>
#include <functional>

namespace kelvari::ime::detail {

// -- The list

// The grammar check as conversion runs it; true when the list may go on, else
// `result` says why not.
bool passesGrammarGate(const WordList &list, RegisterResult &result);

// A row an input method is offered, decoded.
struct ListRow {
    int row;
    QStringView reading;
    QStringView word;
    int partOfSpeech; // index among the 41 names
};

// Why the input method does not take the row (the text after "12行目："), or
// empty when it takes it.
using RowTaker = std::function<QString(const ListRow &)>;

// Offers every non-blank row to `take`, in row order. Rows no input method can
// take (reading or word empty, control characters, bytes that are no Shift-JIS,
// a part of speech that is none of the 41) are left out without asking.
// Left-out rows are appended to `leftOut` as "12行目：…" (CP932).
void offerRows(const CellStore &cells, const RowTaker &take, QList<QByteArray> &leftOut);

// "12行目：" + reason, as export lists a row (CP932).
QByteArray leftOutLine(int row, const QString &reason);

// UTF-8 of text decoded from CP932, appended without a QByteArray of its own.
void appendUtf8(std::string &out, QStringView text);

// -- The record of what was added, under the data root

// The record of one list in one input method; empty when there is none.
// Throws AppError when the record file is damaged.
QJsonObject readRecord(const ImeEnvironment &env, InputMethod method, const QString &listName);
// Replaces (or, with an empty object, removes) it. Throws AppError.
void writeRecord(const ImeEnvironment &env, InputMethod method, const QString &listName,
                 const QJsonObject &record);
// The lists recorded for the input method, with their records.
QList<std::pair<QString, QJsonObject>> recordsOf(const ImeEnvironment &env, InputMethod method);

// Runs `write`; a failure out of it is raised again naming `path`, with the
// note that the file is as it was.
void writing(const QString &path, const std::function<void()> &write);

// A folder under the data root for the input method's own files.
QString storeFolder(const ImeEnvironment &env, InputMethod method);

// The time a registration is recorded with, and read back.
QString recordTime();
QDateTime recordedTime(const QJsonObject &record);

// A count as the messages show it: "1,011".
QString countText(qint64 count);

// A summary of the outcome: done, or done with rows left out.
void finishWithRows(RegisterResult &result, const QString &done);
// The message of a list none of whose rows the input method takes.
QString nothingToRegister();

// -- The stores

QString userFile(InputMethod method, const ImeEnvironment &env);

RegisterResult registerIntoMozc(const WordList &list, const ImeEnvironment &env);
RegisterResult unregisterFromMozc(const QString &listName, const ImeEnvironment &env);
CurrentRegistration currentInMozc(const QString &listName, const ImeEnvironment &env);
QString mozcProfileFolder(const ImeEnvironment &env);

RegisterResult registerIntoAnthy(const WordList &list, const ImeEnvironment &env,
                                 const RegisterProgress &progress);
RegisterResult unregisterFromAnthy(const QString &listName, const ImeEnvironment &env);
CurrentRegistration currentInAnthy(const QString &listName, const ImeEnvironment &env);
// Why Anthy's library cannot be used; empty when it can.
QString anthyLibraryProblem();
// The type name Anthy's dictionaries give the part of speech at `index` of the
// 41 ("#T35").
QByteArray anthyWordType(int index);

RegisterResult registerIntoSkk(const WordList &list, const ImeEnvironment &env);
RegisterResult unregisterFromSkk(const QString &listName, const ImeEnvironment &env);
CurrentRegistration currentInSkk(const QString &listName, const ImeEnvironment &env);

} // namespace kelvari::ime::detail
