// The row commands of the main window on a million-row word list: insert and
// delete a row (each with the renumbering of column 0 below it) and the undo of a
// deletion, at the top, in the middle and at the end of the list, through the
// real window (offscreen). The raw row move of the grid alone is the baseline
// measured in the same run. Then the window's sorts (F7 by reading, F8 by word,
// F7 by part of speech, each with its undo) against std::stable_sort of the
// readings' bytes, a search that finds nothing and a replace-all. Last, the
// close of the window holding the list. Prints one JSON object on its last line.

#include "app/documentcommands.h"
#include "app/editingcommands.h"
#include "app/searchcommands.h"
#include "app/tfrmjisho.h"
#include "app/tfrmjisho_form.h"
#include "bench/benchsupport.h"
#include "check/partsofspeech.h"
#include "grid/tmstrgrid.h"
#include "platform/answerfiledialogs.h"
#include "platform/sjis.h"
#include "table/cellstore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kelvari;
using bench::characters;
using bench::cpuNowMs;

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("KELVARI_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // The users' locale: readings and words sort in the Japanese collation.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const int rows = argc > 1 ? std::max(10, atoi(argv[1])) : 1000000;

    AnswerFileDialogs dialogs(QString(), home.filePath(QStringLiteral("dialogs.log")));
    auto window = std::make_unique<TfrmJisho>(dialogs);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    TmStrGrid &grid = window->grid();
    EditingCommands &editing = window->editingCommands();

    QJsonObject out;
    out.insert(QStringLiteral("rows"), rows);
    auto measure = [&](const QString &name, const std::function<void()> &work) {
        QElapsedTimer timer;
        const double cpu = cpuNowMs();
        timer.start();
        work();
        QCoreApplication::processEvents(); // what the view does once the command returns
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        out.insert(name + QStringLiteral("_ms"), ms);
        out.insert(name + QStringLiteral("_cpu_ms"), cpuNowMs() - cpu);
        return ms;
    };

    // A loaded list: numbers, readings, words and parts of speech.
    {
        const auto rewrite = grid.table().startRewrite();
        CellStore &cells = rewrite.cells();
        cells.setRowCount(rows + 1);
        cells.reserveRows(rows + 1);
        const QByteArray reading = sj(u"たんご");
        const QByteArray partOfSpeech = sj(u"名詞");
        std::vector<QByteArrayView> fields(4);
        for (int r = 1; r <= rows; ++r) {
            const QByteArray number = QByteArray::number(r);
            const QByteArray word = sj(u"単語") + number;
            fields = {number, reading, word, partOfSpeech};
            cells.setPackedRow(r, CellStore::packRow(fields));
        }
    }
    // The view's first change of shape after a reset builds its row table once.
    grid.SetRow(rows);
    editing.mmAddClick();
    editing.mmDeleteClick();

    // The parts: the grid's row move alone, then the renumbering of every row.
    measure(QStringLiteral("baseline_grid_insert_row"), [&] { grid.InsertRows(1, 1); });
    measure(QStringLiteral("renumber_after_insert"), [&] { editing.RenumberRows(1); });
    measure(QStringLiteral("baseline_grid_delete_row"), [&] { grid.DeleteRows(1, 1); });
    measure(QStringLiteral("renumber_after_delete"), [&] { editing.RenumberRows(1); });

    const std::pair<const char *, int> places[] = {
        {"top", 1}, {"middle", rows / 2}, {"end", rows - 1}};
    for (const auto &[place, row] : places) {
        const QString name = QString::fromLatin1(place);
        grid.SetRow(row);
        measure(QStringLiteral("insert_") + name, [&] { window->mmAddClick(); });
        measure(QStringLiteral("delete_") + name, [&] { window->mmDeleteClick(); });
        measure(QStringLiteral("undo_delete_") + name, [&] { window->mmUndoClick(); });
        window->mmDeleteClick(); // the inserted empty row goes again
    }
    // A selection of 100,000 rows deleted at once, and brought back by one undo.
    const int selected = std::min(100000, rows / 2);
    grid.SetSelection(1, 1, 3, selected);
    measure(QStringLiteral("delete_selected_rows"), [&] { window->mmDeleteClick(); });
    measure(QStringLiteral("undo_delete_selected_rows"), [&] { window->mmUndoClick(); });
    out.insert(QStringLiteral("selected_rows"), selected);
    // The same selection copied to the clipboard, a data line each.
    grid.SetSelection(1, 1, 3, selected);
    measure(QStringLiteral("copy_selected_rows"), [&] { window->editingCommands().mmCopyClick(); });
    // The part of speech picked for the same selection, and taken back.
    grid.SetSelection(1, 1, 3, selected);
    window->form().rgHinsiButtons->button(5)->setChecked(true);
    measure(QStringLiteral("part_of_speech_selected_rows"),
            [&] { window->editingCommands().rgHinsiClick(); });
    measure(QStringLiteral("undo_part_of_speech_selected_rows"), [&] { window->mmUndoClick(); });
    grid.SetSelection(1, 1, 1, 1);

    // As after a load or a save: the snapshot shares every row, and the
    // renumbering still writes the numbers in place.
    window->documentCommands().RecordSnapshot();
    // The window is idle before the next keystroke, and copies the snapshot's rows then.
    QCoreApplication::processEvents();
    grid.SetRow(1);
    measure(QStringLiteral("insert_top_after_snapshot"), [&] { window->mmAddClick(); });
    measure(QStringLiteral("delete_top_after_snapshot"), [&] { window->mmDeleteClick(); });
    bool numbered = grid.RowCount() == rows + 1;
    for (int r = 1; numbered && r <= rows; ++r)
        numbered = grid.Cells(0, r) == QByteArray::number(r);
    out.insert(QStringLiteral("numbers_right"), numbered);

    // --- sort and search: random readings and words, parts of speech from the
    // list, a blank row now and then and the spare rows of a load at the end ---
    QRandomGenerator rng(20240101);
    QString hiraganaText;
    for (char16_t c = u'ぁ'; c <= u'ん'; ++c)
        hiraganaText += QChar(c);
    const QList<QByteArray> hiragana = characters(hiraganaText);
    const QList<QByteArray> kanji =
        characters(u"日本語辞書単語読変換登録漢字名詞動詞形容山川田中村木林森花鳥風月海空雨雪");
    const QList<QByteArray> &names = partOfSpeechNames();
    const int spare = 50;
    {
        const auto rewrite = grid.table().startRewrite();
        CellStore &cells = rewrite.cells();
        cells.setRowCount(rows + spare + 1);
        cells.reserveRows(rows + spare + 1);
        std::vector<QByteArrayView> fields(4);
        for (int r = 1; r <= rows + spare; ++r) {
            const QByteArray number = QByteArray::number(r);
            QByteArray reading, word;
            if (r <= rows && r % 1000 != 0) {
                for (int n = 3 + int(rng.bounded(8)); n > 0; --n)
                    reading += hiragana[rng.bounded(quint32(hiragana.size()))];
                for (int n = 1 + int(rng.bounded(6)); n > 0; --n)
                    word += kanji[rng.bounded(quint32(kanji.size()))];
            }
            const QByteArray pos =
                reading.isEmpty() ? QByteArray() : names[rng.bounded(quint32(names.size()))];
            fields = {number, reading, word, pos};
            cells.setPackedRow(r, CellStore::packRow(fields));
        }
    }

    // The raw baseline: the readings' bytes, std::stable_sort.
    std::vector<std::string> keys;
    keys.reserve(std::size_t(rows));
    for (int r = 1; r <= rows; ++r)
        keys.emplace_back(grid.cells().cellView(1, r));
    const double baseline = measure(QStringLiteral("baseline_sort"),
                                    [&] { std::stable_sort(keys.begin(), keys.end()); });
    const double baselineCpu = out.value(QStringLiteral("baseline_sort_cpu_ms")).toDouble();
    keys = {};

    const std::pair<const char *, int> sorts[] = {
        {"sort_reading_f7", 1}, {"sort_word_f8", 2}, {"sort_part_of_speech_f7", 3}};
    for (const auto &[name, col] : sorts) {
        grid.SetCol(col);
        const QString n = QString::fromLatin1(name);
        const double ms =
            measure(n, [&] { col == 2 ? window->mmBottomClick() : window->mmTopClick(); });
        // Processor time too: on a busy machine wall-clock figures include waiting.
        out.insert(n + QStringLiteral("_ratio"), ms / baseline);
        out.insert(n + QStringLiteral("_ratio_cpu"),
                   out.value(n + QStringLiteral("_cpu_ms")).toDouble() / baselineCpu);
        measure(QStringLiteral("undo_") + n, [&] { window->mmUndoClick(); });
    }
    bool blankLast = true;
    window->mmTopClick();
    for (int r = rows - rows / 1000 + 1; blankLast && r <= rows + spare; ++r)
        blankLast = grid.Cells(1, r).isEmpty() && grid.Cells(2, r).isEmpty();
    out.insert(QStringLiteral("blank_rows_last"), blankLast);

    SearchRequest missing;
    missing.text = QStringLiteral("存在しない語");
    grid.SetRow(1);
    measure(QStringLiteral("find_miss"), [&] { window->searchCommands().findNext(missing); });
    SearchRequest hinsi;
    hinsi.text = QStringLiteral("名詞");
    hinsi.column = 3;
    hinsi.wholeCell = true;
    int replaced = 0;
    measure(QStringLiteral("replace_all"),
            [&] { replaced = window->searchCommands().replaceAll(hinsi, QStringLiteral("名詞")); });
    out.insert(QStringLiteral("replaced"), replaced);
    measure(QStringLiteral("undo_replace_all"), [&] { window->mmUndoClick(); });

    // Unmodified, so closing asks nothing: the window and its million rows go.
    window->documentCommands().RecordSnapshot();
    measure(QStringLiteral("close"), [&] {
        window->close();
        window.reset();
    });
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return numbered && blankLast ? 0 : 1;
}
