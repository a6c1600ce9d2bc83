"""Cases of loads the student waits for, on a real display: a problem whose
server accepts and never answers shows what it loads and is closed at once
with Alt+F4 and with the window's close button; a large local problem shows
the same word before its reading starts. Registered by play_on_display.py."""

import json
import os
import re
import subprocess
import time

from screen import player_env, Failure, Display, expect, press_alt_f4, wait_for
from panel_cases import AssignmentServer, count

# The download time-out the player is given: a close that waited for it
# would take this long. What the case waits for before the close is bounded
# well below it, so that nothing it sees comes from the time-out's end.
TIME_OUT_S = 150
BEFORE_S = 40


def dark(r, g, b):
    return r < 90 and g < 90 and b < 90


def start_player(display, args, workdir, what):
    """The player program without a script, as a student starts it, on
    what (a file or an address); its process."""
    env = player_env(display, workdir, args.data)
    config = os.path.join(env["XDG_CONFIG_HOME"], "syrrix")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "orlim.ini"), "w") as f:
        f.write(f"[players]\ntimeout={TIME_OUT_S}\n")
    stderr = open(os.path.join(workdir, "player.stderr"), "wb")
    return subprocess.Popen([args.player, what], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=stderr, start_new_session=True)


def loading_title(what):
    return "^Tarnwell - Loading " + re.escape(what) + "$"


def loading_window(display, proc, what):
    """The player's window once its title says it loads what; its id."""
    def found():
        if proc.poll() is not None:
            raise Failure(f"the player ended while it loaded {what}")
        return next(iter(display.windows(proc.pid, loading_title(what))), None)
    return wait_for(f"a window saying it loads {what}", found, timeout=BEFORE_S)


def word_band(display, wid):
    """Where the loading word stands: a band across the middle of the
    window's client area."""
    x, y, w, h = display.geometry(wid)
    return (x + w // 4, y + h // 2 - 12, w // 2, 24)


def word_painted(display, wid, shot):
    """The middle of the window holds the ink of a line of text (the loading
    word) where an empty panel holds none."""
    band = word_band(display, wid)
    ink = count(display.screenshot(shot), band, dark)
    expect(ink > 40, f"nothing is written across the window's middle {band} while it loads ({ink} dark pixels)")


def ended_within(proc, seconds, what):
    start = time.monotonic()
    try:
        proc.wait(seconds)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise Failure(f"{what}: the player was still running {seconds} s later")
    return time.monotonic() - start


def close_button(display, wid):
    """The centre of the close button openbox puts at the right end of the
    window's title bar (read from the frame's extents)."""
    x, y, w, h = display.geometry(wid)
    out = display.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"])
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    expect(m, f"the window has no frame extents: {out!r}")
    left, right, top, bottom = (int(v) for v in m.groups())
    # The button is about as tall as the title bar and square, with a few
    # pixels of margin at the right.
    return x + w + right - 4 - (top - 4) // 2, y - top // 2 - 1


def close_while_loading(args):
    """A problem at an address whose server accepts and never answers: the
    window says what it loads (title and panel) while the download waits,
    and Alt+F4, then (in a second run) a click on the title bar's close
    button, ends the player at once instead of after the download's
    time-out. A large local problem shows the same word before its reading
    starts, instead of an unpainted window."""
    workdir = os.path.join(args.out, "close_while_loading")
    os.makedirs(workdir, exist_ok=True)
    script = os.path.join(workdir, "routes.json")
    with open(script, "w") as f:
        json.dump([{"cmd": "route", "path": "/z.xml", "attempts": [{"body": "<zyn/>", "hold": True}]}], f)
    with AssignmentServer(args, os.path.join(workdir, "server"), workdir, script) as server:
        address = server.url("z.xml")
        for how in ("alt+F4", "close button"):
            case_dir = os.path.join(workdir, how.replace(" ", "_").replace("+", ""))
            os.makedirs(case_dir, exist_ok=True)
            display = Display(case_dir).start()
            proc = None
            try:
                started = time.monotonic()
                proc = start_player(display, args, case_dir, address)
                wid = loading_window(display, proc, address)
                display.run(["xdotool", "windowactivate", "--sync", str(wid)], check=False)
                wait_for("the window to be active", lambda: display.active_window() == wid, timeout=BEFORE_S)
                # The word comes a moment after the start, and stays (the
                # window is disabled meanwhile: the word is still black).
                wait_for("the word in the window",
                         lambda: count(display.screenshot(), word_band(display, wid), dark) > 40, timeout=BEFORE_S)
                word_painted(display, wid, os.path.join(case_dir, "01-loading.png"))
                expect(display.windows(proc.pid, loading_title(address)), "the load ended before the close")
                expect(time.monotonic() - started < TIME_OUT_S / 2, "the download may have timed out already")
                pressed = time.monotonic()
                if how == "alt+F4":
                    press_alt_f4(display, proc)
                else:
                    display.click(*close_button(display, wid))
                ended_within(proc, TIME_OUT_S / 3, how)
                took = time.monotonic() - pressed
                expect(took < 15, f"{how}: the close took {took:.1f} s")
                with open(os.path.join(case_dir, "player.stderr"), errors="replace") as f:
                    said = f.read()
                expect("ERROR: AddressSanitizer" not in said and "runtime error" not in said, said)
            finally:
                if proc and proc.poll() is None:
                    proc.kill()
                    proc.wait()
                display.close()

    # A large problem on the disk: its reading lets nothing paint, so the
    # word is painted before it starts.
    case_dir = os.path.join(workdir, "large")
    os.makedirs(case_dir, exist_ok=True)
    large = os.path.join(case_dir, "large.xml")
    with open(os.path.join(args.examples, "sale-price.xml"), encoding="utf-8") as f:
        text = f.read()
    at = text.index("<zyn")
    # Comments of a megabyte each (libxml2 refuses one of more than ten).
    padding = ("<!-- " + ("padding " * 128 + "\n") * 1000 + " -->\n") * 40
    with open(large, "w", encoding="utf-8") as f:
        f.write(text[:at] + padding + text[at:])
    display = Display(case_dir).start()
    proc = None
    try:
        proc = start_player(display, args, case_dir, large)
        wid = loading_window(display, proc, large)
        word_painted(display, wid, os.path.join(case_dir, "01-loading.png"))
        wait_for("the problem to be shown", lambda: next(iter(display.windows(proc.pid, "^Tarnwell - Sale price")),
                                                         None))
        # The problem shown writes nothing across the middle: the ink seen
        # there was the word's, painted while the file was read.
        wait_for("the word to go", lambda: count(display.screenshot(), word_band(display, wid), dark) == 0)
        display.screenshot(os.path.join(case_dir, "02-shown.png"))
        display.run(["xdotool", "windowactivate", "--sync", str(wid)], check=False)
        # Keys go to the active window: on a busy machine the window manager
        # may take a moment to make it so.
        wait_for("the window to be active", lambda: display.active_window() == wid, timeout=BEFORE_S)
        press_alt_f4(display, proc)
        ended_within(proc, 30, "the large problem's close")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        display.close()


def page_loading(args):
    """A page at an address whose server accepts and never answers, and a
    page whose navigation list hangs so: the window says what it loads
    (title and panel, "Loading ADDRESS ...") as it does for a problem, and
    Alt+F4 ends the player at once."""
    workdir = os.path.join(args.out, "page_loading")
    site = os.path.join(workdir, "site")
    os.makedirs(site, exist_ok=True)
    with open(os.path.join(site, "list.html"), "w") as f:
        f.write('<html><body><object id="Tarnwell">'
                '<param name="GetNavigationListURL" value="held-list.xml"></object></body></html>')
    script = os.path.join(workdir, "routes.json")
    with open(script, "w") as f:
        json.dump([{"cmd": "route", "path": path, "attempts": [{"body": "<html/>", "hold": True}]}
                   for path in ("/held.html", "/held-list.xml")], f)
    with AssignmentServer(args, os.path.join(workdir, "server"), site, script) as server:
        for how, address, loads in (("page", server.url("held.html"), server.url("held.html")),
                                    ("list", server.url("list.html"), server.url("held-list.xml"))):
            case_dir = os.path.join(workdir, how)
            os.makedirs(case_dir, exist_ok=True)
            display = Display(case_dir).start()
            proc = None
            try:
                proc = start_player(display, args, case_dir, address)
                wid = loading_window(display, proc, loads)
                display.run(["xdotool", "windowactivate", "--sync", str(wid)], check=False)
                wait_for("the window to be active", lambda: display.active_window() == wid, timeout=BEFORE_S)
                wait_for("the word in the window",
                         lambda: count(display.screenshot(), word_band(display, wid), dark) > 40, timeout=BEFORE_S)
                word_painted(display, wid, os.path.join(case_dir, "01-loading.png"))
                expect(display.windows(proc.pid, loading_title(loads)), "the load ended before the close")
                press_alt_f4(display, proc)
                ended_within(proc, TIME_OUT_S / 3, f"the close of the hanging {how}")
            finally:
                if proc and proc.poll() is None:
                    proc.kill()
                    proc.wait()
                display.close()


CASES = (close_while_loading, page_loading)
