#!/usr/bin/python3
"""Reads the running Zelumo over AT-SPI, as a screen reader would.

atspi.py board            tiles, counters and captions
atspi.py press            presses a movable tile and listens to what is announced
atspi.py table            the board as a table, row by row; clicks a tile next to
                          the empty square with the mouse and reads it again
atspi.py headers TITLE    the headers of the score grid in the window of that title
atspi.py window TITLE     the texts of the window of that title
atspi.py play TILE...     presses the tiles of those names in turn; the last
                          press may open a modal dialog
atspi.py result NAME      types NAME into the result dialog and presses OK
atspi.py menu ITEM        triggers the main window's menu command ITEM
atspi.py open ITEM        the same for a command that opens a modal window
                          (its handler answers only once that has closed)
atspi.py ok TITLE         presses OK in the window of that title and waits
                          until it has closed
Prints what it found; exits 1 with a message on a fault.
"""
import subprocess
import sys

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    # A loaded machine may take many seconds to start a sanitizer build.
    for _ in range(1200):
        for a in desktop:
            if a is not None and a.name == "Zelumo":
                return a
        GLib.usleep(50000)
    fail("no application named Zelumo on the accessibility bus")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def window(title):
    for _ in range(100):
        for w in app():
            if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        GLib.usleep(50000)
    fail("no window named %r" % title)


def tiles(main):
    found = [o for o in walk(main) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name not in ("OK",)]
    if len(found) != 15:
        fail("expected 15 tiles, found %d: %r" % (len(found), [o.name for o in found]))
    return found


def counter(main, name):
    for o in walk(main):
        if o.name == name:
            return o
    fail("no object named %r" % name)


def value(obj):
    return int(obj.queryValue().currentValue)


def board():
    main = window("Zelumo")
    ts = tiles(main)
    names = sorted(t.name for t in ts)
    if names != sorted(str(n) for n in range(1, 16)):
        fail("tiles read %r, not 1 to 15" % names)
    home = [t.name for t in ts if t.description == "home"]
    rest = counter(main, "Rest")
    time = counter(main, "Time")
    if value(rest) != 15 - len(home):
        fail("Rest reads %d but %d tiles are home" % (value(rest), len(home)))
    if value(time) != 0:
        fail("Time reads %d before the first move" % value(time))
    for caption in ("Rest :", "Time :"):
        counter(main, caption)
    unnamed = [o for o in walk(main) if o.getRoleName() == "filler" and not o.name]
    print("ok: 15 tiles %s, home %s, Rest %d, Time %d, unnamed fillers %d"
          % (" ".join(t.name for t in ts), home, value(rest), value(time), len(unnamed)))


def press():
    heard = []

    def listen(event):
        heard.append((event.type, event.source.name if event.source else "", event.any_data))

    # Registered first: the program learns of listeners over the bus.
    pyatspi.Registry.registerEventListener(listen, "object")
    main = window("Zelumo")
    ts = tiles(main)
    # The tile that slides is the one whose place changes.
    before = {t.name: t.queryComponent().getPosition(pyatspi.XY_WINDOW) for t in ts}
    moved = None
    for t in ts:
        t.queryAction().doAction(0)  # a tile that cannot move only starts the clock
        after = t.queryComponent().getPosition(pyatspi.XY_WINDOW)
        if after != before[t.name]:
            moved = t.name
            break
    if moved is None:
        fail("pressing every tile moved none")
    GLib.timeout_add(2600, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listen, "object")
    times = [d for (kind, name, d) in heard if kind.endswith("accessible-value") and name == "Time"]
    if not times:
        fail("the clock's ticks were not announced; heard %r" % heard[:20])
    if value(counter(main, "Time")) < 1:
        fail("Time still reads 0 after the clock started")
    print("ok: pressed tile %s moved; heard %d events, Time announced %d times" % (moved, len(heard), len(times)))


# The board as laid out: squares of 48 pixels inside the board's one-pixel
# bevel.
SQUARE = 48


def board_table(main):
    found = [o for o in walk(main) if o.getRole() == pyatspi.ROLE_TABLE and o.name == "Board"]
    if len(found) != 1:
        fail("expected one table named Board, found %d" % len(found))
    return found[0]


def read_board(board):
    """{(row, col): cell} as the table reads, each checked against where the
    window shows it."""
    table = board.queryTable()
    if (table.nRows, table.nColumns) != (4, 4):
        fail("the board reads as %d rows of %d" % (table.nRows, table.nColumns))
    if board.childCount != 16:
        fail("the board has %d children, not its 16 squares" % board.childCount)
    bx, by = board.queryComponent().getPosition(pyatspi.XY_SCREEN)
    cells = {}
    for row in range(4):
        for col in range(4):
            cell = table.getAccessibleAt(row, col)
            where = "row %d, column %d (%r)" % (row, col, cell.name if cell else None)
            if cell is None:
                fail("no cell at " + where)
            index = cell.getIndexInParent()
            if index != row * 4 + col or board.getChildAtIndex(index).name != cell.name:
                fail("the cell at %s is child %d, not in board order" % (where, index))
            if (table.getRowAtIndex(index), table.getColumnAtIndex(index)) != (row, col):
                fail("the table places child %d at row %d, column %d, not at %s"
                     % (index, table.getRowAtIndex(index), table.getColumnAtIndex(index), where))
            extents = table.getRowColumnExtentsAtIndex(index)
            if tuple(extents[:5]) != (True, row, col, 1, 1):
                fail("the extents of %s read %r" % (where, extents))
            # Where the window shows it.
            x, y = cell.queryComponent().getPosition(pyatspi.XY_SCREEN)
            dx, dy = x - bx - 1, y - by - 1
            if (dx % SQUARE, dy % SQUARE, dx // SQUARE, dy // SQUARE) != (0, 0, col, row):
                fail("%s stands at %d,%d in the board" % (where, dx, dy))
            role = pyatspi.ROLE_TABLE_CELL if cell.name == "empty" else pyatspi.ROLE_PUSH_BUTTON
            if cell.getRole() != role:
                fail("%s is a %s" % (where, cell.getRoleName()))
            cells[(row, col)] = cell
    names = sorted(c.name for c in cells.values())
    if names != sorted([str(n) for n in range(1, 16)] + ["empty"]):
        fail("the squares read %r, not 1 to 15 and empty" % names)
    return cells


def board_text(cells):
    return " / ".join(" ".join("%2s" % cells[(r, c)].name.replace("empty", ".") for c in range(4)) for r in range(4))


def table():
    main = window("Zelumo")
    board = board_table(main)
    cells = read_board(board)
    (er, ec), = [place for place, cell in cells.items() if cell.name == "empty"]
    before = board_text(cells)
    # A tile next to the empty square, clicked as a player clicks it.
    r, c = next(p for p in ((er, ec - 1), (er, ec + 1), (er - 1, ec), (er + 1, ec))
                if 0 <= p[0] < 4 and 0 <= p[1] < 4)
    tile = cells[(r, c)].name
    x, y, w, h = cells[(r, c)].queryComponent().getExtents(pyatspi.XY_SCREEN)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)
    for _ in range(100):
        after = read_board(board)
        if after[(r, c)].name == "empty":
            break
        GLib.usleep(50000)
    else:
        fail("after a click on tile %s the board still reads %s" % (tile, board_text(after)))
    if after[(er, ec)].name != tile:
        fail("tile %s moved, but its old square's neighbour reads %r" % (tile, after[(er, ec)].name))
    for place in cells:
        if place not in ((r, c), (er, ec)) and after[place].name != cells[place].name:
            fail("square %r changed from %r to %r" % (place, cells[place].name, after[place].name))
    print("ok: the board reads %s; tile %s clicked, it reads %s" % (before, tile, board_text(after)))


def headers(title):
    w = window(title)
    shown = [o for o in walk(w) if o.getRole() == pyatspi.ROLE_TABLE and o.getState().contains(pyatspi.STATE_SHOWING)]
    if len(shown) != 1:
        fail("expected one score grid showing, found %d" % len(shown))
    grid = shown[0].queryTable()
    columns = [grid.getColumnHeader(c).name for c in range(grid.nColumns)]
    if columns != ["Rank", "Time", "Name", "Date"]:
        fail("the column headers read %r" % columns)
    rows = [grid.getRowHeader(r).name for r in range(grid.nRows)]
    ranks = [" %d%s" % (n, {1: "st", 2: "nd", 3: "rd"}.get(n, "th")) for n in range(1, 10)] + ["10th"]
    if rows != ranks:
        fail("the row headers read %r" % rows)
    first = [grid.getAccessibleAt(0, c).name for c in range(grid.nColumns)]
    if first[0] != " 1st":
        fail("the first row reads %r, not the first place" % first)
    print("ok: columns %r, rows %s to %s, first row %r" % (columns, rows[0], rows[-1], first))


def texts(title):
    w = window(title)
    out = []
    for o in walk(w):
        if o.name:
            out.append(o.name)
        try:
            t = o.queryText()
            if t.characterCount:
                out.append(t.getText(0, -1))
        except NotImplementedError:
            pass
    print("\n".join(out))


def play(names):
    main = window("Zelumo")
    by_name = {t.name: t for t in tiles(main)}
    for i, name in enumerate(names):
        tile = by_name.get(name)
        if tile is None:
            fail("no tile named %r; the tiles read %r" % (name, sorted(by_name)))
        if i == len(names) - 1:
            # The last move solves the deal: its handler runs the result
            # dialog's own loop before it answers, so don't wait for it.
            pyatspi.setTimeout(300, 15000)
        try:
            tile.queryAction().doAction(0)
        except GLib.GError as e:
            if i < len(names) - 1:
                fail("pressing tile %s: %s" % (name, e))
    print("ok: pressed %d tiles" % len(names))


def result(name):
    dialog = window("(^v^)/ Congratulations!")
    entries = [o for o in walk(dialog) if o.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
               and o.getState().contains(pyatspi.STATE_EDITABLE)]
    if len(entries) != 1:
        fail("expected one name box in the result dialog, found %d" % len(entries))
    if not entries[0].queryEditableText().setTextContents(name):
        fail("the name box refused the text")
    typed = entries[0].queryText().getText(0, -1)
    if typed != name:
        fail("the name box reads %r, not %r" % (typed, name))
    ok = [o for o in walk(dialog) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == "OK"]
    if len(ok) != 1:
        fail("expected one OK button, found %d" % len(ok))
    ok[0].queryAction().doAction(0)
    if not gone("(^v^)/ Congratulations!"):
        fail("the result dialog is still open after OK")
    print("ok: entered %r and pressed OK" % name)


def gone(title):
    for _ in range(100):
        if not any(w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING)
                   for w in app()):
            return True
        GLib.usleep(50000)
    return False


def menu(item, modal=False):
    main = window("Zelumo")
    found = [o for o in walk(main) if o.getRole() == pyatspi.ROLE_MENU_ITEM and o.name == item]
    if len(found) != 1:
        fail("expected one menu item %r, found %d" % (item, len(found)))
    if modal:
        pyatspi.setTimeout(300, 15000)
    try:
        found[0].queryAction().doAction(0)
    except GLib.GError as e:
        if not modal:
            fail("menu %s: %s" % (item, e))
    print("ok: menu %s" % item)


def click(title, name):
    dialog = window(title)
    found = [o for o in walk(dialog) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == name]
    if len(found) != 1:
        fail("expected one %s button in %r, found %d" % (name, title, len(found)))
    found[0].queryAction().doAction(0)
    if not gone(title):
        fail("%r is still open after %s" % (title, name))
    print("ok: %s closed by %s" % (title, name))


if __name__ == "__main__":
    {"board": lambda: board(), "press": lambda: press(), "window": lambda: texts(sys.argv[2]),
     "table": lambda: table(), "headers": lambda: headers(sys.argv[2]),
     "play": lambda: play(sys.argv[2:]), "result": lambda: result(sys.argv[2]),
     "menu": lambda: menu(sys.argv[2]), "open": lambda: menu(sys.argv[2], True),
     "ok": lambda: click(sys.argv[2], "OK")}[sys.argv[1]]()
