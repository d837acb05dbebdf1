#!/usr/bin/python3
"""What a screen reader finds in the editor, read through AT-SPI: a name on
every control of the main window and of the settings, find and replace
dialogs; then a piece of
work done through AT-SPI alone, as a screen reader user would: read the first
entry of the word table, press 新規 through the action interface, open the
settings dialog and close it. Exit status 1 on any finding."""

import sys
import threading
import time

import pyatspi

ACTED_ON = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PASSWORD_TEXT,
}
READ_AS_ITEMS = {pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE,
                 pyatspi.ROLE_TREE_TABLE}
findings = []


def wait_for(what, probe, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    findings.append("never appeared: " + what)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower() in ("ruvex", "kelvari"):
            return app
    return None


def window_named(app, prefix):
    """The shown window whose name begins with `prefix` (a closed dialog may stay hidden)."""
    for window in app:
        if (window is not None and window.name.startswith(prefix)
                and window.getState().contains(pyatspi.STATE_SHOWING)):
            return window
    return None


def unnamed(node, where):
    """The controls under `node` without a name, shown ones only."""
    found = []
    for child in node:
        if child is None:
            continue
        states = child.getState()
        if not states.contains(pyatspi.STATE_SHOWING):
            continue
        place = where + "/" + child.getRoleName()
        if child.getRole() in ACTED_ON and not child.name.strip():
            found.append(place)
        if child.getRole() not in READ_AS_ITEMS:
            found += unnamed(child, place)
    return found


def find(node, role, name, prefix=False):
    """The first control under `node` of that role whose name is `name` (or
    begins with it)."""
    for child in node:
        if child is None:
            continue
        if child.getRole() == role and (
                child.name.startswith(name) if prefix else child.name == name):
            return child
        hit = find(child, role, name, prefix)
        if hit is not None:
            return hit
    return None


def walk_dialog(app, title, close):
    """Walks the dialog `title` that is up, then presses its button `close`."""
    dialog = wait_for("the dialog " + title, lambda: window_named(app, title))
    if dialog is None:
        return
    findings.extend(title + ": " + f for f in unnamed(dialog, ""))
    button = find(dialog, pyatspi.ROLE_PUSH_BUTTON, close)
    if button is None:
        findings.append("no push button %s in the dialog %s" % (close, title))
        return
    press(button)
    wait_for("the dialog %s closed" % title, lambda: window_named(app, title) is None)


def press(node):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("press", "Press", "click"):
            try:
                actions.doAction(i)
            except Exception:  # a modal dialog answers the press only once it closes
                pass
            return True
    findings.append("no press action on " + node.name)
    return False


def main():
    app = wait_for("the editor on the accessibility bus", application)
    if app is None:
        return 1
    main_window = wait_for("the main window", lambda: window_named(app, "Kelvari"))
    if main_window is None:
        return 1
    findings.extend("main window: " + f for f in unnamed(main_window, ""))

    # The list given on the command line: its first entry reads as text.
    table = find(main_window, pyatspi.ROLE_TABLE, "単語一覧")
    if table is None:
        findings.append("no table 単語一覧 in the main window")
    else:
        cells = table.queryTable()
        first_row = [cells.getAccessibleAt(0, col) for col in range(cells.nColumns)]
        texts = [cell.name if cell is not None else None for cell in first_row]
        if "よみ" not in texts or "読み" not in texts or "名詞" not in texts:
            findings.append("the table's first row reads %r" % texts)

    new = find(main_window, pyatspi.ROLE_PUSH_BUTTON, "新規")
    if new is None:
        findings.append("no push button 新規 in the main window")
    else:
        press(new)
        wait_for("a new list's name in the caption", lambda: "新規辞書" in main_window.name)

    settings_button = find(main_window, pyatspi.ROLE_PUSH_BUTTON, "設定")
    if settings_button is None:
        findings.append("no push button 設定 in the main window")
    else:
        # The press returns once the modal dialog has closed: pressed aside.
        threading.Thread(target=press, args=(settings_button,), daemon=True).start()
        walk_dialog(app, "設定", "キャンセル")

    # The find and replace dialogs, from their menu items.
    for item, title in (("検索(F)", "検索"), ("置換(R)", "置換")):
        menu_item = find(main_window, pyatspi.ROLE_MENU_ITEM, item, prefix=True)
        if menu_item is None:
            findings.append("no menu item " + item)
            continue
        press(menu_item)
        walk_dialog(app, title, "閉じる")

    for finding in findings:
        print("atspi: " + finding)
    print("atspi: %s" % ("ok" if not findings else "%d findings" % len(findings)))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
