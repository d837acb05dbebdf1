#!/usr/bin/env python3
"""Random keys, clicks and dialogs on a running editor, through xdotool.

Started by tools/random-session, which gives it an X display with the editor on
it. Every step is printed as it is done, in the form that --replay reads back:

    step 17 t=48.2s duplicates: key alt+e | key Up | key Return | idle | ...

A seed gives the same steps again; a printed log replays the same steps exactly
(run with --replay LOG). The editor's window decides the click positions, so a
replay on a window of another size clicks on the same controls.
"""

import argparse
import random
import subprocess
import sys
import time

# Keys on the table and the comment box: moving, editing, selecting.
NAV_KEYS = [
    "Up", "Down", "Left", "Right", "Prior", "Next", "Home", "End", "ctrl+Home", "ctrl+End",
    "Tab", "shift+Tab", "Return", "Escape", "F2", "BackSpace", "Delete",
    "shift+Up", "shift+Down", "shift+Next", "shift+Prior",
]
# The window's shortcuts that stay inside the editor. Left out: F9 and F10 (they
# start the conversion utility), F1 (a help window outside the editor's).
SHORTCUTS = [
    "ctrl+z", "ctrl+x", "ctrl+c", "ctrl+v", "ctrl+Insert", "ctrl+Delete", "ctrl+shift+a",
    "F3", "shift+F3", "F7", "F8", "ctrl+s",
]
# Menu items by their letters, only those whose commands stay in the editor:
# nothing that ends the program, starts another one or opens a browser.
MENU_LETTERS = {
    "f": ["o", "t", "s", "a"],
    "e": ["u", "t", "c", "p", "i", "d", "t", "b"],
    "c": ["e", "i"],
    "s": ["f", "r", "n"],
    "o": ["s", "f", "c"],
    "h": ["a"],
}
# The session's folder in the file names typed into file dialogs: a printed
# session replays in a folder of its own.
WORK = "{work}"
FILES = {
    # a good list of another input method, a file of no known format, a list
    # that breaks off in the middle, one that is not there
    "import": [WORK + "/mozc.txt", WORK + "/noise.bin", WORK + "/broken.txt",
               WORK + "/missing.txt"],
    # two formats, a folder and a place nobody may write
    "export": [WORK + "/out/export.txt", WORK + "/out/export.dic", WORK + "/out",
               "/proc/export.txt"],
    # the long list again, or a file that is no word list: the long list stays
    "open": [WORK + "/long.jmf", WORK + "/long.jmf", WORK + "/mozc.txt"],
    # rows added to the long list: a short list's, or a file that is no word list
    "add": [WORK + "/small.jmf", WORK + "/mozc.txt"],
}
TEXTS = ["abc", "かな", "読み", "テスト", "x", "にほんご", "日本語", "12", "a,b", "名詞"]
# Characters Shift-JIS cannot hold: a cell refuses them with an error box.
UNMAPPABLE = ["ĉ", "ǆ", "€€", "ẞ"]


class Session:
    def __init__(self, pid, window, work, log, dry=False):
        self.pid = pid
        self.window = window
        self.work = work
        self.log = log
        self.dry = dry
        self.start = time.monotonic()
        self.last_title = None

    # -- primitive operations, each one line of a step ------------------------

    def run(self, op):
        words = op.split(" ", 1)
        kind, arg = words[0], (words[1] if len(words) > 1 else "")
        if self.dry:
            return
        if kind == "key":
            xdotool("key", "--clearmodifiers", "--delay", "40", *arg.split())
        elif kind == "type":
            text = arg.replace(WORK, self.work)
            xdotool("type", "--clearmodifiers", "--delay", "40", "--", text)
        elif kind in ("click", "dclick"):
            fx, fy = (float(v) for v in arg.split())
            x, y = self.at(fx, fy)
            xdotool("mousemove", "--window", self.window, str(x), str(y))
            xdotool("click", "--repeat", "2" if kind == "dclick" else "1", "1")
        elif kind == "activate":
            xdotool("windowactivate", self.window)
        elif kind == "wait":
            time.sleep(float(arg))
        elif kind == "idle":
            self.wait_idle()
        elif kind == "dialog":
            self.wait_dialog()
        time.sleep(0.05)

    def at(self, fx, fy):
        """A point of the main window given as parts of its width and height;
        negative parts count from the right or bottom edge in pixels."""
        width, height = window_size(self.window)
        x = width + fx if fx < 0 else (fx * width if fx < 1 else fx)
        y = height + fy if fy < 0 else (fy * height if fy < 1 else fy)
        return int(x), int(y)

    def alive(self):
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                return stat.read().split(") ", 1)[1].split()[0] not in ("Z", "X")
        except OSError:
            return False

    def cpu_ticks(self):
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                fields = stat.read().split(") ", 1)[1].split()
            return int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            return None

    def wait_idle(self, limit=180.0):
        """Until the editor has used no processor for a moment: a sort or a
        search over a million rows under the sanitizers takes a while, and keys
        sent meanwhile would all land at once."""
        quiet = 0
        last = self.cpu_ticks()
        deadline = time.monotonic() + limit
        while last is not None and time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.cpu_ticks()
            if now is None:
                return
            quiet = quiet + 1 if now - last <= 1 else 0
            last = now
            if quiet >= 3:
                return
        if last is not None:
            self.say("        (still busy after %.0f s)" % limit)

    def wait_dialog(self, limit=10.0):
        """Until a window other than the main one has the keys: a file dialog
        reads its folder before it takes what is typed."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                                    text=True, check=False).stdout.strip()
            if active and active != str(int(self.window, 0)):
                time.sleep(0.3)
                return
            time.sleep(0.1)

    def say(self, line):
        print(line, flush=True)
        if self.log:
            self.log.write(line + "\n")
            self.log.flush()

    def title(self):
        """The main window's title: it names the list and shows a change."""
        out = subprocess.run(["xdotool", "getwindowname", self.window], capture_output=True,
                             text=True, check=False).stdout.strip()
        return out

    def step(self, number, name, ops):
        elapsed = time.monotonic() - self.start
        self.say("step %d t=%.1fs %s: %s" % (number, elapsed, name, " | ".join(ops)))
        if self.dry:
            return True
        for op in ops:
            if not self.alive():
                return False
            self.run(op)
        if not self.alive():
            return False
        title = self.title()
        if title != self.last_title:
            self.say("        title: %s" % title)
            self.last_title = title
        return True


def xdotool(*args):
    subprocess.run(["xdotool", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=False, timeout=60)


_size_cache = {}


def window_size(window):
    now = time.monotonic()
    cached = _size_cache.get(window)
    if cached and now - cached[0] < 2.0:
        return cached[1]
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                         capture_output=True, text=True, check=False).stdout
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    size = (int(values.get("WIDTH", 600)), int(values.get("HEIGHT", 430)))
    _size_cache[window] = (now, size)
    return size


# -- the steps a session picks from ----------------------------------------------
# Click positions are parts of the window (0.5 = the middle) or pixels from an
# edge (negative); the window's layout: the toolbar in a 51-pixel column on the
# left, the row buttons and the comment box on top of the table, the
# part-of-speech list in a 196-pixel column on the right.

def grid_keys(r, files):
    return ["key " + " ".join(r.choice(NAV_KEYS) for _ in range(r.randint(1, 6)))]


def type_text(r, files):
    ops = ["type " + r.choice(TEXTS)]
    if r.random() < 0.7:
        ops.append("key " + r.choice(["Return", "Tab", "Down", "Escape"]))
    return ops


def type_unmappable(r, files):
    # A refused cell shows an error box; it is closed now or by a later step.
    ops = ["type " + r.choice(UNMAPPABLE), "key " + r.choice(["Return", "Tab", "Down"]), "idle"]
    if r.random() < 0.7:
        ops.append("key " + r.choice(["Escape", "Return"]))
    return ops


def single_key(r, files):
    return ["key " + r.choice(["Escape", "Escape", "Return", "space", "alt"])]


def shortcut(r, files):
    return ["key " + r.choice(SHORTCUTS), "idle"]


def menu_letter(r, files):
    menu = r.choice(list(MENU_LETTERS))
    ops = ["key alt+" + menu]
    if r.random() < 0.8:
        ops += ["key " + r.choice(MENU_LETTERS[menu]), "idle"]
    else:
        ops += ["key " + " ".join(r.choice(["Down", "Up", "Left", "Right"])
                                  for _ in range(r.randint(1, 4))), "key Escape"]
    return ops


def menu_walk(r, files):
    # The Edit and Search menus: every item stays in the editor.
    menu = r.choice(["e", "s"])
    moves = [r.choice(["Down", "Up"]) for _ in range(r.randint(0, 6))]
    ops = ["key alt+" + menu]
    if moves:
        ops.append("key " + " ".join(moves))
    ops += ["key " + r.choice(["Return", "Return", "Escape"]), "idle"]
    return ops


def duplicates(r, files):
    # The Edit menu's last item, its button by its letter, the message, undo.
    return ["key alt+e", "key Up", "key Return", "idle", "key alt+d", "idle", "key Return",
            "key Escape", "key ctrl+z", "idle"]


def find_replace(r, files):
    ops = ["key " + r.choice(["ctrl+f", "ctrl+r"]), "idle", "type " + r.choice(TEXTS)]
    for _ in range(r.randint(1, 4)):
        ops.append("key " + r.choice(["Return", "alt+f", "alt+r", "alt+a", "alt+u", "alt+d",
                                      "alt+y", "alt+l", "alt+k", "Tab"]))
        ops.append("idle")
    if r.random() < 0.7:
        ops += ["key Escape"] * r.randint(1, 2)
    else:
        ops.append("activate")
    return ops


def import_file(r, files):
    name = r.choice(files["import"])
    ops = ["key alt+c", "key i", "dialog", "key ctrl+a", "type " + name, "key Return", "idle"]
    ops.append("key " + r.choice(["Return", "Escape", "Escape"]))
    ops.append("idle")
    return ops


def export_file(r, files):
    name = r.choice(files["export"])
    return ["key alt+c", "key e", "dialog", "key ctrl+a", "type " + name, "key Return", "idle",
            "key " + r.choice(["Return", "Escape"]), "idle"]


def open_file(r, files):
    add = r.random() < 0.5
    ops = ["key " + ("ctrl+t" if add else "ctrl+o"), "dialog"]
    if r.random() < 0.4:
        return ops + ["key Escape"]
    name = r.choice(files["add" if add else "open"])
    return ops + ["key ctrl+a", "type " + name, "key Return", "idle",
                  "key " + r.choice(["Escape", "n", "Return"]), "idle"]


def new_document(r, files):
    # A new list, then the long one again: the session goes on with it.
    return ["key ctrl+n", "idle", "key " + r.choice(["Escape", "n"]), "idle", "key ctrl+o",
            "dialog", "key ctrl+a", "type " + files["open"][0], "key Return", "idle", "key n",
            "idle"]


def title_click(r, files):
    # A column's title sorts the rows by it.
    column = r.choice([65, 140, 255, 340])
    return ["click %d 73" % column, "idle"]


def cell_click(r, files):
    kind = r.choice(["click", "click", "dclick"])
    return ["%s %.2f %.2f" % (kind, r.uniform(0.11, 0.49), r.uniform(0.16, 0.97)), "idle"]


def hinsi_click(r, files):
    # The part-of-speech list.
    return ["click %d %.2f" % (r.randint(-175, -15), r.uniform(0.14, 0.93)), "idle"]


def row_button(r, files):
    # Insert, delete and undo above the table.
    return ["click %d 42" % r.choice([71, 99, 134]), "idle"]


def toolbar(r, files):
    # New, open, save and settings; the dialogs they open are closed again.
    return ["click 25 %d" % r.choice([54, 103, 152, 250]), "idle", "key Escape", "idle"]


def dialogs(r, files):
    letters = r.choice([("o", "s"), ("o", "f"), ("o", "c"), ("h", "a")])
    ops = ["key alt+" + letters[0], "key " + letters[1], "idle"]
    ops += ["key " + r.choice(["Tab", "space", "Down", "Up"]) for _ in range(r.randint(0, 4))]
    ops += ["key " + r.choice(["Escape", "Escape", "Return"]), "idle"]
    return ops


def back_to_window(r, files):
    return ["activate", "wait 0.3"]


STEPS = [
    (grid_keys, 14), (type_text, 10), (type_unmappable, 4), (single_key, 8), (shortcut, 8),
    (menu_letter, 8), (menu_walk, 6), (duplicates, 5), (find_replace, 5), (import_file, 4),
    (export_file, 3), (open_file, 2), (new_document, 1), (title_click, 4), (cell_click, 8),
    (hinsi_click, 3), (row_button, 3), (toolbar, 1), (dialogs, 3), (back_to_window, 2),
]


def generated(seed):
    r = random.Random(seed)
    actions = [a for a, _ in STEPS]
    weights = [w for _, w in STEPS]
    number = 0
    while True:
        number += 1
        action = r.choices(actions, weights)[0]
        yield number, action.__name__, action(r, FILES)


def replayed(path):
    with open(path, encoding="utf-8") as log:
        for line in log:
            line = line.strip()
            if not line.startswith("step "):
                continue
            head, _, body = line.partition(": ")
            parts = head.split()
            yield int(parts[1]), parts[3] if len(parts) > 3 else "replay", body.split(" | ")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pid", type=int, default=0, help="the editor's process")
    parser.add_argument("--window", default="", help="the editor's main window (X id)")
    parser.add_argument("--work", default="/tmp", help="the session's folder (its files)")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--minutes", type=float, default=15.0)
    parser.add_argument("--steps", type=int, default=0, help="stop after so many steps")
    parser.add_argument("--replay", help="a log of a session: its steps, in order")
    parser.add_argument("--log", help="where the steps are written as well")
    parser.add_argument("--dry-run", action="store_true",
                        help="print the steps without an editor (with --steps)")
    args = parser.parse_args()
    if not args.dry_run and (not args.pid or not args.window):
        parser.error("--pid and --window name the editor (or --dry-run)")

    log = open(args.log, "a", encoding="utf-8") if args.log else None
    session = Session(args.pid, args.window, args.work, log, args.dry_run)
    if args.replay:
        steps = replayed(args.replay)
        session.say("replay: %s" % args.replay)
    else:
        seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
        session.say("seed: %d" % seed)
        steps = generated(seed)

    end = session.start + args.minutes * 60
    done = 0
    for number, name, ops in steps:
        if time.monotonic() >= end or (args.steps and done >= args.steps):
            break
        if not session.step(number, name, ops):
            session.say("the editor ended during step %d" % number)
            return 3
        done += 1
    if not args.dry_run:
        session.say("steps: %d, %.1f minutes, the editor still runs" %
                    (done, (time.monotonic() - session.start) / 60))
    return 0


if __name__ == "__main__":
    sys.exit(main())
