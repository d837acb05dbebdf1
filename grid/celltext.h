#pragma once
// How much of a cell the grid shows and edits. A cell may hold any number of
// bytes, and its bytes are kept whatever its length; but laying out or editing
// a text of hundreds of megabytes takes the window minutes. So the view shows a
// long cell only in part, and the in-place editor opens only on cells it can
// hold whole.

#include <QByteArrayView>
#include <QString>

namespace kelvari {

// The most of a cell that is decoded for the view: wider than any column, so a
// cell cut here looks as the view's own elision would show it.
inline constexpr qsizetype kShownCellBytes = 1024;
// The longest cell the in-place editor opens. A line edit holds at most 32767
// characters and cuts a longer text, which a commit would then write back.
inline constexpr qsizetype kEditableCellBytes = 32767;

// The cell's text, or for a longer cell its first kShownCellBytes bytes (less
// a lead byte whose second byte is cut off) followed by "…".
QString shownCellText(QByteArrayView cell);

inline bool isEditableCell(QByteArrayView cell) {
    return cell.size() <= kEditableCellBytes;
}

// Why the editor does not open on a cell of `size` bytes.
QString tooLongToEditMessage(qsizetype size);

} // namespace kelvari
