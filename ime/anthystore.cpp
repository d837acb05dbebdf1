// Anthy: the words go into the user's private dictionary through Anthy's own
// dictionary library, added to what is there. The library rewrites its file in
// place and deletes it when it becomes empty, so it works on a copy in a folder
// of this program's; the copy, checked entry by entry, then replaces the
// user's file in one step. The words added are recorded, so that taking the
// list back removes exactly those.

#include "ime/stores.h"
#include "interop/anthypos.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/sharedfilelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLibrary>
#include <QSet>
#include <QTemporaryDir>
#include <anthy/anthy.h>
#include <anthy/dicutil.h>
#include <array>
#include <memory>
#include <mutex>

namespace kelvari::ime::detail {
namespace {

// The library reads lines into a buffer of this size, and readings up to
// 32 characters of UTF-8.
constexpr qsizetype kMaxLineBytes = 1000;
constexpr qsizetype kMaxReadingBytes = 96;
// The frequency an entry is written with, as the tool's text form has it.
constexpr int kFrequency = 1;
constexpr int kLockWaitMs = 5000;

// The functions of Anthy's library this program calls. The library is loaded
// when first needed, so that the program runs where Anthy is not installed.
struct AnthyApi {
    decltype(&anthy_conf_override) confOverride = nullptr;
    decltype(&anthy_dic_util_init) init = nullptr;
    decltype(&anthy_dic_util_quit) quit = nullptr;
    decltype(&anthy_dic_util_set_encoding) setEncoding = nullptr;
    decltype(&anthy_priv_dic_select_first_entry) selectFirst = nullptr;
    decltype(&anthy_priv_dic_select_next_entry) selectNext = nullptr;
    decltype(&anthy_priv_dic_get_index) getIndex = nullptr;
    decltype(&anthy_priv_dic_get_wtype) getWordType = nullptr;
    decltype(&anthy_priv_dic_get_word) getWord = nullptr;
    decltype(&anthy_priv_dic_add_entry) addEntry = nullptr;
};

struct LoadedApi {
    std::unique_ptr<QLibrary> library;
    AnthyApi api;
    QString problem;
};

const LoadedApi &loadApi() {
    // One library per process, as the library's own state is.
    static LoadedApi loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        loaded.library = std::make_unique<QLibrary>(QStringLiteral("anthy"), 1);
        if (!loaded.library->load()) {
            loaded.problem = QStringLiteral("Anthy のライブラリ (libanthy1) が入っていません。");
            return;
        }
        const auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                loaded.library->resolve(name));
            if (!function)
                loaded.problem = QStringLiteral("Anthy のライブラリに %1 がありません。")
                                     .arg(QLatin1String(name));
        };
        AnthyApi &a = loaded.api;
        resolve(a.confOverride, "anthy_conf_override");
        resolve(a.init, "anthy_dic_util_init");
        resolve(a.quit, "anthy_dic_util_quit");
        resolve(a.setEncoding, "anthy_dic_util_set_encoding");
        resolve(a.selectFirst, "anthy_priv_dic_select_first_entry");
        resolve(a.selectNext, "anthy_priv_dic_select_next_entry");
        resolve(a.getIndex, "anthy_priv_dic_get_index");
        resolve(a.getWordType, "anthy_priv_dic_get_wtype");
        resolve(a.getWord, "anthy_priv_dic_get_word");
        resolve(a.addEntry, "anthy_priv_dic_add_entry");
    });
    return loaded;
}

const AnthyApi &api() {
    const LoadedApi &loaded = loadApi();
    if (!loaded.problem.isEmpty())
        throw AppError(loaded.problem);
    return loaded.api;
}

// One entry of the private dictionary (UTF-8).
struct Word {
    QByteArray reading;
    QByteArray type; // "#T35"
    QByteArray word;

    QByteArray key() const { return reading + '\t' + type + '\t' + word; }
    static Word fromKey(const QByteArray &key) {
        const QList<QByteArray> parts = key.split('\t');
        return {parts.value(0), parts.value(1), parts.mid(2).join('\t')};
    }
};

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// The private dictionary's copy, for the library to work on. The library is
// pointed at the copy's folder before it does anything, so that it never
// opens a file of the real home, whatever the account's home is.
class Stage {
public:
    Stage(const AnthyApi &api, const QString &folder, const QByteArray &bytes)
        : m_api(api), m_dir(folder + QStringLiteral("/stage-XXXXXX")) {
        if (!m_dir.isValid())
            throw AppError(QStringLiteral("作業用のフォルダ %1 を作れません。").arg(shown(folder)));
        QDir().mkpath(m_dir.filePath(QStringLiteral(".anthy")));
        writing(file(), [&] { saveFileAtomically(file(), bytes); });
        m_api.confOverride("HOME", QFile::encodeName(m_dir.path()).constData());
        m_api.init();
        m_api.setEncoding(ANTHY_UTF8_ENCODING);
    }
    ~Stage() { m_api.quit(); }
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    QString file() const { return m_dir.filePath(QStringLiteral(".anthy/private_words_default")); }

    // Every entry, as keys.
    QSet<QByteArray> entries() const {
        QSet<QByteArray> keys;
        std::array<char, 1024> reading{}, type{}, word{};
        if (m_api.selectFirst() != 0)
            return keys;
        do {
            if (m_api.getIndex(reading.data(), int(reading.size())) &&
                m_api.getWordType(type.data(), int(type.size())) &&
                m_api.getWord(word.data(), int(word.size())))
                keys.insert(Word{reading.data(), type.data(), word.data()}.key());
        } while (m_api.selectNext() == 0);
        return keys;
    }

    bool add(const Word &w, int frequency) {
        return m_api.addEntry(w.reading.constData(), w.word.constData(), w.type.constData(),
                              frequency) == ANTHY_DIC_UTIL_OK;
    }

    // The copy as the library left it: it deletes a file it empties.
    QByteArray bytes() const {
        QFile f(file());
        if (!f.exists())
            return {};
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("作業用のファイル %1 を読めません。").arg(shown(file())));
        return f.readAll();
    }

private:
    const AnthyApi &m_api;
    QTemporaryDir m_dir;
};

// Anthy's lock on the private dictionary, held by the library while it writes.
class AnthyLock {
public:
    explicit AnthyLock(const QString &anthyFolder)
        : m_lock(anthyFolder + QStringLiteral("/lock-file_default"), {1, false, false}) {
        switch (m_lock.lock(kLockWaitMs)) {
        case SharedFileLock::Result::Locked:
            return;
        case SharedFileLock::Result::Busy:
            throw AppError(QStringLiteral("Anthy が個人辞書を書き換えている最中です。"
                                          "少し待ってから、もう一度やり直してください。"));
        case SharedFileLock::Result::Failed:
            throw AppError(
                QStringLiteral("Anthy のフォルダ %1 に書き込めません。").arg(shown(anthyFolder)));
        }
    }

private:
    SharedFileLock m_lock;
};

} // namespace

// Worked out from the attributes of the text form the way Anthy's type table
// maps them.
QByteArray anthyWordType(int index) {
    const AnthyAttributes a = parseAnthyAttributes(anthyAttributesFor(index));
    const auto yes = [&a](const char16_t *name) {
        return a.value(QString::fromUtf16(name)) == u"y";
    };
    const QString category = a.value(QStringLiteral("品詞"));
    const auto numbered = [](const char *prefix, int n) {
        return QByteArray(prefix) + QByteArray::number(n).rightJustified(2, '0');
    };
    if (category == u"名詞") {
        const int stemAndParticle =
            yes(u"語幹のみで文節") ? (yes(u"格助詞接続") ? 0 : 2) : (yes(u"格助詞接続") ? 3 : 4);
        return numbered("#T", (yes(u"な接続") ? 0 : 20) + (yes(u"さ接続") ? 0 : 10) +
                                  (yes(u"する接続") ? 0 : 5) + stemAndParticle);
    }
    if (category == u"副詞")
        return numbered("#F", (yes(u"と接続") ? 0 : 8) + (yes(u"たる接続") ? 0 : 4) +
                                  (yes(u"する接続") ? 0 : 2) + (yes(u"語幹のみで文節") ? 0 : 1));
    if (category == u"人名")
        return "#JNM";
    if (category == u"地名")
        return "#CN";
    if (category == u"形容詞")
        return "#KY";
    if (category == u"動詞") {
        static const QHash<QString, QByteArray> godan{
            {QStringLiteral("カ行五段"), "#K5"}, {QStringLiteral("ガ行五段"), "#G5"},
            {QStringLiteral("サ行五段"), "#S5"}, {QStringLiteral("タ行五段"), "#T5"},
            {QStringLiteral("ナ行五段"), "#N5"}, {QStringLiteral("バ行五段"), "#B5"},
            {QStringLiteral("マ行五段"), "#M5"}, {QStringLiteral("ラ行五段"), "#R5"},
            {QStringLiteral("ワ行五段"), "#W5"}};
        return godan.value(a.value(QStringLiteral("活用")), "#T35") +
               (yes(u"連用形の名詞化") ? "r" : "");
    }
    return "#T35";
}

namespace {

QByteArray utf8Of(QStringView text) {
    std::string out;
    appendUtf8(out, text);
    return QByteArray::fromStdString(out);
}

// The rows as Anthy's entries, each once, in the list's order.
QList<Word> wordsOf(const CellStore &cells, QList<QByteArray> &leftOut) {
    QList<Word> words;
    QSet<QByteArray> seen;
    offerRows(
        cells,
        [&](const ListRow &row) -> QString {
            if (row.reading.contains(u' '))
                return QStringLiteral("読みに半角の空白があるため Anthy に登録しません。");
            Word w{utf8Of(row.reading), anthyWordType(row.partOfSpeech), utf8Of(row.word)};
            if (w.reading.size() > kMaxReadingBytes)
                return QStringLiteral("読みが Anthy の上限（UTF-8 で %1 バイト）より長いため"
                                      "登録しません。")
                    .arg(kMaxReadingBytes);
            if (w.reading.size() + w.type.size() + w.word.size() + 8 > kMaxLineBytes)
                return QStringLiteral("単語が長すぎて Anthy の辞書の 1 行に収まらないため"
                                      "登録しません。");
            const QByteArray key = w.key();
            if (!seen.contains(key)) {
                seen.insert(key);
                words << std::move(w);
            }
            return {};
        },
        leftOut);
    return words;
}

QSet<QByteArray> recordedWords(const QJsonObject &record) {
    QSet<QByteArray> keys;
    for (const QJsonValue &value : record.value(QStringLiteral("words")).toArray()) {
        const QJsonArray w = value.toArray();
        keys.insert(Word{w.at(0).toString().toUtf8(), w.at(1).toString().toUtf8(),
                         w.at(2).toString().toUtf8()}
                        .key());
    }
    return keys;
}

// The words the other lists registered: a word two lists share stays until
// both are taken back.
QSet<QByteArray> otherListsWords(const ImeEnvironment &env, const QString &listName) {
    QSet<QByteArray> keys;
    for (const auto &[name, record] : recordsOf(env, InputMethod::Anthy)) {
        if (name != listName)
            keys.unite(recordedWords(record));
    }
    return keys;
}

QJsonObject recordOf(const QList<QByteArray> &keys) {
    if (keys.isEmpty())
        return {};
    QJsonArray words;
    for (const QByteArray &key : keys) {
        const Word w = Word::fromKey(key);
        words.append(QJsonArray{QString::fromUtf8(w.reading), QString::fromUtf8(w.type),
                                QString::fromUtf8(w.word)});
    }
    return {{QStringLiteral("registeredAt"), recordTime()},
            {QStringLiteral("entries"), int(keys.size())},
            {QStringLiteral("words"), words}};
}

QString privateFile(const ImeEnvironment &env) {
    return userFile(InputMethod::Anthy, env);
}

QByteArray readPrivateFile(const QString &path) {
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Anthy の個人辞書 %1 を読めません。").arg(shown(path)));
    return f.readAll();
}

// Replaces the private dictionary with the copy the library changed, after
// checking that the copy holds exactly `expected`; the previous file is kept
// beside it.
void replacePrivateFile(const Stage &stage, const QSet<QByteArray> &expected, const QString &path) {
    if (stage.entries() != expected)
        throw AppError(QStringLiteral("Anthy の辞書ライブラリの書いた結果が見込みと違うため、"
                                      "個人辞書 %1 には手を付けませんでした。")
                           .arg(shown(path)));
    const bool existed = QFileInfo::exists(path);
    // Anthy reads nothing from a folder without the file: it is always written,
    // also empty. The library changes its file in place: the backup is a copy.
    const QByteArray bytes = stage.bytes();
    writing(path, [&] {
        saveFileKeepingBackup(path, bytes, path + QStringLiteral(".kelvari.bak"), BackupKind::Copy);
    });
    if (!existed)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString anthyFolderOf(const QString &privatePath) {
    const QString folder = QFileInfo(privatePath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("Anthy のフォルダ %1 を作れません。").arg(shown(folder)));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

const QString kUseHint =
    QStringLiteral("変換に出てこないときは、入力メソッド（fcitx5 など）を再起動してください。");

} // namespace

QString anthyLibraryProblem() {
    return loadApi().problem;
}

RegisterResult registerIntoAnthy(const WordList &list, const ImeEnvironment &env,
                                 const RegisterProgress &progress) {
    const AnthyApi &a = api();
    RegisterResult result;
    const QList<Word> words = wordsOf(list.cells, result.leftOut);
    if (words.isEmpty()) {
        result.outcome = RegisterOutcome::Refused;
        result.message = nothingToRegister();
        return result;
    }
    // The record first: nothing of the user's is touched when it cannot be read.
    const QJsonObject previous = readRecord(env, InputMethod::Anthy, list.name);
    const QSet<QByteArray> ours = recordedWords(previous);
    const QSet<QByteArray> others = otherListsWords(env, list.name);
    const QString path = privateFile(env);
    const AnthyLock lock(anthyFolderOf(path));
    Stage stage(a, storeFolder(env, InputMethod::Anthy), readPrivateFile(path));
    const QSet<QByteArray> before = stage.entries();

    QSet<QByteArray> wanted;
    QList<QByteArray> kept, added;
    QList<Word> toAdd;
    for (const Word &w : words) {
        const QByteArray key = w.key();
        wanted.insert(key);
        if (!before.contains(key)) {
            toAdd << w;
            added << key;
        } else if (ours.contains(key) || others.contains(key)) {
            kept << key;
        } else {
            ++result.alreadyThere; // the user's own: it stays theirs
        }
    }
    QSet<QByteArray> after = before;
    QList<Word> toRemove;
    for (const QByteArray &key : ours) {
        if (!wanted.contains(key) && before.contains(key) && !others.contains(key)) {
            toRemove << Word::fromKey(key);
            after.remove(key);
        }
    }
    for (const QByteArray &key : std::as_const(added))
        after.insert(key);

    // Recorded first, with every word this may leave in the dictionary: a word
    // written without its record could not be taken back.
    QList<QByteArray> pending(ours.cbegin(), ours.cend());
    pending += added;
    writeRecord(env, InputMethod::Anthy, list.name, recordOf(pending));
    // Each word the library writes reads the whole staged file again.
    const int total = int(toRemove.size() + toAdd.size());
    int written = 0;
    const auto wrote = [&] {
        ++written;
        if (progress)
            progress(written, total);
    };
    try {
        for (const Word &w : std::as_const(toRemove)) {
            if (!stage.add(w, 0))
                throw AppError(QStringLiteral("Anthy の辞書ライブラリが単語を消せませんでした。"));
            wrote();
        }
        for (const Word &w : std::as_const(toAdd)) {
            if (!stage.add(w, kFrequency))
                throw AppError(QStringLiteral("Anthy の辞書ライブラリが単語を登録できませんでした。"
                                              "個人辞書には手を付けていません。"));
            wrote();
        }
        replacePrivateFile(stage, after, path);
    } catch (const AppError &) {
        try {
            writeRecord(env, InputMethod::Anthy, list.name, previous);
        } catch (const AppError &) {
            // A record of words the dictionary lacks only makes taking back a no-op for them.
        }
        throw;
    }
    writeRecord(env, InputMethod::Anthy, list.name, recordOf(kept + added));

    result.added = int(kept.size() + added.size());
    QString done =
        QStringLiteral("Anthy の個人辞書に %1 語を登録しました。").arg(countText(result.added));
    if (result.alreadyThere > 0)
        done += QStringLiteral("%1 語は前から個人辞書にあったため、そのままにしました。")
                    .arg(countText(result.alreadyThere));
    finishWithRows(result, done + kUseHint);
    return result;
}

RegisterResult unregisterFromAnthy(const QString &listName, const ImeEnvironment &env) {
    const AnthyApi &a = api();
    RegisterResult result;
    result.outcome = RegisterOutcome::Done;
    const QJsonObject record = readRecord(env, InputMethod::Anthy, listName);
    const QSet<QByteArray> ours = recordedWords(record);
    if (ours.isEmpty()) {
        result.message = QStringLiteral("「%1」は Anthy に登録されていません。").arg(listName);
        return result;
    }
    const QString path = privateFile(env);
    if (!QFileInfo::exists(path)) {
        writeRecord(env, InputMethod::Anthy, listName, {});
        result.message = QStringLiteral("Anthy の個人辞書がもうありませんでした。");
        return result;
    }
    const AnthyLock lock(anthyFolderOf(path));
    Stage stage(a, storeFolder(env, InputMethod::Anthy), readPrivateFile(path));
    QSet<QByteArray> after = stage.entries();
    const QSet<QByteArray> others = otherListsWords(env, listName);
    int removed = 0;
    for (const QByteArray &key : ours) {
        // Taken out by the user already, or another list's too.
        if (!after.contains(key) || others.contains(key))
            continue;
        if (!stage.add(Word::fromKey(key), 0))
            throw AppError(QStringLiteral("Anthy の辞書ライブラリが単語を消せませんでした。"
                                          "個人辞書には手を付けていません。"));
        after.remove(key);
        ++removed;
    }
    replacePrivateFile(stage, after, path);
    writeRecord(env, InputMethod::Anthy, listName, {});
    result.message = QStringLiteral("Anthy の個人辞書から「%1」の %2 語を取り除きました。")
                         .arg(listName, countText(removed));
    return result;
}

CurrentRegistration currentInAnthy(const QString &listName, const ImeEnvironment &env) {
    CurrentRegistration current;
    const QJsonObject record = readRecord(env, InputMethod::Anthy, listName);
    const QSet<QByteArray> ours = recordedWords(record);
    const QString path = privateFile(env);
    if (ours.isEmpty() || !QFileInfo::exists(path))
        return current;
    const Stage stage(api(), storeFolder(env, InputMethod::Anthy), readPrivateFile(path));
    const QSet<QByteArray> present = stage.entries();
    for (const QByteArray &key : ours)
        current.entries += present.contains(key) ? 1 : 0;
    current.registered = current.entries > 0;
    current.registeredAt = recordedTime(record);
    return current;
}

} // namespace kelvari::ime::detail
