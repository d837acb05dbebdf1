// Registering word lists into Mozc, Anthy and SKK, each in a home of its own:
// what goes in, what is left out and why, what of the user's stays exactly as
// it was, and what taking a list back removes.

#include "check/partsofspeech.h"
#include "ime/mozc.pb.h"
#include "ime/registration.h"
#include "ime/stores.h"
#include "interop/anthypos.h"
#include "interop/exporter.h"
#include "tests/document/wordlisttestutil.h"
#include "tests/ime/imehome.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <cstring>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <thread>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#endif

using namespace kelvari;
using namespace kelvari::ime;
using namespace kelvari::test;

namespace {

using google::protobuf::io::CodedOutputStream;
using google::protobuf::io::StringOutputStream;

// Builds the grid from rows of "reading|word|part of speech" and registers it. The environment is
// read from the process at the call, so a ScopedEnv set in a test is seen. With an empty comment
// the grammar check applies, and a comment starting with "*" lets the rows past it, as grammarGate
// shows.
RegisterResult registerRows(InputMethod method, const QString &name, const QStringList &rows,
                            const QByteArray &comment = {}) {
    const CellStore cells = wordGrid(rows);
    return registerList(method, {name, cells, comment}, ImeEnvironment::fromProcess());
}

// Takes back the list of that name, again with the process's current environment.
RegisterResult unregister(InputMethod method, const QString &name) {
    return unregisterList(method, name, ImeEnvironment::fromProcess());
}

// Left-out lines are held as bytes. They are decoded with sjis::decode and joined by newlines, so
// tests can match them as text, each starting with its row number such as "2行目：".
QString leftOutText(const RegisterResult &r) {
    QStringList lines;
    for (const QByteArray &line : r.leftOut)
        lines << sjis::decode(line);
    return lines.join(u'\n');
}

// -- Mozc's file, written field by field as Mozc and later versions of it do

std::string lengthField(int number, const std::string &bytes) {
    // Writes one length-delimited field by hand: a tag of the field number shifted left by three
    // with wire type 2, then the length as a varint, then the bytes. For field 2 the tag is the
    // single byte 0x12.
    std::string out;
    {
        StringOutputStream stream(&out);
        CodedOutputStream o(&stream);
        o.WriteTag(uint32_t(number) << 3 | 2);
        o.WriteVarint32(uint32_t(bytes.size()));
        o.WriteString(bytes);
    }
    return out;
}

// The same for a varint field, with wire type 0. For field 11 the tag is the byte 0x58.
std::string varintField(int number, uint64_t value) {
    std::string out;
    {
        StringOutputStream stream(&out);
        CodedOutputStream o(&stream);
        o.WriteTag(uint32_t(number) << 3);
        o.WriteVarint64(value);
    }
    return out;
}

// A user's dictionary: an entry with a comment and fields of a later Mozc (a
// locale, a flag), and a field of the dictionary no version here knows.
std::string usersDictionary(uint64_t id, const char *name) {
    mozc::Dictionary head;
    head.set_id(id);
    head.set_enabled(false);
    head.set_name(name);
    mozc::Entry entry;
    entry.set_reading("あい");
    entry.set_word("藍");
    entry.set_comment("色");
    entry.set_part_of_speech(mozc::NOUN);
    // Fields 11 and 12 are appended raw after the entry's own bytes, so the entry carries data the
    // generated type has no field for. The program must keep such bytes exactly.
    const std::string entryBytes =
        entry.SerializeAsString() + varintField(11, 1) + lengthField(12, "ja");
    // The entry goes in as field 4 of the dictionary, and field 99 is a field no version knows.
    return head.SerializeAsString() + lengthField(4, entryBytes) + lengthField(99, "later");
}

// version, two dictionaries, the storage type, and a field of a later version.
std::string usersStorage() {
    // Field 1 is the version 1, field 2 holds each dictionary, field 10 is the storage type 1 and
    // field 7 is unknown. Tests compare version() and storage_type() with these ones.
    return varintField(1, 1) + lengthField(2, usersDictionary(11, "私の辞書")) +
           lengthField(2, usersDictionary(22, "仕事")) + varintField(10, 1) +
           lengthField(7, "later");
}

QByteArray bytesOf(const std::string &s) {
    return QByteArray::fromStdString(s);
}

mozc::Storage readStorage(const QString &path) {
    const QByteArray bytes = readFileBytes(path);
    mozc::Storage storage;
    // The parse result is ignored. A file that did not parse shows up in the checks on counts and
    // contents that follow.
    storage.ParseFromArray(bytes.constData(), int(bytes.size()));
    return storage;
}

mozc::Dictionary dictionaryNamed(const mozc::Storage &storage, const std::string &name) {
    // The storage holds each dictionary as raw bytes, so each one is parsed here. A dictionary
    // that fails to parse or has another name is passed over.
    for (const std::string &bytes : storage.dictionaries()) {
        mozc::Dictionary d;
        if (d.ParseFromString(bytes) && d.name() == name)
            return d;
    }
    // No match gives an empty dictionary, whose entries_size() is 0.
    return {};
}

#ifdef Q_OS_LINUX
// A stand-in for a running Mozc: listens where .session.ipc says, takes one
// request and answers it.
class FakeMozcServer {
public:
    // Writes .session.ipc in the profile with this process's id, the given protocol version and a
    // random 64-bit key. The key is printed in hex and padded with zeros to 32 characters, and the
    // server then listens on the socket named from that key.
    FakeMozcServer(const QString &profile, const std::string &reply, uint32_t protocol = 3) {
        mozc::SessionAddress address;
        const std::string key =
            QByteArray::number(quint64(QRandomGenerator::global()->generate64()), 16)
                .rightJustified(32, '0')
                .toStdString();
        address.set_key(key);
        address.set_process_id(uint32_t(::getpid()));
        address.set_protocol_version(protocol);
        writeFileBytes(profile + QStringLiteral("/.session.ipc"),
                       bytesOf(address.SerializeAsString()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zero-initialised, so sun_path[0] stays 0 and the name lands in Linux's abstract socket
        // namespace, with no file on disk.
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::string name = "tmp/.mozc." + key + ".session";
        std::memcpy(a.sun_path + 1, name.data(), name.size());
        // The address length counts the path's offset, the leading zero byte and the name, with no
        // terminating zero. If bind or listen fails, the constructor returns with listening()
        // false and no thread started.
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a),
                   socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) != 0 ||
            ::listen(m_fd, 1) != 0)
            return;
        // Takes one connection within 10 seconds and reads until the client stops sending. It then
        // sends reply if reply is not empty, and otherwise just closes the connection.
        m_thread = std::thread([this, reply] {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                return;
            const int client = ::accept(m_fd, nullptr, nullptr);
            char buffer[256];
            // recv returns 0 once the client shuts its writing side or closes, and -1 on failure;
            // either ends the loop.
            for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
                m_request.append(buffer, size_t(n));
            // MSG_NOSIGNAL keeps a client that has already gone from raising SIGPIPE in the test
            // process.
            if (!reply.empty())
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        });
        // Set only after the thread has started.
        m_listening = true;
    }
    ~FakeMozcServer() {
        // Wakes a listener still waiting for its request.
        ::shutdown(m_fd, SHUT_RDWR);
        // The thread is joined before the socket is closed, so it never polls a closed descriptor.
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    bool listening() const { return m_listening; }
    // After the registration returned.
    std::string request() {
        // Joining first makes the thread's writes to m_request complete before they are read.
        if (m_thread.joinable())
            m_thread.join();
        return m_request;
    }

private:
    int m_fd = -1;
    bool m_listening = false;
    std::thread m_thread;
    std::string m_request;
};
#endif

// A word of 65 characters: over the grammar check's limit, not over an input method's.
QString longWord() {
    // 65 copies of one character.
    return QString(65, QChar(u'語'));
}

} // namespace

class TestImeRegistration : public QObject {
    Q_OBJECT

private slots:
    // A fresh temporary home is made for every test function and data row. A failing check here
    // keeps QtTest from running the test function.
    void init() {
        m_home = std::make_unique<ImeHome>();
        QVERIFY2(m_home->isTemporary(),
                 "refusing to run: the input methods' folders would not be temporary");
    }
    // Destroying the home removes the temporary folder, so nothing carries over between rows.
    void cleanup() { m_home.reset(); }

    void detectsEnginesAndFiles();
    void missingEngineIsReportedAndNothingWritten_data();
    void missingEngineIsReportedAndNothingWritten();
    void damagedRecordIsNotReplaced();
    void grammarGate_data();
    void grammarGate();

    void mozcKeepsEverythingElseExactly();
    void mozcDamagedFileIsLeftAlone_data();
    void mozcDamagedFileIsLeftAlone();
    void mozcLimits_data();
    void mozcLimits();
    void mozcTakesAMillionEntriesAndNoMore();
    void mozcRefusesToReplaceAUsersDictionary();
    void mozcRefusesWhenFull();
    void mozcWaitsForItsDictionaryTool();
    void mozcTellsARunningServer_data();
    void mozcTellsARunningServer();

    void anthyWordTypesAreAnthysOwn();
    void anthyAddsBesideTheUsersWordsAndTakesOnlyItsOwn();
    void anthyReregistrationReplacesTheListsWords();
    void anthyWordOfTwoListsStaysUntilBothAreTakenBack();
    void anthyTellsItsProgressWordByWord();
    void anthyLimits_data();
    void anthyLimits();

    void skkStartsFromTheEnginesList();
    void skkKeepsTheUsersList();
    void skkRefusesADataRootItsListCannotName();

private:
    std::unique_ptr<ImeHome> m_home;
};

void TestImeRegistration::detectsEnginesAndFiles() {
    // The list is in the order Mozc, Anthy, SKK, and the addon files that ImeHome writes make all
    // three usable.
    const QList<InputMethodStatus> all = detectInputMethods(m_home->env());
    QCOMPARE(all.size(), 3);
    for (const InputMethodStatus &s : all)
        QVERIFY2(s.usable(), qPrintable(s.missing));
    QCOMPARE(all[0].engines, QStringList{QStringLiteral("fcitx5-mozc")});
    QCOMPARE(all[0].userFile, m_home->mozcDb());
    QCOMPARE(all[1].userFile, m_home->anthyFile());
    QCOMPARE(all[2].userFile, m_home->skkList());
    // ImeHome creates no Mozc database, so the file is reported missing.
    QVERIFY(!all[0].userFileExists);

    // Another engine of the same input method counts too.
    m_home->removeEngine("mozc.conf");
    // With the fcitx5 addon gone, an ibus component file under the same system data folder is
    // enough for Mozc.
    writeFileBytes(m_home->system() + QStringLiteral("/ibus/component/mozc.xml"), "<component/>");
    QCOMPARE(detectInputMethod(InputMethod::Mozc, m_home->env()).engines,
             QStringList{QStringLiteral("ibus-mozc")});

    // A profile folder from before the XDG layout is Mozc's where it exists.
    QDir().mkpath(m_home->home() + QStringLiteral("/.mozc"));
    // Once ~/.mozc exists, it is chosen over the XDG folder.
    QCOMPARE(detectInputMethod(InputMethod::Mozc, m_home->env()).userFile,
             m_home->home() + QStringLiteral("/.mozc/user_dictionary.db"));

    // The XDG variables count only as absolute paths.
    const ScopedEnv relative("XDG_DATA_HOME", "relative/share");
    // The relative XDG_DATA_HOME is ignored, so the SKK list falls back to ~/.local/share. The
    // ScopedEnv lasts to the end of the function.
    QCOMPARE(detectInputMethod(InputMethod::Skk, m_home->env()).userFile, m_home->skkList());
}

void TestImeRegistration::missingEngineIsReportedAndNothingWritten_data() {
    QTest::addColumn<InputMethod>("method");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("package");
    QTest::newRow("mozc") << InputMethod::Mozc << QStringLiteral("mozc.conf")
                          << QStringLiteral("fcitx5-mozc");
    QTest::newRow("anthy") << InputMethod::Anthy << QStringLiteral("anthy.conf")
                           << QStringLiteral("fcitx5-anthy");
    QTest::newRow("skk") << InputMethod::Skk << QStringLiteral("skk.conf")
                         << QStringLiteral("fcitx5-skk");
}

void TestImeRegistration::missingEngineIsReportedAndNothingWritten() {
    QFETCH(InputMethod, method);
    QFETCH(QString, mark);
    QFETCH(QString, package);
    // Removing that method's addon file leaves it with no engine.
    m_home->removeEngine(mark.toLatin1().constData());
    const InputMethodStatus status = detectInputMethod(method, m_home->env());
    QVERIFY(!status.usable());
    QVERIFY(status.engines.isEmpty());
    QVERIFY2(status.missing.contains(package), qPrintable(status.missing));

    const RegisterResult r =
        registerRows(method, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")});
    QCOMPARE(r.outcome, RegisterOutcome::Failed);
    // Registration fails with exactly the detection's message. The record lies in the data root,
    // outside the home, so the empty-home check covers the input methods' files.
    QCOMPARE(r.message, status.missing);
    QVERIFY(m_home->homeFiles().isEmpty());
}

// The record is all that says which words are the program's: a damaged one
// stops every change instead of being started afresh.
void TestImeRegistration::damagedRecordIsNotReplaced() {
    const QString record = m_home->dataRoot() + QStringLiteral("/ime/registered.json");
    QVERIFY(writeFileBytes(record, "{\"anthy\": {\"list\""));
    // Every input method must refuse both registering and taking back while the record cannot be
    // read. The message must name the record's path in native separators.
    for (InputMethod method : inputMethods()) {
        const RegisterResult r =
            registerRows(method, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")});
        QCOMPARE(r.outcome, RegisterOutcome::Failed);
        QVERIFY2(r.message.contains(QDir::toNativeSeparators(record)), qPrintable(r.message));
        QCOMPARE(unregister(method, QStringLiteral("list")).outcome, RegisterOutcome::Failed);
    }
    // The record keeps its damaged bytes, so it was not rewritten.
    QCOMPARE(readFileBytes(record), QByteArray("{\"anthy\": {\"list\""));
    QVERIFY(m_home->homeFiles().isEmpty());
}

void TestImeRegistration::grammarGate_data() {
    QTest::addColumn<InputMethod>("method");
    QTest::newRow("mozc") << InputMethod::Mozc;
    QTest::newRow("anthy") << InputMethod::Anthy;
    QTest::newRow("skk") << InputMethod::Skk;
}

// Refused as conversion refuses it, and let through by the comment that lets
// conversion through.
void TestImeRegistration::grammarGate() {
    QFETCH(InputMethod, method);
    const QStringList rows{QStringLiteral("ほん|本|名詞"),
                           QStringLiteral("ながい|") + longWord() + QStringLiteral("|名詞")};
    // With no comment, the grammar check refuses the whole list because of the 65-character word.
    // Neither the home nor the record gains anything.
    const RegisterResult refused = registerRows(method, QStringLiteral("list"), rows);
    QCOMPARE(refused.outcome, RegisterOutcome::Refused);
    QVERIFY(!refused.grammarErrors.isEmpty());
    QVERIFY2(refused.message.startsWith(QStringLiteral("文法エラーがあるので登録出来ません。")),
             qPrintable(refused.message));
    QVERIFY(m_home->homeFiles().isEmpty());
    QVERIFY(!currentRegistration(method, QStringLiteral("list"), m_home->env()).registered);

    // The same rows with a comment starting with "*" go through, and both words count.
    const RegisterResult bypassed =
        registerRows(method, QStringLiteral("list"), rows, "*check later");
    QCOMPARE(bypassed.outcome, RegisterOutcome::Done);
    QCOMPARE(bypassed.added, 2);
    const CurrentRegistration now =
        currentRegistration(method, QStringLiteral("list"), m_home->env());
    QVERIFY(now.registered);
    QCOMPARE(now.entries, 2);
    // The registration time must lie within a minute of now, either way.
    QVERIFY(qAbs(now.registeredAt.secsTo(QDateTime::currentDateTime())) < 60);
}

void TestImeRegistration::mozcKeepsEverythingElseExactly() {
    const QByteArray original = bytesOf(usersStorage());
    QVERIFY(writeFileBytes(m_home->mozcDb(), original));

    RegisterResult r = registerRows(
        InputMethod::Mozc, QStringLiteral("会社"),
        {QStringLiteral("かいしゃ|会社|名詞"), QStringLiteral("はしる|走る|ラ行五段")});
    QCOMPARE(r.outcome, RegisterOutcome::Done);
    QCOMPARE(r.added, 2);
    // No Mozc server is listening, so the message says the words load when Mozc next starts.
    QVERIFY2(r.message.contains(QStringLiteral("次に起動したとき")), qPrintable(r.message));
    // The backup beside the database holds the file as it was before this write.
    QCOMPARE(readFileBytes(m_home->mozcDb() + QStringLiteral(".kelvari.bak")), original);

    mozc::Storage storage = readStorage(m_home->mozcDb());
    QCOMPARE(storage.dictionaries_size(), 3);
    // The user's dictionaries are compared as raw bytes, unknown fields included, and stay first.
    // The new dictionary is appended as the third.
    QCOMPARE(storage.dictionaries(0), usersDictionary(11, "私の辞書"));
    QCOMPARE(storage.dictionaries(1), usersDictionary(22, "仕事"));
    QCOMPARE(storage.version(), 1);
    QCOMPARE(storage.storage_type(), 1);
    mozc::Dictionary ours = dictionaryNamed(storage, "会社");
    QVERIFY(ours.enabled());
    // The new dictionary's id is not 0 and clashes with neither of the user's ids.
    QVERIFY(ours.id() != 0 && ours.id() != 11 && ours.id() != 22);
    QCOMPARE(ours.entries_size(), 2);
    QCOMPARE(ours.entries(0).reading(), std::string("かいしゃ"));
    QCOMPARE(ours.entries(0).word(), std::string("会社"));
    QCOMPARE(ours.entries(0).part_of_speech(), mozc::NOUN);
    QCOMPARE(ours.entries(1).part_of_speech(), mozc::VERB_GODAN_RA);
    const uint64_t id = ours.id();

    // Registering again replaces the dictionary where it stands, under its id.
    const QByteArray once = readFileBytes(m_home->mozcDb());
    r = registerRows(InputMethod::Mozc, QStringLiteral("会社"),
                     {QStringLiteral("しゃいん|社員|名詞")});
    QCOMPARE(r.added, 1);
    QCOMPARE(readFileBytes(m_home->mozcDb() + QStringLiteral(".kelvari.bak")), once);
    storage = readStorage(m_home->mozcDb());
    QCOMPARE(storage.dictionaries_size(), 3);
    ours = dictionaryNamed(storage, "会社");
    QCOMPARE(ours.id(), id);
    QCOMPARE(ours.entries_size(), 1);
    QCOMPARE(ours.entries(0).word(), std::string("社員"));
    // Same id and same place: the third stored dictionary is exactly the new one's bytes.
    QCOMPARE(storage.dictionaries(2), ours.SerializeAsString());

    // Taking it back gives the user's file back to the byte, unknown fields and all.
    r = unregister(InputMethod::Mozc, QStringLiteral("会社"));
    QCOMPARE(r.outcome, RegisterOutcome::Done);
    // With the list taken back, the file equals the original byte for byte, so no other field was
    // re-encoded.
    QCOMPARE(readFileBytes(m_home->mozcDb()), original);
    QVERIFY(
        !currentRegistration(InputMethod::Mozc, QStringLiteral("会社"), m_home->env()).registered);
    // A second take-back finds nothing and says so.
    QVERIFY(unregister(InputMethod::Mozc, QStringLiteral("会社"))
                .message.contains(QStringLiteral("登録されていません")));
}

void TestImeRegistration::mozcDamagedFileIsLeftAlone_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = bytesOf(usersStorage());
    // The last three bytes are cut off, inside the trailing unknown field.
    QTest::newRow("cut short") << whole.left(whole.size() - 3);
    QTest::newRow("not protocol buffers") << QByteArray("\xff\xff\xff\xff garbage", 12);
    // A well-formed file whose dictionary's entry is no message.
    QTest::newRow("entry is no message")
        << bytesOf(lengthField(2, lengthField(3, "名前") + lengthField(4, "\xff\xff\xff")));
}

void TestImeRegistration::mozcDamagedFileIsLeftAlone() {
    QFETCH(QByteArray, bytes);
    QVERIFY(writeFileBytes(m_home->mozcDb(), bytes));
    // A snapshot of every home file, the damaged database included.
    const QMap<QString, QByteArray> before = m_home->homeFiles();
    const RegisterResult r =
        registerRows(InputMethod::Mozc, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")});
    // Registration fails with a message that the file is damaged and names its path. Nothing in
    // the home changes.
    QCOMPARE(r.outcome, RegisterOutcome::Failed);
    QVERIFY2(r.message.contains(QStringLiteral("壊れている")) &&
                 r.message.contains(QDir::toNativeSeparators(m_home->mozcDb())),
             qPrintable(r.message));
    QCOMPARE(m_home->homeFiles(), before); // also no backup and no lock file left
    const CurrentRegistration current =
        currentRegistration(InputMethod::Mozc, QStringLiteral("list"), m_home->env());
    // The failed write leaves the list unregistered in the record as well.
    QVERIFY(!current.registered);
}

void TestImeRegistration::mozcLimits_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason"); // empty: taken
    const QString badReading = QStringLiteral("読みに Mozc が読みとして受け付けない文字");
    QTest::newRow("katakana reading") << QStringLiteral("カタカナ|片仮名|名詞") << QString();
    QTest::newRow("half-width katakana") << QStringLiteral("ｶﾀｶﾅ|片仮名|名詞") << QString();
    QTest::newRow("full-width letters") << QStringLiteral("ＡＢＣ|ABC|名詞") << QString();
    QTest::newRow("ASCII letters and marks") << QStringLiteral("abc-1|abc|名詞") << QString();
    QTest::newRow("wave dash and brackets") << QStringLiteral("「あ〜」|あ|名詞") << QString();
    QTest::newRow("iteration mark") << QStringLiteral("いゝ|いい|名詞") << badReading;
    QTest::newRow("kanji") << QStringLiteral("漢字|漢字|名詞") << badReading;
    QTest::newRow("blank") << QStringLiteral("あ い|愛|名詞") << badReading;
    QTest::newRow("ideographic space") << QStringLiteral("あ　い|愛|名詞") << badReading;
    // Each あ is 3 bytes in UTF-8: 100 of them make 300 bytes and are taken, 101 make 303 and are
    // left out. 亜 is also 3 bytes, so the word limit falls between the same two counts.
    QTest::newRow("reading of 300 bytes")
        << QString(100, u'あ') + QStringLiteral("|亜|名詞") << QString();
    QTest::newRow("reading of 303 bytes")
        << QString(101, u'あ') + QStringLiteral("|亜|名詞") << QStringLiteral("読みが Mozc の上限");
    QTest::newRow("word of 300 bytes")
        << QStringLiteral("あ|") + QString(100, u'亜') + QStringLiteral("|名詞") << QString();
    QTest::newRow("word of 303 bytes")
        << QStringLiteral("あ|") + QString(101, u'亜') + QStringLiteral("|名詞")
        << QStringLiteral("単語が Mozc の上限");
    QTest::newRow("part of speech not in the list")
        << QStringLiteral("あ|亜|謎") << QStringLiteral("品詞「謎」は品詞の一覧にない");
    QTest::newRow("no word") << QStringLiteral("あ||名詞") << QStringLiteral("読みか単語が空");
}

// Mozc's own rules, checked before anything is written. The comment lets the
// rows past the grammar check, which would refuse some of them first.
void TestImeRegistration::mozcLimits() {
    QFETCH(QString, row);
    QFETCH(QString, reason);
    // The first row is valid in every data row. A left-out second row therefore leaves one word
    // added and the outcome RowsLeftOut, not Failed.
    const RegisterResult r = registerRows(InputMethod::Mozc, QStringLiteral("list"),
                                          {QStringLiteral("ほん|本|名詞"), row}, "*");
    if (reason.isEmpty()) {
        QCOMPARE(r.outcome, RegisterOutcome::Done);
        QCOMPARE(r.added, 2);
        return;
    }
    QCOMPARE(r.outcome, RegisterOutcome::RowsLeftOut);
    QCOMPARE(r.added, 1);
    QCOMPARE(r.leftOut.size(), 1);
    QVERIFY2(leftOutText(r).startsWith(QStringLiteral("2行目：") + reason),
             qPrintable(leftOutText(r)));
    // The rows that were kept are written even though one was left out.
    QCOMPARE(dictionaryNamed(readStorage(m_home->mozcDb()), "list").entries_size(), 1);
}

// Mozc's limit of entries in one dictionary, at its edge.
void TestImeRegistration::mozcTakesAMillionEntriesAndNoMore() {
    // One row more than Mozc's limit for a dictionary.
    constexpr int kRows = 1'000'001;
    std::vector<PackedRow> rows;
    // Room for the leading empty row and every other row, so a million pushes do not reallocate.
    rows.reserve(kRows + 1);
    // Row 0 is left empty and rows 1 to 1,000,001 follow. The expected message names row 1000001,
    // the last of them.
    rows.emplace_back();
    const QByteArray reading = sj(u"よみ"), word = sj(u"語"), pos = sj(u"名詞");
    // Every row has the same reading, word and part of speech and differs only in its first cell.
    // Each row still counts as one entry.
    for (int i = 1; i <= kRows; ++i)
        rows.push_back(CellStore::packRow({QByteArray::number(i), reading, word, pos}));
    CellStore cells(WordColumn::Count, 1);
    cells.replaceRows(std::move(rows), WordColumn::Count);
    // "*" skips the grammar check, so only Mozc's limit decides.
    const RegisterResult r =
        registerList(InputMethod::Mozc, {QStringLiteral("big"), cells, "*"}, m_home->env());
    QCOMPARE(r.outcome, RegisterOutcome::RowsLeftOut);
    QCOMPARE(r.added, 1'000'000);
    QCOMPARE(leftOutText(r),
             QStringLiteral(
                 "1000001行目：Mozc の辞書 1 つに入るのは 1,000,000 語までのため登録しません。"));
}

void TestImeRegistration::mozcRefusesToReplaceAUsersDictionary() {
    const QByteArray original = bytesOf(usersStorage());
    QVERIFY(writeFileBytes(m_home->mozcDb(), original));
    // The name matches the user's own dictionary from usersStorage.
    const RegisterResult r =
        registerRows(InputMethod::Mozc, QStringLiteral("仕事"), {QStringLiteral("ほん|本|名詞")});
    QCOMPARE(r.outcome, RegisterOutcome::Refused);
    QVERIFY2(r.message.contains(QStringLiteral("「仕事」という辞書がすでにあります")),
             qPrintable(r.message));
    // Refused before any write, so the file keeps its bytes.
    QCOMPARE(readFileBytes(m_home->mozcDb()), original);
    // Nor does taking back a list of that name touch it.
    QCOMPARE(unregister(InputMethod::Mozc, QStringLiteral("仕事")).outcome, RegisterOutcome::Done);
    QCOMPARE(readFileBytes(m_home->mozcDb()), original);
}

void TestImeRegistration::mozcRefusesWhenFull() {
    std::string storage;
    // 100 dictionaries with ids 1 to 100 and names "1" to "100", in a file with no version or
    // storage type fields.
    for (int i = 1; i <= 100; ++i)
        storage += lengthField(2, usersDictionary(uint64_t(i), QByteArray::number(i).constData()));
    QVERIFY(writeFileBytes(m_home->mozcDb(), bytesOf(storage)));
    const RegisterResult r =
        registerRows(InputMethod::Mozc, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")});
    QCOMPARE(r.outcome, RegisterOutcome::Refused);
    QVERIFY2(r.message.contains(QStringLiteral("100 個まで")), qPrintable(r.message));
    // Refused and not registered; the file keeps its bytes.
    QCOMPARE(readFileBytes(m_home->mozcDb()), bytesOf(storage));
}

// Mozc's dictionary tool holds a lock while it is open and saves everything it
// holds when it closes: writing meanwhile would be lost.
void TestImeRegistration::mozcWaitsForItsDictionaryTool() {
    QVERIFY(writeFileBytes(m_home->mozcDb(), bytesOf(usersStorage())));
    const QString lockFile =
        m_home->home() + QStringLiteral("/.config/mozc/.user_dictionary.db.lock");
    QProcess tool;
    // python3 opens the lock file, takes an exclusive lockf lock, prints a line and waits for end
    // of input. The lock is held from another process because POSIX record locks do not conflict
    // within one process, so a lock taken here would not block the in-process registration.
    tool.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'w')\n"
                               "fcntl.lockf(f,fcntl.LOCK_EX)\nprint('locked',flush=True)\n"
                               "sys.stdin.read()"),
                lockFile});
    // Waiting for the printed line makes sure the lock is held before registering.
    if (!tool.waitForReadyRead(10000))
        QSKIP("python3 is needed to hold the lock from another process");
    const QByteArray before = readFileBytes(m_home->mozcDb());
    const RegisterResult r =
        registerRows(InputMethod::Mozc, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")});
    // Closing the input ends the script, which releases the lock. Waiting for the script to end
    // comes before the last registration.
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    QCOMPARE(r.outcome, RegisterOutcome::Failed);
    QVERIFY2(r.message.contains(QStringLiteral("辞書ツール")), qPrintable(r.message));
    QCOMPARE(readFileBytes(m_home->mozcDb()), before);
    // Once the tool is closed it goes in.
    QCOMPARE(
        registerRows(InputMethod::Mozc, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")})
            .outcome,
        RegisterOutcome::Done);
}

void TestImeRegistration::mozcTellsARunningServer_data() {
    QTest::addColumn<int>("server"); // 0 none, 1 answers, 2 answers with a failure, 3 stale file
    QTest::addColumn<uint>("protocol");
    QTest::addColumn<QString>("said");
    const QString reloaded = QStringLiteral("動いている Mozc に読み込ませました。");
    const QString next = QStringLiteral("Mozc が次に起動したときに読み込まれます。");
    const QString whatToDo = QStringLiteral("「pkill -x mozc_server」を実行すると");
    // With no server, or only its stale file, the message says the words load at Mozc's next
    // start. A server answering with protocol 3 gets a reload, and a failure reply or another
    // protocol gives the command to run.
    QTest::newRow("not running") << 0 << 3u << next;
    QTest::newRow("running") << 1 << 3u << reloaded;
    QTest::newRow("reload failed") << 2 << 3u << whatToDo;
    QTest::newRow("ended, its file left") << 3 << 3u << next;
    QTest::newRow("another protocol") << 1 << 4u << whatToDo;
}

void TestImeRegistration::mozcTellsARunningServer() {
#ifdef Q_OS_LINUX
    QFETCH(int, server);
    QFETCH(uint, protocol);
    QFETCH(QString, said);
    // The folder that holds the database, where the session file goes.
    const QString profile = m_home->home() + QStringLiteral("/.config/mozc");
    QDir().mkpath(profile);
    mozc::Reply failure;
    failure.set_status(mozc::Reply::FAILURE);
    std::optional<FakeMozcServer> fake;
    if (server != 0) {
        // In case 2 the server sends the serialized failure reply. In the other cases it sends
        // nothing and closes.
        fake.emplace(profile, server == 2 ? failure.SerializeAsString() : std::string(), protocol);
        QVERIFY(fake->listening());
    }
    // Destroying the server closes its socket, but .session.ipc stays, with a key that now names
    // no socket.
    if (server == 3)
        fake.reset(); // gone, its session file stays
    const RegisterResult r =
        registerRows(InputMethod::Mozc, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")});
    QCOMPARE(r.outcome, RegisterOutcome::Done);
    QVERIFY2(r.message.contains(said), qPrintable(r.message));
    // With the matching protocol, the server must have received one RELOAD request. request()
    // waits for its thread first.
    if (server == 1 && protocol == 3) {
        mozc::Request request;
        QVERIFY(request.ParseFromString(fake->request()));
        QCOMPARE(request.type(), mozc::Request::RELOAD);
    }
    // Taking the list back tells it too.
    if (server == 1 || server == 2)
        fake.emplace(profile, server == 2 ? failure.SerializeAsString() : std::string(), protocol);
    const RegisterResult back = unregister(InputMethod::Mozc, QStringLiteral("list"));
    // Taking the list back must give the same message as registering did.
    QVERIFY2(back.message.contains(said), qPrintable(back.message));
#else
    QSKIP("Mozc's session lives on Linux");
#endif
}

void TestImeRegistration::anthyWordTypesAreAnthysOwn() {
    // Anthy's table from its attributes to its type names, as its package installs it.
    QFile table(QStringLiteral("/usr/share/anthy/typetab"));
    if (!table.open(QIODevice::ReadOnly))
        QSKIP("Anthy's type table is not installed (package anthy)");
    QHash<QString, AnthyAttributes> types;
    QString current;
    // A blank or "#" line ends a block, and a line without "=" names a type. Each "key = value"
    // line under a named type adds one attribute; section(u'=', 1) keeps everything after the
    // first "=".
    for (const QString &line : QString::fromUtf8(table.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            current.clear();
        else if (!line.contains(u'='))
            current = line.trimmed();
        else if (!current.isEmpty())
            types[current].insert(line.section(u'=', 0, 0).trimmed(),
                                  line.section(u'=', 1).trimmed());
    }
    // For each part of speech, the program's Anthy type is "#" plus a name. In Anthy's table that
    // name must carry exactly the attributes that anthyAttributesFor gives for the part of speech.
    for (int i = 0; i < kPartOfSpeechCount; ++i) {
        const AnthyAttributes attributes = parseAnthyAttributes(anthyAttributesFor(i));
        const QByteArray type = detail::anthyWordType(i);
        QVERIFY2(type.startsWith('#'), type.constData());
        QVERIFY2(types.value(QString::fromLatin1(type.mid(1))) == attributes,
                 qPrintable(QStringLiteral("%1: %2").arg(i).arg(QString::fromLatin1(type))));
    }
}

void TestImeRegistration::anthyAddsBesideTheUsersWordsAndTakesOnlyItsOwn() {
    // Some libraries find the home through the account, not $HOME: the
    // account's own Anthy folder must stay as it is.
    const QString accountAnthy = ImeHome::accountHome() + QStringLiteral("/.anthy");
    // Whether the account's folder exists and when it last changed, to compare at the end.
    const QFileInfo accountBefore(accountAnthy);
    const bool accountHad = accountBefore.exists();
    const QDateTime accountChanged = accountBefore.lastModified();

    // The user's words, in the lines Anthy's library writes.
    const QByteArray users = "あい #T35*1 藍\nほん #T35*1 本\nわたし #T35*5 私\n";
    QVERIFY(writeFileBytes(m_home->anthyFile(), users));
    const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    // The user's file is made owner-only, read and write.
    QVERIFY(QFile::setPermissions(m_home->anthyFile(), privateFile));
    RegisterResult r =
        registerRows(InputMethod::Anthy, QStringLiteral("list"),
                     {QStringLiteral("ほん|本|名詞"), QStringLiteral("はしる|走る|ラ行五段"),
                      QStringLiteral("とうきょう|東京|固有地名")});
    QCOMPARE(r.outcome, RegisterOutcome::Done);
    // ほん 本 is already the user's. It counts as already there, not as added, and does not become
    // the list's.
    QCOMPARE(r.added, 2);
    QCOMPARE(r.alreadyThere, 1);
    QVERIFY2(r.message.contains(QStringLiteral("1 語は前から個人辞書にあった")),
             qPrintable(r.message));
    const QList<QByteArray> lines = readFileBytes(m_home->anthyFile()).split('\n');
    for (const char *line : {"あい #T35*1 藍", "ほん #T35*1 本", "わたし #T35*5 私",
                             "はしる #R5*1 走る", "とうきょう #CN*1 東京"})
        QVERIFY2(lines.contains(line), line);
    // Five lines and the empty piece after the final newline.
    QCOMPARE(lines.size(), 6); // and the end of the last line
    QCOMPARE(readFileBytes(m_home->anthyFile() + QStringLiteral(".kelvari.bak")), users);
    // Both stay as private as the user's file was.
    QCOMPARE(QFile::permissions(m_home->anthyFile()) & ~(QFile::ReadUser | QFile::WriteUser),
             privateFile);
    QCOMPARE(QFile::permissions(m_home->anthyFile() + QStringLiteral(".kelvari.bak")) &
                 ~(QFile::ReadUser | QFile::WriteUser),
             privateFile);
    // Only the two words the list added are its entries.
    QCOMPARE(currentRegistration(InputMethod::Anthy, QStringLiteral("list"), m_home->env()).entries,
             2);

    // Taking it back leaves the user's words, the one the list shares among them.
    r = unregister(InputMethod::Anthy, QStringLiteral("list"));
    QCOMPARE(r.outcome, RegisterOutcome::Done);
    // The file is back to the user's bytes exactly, and ほん stays because it was the user's.
    QCOMPARE(readFileBytes(m_home->anthyFile()), users);

    // A list that is all there is: its file stays, empty, for Anthy keeps no
    // words in a folder without it.
    QFile::remove(m_home->anthyFile());
    QDir(m_home->home() + QStringLiteral("/.anthy")).removeRecursively();
    // With no file and no folder, registering creates both, and the new file is unreadable by
    // group and others.
    QCOMPARE(
        registerRows(InputMethod::Anthy, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")})
            .added,
        1);
    QCOMPARE(QFileInfo(m_home->anthyFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    QCOMPARE(unregister(InputMethod::Anthy, QStringLiteral("list")).outcome, RegisterOutcome::Done);
    QVERIFY(QFileInfo(m_home->anthyFile()).isFile());
    QCOMPARE(readFileBytes(m_home->anthyFile()), QByteArray());

    const QFileInfo accountAfter(accountAnthy);
    // The account's real Anthy folder exists or not as before, with the same modification time.
    QCOMPARE(accountAfter.exists(), accountHad);
    QCOMPARE(accountAfter.lastModified(), accountChanged);
}

void TestImeRegistration::anthyReregistrationReplacesTheListsWords() {
    const QByteArray users = "わたし #T35*5 私\n";
    QVERIFY(writeFileBytes(m_home->anthyFile(), users));
    QCOMPARE(registerRows(InputMethod::Anthy, QStringLiteral("list"),
                          {QStringLiteral("いぬ|犬|名詞"), QStringLiteral("ねこ|猫|名詞")})
                 .added,
             2);
    // The user removes one of the list's words in between.
    QVERIFY(writeFileBytes(m_home->anthyFile(), "いぬ #T35*1 犬\nわたし #T35*5 私\n"));
    const RegisterResult r =
        registerRows(InputMethod::Anthy, QStringLiteral("list"),
                     {QStringLiteral("ねこ|猫|名詞"), QStringLiteral("とり|鳥|名詞")});
    // いぬ, no longer in the list, is taken out. ねこ, gone from the file, and とり are added, which
    // makes two.
    QCOMPARE(r.added, 2);
    QCOMPARE(readFileBytes(m_home->anthyFile()), QByteArray("とり #T35*1 鳥\nねこ #T35*1 猫\n"
                                                            "わたし #T35*5 私\n"));
    QCOMPARE(unregister(InputMethod::Anthy, QStringLiteral("list")).outcome, RegisterOutcome::Done);
    // Only the user's one word is left.
    QCOMPARE(readFileBytes(m_home->anthyFile()), users);
}

// Anthy's library writes word by word, slowly; a window follows it. Words taken
// out for a re-registration count as well as those added, and the last call
// says all are done.
void TestImeRegistration::anthyTellsItsProgressWordByWord() {
    QVERIFY(writeFileBytes(m_home->anthyFile(), "わたし #T35*5 私\n"));
    QCOMPARE(registerRows(InputMethod::Anthy, QStringLiteral("list"),
                          {QStringLiteral("いぬ|犬|名詞"), QStringLiteral("ねこ|猫|名詞")})
                 .added,
             2);
    // The new list keeps ねこ, drops いぬ and adds とり and うし.
    const CellStore cells =
        wordGrid({QStringLiteral("ねこ|猫|名詞"), QStringLiteral("とり|鳥|名詞"),
                  QStringLiteral("うし|牛|名詞")});
    QList<std::pair<int, int>> calls;
    // The callback gets the words done and the total. The total is 3: いぬ out, とり and うし in, while
    // ねこ needs nothing.
    const RegisterResult r = registerList(InputMethod::Anthy, {QStringLiteral("list"), cells, {}},
                                          m_home->env(), [&](int done, int total) {
                                              calls.append({done, total});
                                          });
    QCOMPARE(r.outcome, RegisterOutcome::Done);
    // いぬ out, とり and うし in; ねこ is there already.
    QCOMPARE(calls, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

void TestImeRegistration::anthyWordOfTwoListsStaysUntilBothAreTakenBack() {
    const QByteArray users = "わたし #T35*5 私\n";
    QVERIFY(writeFileBytes(m_home->anthyFile(), users));
    QCOMPARE(registerRows(InputMethod::Anthy, QStringLiteral("a"),
                          {QStringLiteral("いぬ|犬|名詞"), QStringLiteral("ねこ|猫|名詞")})
                 .added,
             2);
    // The shared word is list a's, not the user's.
    const RegisterResult b =
        registerRows(InputMethod::Anthy, QStringLiteral("b"),
                     {QStringLiteral("ねこ|猫|名詞"), QStringLiteral("とり|鳥|名詞")});
    // ねこ belongs to list a, not the user, so list b counts it as added and not as already there.
    QCOMPARE(b.added, 2);
    QCOMPARE(b.alreadyThere, 0);
    QCOMPARE(unregister(InputMethod::Anthy, QStringLiteral("a")).outcome, RegisterOutcome::Done);
    // Taking back a removes いぬ but keeps ねこ, which b still holds.
    QCOMPARE(readFileBytes(m_home->anthyFile()),
             QByteArray("とり #T35*1 鳥\nねこ #T35*1 猫\nわたし #T35*5 私\n"));
    QCOMPARE(currentRegistration(InputMethod::Anthy, QStringLiteral("b"), m_home->env()).entries,
             2);
    QCOMPARE(unregister(InputMethod::Anthy, QStringLiteral("b")).outcome, RegisterOutcome::Done);
    // With both lists gone, only the user's word is left.
    QCOMPARE(readFileBytes(m_home->anthyFile()), users);
}

void TestImeRegistration::anthyLimits_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason"); // empty: taken
    QTest::newRow("blank in the word") << QStringLiteral("あい|A I|名詞") << QString();
    QTest::newRow("blank in the reading")
        << QStringLiteral("あ い|愛|名詞") << QStringLiteral("読みに半角の空白");
    // 32 あ make 96 bytes and are taken; 33 make 99 and are left out.
    QTest::newRow("reading of 96 bytes")
        << QString(32, u'あ') + QStringLiteral("|亜|名詞") << QString();
    QTest::newRow("reading of 99 bytes")
        << QString(33, u'あ') + QStringLiteral("|亜|名詞") << QStringLiteral("読みが Anthy の上限");
    // 330 亜 make 990 bytes, too long for one line of Anthy's file.
    QTest::newRow("word too long for a line")
        << QStringLiteral("あ|") + QString(330, u'亜') + QStringLiteral("|名詞")
        << QStringLiteral("単語が長すぎて");
}

void TestImeRegistration::anthyLimits() {
    QFETCH(QString, row);
    QFETCH(QString, reason);
    // "*" skips the grammar check, and the first row is taken in every data row.
    const RegisterResult r = registerRows(InputMethod::Anthy, QStringLiteral("list"),
                                          {QStringLiteral("ほん|本|名詞"), row}, "*");
    QCOMPARE(r.added, reason.isEmpty() ? 2 : 1);
    QCOMPARE(r.leftOut.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty())
        QVERIFY2(leftOutText(r).startsWith(QStringLiteral("2行目：") + reason),
                 qPrintable(leftOutText(r)));
    // The record counts only the words actually added, so a left-out row is not the list's.
    QCOMPARE(currentRegistration(InputMethod::Anthy, QStringLiteral("list"), m_home->env()).entries,
             r.added);
}

void TestImeRegistration::skkStartsFromTheEnginesList() {
    // Two words with the same reading.
    const QStringList rows{QStringLiteral("ほん|本|名詞"), QStringLiteral("ほん|奔|名詞")};
    RegisterResult r = registerRows(InputMethod::Skk, QStringLiteral("list"), rows);
    QCOMPARE(r.outcome, RegisterOutcome::Done);
    QCOMPARE(r.added, 2);
    // The list's dictionary lies under the data root, named after the list.
    const QString dictionary = m_home->dataRoot() + QStringLiteral("/ime/skk/SKK-JISYO.list");
    // With no list of the user's, the engine's list is copied into the user's. The list's line
    // goes after the user's read-write dictionary and before the system dictionary, and is marked
    // UTF-8.
    QCOMPARE(readFileBytes(m_home->skkList()),
             "type=file,file=$FCITX_CONFIG_DIR/skk/user.dict,mode=readwrite\n"
             "type=file,file=" +
                 QFile::encodeName(dictionary) +
                 ",mode=readonly,encoding=UTF-8\n"
                 "type=file,file=/usr/share/skk/SKK-JISYO.L,mode=readonly\n");
    const CellStore cells = wordGrid(rows);
    // The dictionary holds exactly what the SKK exporter makes from the same rows with no comment.
    QCOMPARE(readFileBytes(dictionary), exportRows(InteropFormat::Skk, cells, {}).bytes);

    // The list was the engine's until now: taking the list back leaves none.
    r = unregister(InputMethod::Skk, QStringLiteral("list"));
    QCOMPARE(r.outcome, RegisterOutcome::Done);
    // The user had no list before, so taking the list back removes both the copied list and the
    // dictionary.
    QVERIFY(!QFileInfo::exists(m_home->skkList()));
    QVERIFY(!QFileInfo::exists(dictionary));
}

void TestImeRegistration::skkKeepsTheUsersList() {
    // The user's list has a comment line, a server line and a line with a blank before mode; each
    // must be kept as it is.
    const QByteArray users = "; my dictionaries\n"
                             "type=file,file=$FCITX_CONFIG_DIR/skk/user.dict,mode=readwrite\n"
                             "type=server,host=localhost,port=1178\n"
                             "type=file,file=/home/me/SKK-JISYO.mine, mode=readonly\n";
    QVERIFY(writeFileBytes(m_home->skkList(), users));
    QCOMPARE(registerRows(InputMethod::Skk, QStringLiteral("a,b"), {QStringLiteral("ほん|本|名詞")})
                 .added,
             1);
    // Registering again under the same name replaces the first registration.
    QCOMPARE(registerRows(InputMethod::Skk, QStringLiteral("a,b"),
                          {QStringLiteral("ほん|本|名詞"), QStringLiteral("いぬ|犬|名詞")})
                 .added,
             2);
    const QList<QByteArray> lines = readFileBytes(m_home->skkList()).split('\n');
    // Five lines and the empty piece after the final newline, so the list's line appears once.
    QCOMPARE(lines.size(), 6);
    // The comma in the name becomes an underscore in the file name. The line sits right after the
    // user's read-write dictionary.
    QCOMPARE(lines[2],
             "type=file,file=" +
                 QFile::encodeName(m_home->dataRoot() + QStringLiteral("/ime/skk/SKK-JISYO.a_b")) +
                 ",mode=readonly,encoding=UTF-8");
    // Even after two registrations, the backup holds the user's list as it was before the first
    // one.
    QCOMPARE(readFileBytes(m_home->skkList() + QStringLiteral(".kelvari.bak")), users);
    QCOMPARE(currentRegistration(InputMethod::Skk, QStringLiteral("a,b"), m_home->env()).entries,
             2);

    QCOMPARE(unregister(InputMethod::Skk, QStringLiteral("a,b")).outcome, RegisterOutcome::Done);
    // Taking the list back restores the user's list byte for byte.
    QCOMPARE(readFileBytes(m_home->skkList()), users);
}

void TestImeRegistration::skkRefusesADataRootItsListCannotName() {
    // A data root whose path holds a comma, the character that separates the fields of an SKK list
    // line.
    const QString root = m_home->root() + QStringLiteral("/data,root");
    QDir().mkpath(root);
    // Points the data root there for the rest of the function.
    const ScopedEnv dataRoot("KELVARI_HOME", QFile::encodeName(root));
    const RegisterResult r =
        registerRows(InputMethod::Skk, QStringLiteral("list"), {QStringLiteral("ほん|本|名詞")});
    // Registration fails, names the comma in its message and writes nothing in the home.
    QCOMPARE(r.outcome, RegisterOutcome::Failed);
    QVERIFY2(r.message.contains(QStringLiteral("コンマ")), qPrintable(r.message));
    QVERIFY(m_home->homeFiles().isEmpty());
}

QTEST_GUILESS_MAIN(TestImeRegistration)
#include "tst_imeregistration.moc"
