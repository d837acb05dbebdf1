#pragma once
// Where a window opens: wholly on the screen that holds the main window, and,
// for the windows that open centred, centred in the size they finally show with.
// A window placed before it is shown would be placed in a size its layout and
// the window manager's frame have not yet given it.

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace kelvari {

enum class Placement {
    Centred, // in the middle of the screen's free area
    Kept,    // where Qt or the program put it, moved only as far as the screen needs
};

// The top-left corner of a frame of `frameSize` now at `frameTopLeft`, placed on a
// screen whose free area is `available`. A frame larger than the screen keeps its
// top-left corner on it, so that its title bar can be reached.
QPoint placedTopLeft(QSize frameSize, QPoint frameTopLeft, const QRect &available,
                     Placement placement);

// The screen that holds `anchor`'s window; the primary screen without one.
QScreen *screenOf(const QWidget *anchor);

// Places `window` by `placement` on `anchor`'s screen when it is next shown,
// once it has its final size. Later shows leave it where the user put it.
void placeWhenShown(QWidget &window, Placement placement, const QWidget *anchor);

// Places a window that is showing or about to show (from its own show event).
void placeNow(QWidget &window, Placement placement, const QWidget *anchor);

} // namespace kelvari
