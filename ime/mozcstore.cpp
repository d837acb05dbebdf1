// Mozc: user_dictionary.db in Mozc's profile folder holds the user's
// dictionaries. A registered list is one dictionary of its own, named after the
// list; every other dictionary is written back as the bytes it was read as.

#include "check/partsofspeech.h"
#include "document/fileio.h"
#include "ime/mozc.pb.h"
#include "ime/mozcsession.h"
#include "ime/stores.h"
#include "interop/posmapping.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/sharedfilelock.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <array>
#include <climits>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <string_view>

namespace kelvari::ime::detail {
namespace {

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;
using google::protobuf::io::StringOutputStream;

// Mozc's own limits: what its dictionary tool and its converter accept.
constexpr int kMaxEntries = 1'000'000;   // in one dictionary
constexpr int kMaxDictionaries = 100;    // in the file
constexpr qsizetype kMaxTextBytes = 300; // a reading, a word or a dictionary name, in UTF-8
// Past this size Mozc warns that its file does not hold every word; twice it
// is more than Mozc reads, and it would start without any user dictionary.
constexpr size_t kMaxFileBytes = size_t(256) << 20;

constexpr int kLockWaitMs = 2000;

// Mozc's part of speech for each of the 41 names, through the names of the
// part-of-speech table's Mozc column.
const std::array<mozc::PartOfSpeech, kPartOfSpeechCount> &partsOfSpeech() {
    static const std::array<mozc::PartOfSpeech, kPartOfSpeechCount> table = [] {
        struct Name {
            const char16_t *name;
            mozc::PartOfSpeech pos;
        };
        static constexpr Name kNames[] = {
            {u"名詞", mozc::NOUN},
            {u"固有名詞", mozc::PROPER_NOUN},
            {u"人名", mozc::PERSON_NAME},
            {u"姓", mozc::FAMILY_NAME},
            {u"名", mozc::GIVEN_NAME},
            {u"組織", mozc::ORGANIZATION},
            {u"地名", mozc::PLACE_NAME},
            {u"名詞サ変", mozc::NOUN_SURU},
            {u"名詞形動", mozc::NOUN_NA_ADJECTIVE},
            {u"数", mozc::NUMBER},
            {u"副詞", mozc::ADVERB},
            {u"連体詞", mozc::PRENOUN},
            {u"接続詞", mozc::CONJUNCTION},
            {u"感動詞", mozc::INTERJECTION},
            {u"接頭語", mozc::PREFIX},
            {u"助数詞", mozc::COUNTER},
            {u"接尾一般", mozc::SUFFIX},
            {u"動詞ワ行五段", mozc::VERB_GODAN_WA},
            {u"動詞カ行五段", mozc::VERB_GODAN_KA},
            {u"動詞サ行五段", mozc::VERB_GODAN_SA},
            {u"動詞タ行五段", mozc::VERB_GODAN_TA},
            {u"動詞ナ行五段", mozc::VERB_GODAN_NA},
            {u"動詞マ行五段", mozc::VERB_GODAN_MA},
            {u"動詞ラ行五段", mozc::VERB_GODAN_RA},
            {u"動詞ガ行五段", mozc::VERB_GODAN_GA},
            {u"動詞バ行五段", mozc::VERB_GODAN_BA},
            {u"動詞ハ行四段", mozc::VERB_YODAN_HA},
            {u"動詞一段", mozc::VERB_ICHIDAN},
            {u"動詞カ変", mozc::VERB_KA_IRREGULAR},
            {u"動詞サ変", mozc::VERB_SA_IRREGULAR},
            {u"動詞ザ変", mozc::VERB_ZA_IRREGULAR},
            {u"形容詞", mozc::ADJECTIVE},
            {u"独立語", mozc::INDEPENDENT},
        };
        std::array<mozc::PartOfSpeech, kPartOfSpeechCount> out{};
        const QList<PosMapping> &mappings = posMappings();
        for (int i = 0; i < kPartOfSpeechCount; ++i) {
            out[size_t(i)] = mozc::NOUN;
            for (const Name &n : kNames) {
                if (mappings[i].mozc == sj(n.name))
                    out[size_t(i)] = n.pos;
            }
        }
        return out;
    }();
    return table;
}

// Mozc reads a reading with full-width ASCII made half-width, half-width
// katakana made full-width and katakana made hiragana; what is left must be
// ASCII symbols and letters, hiragana, or a few Japanese marks.
bool isReadingCharacter(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) // full-width ASCII
        return true;
    if (c >= 0xFF61 && c <= 0xFF9F) // half-width katakana and marks
        return true;
    if (c >= 0x30A1 && c <= 0x30F6) // katakana with a hiragana form
        return true;
    return (c >= 0x21 && c <= 0x7E) || (c >= 0x3041 && c <= 0x3096) ||
           (c >= 0x309B && c <= 0x309C) || (c >= 0x30FB && c <= 0x30FC) ||
           (c >= 0x3001 && c <= 0x3002) || (c >= 0x300C && c <= 0x300F) || c == 0x301C;
}

bool isMozcReading(QStringView reading) {
    return std::all_of(reading.begin(), reading.end(),
                       [](QChar c) { return isReadingCharacter(c.unicode()); });
}

std::string utf8(const QString &text) {
    std::string out;
    appendUtf8(out, text);
    return out;
}

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// Walks the fields of a message without building it: false when the bytes are
// no message. `onField(number, wireType, bytes)` sees each field; bytes only
// for length-delimited ones, as a view into `bytes`.
template <typename OnField> bool walkFields(std::string_view bytes, OnField onField) {
    CodedInputStream in(reinterpret_cast<const uint8_t *>(bytes.data()), int(bytes.size()));
    in.SetTotalBytesLimit(INT_MAX);
    for (;;) {
        const uint32_t tag = in.ReadTag();
        if (tag == 0)
            return in.ConsumedEntireMessage();
        const int number = int(tag >> 3);
        const int wireType = int(tag & 7);
        std::string_view value;
        switch (wireType) {
        case 0: {
            uint64_t ignored = 0;
            if (!in.ReadVarint64(&ignored))
                return false;
            break;
        }
        case 1:
            if (!in.Skip(8))
                return false;
            break;
        case 2: {
            uint32_t size = 0;
            if (!in.ReadVarint32(&size))
                return false;
            const int at = in.CurrentPosition();
            if (!in.Skip(int(size)))
                return false;
            value = bytes.substr(size_t(at), size);
            break;
        }
        case 5:
            if (!in.Skip(4))
                return false;
            break;
        default: // groups: no field of the file is one
            return false;
        }
        if (number == 0 || !onField(number, wireType, value))
            return false;
    }
}

// A dictionary whose entries are all messages.
bool isWellFormedDictionary(const std::string &bytes, int *entries = nullptr) {
    int count = 0;
    const bool ok = walkFields(bytes, [&count](int number, int wireType, std::string_view value) {
        if (number != mozc::Dictionary::kEntriesFieldNumber)
            return true;
        ++count;
        return wireType == 2 && walkFields(value, [](int, int, std::string_view) { return true; });
    });
    if (entries)
        *entries = count;
    return ok;
}

// The file as read, each dictionary with its head.
struct StorageFile {
    mozc::Storage storage;
    QList<mozc::DictionaryHead> heads;
};

QString damagedMessage(const QString &path) {
    return QStringLiteral("Mozc のユーザー辞書 %1 が壊れているため読めません。"
                          "ファイルには手を付けていません。Mozc の辞書ツールで開けるか"
                          "確かめてください。")
        .arg(shown(path));
}

// Throws AppError: the file cannot be read, or is damaged. The entries of the
// dictionary with the id `replaced` are not looked at: it is about to go.
StorageFile readStorage(const QString &path, quint64 replaced = 0) {
    StorageFile file;
    if (!QFileInfo::exists(path))
        return file;
    const QByteArray bytes = readWholeFile(path);
    if (!file.storage.ParseFromArray(bytes.constData(), int(bytes.size())))
        throw AppError(damagedMessage(path));
    for (const std::string &dictionary : file.storage.dictionaries()) {
        mozc::DictionaryHead head;
        if (!head.ParseFromString(dictionary) ||
            ((replaced == 0 || head.id() != replaced) && !isWellFormedDictionary(dictionary)))
            throw AppError(damagedMessage(path));
        file.heads << head;
    }
    return file;
}

qsizetype indexOfId(const StorageFile &file, quint64 id) {
    for (qsizetype i = 0; i < file.heads.size(); ++i) {
        if (file.heads[i].id() == id)
            return i;
    }
    return -1;
}

qsizetype indexOfName(const StorageFile &file, const std::string &name, qsizetype except) {
    for (qsizetype i = 0; i < file.heads.size(); ++i) {
        if (i != except && file.heads[i].name() == name)
            return i;
    }
    return -1;
}

quint64 recordedId(const QJsonObject &record) {
    return record.value(QStringLiteral("id")).toString().toULongLong();
}

// A new dictionary id: not zero, and no other dictionary's.
quint64 newId(const StorageFile &file) {
    for (;;) {
        const quint64 id = QRandomGenerator::global()->generate64();
        if (id != 0 && indexOfId(file, id) < 0)
            return id;
    }
}

// Mozc's lock on its user dictionary, which its dictionary tool holds while open.
class MozcLock {
public:
    explicit MozcLock(const QString &profile)
        : m_lock(profile + QStringLiteral("/.user_dictionary.db.lock"),
                 {0, /*makeWritable=*/true, /*removeOnUnlock=*/true}) {
        switch (m_lock.lock(kLockWaitMs)) {
        case SharedFileLock::Result::Locked:
            return;
        case SharedFileLock::Result::Busy:
            throw AppError(QStringLiteral("Mozc の辞書ツールがユーザー辞書を開いています。"
                                          "辞書ツールを閉じてから、もう一度やり直してください。"));
        case SharedFileLock::Result::Failed:
            throw AppError(
                QStringLiteral("Mozc の設定フォルダ %1 に書き込めません。").arg(shown(profile)));
        }
    }

private:
    SharedFileLock m_lock;
};

QString ensureProfileFolder(const ImeEnvironment &env) {
    const QString profile = mozcProfileFolder(env);
    if (!QFileInfo(profile).isDir()) {
        if (!QDir().mkpath(profile))
            throw AppError(
                QStringLiteral("Mozc の設定フォルダ %1 を作れません。").arg(shown(profile)));
        QFile::setPermissions(profile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return profile;
}

// Writes the storage over the file, the previous file kept beside it.
void writeStorage(const QString &path, const mozc::Storage &storage) {
    const std::string bytes = storage.SerializeAsString();
    writing(path, [&] {
        saveFileKeepingBackup(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                              path + QStringLiteral(".kelvari.bak"), BackupKind::SecondName);
    });
}

// The dictionary for the list: its head, then one entry per row Mozc takes.
struct BuiltDictionary {
    std::string bytes;
    int entries = 0;
};

BuiltDictionary buildDictionary(const WordList &list, quint64 id, QList<QByteArray> &leftOut) {
    BuiltDictionary built;
    mozc::Dictionary head;
    head.set_id(id);
    head.set_enabled(true);
    head.set_name(utf8(list.name));
    head.SerializeToString(&built.bytes);
    built.bytes.reserve(size_t(list.cells.rowCount()) * 40);
    {
        StringOutputStream stream(&built.bytes);
        CodedOutputStream out(&stream);
        // Entries follow the head, as a message's fields may: one reused
        // entry, so that a million rows cost no allocation each.
        constexpr uint32_t kEntryTag = (uint32_t(mozc::Dictionary::kEntriesFieldNumber) << 3) | 2;
        mozc::Entry entry;
        const auto &pos = partsOfSpeech();
        offerRows(
            list.cells,
            [&](const ListRow &row) -> QString {
                if (!isMozcReading(row.reading))
                    return QStringLiteral("読みに Mozc が読みとして受け付けない文字があるため"
                                          "登録しません。");
                if (built.entries == kMaxEntries)
                    return QStringLiteral(
                               "Mozc の辞書 1 つに入るのは %1 語までのため登録しません。")
                        .arg(countText(kMaxEntries));
                std::string *reading = entry.mutable_reading();
                reading->clear();
                appendUtf8(*reading, row.reading);
                if (qsizetype(reading->size()) > kMaxTextBytes)
                    return QStringLiteral("読みが Mozc の上限（UTF-8 で %1 バイト）より長いため"
                                          "登録しません。")
                        .arg(kMaxTextBytes);
                std::string *word = entry.mutable_word();
                word->clear();
                appendUtf8(*word, row.word);
                if (qsizetype(word->size()) > kMaxTextBytes)
                    return QStringLiteral("単語が Mozc の上限（UTF-8 で %1 バイト）より長いため"
                                          "登録しません。")
                        .arg(kMaxTextBytes);
                entry.set_part_of_speech(pos[size_t(row.partOfSpeech)]);
                out.WriteTag(kEntryTag);
                out.WriteVarint32(uint32_t(entry.ByteSizeLong()));
                entry.SerializeWithCachedSizes(&out);
                ++built.entries;
                return {};
            },
            leftOut);
    }
    return built;
}

// The name check Mozc's dictionary tool makes.
QString nameProblem(const std::string &name) {
    if (name.size() > size_t(kMaxTextBytes))
        return QStringLiteral("単語リストの名前が Mozc の辞書名の上限（UTF-8 で %1 バイト）"
                              "より長いため登録できません。名前を短くしてください。")
            .arg(kMaxTextBytes);
    if (name.find_first_of("\t\r\n") != std::string::npos)
        return QStringLiteral("単語リストの名前にタブか改行があるため登録できません。");
    return {};
}

RegisterResult refused(const QString &message) {
    RegisterResult result;
    result.outcome = RegisterOutcome::Refused;
    result.message = message;
    return result;
}

} // namespace

QString mozcProfileFolder(const ImeEnvironment &env) {
    // A folder from before Mozc followed the XDG layout is still Mozc's.
    const QString old = env.home + QStringLiteral("/.mozc");
    if (QFileInfo(old).isDir())
        return old;
    return env.configHome + QStringLiteral("/mozc");
}

RegisterResult registerIntoMozc(const WordList &list, const ImeEnvironment &env) {
    const std::string name = utf8(list.name);
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        return refused(problem);
    // The record first: nothing of the user's is touched when it cannot be read.
    const QJsonObject previous = readRecord(env, InputMethod::Mozc, list.name);
    const QString profile = ensureProfileFolder(env);
    const QString path = profile + QStringLiteral("/user_dictionary.db");
    const MozcLock lock(profile);
    StorageFile file = readStorage(path, recordedId(previous));

    qsizetype index = previous.isEmpty() ? -1 : indexOfId(file, recordedId(previous));
    if (indexOfName(file, name, index) >= 0)
        return refused(QStringLiteral("Mozc には「%1」という辞書がすでにあります。Kelvari が"
                                      "登録した辞書ではないため置き換えません。単語リストを別の"
                                      "名前で保存してから登録してください。")
                           .arg(list.name));
    if (index < 0 && file.heads.size() >= kMaxDictionaries)
        return refused(QStringLiteral("Mozc の辞書は %1 個までで、もう空きがありません。"
                                      "Mozc の辞書ツールで使わない辞書を削除してから登録して"
                                      "ください。")
                           .arg(kMaxDictionaries));
    const quint64 id = index >= 0 ? file.heads[index].id() : newId(file);

    RegisterResult result;
    BuiltDictionary built = buildDictionary(list, id, result.leftOut);
    if (built.entries == 0) {
        result.outcome = RegisterOutcome::Refused;
        result.message = nothingToRegister();
        return result;
    }
    if (index >= 0)
        file.storage.mutable_dictionaries(int(index))->swap(built.bytes);
    else
        file.storage.add_dictionaries()->swap(built.bytes);
    if (file.storage.ByteSizeLong() > kMaxFileBytes)
        return refused(QStringLiteral("Mozc のユーザー辞書が Mozc の読める大きさ（%1 MB）を超えて"
                                      "しまうため登録しません。")
                           .arg(kMaxFileBytes >> 20));

    // Recorded first: a file written without its record could not be taken back.
    QJsonObject record{{QStringLiteral("id"), QString::number(id)},
                       {QStringLiteral("entries"), built.entries},
                       {QStringLiteral("registeredAt"), recordTime()}};
    writeRecord(env, InputMethod::Mozc, list.name, record);
    try {
        writeStorage(path, file.storage);
    } catch (const AppError &) {
        try {
            writeRecord(env, InputMethod::Mozc, list.name, previous);
        } catch (const AppError &) {
            // The record then names a dictionary the file does not have, which
            // reads as not registered.
        }
        throw;
    }
    result.added = built.entries;
    finishWithRows(result, QStringLiteral("Mozc の辞書「%1」に %2 語を登録しました。%3")
                               .arg(list.name, countText(built.entries),
                                    mozcReloadSentence(reloadRunningMozc(profile))));
    return result;
}

RegisterResult unregisterFromMozc(const QString &listName, const ImeEnvironment &env) {
    RegisterResult result;
    result.outcome = RegisterOutcome::Done;
    const QJsonObject record = readRecord(env, InputMethod::Mozc, listName);
    if (record.isEmpty()) {
        result.message = QStringLiteral("「%1」は Mozc に登録されていません。").arg(listName);
        return result;
    }
    const QString profile = mozcProfileFolder(env);
    const QString path = profile + QStringLiteral("/user_dictionary.db");
    qsizetype index = -1;
    std::optional<MozcLock> lock;
    StorageFile file;
    if (QFileInfo(profile).isDir()) {
        lock.emplace(profile);
        file = readStorage(path, recordedId(record));
        index = indexOfId(file, recordedId(record));
    }
    if (index < 0) {
        writeRecord(env, InputMethod::Mozc, listName, {});
        result.message = QStringLiteral("Mozc の辞書「%1」はもうありませんでした。").arg(listName);
        return result;
    }
    file.storage.mutable_dictionaries()->DeleteSubrange(int(index), 1);
    writeStorage(path, file.storage);
    writeRecord(env, InputMethod::Mozc, listName, {});
    lock.reset();
    result.message = QStringLiteral("Mozc から辞書「%1」を取り除きました。%2")
                         .arg(listName, mozcReloadSentence(reloadRunningMozc(profile)));
    return result;
}

CurrentRegistration currentInMozc(const QString &listName, const ImeEnvironment &env) {
    CurrentRegistration current;
    const QJsonObject record = readRecord(env, InputMethod::Mozc, listName);
    if (record.isEmpty())
        return current;
    const QString path = mozcProfileFolder(env) + QStringLiteral("/user_dictionary.db");
    const StorageFile file = readStorage(path);
    const qsizetype index = indexOfId(file, recordedId(record));
    if (index < 0)
        return current;
    current.registered = true;
    isWellFormedDictionary(file.storage.dictionaries(int(index)), &current.entries);
    current.registeredAt = recordedTime(record);
    return current;
}

} // namespace kelvari::ime::detail
