/*
 * Reports the header's fixed height or width along with its length, so Qt measures texts only when
 * no size is fixed.
 */
#include "grid/fixedheaderview.h"

namespace kelvari {

QSize FixedHeaderView::sizeHint() const {
    if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
        return {length(), maximumHeight()};
    if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
        return {maximumWidth(), length()};
    return QHeaderView::sizeHint();
}

} // namespace kelvari
