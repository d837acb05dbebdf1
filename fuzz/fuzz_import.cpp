// The import of other input methods' word lists on arbitrary bytes: the first
// byte picks the format (or guessing it), the rest is the file. Nothing may crash, every row that
// comes out is a grid row of no more than four cells, and the rows, saved as a
// word list and read back, are exactly the rows imported.
#include "document/jmfreader.h"
#include "document/jmfwriter.h"
#include "document/wordlist.h"
#include "interop/formatguess.h"
#include "interop/importer.h"
#include "interop/posmapping.h"

#include <cstdint>
#include <cstdlib>

using namespace kelvari;

namespace {

QByteArrayView cellOf(const PackedRow &row, int col) {
    const std::string_view cell = CellStore::cellOf(row, col);
    return QByteArrayView(cell.data(), qsizetype(cell.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    static constexpr InteropFormat formats[] = {
        InteropFormat::Mozc,  InteropFormat::MsIme,  InteropFormat::Skk,
        InteropFormat::Text,  InteropFormat::Atok,   InteropFormat::Kotoeri,
        InteropFormat::Anthy, InteropFormat::Gboard, InteropFormat::MacOs};
    constexpr size_t kChoices = std::size(formats) + 1; // the last: guess
    const QByteArrayView file(reinterpret_cast<const char *>(data + 1),
                              static_cast<qsizetype>(size - 1));
    const size_t choice = data[0] % kChoices;
    const std::optional<InteropFormat> format =
        choice < std::size(formats) ? formats[choice] : guessImportFormat(file);
    if (!format)
        return 0;
    const ImportResult result = importWordList(*format, file);
    if (!result.error.isEmpty() && !result.rows.empty())
        std::abort(); // a file refused as a whole gives no rows
    for (const PackedRow &row : result.rows) {
        if (CellStore::cellOf(row, 4).size() != 0)
            std::abort(); // more than the four cells of a grid row
    }

    CellStore cells = newWordGrid(100);
    appendImportedRows(cells, std::vector<PackedRow>(result.rows), 100);
    const JmfContent back =
        parseJmf(buildWordListFile({QByteArray("x.jmf"), {}, QByteArray("2024/01/02")}, cells));
    if (size_t(back.rowCount()) != result.rows.size())
        std::abort(); // a row was lost or split in two
    for (qsizetype i = 0; i < back.rowCount(); ++i) {
        const DataLineFields f = back.row(i);
        const PackedRow &row = result.rows[size_t(i)];
        if (f.reading != cellOf(row, 1) || f.word != cellOf(row, 2) ||
            f.partOfSpeech != cellOf(row, 3))
            std::abort(); // read back as something else
    }
    return 0;
}
