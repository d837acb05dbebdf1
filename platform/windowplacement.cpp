#include "platform/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace kelvari {
namespace {

// What the window manager adds around the client area (title bar, borders).
// Before a window is first mapped it has no frame yet; it will get the one its
// owner's window has.
QMargins frameMargins(const QWidget &window, const QWidget *anchor) {
    const auto margins = [](const QWidget &w) {
        const QRect frame = w.frameGeometry();
        const QRect client = w.geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    };
    const QMargins own = margins(window);
    if (!own.isNull() || !anchor)
        return own;
    const QWidget *owner = anchor->window();
    return owner->isVisible() ? margins(*owner) : QMargins();
}

// Events that come once the window is on the screen in its frame.
bool isFramingEvent(QEvent::Type type) {
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
           type == QEvent::WindowActivate;
}

class PlaceOnShow : public QObject {
public:
    PlaceOnShow(QWidget &window, Placement placement, const QWidget *anchor)
        : QObject(&window), m_placement(placement), m_anchor(anchor) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != parent())
            return false;
        auto &window = *static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && m_step == Step::Waiting) {
            m_step = Step::Placed;
            placeNow(window, m_placement, m_anchor.data());
        } else if (m_step == Step::Placed && isFramingEvent(event->type()) &&
                   !frameMargins(window, nullptr).isNull()) {
            // The window manager has framed it now; its own frame may differ
            // from the owner's that the first placing went by.
            m_step = Step::Done;
            QTimer::singleShot(0, this,
                               [this, &window] { placeNow(window, m_placement, m_anchor.data()); });
        }
        return false;
    }

private:
    enum class Step { Waiting, Placed, Done };
    Placement m_placement;
    QPointer<const QWidget> m_anchor;
    Step m_step = Step::Waiting;
};

} // namespace

QPoint placedTopLeft(QSize frameSize, QPoint frameTopLeft, const QRect &available,
                     Placement placement) {
    QRect frame(frameTopLeft, frameSize);
    if (placement == Placement::Centred)
        frame.moveCenter(available.center());
    // Right and bottom first: a frame too large for the screen then keeps its
    // top-left corner on it.
    frame.moveRight(std::min(frame.right(), available.right()));
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    return frame.topLeft();
}

QScreen *screenOf(const QWidget *anchor) {
    if (anchor) {
        const QWidget *owner = anchor->window();
        // A hidden owner has not been put on a screen yet; its place tells which.
        if (QScreen *screen = QGuiApplication::screenAt(owner->frameGeometry().center()))
            return screen;
        if (QScreen *screen = owner->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

void placeNow(QWidget &window, Placement placement, const QWidget *anchor) {
    const QScreen *screen = screenOf(anchor);
    if (!screen)
        return;
    // The final size: the controls take their fonts and style when polished,
    // and a layout still waiting to run would resize the window after this.
    window.ensurePolished();
    if (QLayout *layout = window.layout())
        layout->activate();
    const QMargins margins = frameMargins(window, anchor);
    const QSize frameSize = window.size().grownBy(margins);
    const QPoint frameTopLeft = window.geometry().topLeft() - QPoint(margins.left(), margins.top());
    const QPoint placed =
        placedTopLeft(frameSize, frameTopLeft, screen->availableGeometry(), placement);
    // Placed by its client area: a window not yet framed has no frame that a
    // move() of its frame's corner could go by.
    window.setGeometry(QRect(placed + QPoint(margins.left(), margins.top()), window.size()));
}

void placeWhenShown(QWidget &window, Placement placement, const QWidget *anchor) {
    window.installEventFilter(new PlaceOnShow(window, placement, anchor));
}

} // namespace kelvari
