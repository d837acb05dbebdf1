/*
 * Helpers for the command-line tools: load a word list as the editor opens one, tell whether a
 * file starts with the word-list marker, and refuse an output path that names an input. Load and
 * output failures are printed as file errors; holdsWordList just returns false.
 */
#include "document/listloading.h"

#include "document/fileio.h"
#include "document/jmfreader.h"
#include "platform/consoleprinter.h"
#include "platform/errors.h"
#include "platform/fileidentity.h"

namespace kelvari {

QString utf8WordListRefusal() {
    return savedAsUtf8Message() +
           QStringLiteral("エディタで開くと UTF-8 から変換して読み込めます。");
}

std::optional<LoadResult> loadWordListFile(const QString &path, CellStore &cells,
                                           ConsolePrinter &print) {
    try {
        JmfContent content = readJmfFile(path);
        // Checked before acceptance, so a UTF-8 list gets the message that points to the editor.
        if (content.savedAsUtf8()) {
            print.fileError(path, utf8WordListRefusal());
            return std::nullopt;
        }
        if (!content.accepted()) {
            print.fileError(path, notAWordListMessage());
            return std::nullopt;
        }
        return applyWordList(cells, std::move(content), LoadMode::Open, 1, kCommandLineMaxRow);
    } catch (const AppError &e) {
        // Errors thrown while reading or applying the list end up here.
        print.fileError(path, e.message());
        return std::nullopt;
    }
}

bool holdsWordList(const QString &path) {
    // The reader decides from the first line, and a longer one is no marker line.
    constexpr qsizetype kHead = 64;
    QByteArray head;
    try {
        readFileInPieces(
            path,
            [&head](QByteArrayView piece, qint64) {
                head += piece;
                // Returning false stops the reading once at least kHead bytes are gathered.
                return head.size() < kHead;
            },
            kHead);
    } catch (const AppError &) {
        return false;
    }
    return parseJmf(head).accepted();
}

bool outputIsAnInput(const QString &outPath, const QStringList &inputs, ConsolePrinter &print) {
    for (const QString &input : inputs) {
        // Stops at the first match, so only that input is named.
        if (isSameFile(outPath, input)) {
            print.fileError(
                outPath,
                QStringLiteral("入力ファイル %1 と同じファイルには書き出せません。").arg(input));
            return true;
        }
    }
    return false;
}

} // namespace kelvari
