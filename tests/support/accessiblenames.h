#pragma once
// What a screen reader finds without a name under a window: the controls a
// user acts on (buttons, check and radio boxes, text, combo and spin boxes,
// tables and lists), by object name or, without one, by class.

#include <QAccessible>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace kelvari::test {

inline QStringList unnamedControls(QWidget &window) {
    static const QList<QAccessible::Role> kActedOn = {
        QAccessible::Button,       QAccessible::ButtonMenu, QAccessible::CheckBox,
        QAccessible::RadioButton,  QAccessible::ComboBox,   QAccessible::SpinBox,
        QAccessible::EditableText, QAccessible::Table,      QAccessible::List,
        QAccessible::Tree};
    static const QList<QAccessible::Role> kReadAsItems = {QAccessible::Table, QAccessible::List,
                                                          QAccessible::Tree};
    QStringList unnamed;
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface *child = parent->child(i);
            if (!child)
                continue;
            const QObject *object = child->object();
            // Hidden controls are not read; neither are a table's or list's
            // items, which read as their text.
            if (child->state().invisible)
                continue;
            if (kActedOn.contains(child->role()) &&
                child->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << (object && !object->objectName().isEmpty()
                                ? object->objectName()
                                : QString::fromLatin1(object ? object->metaObject()->className()
                                                             : "item"));
            if (!kReadAsItems.contains(child->role()))
                walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(&window));
    // A tab page is read once it is shown: each is shown in turn.
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            walk(QAccessible::queryAccessibleInterface(&window));
        }
        tabs->setCurrentIndex(shown);
    }
    unnamed.removeDuplicates();
    return unnamed;
}

} // namespace kelvari::test
