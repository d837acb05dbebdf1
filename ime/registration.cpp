/*
 * Carries out registering a word list into Mozc, Anthy or SKK, taking it out again, and reporting
 * what is registered, handing each method's own work to the detail functions it dispatches to. The
 * public entry points first check the input method and the list, then run the grammar gate, then
 * turn any AppError from a method's function into a Failed result. Shared helpers vet rows through
 * offerRows, which gives each usable row to a caller's taker. They also keep a JSON record of what
 * was added, read and written only while RecordLock holds the record file's lock.
 */
#include "ime/registration.h"

#include "check/grammarcheck.h"
#include "check/partsofspeech.h"
#include "document/wordlist.h"
#include "ime/stores.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "platform/textcodec.h"
#include "table/byteviews.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QLockFile>
#include <algorithm>
#include <vector>

namespace kelvari::ime {
namespace detail {
namespace {

bool hasControlByte(std::string_view v) {
    return std::any_of(v.begin(), v.end(), [](char c) {
        // Bytes are compared unsigned so that Shift-JIS bytes of 0x80 and above are not taken as
        // negative and counted as control bytes.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// One record file under the data root holds the records of every input method.
QString recordFile(const ImeEnvironment &env) {
    return env.dataRoot + QStringLiteral("/ime/registered.json");
}

// The whole record file: input method -> list -> record.
QJsonObject readAllRecords(const QString &path) {
    // A missing file means nothing has been recorded yet, so it reads as an empty object rather
    // than an error.
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(IoFailure::AccessDenied, 0);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Invalid JSON or a top level that is not an object stops the work instead of reading as
    // empty, so a later writeRecord cannot overwrite the records the file holds.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw AppError(QStringLiteral("登録の記録 %1 が壊れているため読めません。"
                                      "そのファイルを別の場所へ移すと、記録なしでやり直せます。")
                           .arg(QDir::toNativeSeparators(path)));
    return document.object();
}

// Held while the record file is read and written, so that two copies of the
// program do not lose each other's changes.
class RecordLock {
public:
    // The lock file sits beside the record file, and its folder is made first so the lock can be
    // created on a first run. tryLock waits up to ten seconds for another holder, and QLockFile
    // releases the lock when it is destroyed.
    explicit RecordLock(const QString &recordPath) : m_lock(recordPath + QStringLiteral(".lock")) {
        QDir().mkpath(QFileInfo(recordPath).absolutePath());
        if (!m_lock.tryLock(10000))
            throw AppError(QStringLiteral("登録の記録を使っているほかの Kelvari が終わるのを"
                                          "待ちましたが、終わりませんでした。"));
    }

private:
    QLockFile m_lock;
};

} // namespace

// Returns true when the comment bypasses the check or the check finds no errors. Otherwise it sets
// result to Refused with the report lines and a message, and returns false.
bool passesGrammarGate(const WordList &list, RegisterResult &result) {
    if (grammarGateBypassed(list.comment))
        return true;
    GrammarReport report = runGrammarCheck(list.cells);
    if (!report.errorsFound)
        return true;
    result.outcome = RegisterOutcome::Refused;
    result.grammarErrors = std::move(report.lines);
    result.message = sjis::decode(gateRefusalLines(sj(u"登録")).join());
    return false;
}

// Builds a left-out line from the row number, a fixed separator and the reason encoded to
// Shift-JIS, in the format RegisterResult::leftOut describes.
QByteArray leftOutLine(int row, const QString &reason) {
    return QByteArray::number(row) + sj(u"行目：") + sjis::encode(reason).bytes;
}

namespace {

// A row that passed the checks every input method makes, waiting to be decoded.
struct PendingRow {
    // Row number in the cell store, passed to the taker and used in left-out lines.
    int row;
    // Index from partOfSpeechIndex, never negative here because unknown names are left out first.
    int partOfSpeech;
};

} // namespace

// Vets rows, then calls take once per remaining row with its decoded reading and word. A non-empty
// string from take leaves that row out with that reason. leftOut is appended to, not cleared.
void offerRows(const CellStore &cells, const RowTaker &take, QList<QByteArray> &leftOut) {
    // Rows left out, by row number: the checks here and the taker's come in
    // two passes, the list shows them in row order.
    std::vector<std::pair<int, QByteArray>> out;
    const auto leaveOut = [&out](int row, const QString &reason) {
        out.emplace_back(row, leftOutLine(row, reason));
    };
    // The readings and words of the rows that pass, as "reading NUL word LF",
    // decoded at once: a million cells decoded one by one would each pay for
    // a converter of their own.
    std::vector<PendingRow> pending;
    pending.reserve(size_t(cells.rowCount()));
    QByteArray bytes;
    bytes.reserve(qsizetype(cells.rowCount()) * 24);
    // Row 0 is not read. Rows with all three cells empty are skipped without a left-out line.
    for (int row = 1; row < cells.rowCount(); ++row) {
        const std::string_view reading = cells.cellView(WordColumn::Reading, row);
        const std::string_view word = cells.cellView(WordColumn::Word, row);
        const std::string_view pos = cells.cellView(WordColumn::PartOfSpeech, row);
        if (reading.empty() && word.empty() && pos.empty())
            continue;
        if (reading.empty() || word.empty()) {
            leaveOut(row, QStringLiteral("読みか単語が空のため登録しません。"));
            continue;
        }
        // Control bytes are also refused because NUL and LF separate fields in the batch buffer,
        // and one inside a cell would shift every later row.
        if (hasControlByte(reading) || hasControlByte(word) || hasControlByte(pos)) {
            leaveOut(row, QStringLiteral("タブや改行などの制御文字を含むため登録しません。"));
            continue;
        }
        const int index = partOfSpeechIndex(byteView(pos));
        // The unknown name is shown with the cell's own bytes rather than re-encoded text, so the
        // line goes straight into out instead of through leaveOut.
        if (index < 0) {
            // The name is shown as the list holds it.
            out.emplace_back(row, QByteArray::number(row) + sj(u"行目：品詞「") +
                                      byteView(pos).toByteArray() +
                                      sj(u"」は品詞の一覧にないため登録しません。"));
            continue;
        }
        pending.push_back({row, index});
        bytes.append(reading.data(), qsizetype(reading.size()));
        bytes.append('\0');
        bytes.append(word.data(), qsizetype(word.size()));
        bytes.append('\n');
    }
    // A strict decode of the whole buffer yields no text at all if any byte fails, which is why
    // the fallback below must find the bad rows itself.
    std::optional<QString> text = decodeStrict(bytes, TextEncoding::ShiftJis);
    if (!text) {
        // Some cell holds bytes that are no Shift-JIS: find its rows, the slow way.
        std::vector<PendingRow> good;
        bytes.clear();
        // Each row is tested on its own cells, and the good ones are rebuilt into a fresh buffer
        // in the same order. pending is then swapped so its order still matches the buffer.
        for (const PendingRow &p : pending) {
            const QByteArray reading = cells.cell(WordColumn::Reading, p.row);
            const QByteArray word = cells.cell(WordColumn::Word, p.row);
            if (!sjis::decodeExact(reading) || !sjis::decodeExact(word)) {
                leaveOut(p.row,
                         QStringLiteral("Shift-JIS の文字でないバイトを含むため登録しません。"));
                continue;
            }
            good.push_back(p);
            bytes += reading + '\0' + word + '\n';
        }
        pending.swap(good);
        text = decodeStrict(bytes, TextEncoding::ShiftJis);
    }
    if (!text) {
        // Not to be reached: every row left decodes on its own.
        for (const PendingRow &p : pending)
            leaveOut(p.row, QStringLiteral("Shift-JIS の文字でないバイトを含むため登録しません。"));
        pending.clear();
    }
    // With no text, all is empty and pending is empty too, so the loop below does nothing.
    const QStringView all = text ? QStringView(*text) : QStringView();
    qsizetype at = 0;
    // Walks the text in step with pending. For ab NUL AB LF cd NUL CD LF, the first row finds nul
    // at 2 and lf at 5, takes ab and AB, and moves at to 6.
    for (const PendingRow &p : pending) {
        const qsizetype nul = all.indexOf(QChar(0), at);
        const qsizetype lf = all.indexOf(u'\n', nul);
        if (nul < 0 || lf < 0)
            break;
        const QString reason = take(
            {p.row, all.sliced(at, nul - at), all.sliced(nul + 1, lf - nul - 1), p.partOfSpeech});
        if (!reason.isEmpty())
            leaveOut(p.row, reason);
        at = lf + 1;
    }
    // Rows are reported in one list in row order, and the stable sort keeps entries for the same
    // row in the order they were added.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[row, line] : out)
        leftOut << std::move(line);
}

// Appends text to out as UTF-8. A high surrogate followed by a low one is joined first, so D83D
// DE00 gives 0x1F600, written as four bytes. Other units are written by value, so U+3042 becomes
// E3 81 82, and a lone surrogate becomes a three-byte sequence.
void appendUtf8(std::string &out, QStringView text) {
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
        if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
        }
        // The last six bits are written in every multibyte case, after the lead and middle bytes.
        out += char(0x80 | (c & 0x3F));
    }
}

// Gives an empty object when the method or list has no record, since toObject on a missing value
// returns one.
QJsonObject readRecord(const ImeEnvironment &env, InputMethod method, const QString &listName) {
    const QString path = recordFile(env);
    const RecordLock lock(path);
    return readAllRecords(path).value(inputMethodKey(method)).toObject().value(listName).toObject();
}

// Reads, changes and rewrites the whole file under one lock, so another copy of the program cannot
// write in between. An empty record deletes the list's entry, and a method left with no lists
// loses its key.
void writeRecord(const ImeEnvironment &env, InputMethod method, const QString &listName,
                 const QJsonObject &record) {
    const QString path = recordFile(env);
    const RecordLock lock(path);
    QJsonObject all = readAllRecords(path);
    QJsonObject lists = all.value(inputMethodKey(method)).toObject();
    if (record.isEmpty())
        lists.remove(listName);
    else
        lists.insert(listName, record);
    if (lists.isEmpty())
        all.remove(inputMethodKey(method));
    else
        all.insert(inputMethodKey(method), lists);
    // The file is replaced atomically, and writing adds the path to any failure message.
    writing(path,
            [&] { saveFileAtomically(path, QJsonDocument(all).toJson(QJsonDocument::Compact)); });
}

QList<std::pair<QString, QJsonObject>> recordsOf(const ImeEnvironment &env, InputMethod method) {
    const QString path = recordFile(env);
    const RecordLock lock(path);
    const QJsonObject lists = readAllRecords(path).value(inputMethodKey(method)).toObject();
    QList<std::pair<QString, QJsonObject>> out;
    for (auto it = lists.begin(); it != lists.end(); ++it)
        out.append({it.key(), it.value().toObject()});
    return out;
}

// Only AppError is rewrapped with the path; any other exception passes through unchanged.
void writing(const QString &path, const std::function<void()> &write) {
    try {
        write();
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("%1 に書き込めませんでした：%2。ファイルは元のままです。")
                           .arg(QDir::toNativeSeparators(path), e.message()));
    }
}

// Creates the method's folder on each call, so callers can write into it at once.
QString storeFolder(const ImeEnvironment &env, InputMethod method) {
    const QString folder = env.dataRoot + QStringLiteral("/ime/") + inputMethodKey(method);
    QDir().mkpath(folder);
    return folder;
}

// Local time in ISO 8601 form, the form that recordedTime parses back.
QString recordTime() {
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// A missing or malformed registeredAt value gives an invalid QDateTime.
QDateTime recordedTime(const QJsonObject &record) {
    return QDateTime::fromString(record.value(QStringLiteral("registeredAt")).toString(),
                                 Qt::ISODate);
}

// The outcome is Done when no row was left out, and RowsLeftOut otherwise, in which case the
// number of left-out rows is added to the message.
void finishWithRows(RegisterResult &result, const QString &done) {
    result.outcome =
        result.leftOut.isEmpty() ? RegisterOutcome::Done : RegisterOutcome::RowsLeftOut;
    result.message = done;
    if (!result.leftOut.isEmpty())
        result.message += QStringLiteral("登録できない %1 行は除きました（一覧のとおり）。")
                              .arg(countText(result.leftOut.size()));
}

// Uses Japanese digit grouping, so 1234567 is shown as 1,234,567.
QString countText(qint64 count) {
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(count);
}

QString nothingToRegister() {
    return QStringLiteral("登録できる行がないため、何も登録しませんでした。");
}

// Returns the file each method keeps the user's words in; a value outside the three cases gives an
// empty string.
QString userFile(InputMethod method, const ImeEnvironment &env) {
    switch (method) {
    case InputMethod::Mozc:
        return mozcProfileFolder(env) + QStringLiteral("/user_dictionary.db");
    case InputMethod::Anthy:
        return env.home + QStringLiteral("/.anthy/private_words_default");
    case InputMethod::Skk:
        return env.dataHome + QStringLiteral("/fcitx5/skk/dictionary_list");
    }
    return {};
}

} // namespace detail

namespace {

RegisterResult failed(const QString &message) {
    RegisterResult result;
    result.outcome = RegisterOutcome::Failed;
    result.message = message;
    return result;
}

} // namespace

RegisterResult registerList(InputMethod method, const WordList &list, const ImeEnvironment &env,
                            const RegisterProgress &progress) {
    // Each check returns before any file is touched: first an unusable method, then a blank name,
    // then grammar errors.
    const InputMethodStatus status = detectInputMethod(method, env);
    if (!status.usable())
        return failed(status.missing);
    if (list.name.trimmed().isEmpty())
        return failed(QStringLiteral("単語リストに名前がないため登録できません。"
                                     "名前を付けて保存してから登録してください。"));
    RegisterResult gate;
    if (!detail::passesGrammarGate(list, gate))
        return gate;
    // Only AppError becomes a Failed result; other exceptions leave the function.
    try {
        switch (method) {
        case InputMethod::Mozc:
            return detail::registerIntoMozc(list, env);
        case InputMethod::Anthy:
            return detail::registerIntoAnthy(list, env, progress);
        case InputMethod::Skk:
            return detail::registerIntoSkk(list, env);
        }
    } catch (const AppError &e) {
        return failed(e.message());
    }
    // Reached only for a method value that no case handles, giving Failed with no message.
    return failed(QString());
}

// Unlike registering, this skips detectInputMethod; only Anthy checks its library first.
RegisterResult unregisterList(InputMethod method, const QString &listName,
                              const ImeEnvironment &env) {
    // Taking words out needs no engine, only the files (and for Anthy its library).
    if (method == InputMethod::Anthy) {
        const QString problem = detail::anthyLibraryProblem();
        if (!problem.isEmpty())
            return failed(problem);
    }
    try {
        switch (method) {
        case InputMethod::Mozc:
            return detail::unregisterFromMozc(listName, env);
        case InputMethod::Anthy:
            return detail::unregisterFromAnthy(listName, env);
        case InputMethod::Skk:
            return detail::unregisterFromSkk(listName, env);
        }
    } catch (const AppError &e) {
        return failed(e.message());
    }
    return failed(QString());
}

CurrentRegistration currentRegistration(InputMethod method, const QString &listName,
                                        const ImeEnvironment &env) {
    try {
        switch (method) {
        case InputMethod::Mozc:
            return detail::currentInMozc(listName, env);
        case InputMethod::Anthy:
            return detail::currentInAnthy(listName, env);
        case InputMethod::Skk:
            return detail::currentInSkk(listName, env);
        }
    } catch (const AppError &e) {
        // A read failure comes back as a problem with registered false and no entries, not as an
        // exception.
        CurrentRegistration current;
        current.problem = e.message();
        return current;
    }
    return {};
}

} // namespace kelvari::ime
