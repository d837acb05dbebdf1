// The import of other input methods' word lists on arbitrary bytes: the first
// byte picks the format (or guessing it) and the encoding (or guessing it), the
// rest is the file. Nothing may crash, every row that comes out is a grid row
// of no more than four cells, and the rows, saved as a word list and read back,
// are exactly the rows imported.
#include "document/jmfreader.h"
#include "document/jmfwriter.h"
#include "document/wordlist.h"
#include "interop/formatguess.h"
#include "interop/formatlist.h"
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
    static const QList<InteropFormat> formats = importFormats();
    static constexpr TextEncoding encodings[] = {TextEncoding::Utf8, TextEncoding::Utf16Le,
                                                 TextEncoding::Utf16Be, TextEncoding::ShiftJis,
                                                 TextEncoding::EucJp};
    const size_t kChoices = size_t(formats.size()) + 1; // the last: guess
    const QByteArrayView file(reinterpret_cast<const char *>(data + 1),
                              static_cast<qsizetype>(size - 1));
    const size_t choice = data[0] % kChoices;
    const size_t encodingChoice = (data[0] / kChoices) % (std::size(encodings) + 1);
    ImportOptions options;
    if (encodingChoice < std::size(encodings))
        options.encoding = encodings[encodingChoice];
    const std::optional<InteropFormat> format = choice < size_t(formats.size())
                                                    ? formats[qsizetype(choice)]
                                                    : guessImportFormat(file, options.encoding);
    if (!format)
        return 0;
    const ImportResult result = importWordList(*format, file, options);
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
