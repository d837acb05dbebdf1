/*
 * Gives the flat toolbar button its accessibility interface. The factory wraps only objects whose
 * class name is TExplorerButton and that are widgets. The interface reads the caption, hint,
 * pressed and down state straight from the button, and it sends its press action to click(), so a
 * screen reader's press goes the same way as the mouse and the accelerator.
 */
#include "widgets/accessibleexplorerbutton.h"

#include "widgets/explorerbutton.h"

#include <QAccessibleWidget>

namespace kelvari {
namespace {

class AccessibleExplorerButton : public QAccessibleWidget {
public:
    // The role is fixed once, at creation, from whether a drop-down menu is set at that moment.
    explicit AccessibleExplorerButton(TExplorerButton *button)
        : QAccessibleWidget(button, button->DropDownMenu() ? QAccessible::ButtonMenu
                                                           : QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        // Names and descriptions set on the widget come first, as for Qt's own buttons.
        const QString own = QAccessibleWidget::text(kind);
        if (!own.isEmpty())
            return own;
        switch (kind) {
        case QAccessible::Name:
            // The accelerator marks are stripped, so a caption of "&Open" is read as "Open".
            return TExplorerButton::stripAccelerators(button()->Caption());
        case QAccessible::Description:
            return button()->Hint();
        default:
            return own;
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isPressed();
        // Only grouped buttons report checkable, since Down can latch only when GroupIndex is
        // nonzero.
        if (button()->GroupIndex() != 0) {
            state.checkable = true;
            state.checked = button()->Down();
        }
        return state;
    }

    QStringList actionNames() const override {
        // The press action comes first, ahead of the widget's own actions.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override {
        if (actionName == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    // The cast holds because the factory makes this interface only for TExplorerButton objects.
    TExplorerButton *button() const { return static_cast<TExplorerButton *>(widget()); }
};

} // namespace

QAccessibleInterface *accessibleExplorerButton(const QString &className, QObject *object) {
    if (className == QLatin1String(TExplorerButton::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new AccessibleExplorerButton(static_cast<TExplorerButton *>(object));
    // Returning null lets Qt try its other factories for every other class and for non-widgets.
    return nullptr;
}

} // namespace kelvari
