/*
 * Reads and writes the editor's settings through the store given at construction: window
 * placement, grid column widths, general options, the ATOK folder and the history of paths. Every
 * read goes through readOr, so a store that throws gives the default value, and its message is
 * kept once in m_readErrors until takeReadErrors hands it over. Paths are stored as Shift-JIS, and
 * one without a Shift-JIS form is refused, written empty, deleted or skipped rather than stored
 * altered. writeHistory numbers entries from 1 and then deletes higher-numbered entries that a
 * longer list left behind.
 */
#include "settings/editorsettings.h"

#include <algorithm>

#include "settings/savefolder.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/sjis.h"

#include <utility>

namespace kelvari {
namespace {

namespace keys = settingkeys;

// The store's calls take section and value names as byte arrays, so the key's two strings are
// copied into them here.
QByteArray section(const SettingKey &key) {
    return QByteArray(key.section);
}
QByteArray name(const SettingKey &key) {
    return QByteArray(key.name);
}

} // namespace

EditorSettings::EditorSettings(Registry &registry) : m_store(registry) {}

QString EditorSettings::defaultSaveDir() {
    return DefaultSaveDir(Folders::programFolder());
}

// A stored value outside kMinMaxRow..kMaxMaxRow is pulled to the nearer bound rather than refused.
int EditorSettings::usableMaxRow(int storedMaxRow) {
    return std::clamp(storedMaxRow, kMinMaxRow, kMaxMaxRow);
}

QString EditorSettings::unstorableSaveDirCharacters(const QString &saveDir) {
    // The default folder is never refused: if it has no Shift-JIS form, writeGeneral deletes the
    // value, and a missing value reads back as the default.
    if (saveDir == defaultSaveDir())
        return {};
    return sjis::encode(saveDir).unmappable;
}

template <typename T, typename Read> T EditorSettings::readOr(T fallback, const Read &read) {
    // Only AppError is caught and turned into the fallback; any other exception still reaches the
    // caller.
    try {
        return read();
    } catch (const AppError &error) {
        // A file that cannot be read fails every value alike: say it once.
        if (!m_readErrors.contains(error.message()))
            m_readErrors.append(error.message());
        return fallback;
    }
}

QStringList EditorSettings::takeReadErrors() {
    // The list is handed over and left empty, so each message is reported once per take.
    return std::exchange(m_readErrors, {});
}

int EditorSettings::readInteger(const SettingKey &key, int defaultValue) {
    return readOr(defaultValue, [&] {
        return m_store.ReadIntegerSetting(section(key), name(key), defaultValue);
    });
}

bool EditorSettings::readBoolean(const SettingKey &key, bool defaultValue) {
    return readOr(defaultValue, [&] {
        return m_store.ReadBooleanSetting(section(key), name(key), defaultValue);
    });
}

// A stored path that does not decode exactly would name another file or folder
// than the one stored: it counts as not stored.
std::optional<QString> EditorSettings::readPath(const SettingKey &key) {
    return readOr(std::optional<QString>(),
                  [&] { return m_store.ReadPathSetting(section(key), name(key)); });
}

void EditorSettings::writeInteger(const SettingKey &key, int value) {
    m_store.WriteIntegerSetting(section(key), name(key), value);
}

WindowPlacement EditorSettings::readWindow() {
    const WindowPlacement defaults;
    WindowPlacement placement;
    // Each field falls back to its own default, so one unreadable value does not reset the others.
    placement.Left = readInteger(keys::WindowLeft, defaults.Left);
    placement.Top = readInteger(keys::WindowTop, defaults.Top);
    placement.Height = readInteger(keys::WindowHeight, defaults.Height);
    placement.Width = readInteger(keys::WindowWidth, defaults.Width);
    return placement;
}

ColumnWidths EditorSettings::readColumnWidths() {
    return {readInteger(keys::GridYomi, kDefaultColumnWidths[0]),
            readInteger(keys::GridTango, kDefaultColumnWidths[1]),
            readInteger(keys::GridHinsi, kDefaultColumnWidths[2])};
}

GeneralSettings EditorSettings::readGeneral() {
    const GeneralSettings defaults;
    GeneralSettings general;
    general.MaxRow = readInteger(keys::MaxRow, defaults.MaxRow);
    general.ShowFullPath = readBoolean(keys::FullPath, defaults.ShowFullPath);
    general.ShowAtokUtility = readBoolean(keys::ShowAtokUtility, defaults.ShowAtokUtility);
    general.ShowAtokHelp = readBoolean(keys::ShowAtokHelp, defaults.ShowAtokHelp);
    // The default folder is looked for on disk: only when none is stored.
    const std::optional<QString> saveDir = readPath(keys::SaveDir);
    // A stored path that failed to decode counts as not stored and also gives the default folder.
    general.SaveDir = saveDir ? *saveDir : defaultSaveDir();
    return general;
}

QString EditorSettings::readAtokFolder() {
    return readPath(keys::AtokPath).value_or(QString());
}

QStringList EditorSettings::readHistory() {
    const QByteArray historySection(keys::HistorySection);
    // A listing that fails gives an empty history. A value that does not read as a path is
    // skipped, and the rest keep the listing's order.
    const QList<QByteArray> names =
        readOr(QList<QByteArray>(), [&] { return m_store.ListSettingNames(historySection); });
    QStringList paths;
    for (const QByteArray &valueName : names) {
        const std::optional<QString> path = readOr(std::optional<QString>(), [&] {
            return m_store.ReadPathSetting(historySection, valueName);
        });
        if (path)
            paths.append(*path);
    }
    return paths;
}

void EditorSettings::writeWindow(const WindowPlacement &placement) {
    writeInteger(keys::WindowLeft, placement.Left);
    writeInteger(keys::WindowTop, placement.Top);
    writeInteger(keys::WindowHeight, placement.Height);
    writeInteger(keys::WindowWidth, placement.Width);
}

void EditorSettings::writeColumnWidths(const ColumnWidths &widths) {
    writeInteger(keys::GridYomi, widths[0]);
    writeInteger(keys::GridTango, widths[1]);
    writeInteger(keys::GridHinsi, widths[2]);
}

void EditorSettings::writeGeneral(const GeneralSettings &general) {
    // The check comes before any write, so a refused folder leaves every general setting as it
    // was.
    const QString unstorable = unstorableSaveDirCharacters(general.SaveDir);
    if (!unstorable.isEmpty())
        throw AppError(QStringLiteral("設定値 %1\\%2 に保存できない文字 (%3) があります。")
                           .arg(QLatin1String(keys::SaveDir.section),
                                QLatin1String(keys::SaveDir.name), unstorable));
    writeInteger(keys::MaxRow, general.MaxRow);
    m_store.WriteBooleanSetting(section(keys::FullPath), name(keys::FullPath),
                                general.ShowFullPath);
    m_store.WriteBooleanSetting(section(keys::ShowAtokUtility), name(keys::ShowAtokUtility),
                                general.ShowAtokUtility);
    m_store.WriteBooleanSetting(section(keys::ShowAtokHelp), name(keys::ShowAtokHelp),
                                general.ShowAtokHelp);
    // Only the default folder can fail here, since any other unencodable folder was refused above;
    // deleting the value makes the next read give the default.
    const sjis::EncodeResult saveDir = sjis::encode(general.SaveDir);
    if (saveDir.ok())
        m_store.WriteTextSetting(section(keys::SaveDir), name(keys::SaveDir), saveDir.bytes);
    else // the default folder, which a missing value stands for
        m_store.DeleteSetting(section(keys::SaveDir), name(keys::SaveDir));
}

void EditorSettings::writeAtokFolder(const QString &folder) {
    // A folder without a Shift-JIS form is stored as empty text.
    const sjis::EncodeResult encoded = sjis::encode(folder);
    m_store.WriteTextSetting(section(keys::AtokPath), name(keys::AtokPath),
                             encoded.ok() ? encoded.bytes : QByteArray());
}

void EditorSettings::writeHistory(const QStringList &paths) {
    const QByteArray historySection(keys::HistorySection);
    const QByteArray prefix(keys::HistoryValuePrefix);
    // The number counts only entries actually written, so skipped paths leave no gaps: for paths
    // A, B and C where B has no Shift-JIS form, A is written under the prefix with 1 and C under
    // the prefix with 2.
    int number = 0;
    for (const QString &path : paths) {
        const sjis::EncodeResult encoded = sjis::encode(path);
        if (encoded.ok())
            m_store.WriteTextSetting(historySection, prefix + QByteArray::number(++number),
                                     encoded.bytes);
    }
    // An entry beyond the list that a start would read again goes, or a removed
    // entry would come back; a value no start can read is not the close's to delete.
    for (const QByteArray &valueName : m_store.ListSettingNames(historySection)) {
        bool isNumber = false;
        // A name without the prefix, or with text after it that is not a number, gives isNumber
        // false and is kept. After two entries are written, the prefix with 5 that reads as a path
        // is deleted.
        const int n =
            valueName.startsWith(prefix) ? valueName.mid(prefix.size()).toInt(&isNumber) : 0;
        if (isNumber && n > number && readsAsPath(historySection, valueName))
            m_store.DeleteSetting(historySection, valueName);
    }
}

bool EditorSettings::readsAsPath(const QByteArray &section, const QByteArray &valueName) const {
    // Any AppError counts as not a path, so a value that cannot be read is left in place.
    try {
        return m_store.ReadPathSetting(section, valueName).has_value();
    } catch (const AppError &) {
        return false;
    }
}

} // namespace kelvari
