// Export, import and duplicate search on a million entries, for each format,
// against raw baselines measured in the same run: copying the cells' bytes, and
// for each text format converting the same file's bytes with ICU alone (CP932
// to the format's encoding for export, back for import), the least either step
// can cost. The archive formats (zip, property list) have no such baseline.
// Ratios are of CPU time. Prints one line per step and one JSON object last.
// Published dictionaries named as arguments are imported and timed too.

#include "bench/benchsupport.h"
#include "check/partsofspeech.h"
#include "document/wordlist.h"
#include "interop/duplicates.h"
#include "interop/exporter.h"
#include "interop/formatguess.h"
#include "interop/formatlist.h"
#include "interop/importer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <random>
#include <unicode/ucnv.h>

using namespace kelvari;
using bench::characters;
using bench::cpuNowMs;

namespace {

constexpr int kEntries = 1'000'000;

// Readings of 3-8 hiragana, words of 1-4 kanji and kana, parts of speech from the list.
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

double seconds(QElapsedTimer &t) {
    return double(t.nsecsElapsed()) / 1e9;
}

// The formats written as UTF-16 are the ones published so first.
bool writesUtf16(InteropFormat format) {
    return formatInfo(format).encodings.value(0) == TextEncoding::Utf16Le;
}

// A zip archive or a property list: no text for ICU to convert.
bool isArchive(InteropFormat format) {
    return !formatInfo(format).suffixes.contains(QStringLiteral("txt"));
}

// The file's encoding, as ICU names it.
const char *icuEncoding(InteropFormat format) {
    return writesUtf16(format) ? "UTF-16LE" : "UTF-8";
}

// `in` converted from one encoding to another by ICU alone; empty on failure.
QByteArray icuConvert(const char *to, const char *from, QByteArrayView in) {
    QByteArray out(in.size() * 3 + 16, Qt::Uninitialized); // CP932 to UTF-8 at most triples
    UErrorCode status = U_ZERO_ERROR;
    const int32_t size = ucnv_convert(to, from, out.data(), int32_t(out.size()), in.data(),
                                      int32_t(in.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(size);
    return out;
}

// Median CPU seconds of converting `in` with ICU a few times.
double icuCpuSeconds(const char *to, const char *from, QByteArrayView in) {
    return bench::medianTiming(3, [&] { icuConvert(to, from, in); }).cpuMs / 1e3;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const CellStore cells = makeList();
    QByteArray json = "{\"entries\":" + QByteArray::number(kEntries);

    // Baseline: one pass over every row copying its three cells into one buffer.
    QElapsedTimer t;
    t.start();
    QByteArray raw;
    raw.reserve(qsizetype(kEntries) * 40);
    for (int row = 1; row < cells.rowCount(); ++row) {
        for (int col = 1; col <= 3; ++col) {
            const std::string_view v = cells.cellView(col, row);
            raw.append(v.data(), qsizetype(v.size()));
            raw.append('\t');
        }
    }
    const double baseline = seconds(t);
    std::printf("baseline copy        %.3f s (%lld bytes)\n", baseline, qlonglong(raw.size()));
    json += ",\"baseline_s\":" + QByteArray::number(baseline, 'f', 3);

    for (InteropFormat f : exportFormats()) {
        const QByteArray name = interopFormatName(f).toLatin1();
        // Medians of three runs, as ICU's figures below are.
        ExportResult out;
        const bench::Timing exported = bench::medianTiming(3, [&] {
            out = exportRows(f, cells, ExportOptions{true, {}, {}});
        });
        ImportResult in;
        const bench::Timing imported =
            bench::medianTiming(3, [&] { in = importWordList(f, out.bytes); });
        const double exportS = exported.ms / 1e3;
        const double exportCpuS = exported.cpuMs / 1e3;
        const double importS = imported.ms / 1e3;
        const double importCpuS = imported.cpuMs / 1e3;

        std::printf("%-7s export %.3f s (%lld bytes, %d entries)  import %.3f s (%zu rows, %lld "
                    "problems)\n",
                    name.constData(), exportS, qlonglong(out.bytes.size()), out.entries, importS,
                    in.rows.size(), qlonglong(in.problems.size()));
        const auto key = [&name](const char *what, double value) {
            return ",\"" + name + what + "\":" + QByteArray::number(value, 'f', 3);
        };
        json += key("_export_s", exportS) + key("_import_s", importS) +
                key("_export_cpu_s", exportCpuS) + key("_import_cpu_s", importCpuS);
        if (isArchive(f))
            continue;

        // The same file without its byte-order mark, and its CP932 form.
        const QByteArrayView file = QByteArrayView(out.bytes).sliced(writesUtf16(f) ? 2 : 0);
        const QByteArray cp932 = icuConvert("windows-31j", icuEncoding(f), file);
        if (cp932.isEmpty()) {
            std::fprintf(stderr, "ICU could not convert the %s file\n", name.constData());
            return 1;
        }
        const double icuExportS = icuCpuSeconds(icuEncoding(f), "windows-31j", cp932);
        const double icuImportS = icuCpuSeconds("windows-31j", icuEncoding(f), file);
        std::printf("%-7s CPU: export %.3f s = %.1f x ICU alone (%.3f s), import %.3f s = %.1f x "
                    "ICU alone (%.3f s)\n",
                    name.constData(), exportCpuS, exportCpuS / icuExportS, icuExportS, importCpuS,
                    importCpuS / icuImportS, icuImportS);
        json += key("_icu_export_cpu_s", icuExportS) + key("_icu_import_cpu_s", icuImportS) +
                key("_export_icu_ratio", exportCpuS / icuExportS) +
                key("_import_icu_ratio", importCpuS / icuImportS);
    }

    // SKK dictionaries are published in EUC-JP: the same dictionary so.
    {
        const ExportResult skk = exportRows(InteropFormat::Skk, cells, ExportOptions{true, {}, {}});
        QByteArray euc = icuConvert("EUC-JP", "UTF-8", skk.bytes);
        euc.replace("coding: utf-8", "coding: euc-jp");
        ImportResult in;
        const double cpuS =
            bench::medianTiming(3, [&] { in = importWordList(InteropFormat::Skk, euc); }).cpuMs /
            1e3;
        const double icuS = icuCpuSeconds("windows-31j", "EUC-JP", euc);
        std::printf("skk EUC-JP import %.3f s = %.1f x ICU alone (%.3f s), %zu rows, %s\n", cpuS,
                    cpuS / icuS, icuS, in.rows.size(), qPrintable(in.encodingText));
        json += ",\"skk_eucjp_import_cpu_s\":" + QByteArray::number(cpuS, 'f', 3) +
                ",\"skk_eucjp_import_icu_ratio\":" + QByteArray::number(cpuS / icuS, 'f', 2);
    }
    // A published dictionary named on the command line (SKK-JISYO.L: 4.5 MB).
    for (const QString &path : app.arguments().mid(1)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        t.restart();
        const double cpu = cpuNowMs();
        const std::optional<InteropFormat> format = guessImportFormat(bytes);
        const ImportResult in = format ? importWordList(*format, bytes) : ImportResult();
        std::printf("%s: %.3f s (CPU %.3f s) for %lld bytes, %zu rows, %lld lines left out, %s\n",
                    qPrintable(QFileInfo(path).fileName()), seconds(t), (cpuNowMs() - cpu) / 1e3,
                    qlonglong(bytes.size()), in.rows.size(), qlonglong(in.problems.size()),
                    qPrintable(in.encodingText));
    }

    t.restart();
    const DuplicateReport dups = findDuplicates(cells);
    const double dupS = seconds(t);
    std::printf("duplicates           %.3f s (%zu same word, %zu same entry)\n", dupS,
                dups.sameWord.size(), dups.sameEntry.size());
    json += ",\"duplicates_s\":" + QByteArray::number(dupS, 'f', 3) + "}";
    std::printf("%s\n", json.constData());
    return 0;
}
