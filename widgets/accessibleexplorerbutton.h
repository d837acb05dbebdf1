#pragma once
// What a screen reader sees of the flat toolbar button: a push button named by
// its caption, described by its hint (the command and its key), pressable
// through the accessibility action interface, and checked while a button of a
// radio group is down.

class QAccessibleInterface;
class QObject;
class QString;

namespace kelvari {

// The accessibility factory for TExplorerButton (QAccessible::installFactory).
QAccessibleInterface *accessibleExplorerButton(const QString &className, QObject *object);

} // namespace kelvari
