#pragma once
// The word list's sort: 昇順に並べ替え (F7) and 降順に並べ替え (F8) order the data
// rows by the current column, a click on a column title by that column (the
// next click on the same title turns the order round). Readings and words
// follow the grid's collation, parts of speech the order of the part-of-speech
// list; whole rows move, blank rows stay at the end and the row numbers where
// they are. 元に戻す right after a sort puts the rows back (the grid's UndoSort).

namespace kelvari {

class EditingCommands;
class TmStrGrid;

class SortCommand {
public:
    struct Parts {
        TmStrGrid &grid;
        EditingCommands &editing;
    };
    explicit SortCommand(Parts parts) : m(parts) {}

    void mmTopClick();
    void mmBottomClick();
    // A click on the title of grid column `col`.
    void titleClick(int col);
    // Data rows by column `col` (1 to 3); other columns are left alone.
    void sortBy(int col, bool descending);

private:
    Parts m;
    int m_lastCol = -1;
    bool m_lastDescending = false;
};

} // namespace kelvari
