// The recovery journal on a million-row word list: what a change costs the
// thread the user types on (the record made from the change), what the
// journal's own thread spends writing it, and how many bytes it adds, for
// one typed cell, a replace-all of 100,000 cells and a sort. The cost of the
// journal's first record (the list as it was read) is measured apart. Prints
// one JSON object on its last line.

#include "bench/benchsupport.h"
#include "document/recoveryjournal.h"
#include "document/wordlist.h"
#include "table/celltable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <vector>

using namespace kelvari;

namespace {

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

qint64 journalBytes(const RecoveryJournal &journal) {
    return QFileInfo(QDir(journal.currentFolder()).filePath(QStringLiteral("journal"))).size();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    QTemporaryDir root;
    QJsonObject out;
    out.insert(QStringLiteral("rows"), rows);

    CellStore cells = newWordGrid(rows);
    const QList<QByteArray> kana = bench::characters(u"あいうえおかきくけこさしすせそたちつてと");
    for (int row = 1; row <= rows; ++row) {
        QByteArray reading;
        for (int k = row; k > 0; k /= 20)
            reading += kana[k % 20];
        cells.setPackedRow(row,
                           CellStore::packRow({QByteArrayView(), reading,
                                               "word" + QByteArray::number(row), sj(u"名詞")}));
    }
    CellTable table(std::move(cells));
    RecoveryJournal journal(table, root.path());
    journal.restart(JournalStart{QStringLiteral("/tmp/a.jmf"), true, {true, 1, 1}, 1}, QString());
    QCoreApplication::processEvents(); // the rows as read are taken when idle

    // The first change starts the journal with the list as it was read.
    double main = threadCpuMs();
    double process = bench::cpuNowMs();
    table.setCell(2, 1, "first");
    journal.flush();
    const double firstMain = threadCpuMs() - main;
    journal.waitUntilWritten();
    out.insert(QStringLiteral("first_record_main_thread_cpu_ms"), firstMain);
    out.insert(QStringLiteral("first_record_writer_cpu_ms"),
               bench::cpuNowMs() - process - firstMain);
    out.insert(QStringLiteral("first_record_bytes"), journalBytes(journal));

    // Typing: one cell, then the record of it.
    std::vector<double> typing;
    std::vector<double> baseline;
    const qint64 beforeTyping = journalBytes(journal);
    qint64 typedBytes = 0;
    for (int i = 0; i < 50; ++i) {
        const int row = 1 + (i * 7919) % rows;
        const QByteArray text = "typed" + QByteArray::number(i);
        main = threadCpuMs();
        table.setCell(2, row, text);
        const double set = threadCpuMs() - main;
        journal.flush();
        typing.push_back(threadCpuMs() - main - set);
        baseline.push_back(set);
        typedBytes += text.size();
        journal.waitUntilWritten();
    }
    out.insert(QStringLiteral("typing_cell_cpu_ms_median"), bench::median(baseline));
    out.insert(QStringLiteral("typing_journal_added_cpu_ms_median"), bench::median(typing));
    out.insert(QStringLiteral("typing_journal_added_cpu_ms_max"),
               *std::max_element(typing.begin(), typing.end()));
    out.insert(QStringLiteral("typing_journal_bytes_per_cell"),
               double(journalBytes(journal) - beforeTyping) / 50);
    out.insert(QStringLiteral("typing_cell_text_bytes"), double(typedBytes) / 50);

    // A replace-all of 100,000 cells, as one rewrite.
    const int replaced = std::min(100000, rows);
    const int step = rows / replaced;
    const QByteArray replacement = sj(u"固有組織");
    main = threadCpuMs();
    table.rewrite([&](CellStore &c) {
        for (int i = 0; i < replaced; ++i)
            c.setCell(3, 1 + i * step, replacement);
    });
    const double replaceAll = threadCpuMs() - main;
    qint64 changedRowBytes = 0;
    for (int i = 0; i < replaced; ++i)
        changedRowBytes += qint64(table.cells().packedRow(1 + i * step).size());
    const qint64 beforeReplace = journalBytes(journal);
    main = threadCpuMs();
    process = bench::cpuNowMs();
    journal.flush();
    const double replaceMain = threadCpuMs() - main;
    journal.waitUntilWritten();
    out.insert(QStringLiteral("replace_all_cpu_ms"), replaceAll);
    out.insert(QStringLiteral("replace_all_journal_added_cpu_ms"), replaceMain);
    out.insert(QStringLiteral("replace_all_journal_writer_cpu_ms"),
               bench::cpuNowMs() - process - replaceMain);
    const qint64 replaceBytes = journalBytes(journal) - beforeReplace;
    out.insert(QStringLiteral("replace_all_journal_bytes"), replaceBytes);
    out.insert(QStringLiteral("replace_all_changed_row_bytes"), changedRowBytes);
    out.insert(QStringLiteral("replace_all_journal_to_changed_rows_ratio"),
               double(replaceBytes) / double(changedRowBytes));
    out.insert(QStringLiteral("replace_all_journal_to_changed_cells_ratio"),
               double(replaceBytes) / double(qint64(replacement.size()) * replaced));

    // A sort: every row moves, none is written.
    main = threadCpuMs();
    table.rewrite([&](CellStore &c) {
        std::vector<int> order(size_t(c.rowCount() - 1));
        std::iota(order.rbegin(), order.rend(), 0);
        c.permuteRows(1, order);
    });
    const double sort = threadCpuMs() - main;
    const qint64 beforeSort = journalBytes(journal);
    main = threadCpuMs();
    journal.flush();
    const double sortMain = threadCpuMs() - main;
    journal.waitUntilWritten();
    out.insert(QStringLiteral("reverse_rows_cpu_ms"), sort);
    out.insert(QStringLiteral("reverse_rows_journal_added_cpu_ms"), sortMain);
    out.insert(QStringLiteral("reverse_rows_journal_bytes"), journalBytes(journal) - beforeSort);

    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}
