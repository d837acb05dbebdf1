#pragma once
// Reports a click on a column title of the grid: pressed and released on the
// same title, without dragging it elsewhere or sizing it. The grid's titles
// take no clicks of their own (they move and size columns), so this watches
// the mouse on them without taking anything from the grid.

#include <QObject>
#include <QPoint>

namespace kelvari {

class TmStrGrid;

class TitleClicks : public QObject {
    Q_OBJECT
public:
    explicit TitleClicks(TmStrGrid &grid, QObject *parent = nullptr);

signals:
    // Grid column `col`; sent once the click is over.
    void clicked(int col);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TmStrGrid &m_grid;
    int m_pressed = -1; // logical section, -1 when no press is in progress
    int m_pressedSize = 0;
    QPoint m_pressedAt;
};

} // namespace kelvari
