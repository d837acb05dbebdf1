#pragma once
// The editor's own settings as typed values: where each lives in the product key,
// its default, and how it is encoded. The main window reads and writes its
// window, grid, ATOK and history values here; the settings dialog the general
// ones. Nothing else names these sections and values.

#include "settings/settingsstore.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kelvari {

// A setting's place in the product key.
struct SettingKey {
    const char *section;
    const char *name;
};

namespace settingkeys {
inline constexpr SettingKey WindowLeft{"Window", "Left"};
inline constexpr SettingKey WindowTop{"Window", "Top"};
inline constexpr SettingKey WindowHeight{"Window", "Height"};
inline constexpr SettingKey WindowWidth{"Window", "Width"};
inline constexpr SettingKey GridYomi{"Grid", "Yomi"};
inline constexpr SettingKey GridTango{"Grid", "Tango"};
inline constexpr SettingKey GridHinsi{"Grid", "Hinsi"};
inline constexpr SettingKey MaxRow{"General", "MaxRow"};
inline constexpr SettingKey FullPath{"General", "FullPath"};
inline constexpr SettingKey ShowAtokUtility{"General", "ShowAtokUtility"};
inline constexpr SettingKey ShowAtokHelp{"General", "ShowAtokHelp"};
inline constexpr SettingKey SaveDir{"General", "SaveDir"};
inline constexpr SettingKey AtokPath{"Atok", "Path"};
// The history's values are named "File1", "File2", ... with File1 the most recent.
inline constexpr const char *HistorySection = "History";
inline constexpr const char *HistoryValuePrefix = "File";
} // namespace settingkeys

// The main window's place and size, in pixels.
struct WindowPlacement {
    int Left = 0;
    int Top = 0;
    int Height = 425;
    int Width = 602;
    bool operator==(const WindowPlacement &) const = default;
};

// Widths of word-table columns 1 (reading), 2 (word) and 3 (part of speech).
using ColumnWidths = std::array<int, 3>;
inline constexpr ColumnWidths kDefaultColumnWidths{120, 104, 68};

// The rows a word list may be given; the settings dialog's spin edit offers the same.
inline constexpr int kMinMaxRow = 1;
inline constexpr int kMaxMaxRow = 999;
inline constexpr int kDefaultMaxRow = 100;

// The section "General": what the settings dialog edits.
struct GeneralSettings {
    int MaxRow = kDefaultMaxRow;
    bool ShowFullPath = true;
    bool ShowAtokUtility = true;
    bool ShowAtokHelp = true;
    QString SaveDir;
    bool operator==(const GeneralSettings &) const = default;
};

class EditorSettings {
public:
    // Opens the product key, creating it when missing. Throws AppError.
    explicit EditorSettings(Registry &registry);

    // The folder for new files when none is stored: the program's folder without
    // its trailing separator.
    static QString defaultSaveDir();
    // The number of rows a new list gets for a stored MaxRow, and what the
    // settings dialog shows for it: the two must agree, or OK would quietly
    // change the rows of the next list. A value within 1..999 is used as stored
    // (text that is no number has read as the default already). One outside (a
    // damaged or hand-edited store) would empty the grid or allocate millions of
    // rows; it is brought to the nearer bound, as the dialog's field brings any
    // number outside its range.
    static int usableMaxRow(int storedMaxRow);

    // The characters of a save folder that the store cannot hold; empty when it
    // can be stored. The default folder always can: when Shift-JIS cannot hold
    // its name it is left out, and the missing value reads as the default.
    static QString unstorableSaveDirCharacters(const QString &saveDir);

    // A missing section or value, or a number that does not parse, gives the
    // default. A damaged value (stored with a type other than text, or in a file
    // that cannot be read) costs only itself: it gives its default too, a history
    // value is left out, the reading goes on, and takeReadErrors() tells of it.
    WindowPlacement readWindow();
    ColumnWidths readColumnWidths();
    // MaxRow as stored (not yet limited); SaveDir defaults to defaultSaveDir().
    GeneralSettings readGeneral();
    QString readAtokFolder();
    // The texts of every value of the section, in the registry's order, whatever
    // their names. Creates the section when missing.
    QStringList readHistory();
    // What the reads since the last call passed over, one message each.
    QStringList takeReadErrors();

    // Writes throw AppError naming the value the registry refuses; the values
    // after it are not written.
    void writeWindow(const WindowPlacement &placement);
    void writeColumnWidths(const ColumnWidths &widths);
    // MaxRow, FullPath, ShowAtokUtility, ShowAtokHelp, SaveDir, in this order.
    // A SaveDir that cannot be stored (unstorableSaveDirCharacters) throws before
    // anything is written; the default folder that Shift-JIS cannot hold is not
    // written, and a SaveDir stored earlier is removed so that it reads as the default.
    void writeGeneral(const GeneralSettings &general);
    // A folder that Shift-JIS cannot hold is stored empty: the folder is asked
    // for again rather than stored garbled.
    void writeAtokFolder(const QString &folder);
    // File1, File2, ... from the top entry down; a path that Shift-JIS cannot
    // hold is left out. Of the values beyond the ones written, those a start would
    // read are removed (an entry the user removed stays removed); a damaged one,
    // which no start read, is left as it is.
    void writeHistory(const QStringList &paths);

private:
    // `read()`, or `fallback` when it throws AppError, whose message is kept.
    template <typename T, typename Read> T readOr(T fallback, const Read &read);
    int readInteger(const SettingKey &key, int defaultValue);
    bool readBoolean(const SettingKey &key, bool defaultValue);
    std::optional<QString> readPath(const SettingKey &key);
    void writeInteger(const SettingKey &key, int value);
    bool readsAsPath(const QByteArray &section, const QByteArray &valueName) const;

    SettingsStore m_store;
    QStringList m_readErrors;
};

} // namespace kelvari
