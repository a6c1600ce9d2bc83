"""Plays the player on a real X display, as a student does.

A private Xvfb (on a display number it chooses itself) with the openbox window
manager; the player program started with --script; real mouse clicks and key
presses sent with xdotool at screen coordinates read from the windows
(xwininfo) and from the player's script channel; what the student sees read
from the script channel and from screenshots (ImageMagick's import). Nothing
here calls into the player's widgets. A Session is one case: its display, the
player on an example or a page, and the player's main window.

Every wait is for a condition (a reply, a window, a state) with a bound;
nothing sleeps a fixed time and hopes. The bounds are generous: the player
runs under the sanitizers on a loaded machine.
"""

import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import zlib

SCREEN_W, SCREEN_H = 1280, 900
# The longest any single wait may take (a reply, a window, a state); a wait
# on the player counts it from the last moment the player worked.
WAIT_S = float(os.environ.get("TARNWELL_DISPLAY_WAIT", "60"))
# The longest a wait on a player that keeps working may take in all.
LONGEST_S = 4 * WAIT_S


class Skip(Exception):
    """The display cannot be had here: the case is skipped."""


class Failure(AssertionError):
    pass


def wait_for(what, probe, timeout=WAIT_S, interval=0.02, worked=None):
    """Polls probe() until it returns something true; returns that, or fails
    naming what was awaited and what probe last gave. worked, when given,
    tells whether the program awaited has worked since it was last asked:
    the bound then runs from the last time it did (up to LONGEST_S in all),
    as a busy machine slows the program without stopping it."""
    start = time.monotonic()
    end = start + timeout
    last = None
    while True:
        last = probe()
        if last:
            return last
        now = time.monotonic()
        if worked and worked():
            end = min(max(end, now + timeout), start + max(timeout, LONGEST_S))
        if now > end:
            raise Failure(f"timed out waiting for {what} (last: {last!r})")
        time.sleep(interval)
        interval = min(interval * 1.5, 0.2)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


class Display:
    """Xvfb and openbox, for one case; closed with the case."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.xvfb = None
        self.wm = None
        self.name = None

    def start(self):
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            raise Skip("Xvfb is not installed (scripts/setup installs it)")
        for tool in ("openbox", "xdotool", "xwininfo", "xprop", "import"):
            if not shutil.which(tool):
                raise Failure(f"{tool} is not installed: run scripts/setup")
        read_fd, write_fd = os.pipe()
        log = open(os.path.join(self.workdir, "xvfb.log"), "wb")
        self.xvfb = subprocess.Popen(
            [xvfb, "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
             "-nolisten", "tcp", "-noreset", "-dpi", "96"],
            pass_fds=(write_fd,), stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        os.close(write_fd)
        number = b""
        end = time.monotonic() + WAIT_S
        while not number.endswith(b"\n"):
            left = end - time.monotonic()
            ready, _, _ = select.select([read_fd], [], [], max(0.0, left))
            chunk = os.read(read_fd, 64) if ready else b""
            if not chunk:
                os.close(read_fd)
                self.close()
                with open(os.path.join(self.workdir, "xvfb.log"), "rb") as f:
                    lines = f.read().decode(errors="replace").strip().splitlines()
                raise Skip("Xvfb cannot start: " + (lines[-1] if lines else "no display number came"))
            number += chunk
        os.close(read_fd)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        wm_log = open(os.path.join(self.workdir, "openbox.log"), "wb")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=wm_log,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        # The window manager is there once it names its check window on the root.
        wait_for("the window manager", lambda: self.wm.poll() is None and re.search(
            r"window id # 0x[0-9a-f]+", self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)))
        return self

    def run(self, args, check=True):
        r = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT_S)
        if check and r.returncode != 0:
            raise Failure(f"{' '.join(args)} failed: {r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode(errors="replace")

    def close(self):
        for p in (self.wm, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    # --- windows --------------------------------------------------------------

    def windows(self, pid, name=".*"):
        """The visible windows of a process whose title matches name."""
        out = self.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", name],
                       check=False)
        return [int(w) for w in out.split()]

    def window_title(self, wid):
        return self.run(["xdotool", "getwindowname", str(wid)], check=False).strip()

    def geometry(self, wid):
        """The window's client area on the screen: (x, y, width, height)."""
        out = self.run(["xwininfo", "-id", str(wid)])
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def active_window(self):
        out = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    # --- the student's hands ----------------------------------------------------

    def hover(self, x, y, *then):
        """Moves the pointer to (x, y) and waits until it is there; then
        does what the xdotool words in then say (a click, a button pressed
        or let go)."""
        self.run(["xdotool", "mousemove", "--sync", str(int(x)), str(int(y))] + list(then))

    def click(self, x, y, button=1):
        self.hover(x, y, "click", str(button))

    def press(self, x, y):
        self.hover(x, y, "mousedown", "1")

    def release(self, x, y):
        self.hover(x, y, "mouseup", "1")

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "30"] + list(keys))

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "30", "--", text])

    # --- what the student sees ----------------------------------------------------

    def screenshot(self, path=None):
        """The whole screen as an Image; written as PNG to path too (the
        same pixels: the screen is taken once)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=WAIT_S, check=True).stdout
        image = Image.from_ppm(data)
        if path:
            image.save_png(path)
        return image


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        # P6 <w> <h> <max>\n then w*h*3 bytes; comments are not written by import.
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        pos += 1
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise Failure("the screenshot is not an 8-bit PPM")
        w, h = int(fields[1]), int(fields[2])
        return Image(w, h, data[pos:pos + w * h * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def save_png(self, path):
        """Written as an 8-bit RGB PNG: each row behind a 0 (no filter)."""
        row = self.width * 3
        raw = b"".join(b"\0" + self.rgb[y * row:(y + 1) * row] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def player_env(display, workdir, data_dir):
    """The environment the player program runs in on the display: private
    runtime and settings folders in workdir, no proxies."""
    runtime = tempfile.mkdtemp(prefix="xdg-", dir=workdir)
    os.chmod(runtime, 0o700)
    config = os.path.join(workdir, "config")
    os.makedirs(config, exist_ok=True)
    env = dict(display.env, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config,
               TARNWELL_DATA=data_dir, http_proxy="", https_proxy="")
    # Qt's own scaling would move what the script channel reports away
    # from the pixels xdotool clicks.
    for k in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI"):
        env.pop(k, None)
    # The X keyboard library hands strndup a buffer without an end byte,
    # which AddressSanitizer's strict string checks take for an overflow.
    if env.get("ASAN_OPTIONS"):
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    return env


class Player:
    """The player program with --script on a display."""

    def __init__(self, display, program, args, workdir, data_dir):
        self.display = display
        self.workdir = workdir
        env = player_env(display, workdir, data_dir)
        self.stderr_path = os.path.join(workdir, "player.stderr")
        self.proc = subprocess.Popen([program, "--script"] + list(args), env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=open(self.stderr_path, "wb"),
                                     start_new_session=True)
        self.replies = {}
        self.prompts = []
        self.next_id = 1
        self.cond = threading.Condition()
        self.ready = False
        threading.Thread(target=self._read, daemon=True).start()
        self._cpu, self._busy = None, False
        wait_for("the player's first problem", lambda: self.ready or self._dead(), worked=self.worked)
        if not self.ready:
            raise Failure("the player ended before it was ready:\n" + self.stderr_tail())

    def _read(self):
        for raw in self.proc.stdout:
            try:
                msg = json.loads(raw)
            except ValueError:
                continue
            with self.cond:
                if msg.get("ready"):
                    self.ready = True
                elif "prompt" in msg:
                    self.prompts.append(msg)
                elif "id" in msg:
                    self.replies[msg["id"]] = msg
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def _dead(self):
        return self.proc.poll() is not None

    def worked(self):
        """Whether the player works: over the last second or more it used
        the processor for a twentieth of the time at least (its time in
        /proc: a loaded machine gives it less, not none; a player that
        waits, at a box or hung, uses next to none)."""
        now = time.monotonic()
        try:
            with open(f"/proc/{self.proc.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            return False
        if self._cpu is None or now - self._cpu[1] >= 1.0:
            before, self._cpu = self._cpu, (cpu, now)
            self._busy = before is not None and cpu - before[0] >= 0.05 * (now - before[1])
        return self._busy

    def stderr_tail(self, n=30):
        try:
            with open(self.stderr_path, errors="replace") as f:
                return "".join(f.readlines()[-n:])
        except OSError:
            return ""

    def request(self, op, **fields):
        with self.cond:
            rid = self.next_id
            self.next_id += 1
        line = json.dumps(dict(fields, id=rid, op=op)) + "\n"
        try:
            self.proc.stdin.write(line.encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Failure(f"the player is gone (request {op}):\n" + self.stderr_tail())
        start = time.monotonic()
        end = start + WAIT_S
        with self.cond:
            while rid not in self.replies:
                if self._dead():
                    raise Failure(f"the player ended during {op}:\n" + self.stderr_tail())
                if self.worked():
                    end = min(max(end, time.monotonic() + WAIT_S), start + LONGEST_S)
                left = end - time.monotonic()
                if left <= 0:
                    raise Failure(f"no reply to {op} {fields}")
                self.cond.wait(min(left, 0.5))
            reply = self.replies.pop(rid)
        if not reply.get("ok"):
            raise Failure(f"{op} {fields} failed: {reply.get('error')}")
        return reply.get("result")

    def get(self, name):
        return self.request("get", name=name)

    def widget(self, name):
        return self.request("widget", name=name)

    def prompt_after(self, count, what="a message box"):
        """Waits for a prompt beyond the first count; returns it."""
        def probe():
            with self.cond:
                return self.prompts[count] if len(self.prompts) > count else None
        return wait_for(what, probe, worked=self.worked)

    def answer(self, prompt, button):
        return self.request("answer", prompt=prompt["prompt"], button=button)

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()


class Session:
    """One case: a display, the player on an example, its main window."""

    def __init__(self, args, name, example, player_args=None):
        self.dir = os.path.join(args.out, name)
        os.makedirs(self.dir, exist_ok=True)
        self.display = Display(self.dir).start()
        self.shots = 0
        try:
            # An example, or the player's own arguments (a page on a server).
            self.player = Player(self.display, args.player, player_args or [os.path.join(args.examples, example)],
                                 self.dir, args.data)
            main = self.player.request("controls", name="ControlWindow")[0]
            size = main["rect"][2:]
            pid = self.player.proc.pid
            # The player's window by its title, among the visible windows of
            # its process the one of its size (its drop-down lists are
            # windows of their own).
            title = "^" + re.escape(main["title"]) + "$"
            self.window = wait_for(f"a window titled {main['title']!r}", lambda: next(
                (w for w in self.display.windows(pid, title) if list(self.display.geometry(w)[2:]) == size), None))
            self.display.run(["xdotool", "windowactivate", "--sync", str(self.window)], check=False)
            wait_for("the player's window to be active", lambda: self.display.active_window() == self.window)
        except BaseException:
            self.close()
            raise

    def close(self):
        player = getattr(self, "player", None)
        if player:
            player.kill()
        self.display.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if exc[0]:
            try:
                self.shot("failed")
            except Exception:
                pass
        self.close()

    # --- where things are -------------------------------------------------------

    def control(self, name):
        """What the script channel lists of a named control (screen
        rectangles, text, items, cells); None when it is not listed."""
        found = self.player.request("controls", name=name)
        return found[0] if found else None

    def shown(self, name):
        """A control that is listed and shown."""
        return wait_for(f"{name} to be shown", lambda: (lambda c: c if c and c["visible"] else None)(self.control(name)))

    def on_screen(self, name):
        """A control's rectangle on the screen (x, y, w, h) as the script
        channel lists it; None while it is not shown."""
        c = self.control(name)
        return tuple(c["rect"]) if c and c["visible"] else None

    def popups(self):
        """The visible windows of the player other than its main window."""
        return [w for w in self.display.windows(self.player.proc.pid) if w != self.window]

    def wait_no_popup(self, what):
        wait_for(what, lambda: not self.popups())

    def wait_popup(self, what):
        """The first window of the player other than its main one, once shown."""
        return wait_for(what, lambda: next(iter(self.popups()), None))

    def modal(self, wid):
        """Whether the window manager was told the window is modal."""
        return "_NET_WM_STATE_MODAL" in self.display.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], check=False)

    def wait_box_keys(self, what="the box"):
        """Waits until a key pressed now reaches the box the player has just
        shown: a modal box once the window manager has made it the active
        window (until then the key would reach the page, which the box
        blocks, and be lost); a box beside the page once it is up, with the
        page's window or the box active. Returns the box's window."""
        window = wait_for(f"{what}'s window", lambda: next(iter(self.popups()), None), worked=self.player.worked)
        if self.modal(window):
            wait_for(f"{what} to have the keys", lambda: self.display.active_window() == window,
                     worked=self.player.worked)
        else:
            wait_for(f"{what} or the page to have the keys",
                     lambda: self.display.active_window() in (window, self.window), worked=self.player.worked)
        return window

    def review(self):
        return self.player.get("ReviewData")

    def shot(self, label):
        self.shots += 1
        path = os.path.join(self.dir, f"{self.shots:02d}-{label}.png")
        return self.display.screenshot(path)


# An attribute of the review data's root (tries, state...), or None.
def review_attr(review, attr):
    m = re.search(r"<kivxreviewdata[^>]*\b" + attr + r'="([^"]*)"', review)
    return m.group(1) if m else None


# The tries the problem has used, as its review data says.
def tries(s):
    return review_attr(s.review(), "tries")


def press_alt_f4(display, proc):
    """Alt+F4, the window manager's close. On a busy machine the window
    manager now and then misses the key (the player never hears of a close):
    a student presses it again, and so does the case, once, five seconds
    later; the time the close takes is counted from the first press."""
    display.key("alt+F4")
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        display.key("alt+F4")
