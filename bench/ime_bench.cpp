// Registering a million entries into Mozc and taking them out again, against
// a raw baseline measured in the same run: the same entries, already in UTF-8,
// put into Mozc's messages and serialized, the least any writer of the file
// does. The registration includes the grammar check, the conversion from the
// list's Shift-JIS, Mozc's checks of every row, the write to disk with the
// previous file kept, and the reload message. Medians of three runs each, in
// a home and data root of their own. Prints one line per step and one JSON
// object last.

#include "bench/benchsupport.h"
#include "check/partsofspeech.h"
#include "document/wordlist.h"
#include "ime/mozc.pb.h"
#include "ime/registration.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace kelvari;
using namespace kelvari::ime;
using bench::characters;

namespace {

constexpr int kEntries = 1'000'000;

// Readings of 3-8 hiragana, words of 1-4 kanji and kana, parts of speech from
// the list: rows the grammar check and Mozc both take.
CellStore makeList() {
    const QList<QByteArray> kana = characters(u"あいうえおかきくけこさしすせそたちつてとなにぬねの"
                                              u"はひふへほまみむめもやゆよらりるれろわをん");
    const QList<QByteArray> kanji = characters(u"日本語辞書単語読品詞山川田中村木林森花鳥風月雪");
    const QList<QByteArray> &pos = partOfSpeechNames();
    std::mt19937 rng(7);
    std::vector<PackedRow> rows;
    rows.reserve(kEntries + 1);
    rows.emplace_back();
    for (int i = 1; i <= kEntries; ++i) {
        QByteArray reading, word;
        const int rl = 3 + int(rng() % 6);
        for (int k = 0; k < rl; ++k)
            reading += kana[int(rng() % kana.size())];
        const int wl = 1 + int(rng() % 4);
        for (int k = 0; k < wl; ++k)
            word += (k % 2 ? kana : kanji)[int(rng() % (k % 2 ? kana.size() : kanji.size()))];
        rows.push_back(CellStore::packRow(
            {QByteArray::number(i), reading, word, pos[int(rng() % pos.size())]}));
    }
    CellStore cells(WordColumn::Count, 1);
    cells.replaceRows(std::move(rows), WordColumn::Count);
    return cells;
}

struct Utf8Entry {
    std::string reading;
    std::string word;
};

std::vector<Utf8Entry> utf8Entries(const CellStore &cells) {
    std::vector<Utf8Entry> out;
    out.reserve(size_t(cells.rowCount()));
    for (int row = 1; row < cells.rowCount(); ++row)
        out.push_back({sjis::decode(cells.cell(WordColumn::Reading, row)).toStdString(),
                       sjis::decode(cells.cell(WordColumn::Word, row)).toStdString()});
    return out;
}

void setEnv(const char *name, const QString &value) {
    qputenv(name, QFile::encodeName(value));
}

QByteArray figure(double value) {
    return QByteArray::number(value, 'f', 3);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // A home of its own, with Mozc's engine said to be installed.
    setEnv("HOME", dir.filePath(QStringLiteral("home")));
    setEnv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home/.config")));
    setEnv("XDG_DATA_HOME", dir.filePath(QStringLiteral("home/.local/share")));
    setEnv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("system")));
    setEnv("KELVARI_HOME", dir.filePath(QStringLiteral("kelvari")));
    QDir().mkpath(dir.filePath(QStringLiteral("system/fcitx5/addon")));
    QFile marker(dir.filePath(QStringLiteral("system/fcitx5/addon/mozc.conf")));
    if (!marker.open(QIODevice::WriteOnly))
        return 1;
    marker.close();
    const ImeEnvironment env = ImeEnvironment::fromProcess();

    const CellStore cells = makeList();
    const std::vector<Utf8Entry> entries = utf8Entries(cells);
    QByteArray json = "{\"entries\":" + QByteArray::number(kEntries);

    // Baselines: the entries into Mozc's messages and serialized; and the
    // serialization alone, of the messages already built.
    std::string serialized;
    double serializeOnlyCpu = 0;
    const bench::Timing baseline = bench::medianTiming(3, [&] {
        mozc::Storage storage;
        mozc::Dictionary dictionary;
        dictionary.set_id(1);
        dictionary.set_enabled(true);
        dictionary.set_name("bench");
        dictionary.mutable_entries()->Reserve(int(entries.size()));
        for (const Utf8Entry &e : entries) {
            mozc::Entry *entry = dictionary.add_entries();
            entry->set_reading(e.reading);
            entry->set_word(e.word);
            entry->set_part_of_speech(mozc::NOUN);
        }
        const double start = bench::cpuNowMs();
        storage.add_dictionaries(dictionary.SerializeAsString());
        serialized = storage.SerializeAsString();
        serializeOnlyCpu = (bench::cpuNowMs() - start) / 1e3;
    });
    std::printf("baseline: build and serialize %.3f s CPU (%.3f s), of it serializing %.3f s; %zu "
                "bytes\n",
                baseline.cpuMs / 1e3, baseline.ms / 1e3, serializeOnlyCpu, serialized.size());

    // Three rounds of: registering a list that is not there yet, registering
    // it again (replacing the million entries), taking it back.
    const QString name = QStringLiteral("bench");
    const auto timed = [](std::vector<double> &wall, std::vector<double> &cpu, auto &&step) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = bench::cpuNowMs();
        step();
        cpu.push_back((bench::cpuNowMs() - cpuStart) / 1e3);
        wall.push_back(double(timer.nsecsElapsed()) / 1e9);
    };
    std::vector<double> newWall, newCpu, againWall, againCpu, backWall, backCpu;
    RegisterResult registered, again, removed;
    qint64 fileSize = 0;
    for (int round = 0; round < 3; ++round) {
        timed(newWall, newCpu, [&] {
            registered = registerList(InputMethod::Mozc, {name, cells, {}}, env);
        });
        timed(againWall, againCpu, [&] {
            again = registerList(InputMethod::Mozc, {name, cells, {}}, env);
        });
        fileSize = QFileInfo(env.configHome + QStringLiteral("/mozc/user_dictionary.db")).size();
        timed(backWall, backCpu, [&] { removed = unregisterList(InputMethod::Mozc, name, env); });
        for (const RegisterResult *r : {&registered, &again}) {
            if (r->outcome != RegisterOutcome::Done || r->added != kEntries) {
                std::fprintf(stderr, "registration failed: %s\n", qPrintable(r->message));
                return 1;
            }
        }
        if (removed.outcome != RegisterOutcome::Done) {
            std::fprintf(stderr, "taking back failed: %s\n", qPrintable(removed.message));
            return 1;
        }
    }
    const double baselineCpu = baseline.cpuMs / 1e3;
    const double newS = bench::median(newCpu), againS = bench::median(againCpu),
                 backS = bench::median(backCpu);
    std::printf("register, new dictionary   %.3f s CPU (%.3f s) = %.2f x baseline, %.1f x "
                "serializing\n",
                newS, bench::median(newWall), newS / baselineCpu, newS / serializeOnlyCpu);
    std::printf("register, replacing it     %.3f s CPU (%.3f s) = %.2f x baseline, %.1f x "
                "serializing; file %lld bytes\n",
                againS, bench::median(againWall), againS / baselineCpu, againS / serializeOnlyCpu,
                qlonglong(fileSize));
    std::printf("unregister                 %.3f s CPU (%.3f s)\n", backS, bench::median(backWall));
    std::printf("peak memory %.0f MB\n", bench::peakRssMb());
    json +=
        ",\"baseline_cpu_s\":" + figure(baselineCpu) +
        ",\"serialize_only_cpu_s\":" + figure(serializeOnlyCpu) +
        ",\"register_new_cpu_s\":" + figure(newS) +
        ",\"register_new_s\":" + figure(bench::median(newWall)) +
        ",\"register_new_ratio\":" + QByteArray::number(newS / baselineCpu, 'f', 2) +
        ",\"register_new_serialize_ratio\":" + QByteArray::number(newS / serializeOnlyCpu, 'f', 1) +
        ",\"register_again_cpu_s\":" + figure(againS) +
        ",\"register_again_s\":" + figure(bench::median(againWall)) +
        ",\"register_again_ratio\":" + QByteArray::number(againS / baselineCpu, 'f', 2) +
        ",\"register_again_serialize_ratio\":" +
        QByteArray::number(againS / serializeOnlyCpu, 'f', 1) +
        ",\"unregister_cpu_s\":" + figure(backS) +
        ",\"unregister_s\":" + figure(bench::median(backWall)) +
        ",\"file_bytes\":" + QByteArray::number(fileSize) +
        ",\"peak_rss_mb\":" + QByteArray::number(bench::peakRssMb(), 'f', 0) + "}";
    std::printf("%s\n", json.constData());
    return 0;
}
