#include "grid/griddelegate.h"

#include "grid/tmstrgrid.h"
#include "platform/sjis.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kelvari {
namespace {
// The text the editor was opened with, kept on the editor itself.
constexpr const char *kShownText = "kelvariShownText";
} // namespace

GridDelegate::GridDelegate(TmStrGrid &grid) : m_grid(grid) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &) const {
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    // Text typed through an input method goes on into the editor as it went
    // into the table: the editor asks the input method for what the grid asks.
    editor->setInputMethodHints(m_grid.inputMethodHints());
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *line = qobject_cast<QLineEdit *>(editor);
    // The view refreshes an open editor whenever its cell is repainted from the
    // model; only the opening fetches the text (and tells the application).
    if (!line || line->property(kShownText).isValid())
        return;
    const QString text = m_grid.editTextFor(index);
    line->setProperty(kShownText, text);
    line->setText(text);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                const QModelIndex &index) const {
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return;
    const QString text = line->text();
    const QString shown = line->property(kShownText).toString();
    // Nothing of the editor is used after this call: a refusal message may run
    // an event loop in which the editor goes away.
    m_grid.commitEditText(index, text, shown);
}

qsizetype GridDelegate::unmappableAt(const QWidget *editor) {
    const auto *line = qobject_cast<const QLineEdit *>(editor);
    // An unchanged text is never written, whatever its cell holds.
    if (!line || line->text() == line->property(kShownText).toString())
        return -1;
    return sjis::encode(line->text()).firstUnmappableAt;
}

void GridDelegate::focusOn(QWidget *editor, qsizetype position) {
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return;
    line->setFocus(Qt::OtherFocusReason);
    line->deselect();
    line->setCursorPosition(static_cast<int>(position));
}

bool GridDelegate::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride && m_grid.AlwaysShowEditor()) {
        // The editor is always there, so the window's shortcuts (Ctrl+C copies
        // the selected cells, Ctrl+Z undoes the last row command...) come
        // first; a key that none of them takes still reaches the editor.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A menu opening over the table (a menu that has had the keys once
        // takes them again each time it opens) has the keys only while it is
        // open: the editor keeps what was typed and has them back when it
        // closes. Handed in now, a refused text would show its message box
        // while the menu opens; a new window closes every open menu, and
        // Qt's menu bar then reads the menu it is still opening after it is
        // gone (a crash when the menu was opened by its key).
        if (reason == Qt::PopupFocusReason || QApplication::activePopupWidget())
            return false;
        // Another window (a dialog, a message, another program) or the menu
        // bar (Alt, F10) took the keys: the editor stays, with what was typed,
        // and has them again when the user comes back. Closed now, it would
        // hand the window's focus to whatever widget comes next, and the menu
        // bar would keep them once left.
        if (m_grid.AlwaysShowEditor() &&
            (reason == Qt::ActiveWindowFocusReason || reason == Qt::MenuBarFocusReason))
            return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *editor = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (editor &&
            (m_grid.editorKeyMovesCell(editor, key) || m_grid.editorKeyPress(editor, key)))
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace kelvari
