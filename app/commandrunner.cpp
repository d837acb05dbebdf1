/*
 * Runs each window command between two guards. An open grid editor is committed first; it is
 * closed only for commands that change the table. For those commands, the table's cells and the
 * comment text are kept beforehand. Any exception the command throws is caught, the kept cells and
 * comment are written back, and messageFor's text is shown in an error dialog.
 */
#include "app/commandrunner.h"

#include "grid/tmstrgrid.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "table/celltable.h"

#include <QLineEdit>
#include <new>
#include <optional>

namespace kelvari {

CommandRunner::CommandRunner(Parts parts) : m(parts) {}

// Rethrows the stored failure so the catch order sorts it. An AppError supplies its own text.
// bad_alloc and other std exceptions get fixed texts, the latter followed by what(). Anything else
// gets the bare fixed text.
QString CommandRunner::messageFor(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("メモリが不足しています。");
    } catch (const std::exception &error) {
        return QStringLiteral("予期しないエラーが発生しました。\n") +
               QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("予期しないエラーが発生しました。");
    }
}

bool CommandRunner::run(const std::function<void()> &command, Table table) {
    // The argument is true only for Changes; a false result stops the command before it runs.
    if (table != Table::Untouched && !m.grid.commitEditor(table == Table::Changes))
        return false;

    // What the command found, to put back after a failure. The rows are shared,
    // not copied: this costs a pointer a row.
    struct Found {
        CellStore cells;
        QString comment;
    };
    std::optional<Found> found;
    if (table == Table::Changes)
        found.emplace(Found{m.table.cells(), m.comment.text()});

    std::exception_ptr failure;
    try {
        command();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        return true;

    if (found) {
        // The kept rows are moved back whole, replacing whatever the command left in the store.
        m.table.rewrite([&](CellStore &cells) { cells = std::move(found->cells); });
        m.comment.setText(found->comment);
    }
    m.dialogs.error(m.owner, messageFor(failure));
    return false;
}

} // namespace kelvari
