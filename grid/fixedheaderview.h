#pragma once
// A header of the grid. Its height (titles) or width (row numbers) is set by
// the grid, never taken from its texts; the view still asks for its size hint
// at every layout, and Qt's measures the texts of up to 200 sections for it.

#include <QHeaderView>

namespace kelvari {

class FixedHeaderView : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    // The fixed size across the header, when there is one.
    QSize sizeHint() const override;
};

} // namespace kelvari
