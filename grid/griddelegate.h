#pragma once
// The grid's in-place editor: a line edit showing the decoded cell text. The
// grid decides what a finished edit writes (nothing when the text is unchanged,
// a refusal when CP932 cannot hold it).

#include <QStyledItemDelegate>

namespace kelvari {

class TmStrGrid;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(TmStrGrid &grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // Where the editor's text holds the first character CP932 cannot hold, when
    // the user changed the text; -1 when its cell can take it (or no editor).
    static qsizetype unmappableAt(const QWidget *editor);
    // Gives the editor the focus with its cursor at `position`.
    static void focusOn(QWidget *editor, qsizetype position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TmStrGrid &m_grid;
};

} // namespace kelvari
