#include "app/titleclicks.h"

#include "grid/tmstrgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <utility>

namespace kelvari {

TitleClicks::TitleClicks(TmStrGrid &grid, QObject *parent) : QObject(parent), m_grid(grid) {
    grid.horizontalHeader()->viewport()->installEventFilter(this);
}

bool TitleClicks::eventFilter(QObject *watched, QEvent *event) {
    // Only mouse buttons are looked at: other events also come while the grid
    // is being destroyed, when it must not be asked for anything.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const QHeaderView *header = m_grid.horizontalHeader();
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = mouse->button() == Qt::LeftButton
                        ? header->logicalIndexAt(mouse->position().toPoint())
                        : -1;
        m_pressedAt = mouse->position().toPoint();
        m_pressedSize = m_pressed >= 0 ? header->sectionSize(m_pressed) : 0;
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressed >= 0) {
        // The grid hands the release on to the header: this sees it twice.
        const int section = std::exchange(m_pressed, -1);
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (header->logicalIndexAt(at) == section &&
            header->sectionSize(section) == m_pressedSize &&
            (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
            // After the header has finished with the release.
            const int col = section + m_grid.FixedCols();
            QMetaObject::invokeMethod(
                this, [this, col] { emit clicked(col); }, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kelvari
