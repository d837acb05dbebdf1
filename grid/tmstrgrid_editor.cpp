// The always-shown in-place editor: when it opens by itself, when it steps
// aside for a range, and which of its keys move to another cell.
#include "grid/tmstrgrid.h"

#include "grid/celltext.h"
#include "grid/gridmodel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace kelvari {

void TmStrGrid::SetAlwaysShowEditor(bool always) {
    m_alwaysShowEditor = always;
    if (always)
        scheduleShownEditor();
    else if (EditorMode())
        commitEditor(true);
}

void TmStrGrid::focusInEvent(QFocusEvent *event) {
    QTableView::focusInEvent(event);
    scheduleShownEditor();
}

void TmStrGrid::scheduleShownEditor() {
    if (!m_alwaysShowEditor || m_shownEditorScheduled)
        return;
    m_shownEditorScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_shownEditorScheduled = false;
        showEditorIfAlwaysShown();
    });
}

void TmStrGrid::showEditorIfAlwaysShown() {
    if (!m_alwaysShowEditor || state() != QAbstractItemView::NoState || m_selecting || m_holdView ||
        inRewrite() || m_syncing || !isEnabled() || !isVisible())
        return;
    // Only with the keys on the grid itself: a dialog, another window or the
    // comment box keeps them. The grid's focus-in brings the editor back.
    if (QApplication::focusWidget() != this)
        return;
    if (m_col != m_anchorCol || m_row != m_anchorRow)
        return;
    const QModelIndex index = m_model->indexOf(m_col, m_row);
    // A cell too long to edit keeps its bytes and says why only when asked (F2).
    if (!index.isValid() || !isEditableCell(m_table->cells().cellView(m_col, m_row)))
        return;
    if (!edit(index, AllEditTriggers, nullptr))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(indexWidget(index)))
        line->selectAll();
}

void TmStrGrid::placeCaretAtEnd(QWidget *editor) {
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->deselect();
        line->end(false);
    }
}

void TmStrGrid::hideEditorForRange() {
    if (m_alwaysShowEditor && EditorMode() && (m_col != m_anchorCol || m_row != m_anchorRow))
        commitEditor(true);
}

bool TmStrGrid::editorKeyMovesCell(QWidget *editor, QKeyEvent *event) {
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!m_alwaysShowEditor || !line || m_forwarding)
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & ~Qt::ControlModifier)
        return false; // Shift selects text in the editor
    if (event->key() == Qt::Key_F2) {
        // F2 on the shown editor starts typing at the end of the text.
        placeCaretAtEnd(line);
        return true;
    }
    const qsizetype length = line->text().size();
    const bool whole = length == 0 || line->selectedText().size() == length;
    const bool caretAtStart = !line->hasSelectedText() && line->cursorPosition() == 0;
    const bool caretAtEnd = !line->hasSelectedText() && line->cursorPosition() == length;
    const bool ctrl = mods & Qt::ControlModifier;
    bool leaves = false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Home:
        leaves = ctrl || whole || caretAtStart;
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        leaves = ctrl || whole || caretAtEnd;
        break;
    default:
        break;
    }
    if (!leaves)
        return false;
    // The grid moves the cursor as for a cell without an editor; the move hands
    // in the editor's text first.
    m_forwarding = true;
    QKeyEvent moved(event->type(), event->key(), event->modifiers(), event->text());
    keyPressEvent(&moved);
    m_forwarding = false;
    return true;
}

} // namespace kelvari
