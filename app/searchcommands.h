#pragma once
// The search menu of the main window: 検索 (Ctrl+F) and 置換 (Ctrl+R) open the
// modeless find dialog; 次を検索 (F3) repeats the last search forward from the
// current cell, Shift+F3 backward. The search is the grid's own (FindFirst,
// FindFirstInCol, FindNext). A match becomes the current cell; no match says so
// and moves nothing. Replacing one cell is undone like a row command, a
// replace-all in one step.

#include "app/commandrunner.h"
#include "app/searchrequest.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace kelvari {

class CellTable;
class Dialogs;
class EditingCommands;
class FindDialog;
class TmStrGrid;

class SearchCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        CellTable &table; // the document's words
        TmStrGrid &grid;  // shows the table; searches it and holds the current cell
        EditingCommands &editing;
        Dialogs &dialogs;
        QWidget &window;
        // 次を検索 and its backward twin: enabled once a search has run.
        QAction &mmFindNext;
        QAction &findPrevious;
        // Runs a command of the dialog as the window runs its own.
        std::function<void(const std::function<void()> &, CommandRunner::Table)> run;
    };

    explicit SearchCommands(Parts parts, QObject *parent = nullptr);
    ~SearchCommands() override;

    // Handlers.
    void mmFindClick();
    void mmReplaceClick();
    void mmFindNextClick();
    void findPreviousClick();

    // From the current cell (after it when it is the last match). False when
    // nothing was found or the request was refused; the user has been told.
    bool findNext(const SearchRequest &request);
    // The next match's cell gets the replacement for every match in it.
    bool replaceNext(const SearchRequest &request, const QString &replacement);
    // Every match of the searched columns; returns how many were replaced.
    int replaceAll(const SearchRequest &request, const QString &replacement);

    // Made at the first use.
    FindDialog &dialog();

private:
    // The request's text as the cells hold it; none after a refusal.
    std::optional<QByteArray> keyFor(const SearchRequest &request, const QString &action);
    // Runs the grid's search from `start` (the area's corner when none).
    bool locate(const SearchRequest &request, const QByteArray &key, bool fromCurrent, int &col,
                int &row);
    // The last search again, from the current cell in the given direction.
    void repeatLast(bool backward);
    void restoreGridSearch();
    void remember(const SearchRequest &request);
    void notFound(const SearchRequest &request);
    QWidget *messageOwner();

    Parts m;
    FindDialog *m_dialog = nullptr;
    std::optional<SearchRequest> m_last;
    QPoint m_lastMatch{-1, -1};
};

} // namespace kelvari
