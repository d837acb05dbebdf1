#pragma once
// Every command of the main window runs through here: the menus, the toolbar,
// the shortcuts and the grid's events. Two promises are kept in this one place,
// so that a command added later cannot forget them:
// - a command sees the table as the screen shows it: an open cell editor hands
//   in its text first, and an edit the cell cannot take (a character Shift-JIS
//   cannot hold) stops the command before it has changed anything;
// - a failure the command did not handle itself never reaches Qt's event loop:
//   it ends the command with the program's error message, and the word list and
//   the comment are put back as the command found them.

#include <QString>
#include <exception>
#include <functional>

class QLineEdit;
class QWidget;

namespace kelvari {

class CellTable;
class Dialogs;
class TmStrGrid;

class CommandRunner {
public:
    struct Parts {
        CellTable &table; // the document's words, put back after a failure
        TmStrGrid &grid;  // shows the table; its open editor hands in its text
        QLineEdit &comment;
        Dialogs &dialogs;
        QWidget *owner = nullptr;
    };
    // What the command does with the table. One that reads it (save, copy, the
    // check) takes an open editor's text and lets typing go on; one that changes
    // it closes the editor, which would otherwise show a cell's old text over
    // the new. Commands that do neither (help, about, the settings) leave an open
    // editor alone.
    enum class Table { Reads, Changes, Untouched };

    explicit CommandRunner(Parts parts);

    // Runs `command`. False when it was stopped before it began or ended in a
    // failure that was shown here.
    bool run(const std::function<void()> &command, Table table);
    // The message a failure that reached the runner is shown with.
    static QString messageFor(const std::exception_ptr &failure);

private:
    Parts m;
};

} // namespace kelvari
