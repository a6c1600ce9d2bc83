#!/usr/bin/env python3
"""The player played as a student plays it: on a real X display (Xvfb) under a
window manager (openbox), with real mouse clicks and key presses (xdotool) at
screen coordinates read from the windows and the script channel, and what the
student sees read back through the script channel and from screenshots.

    play_on_display.py --player PATH --examples DIR --data DIR [--out DIR] CASE...

Each case starts its own display and player. Exit status 0 when every case
passed, 77 (with one line saying why) when Xvfb cannot start here, 1 otherwise.
Screenshots of each case stay in --out (default: a temporary folder, removed
when everything passed).
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen import Display, Failure, Player, Skip, wait_for  # noqa: E402

SKIPPED = 77


class Session:
    """One case: a display, the player on an example, its main window."""

    def __init__(self, args, name, example):
        self.args = args
        self.dir = os.path.join(args.out, name)
        os.makedirs(self.dir, exist_ok=True)
        self.display = Display(self.dir).start()
        self.shots = 0
        try:
            self.player = Player(self.display, args.player, [os.path.join(args.examples, example)], self.dir,
                                 args.data)
            size = self.player.widget("ControlWindow")["geometry"][2:]
            pid = self.player.proc.pid
            # The player's window: the visible one of its process with the
            # window's size (its drop-down lists are windows of their own).
            self.window = wait_for("the player's window", lambda: next(
                (w for w in self.display.windows(pid) if list(self.display.geometry(w)[2:]) == size), None))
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

    def origin(self):
        x, y, _, _ = self.display.geometry(self.window)
        return x, y

    def rect(self, name):
        """A widget's rectangle on the screen (x, y, w, h), read through the
        script channel; None when it is not shown."""
        w = self.player.widget(name)
        if not w["visible"]:
            return None
        ox, oy = self.origin()
        gx, gy, gw, gh = w["geometry"]
        return ox + gx, oy + gy, gw, gh

    def popups(self):
        """The visible windows of the player other than its main window."""
        return [w for w in self.display.windows(self.player.proc.pid) if w != self.window]

    def wait_popup(self, what):
        return wait_for(what, lambda: next(iter(self.popups()), None))

    def wait_no_popup(self, what):
        wait_for(what, lambda: not self.popups())

    def review(self):
        return self.player.get("ReviewData")

    def shot(self, label):
        self.shots += 1
        path = os.path.join(self.dir, f"{self.shots:02d}-{label}.png")
        return self.display.screenshot(path)


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def bluish(r, g, b):
    return b > 90 and b > r + 50 and b > g + 30


def runs(values):
    """Consecutive integers grouped: [(first, last), ...]."""
    out = []
    for v in values:
        if out and v == out[-1][1] + 1:
            out[-1] = (out[-1][0], v)
        else:
            out.append((v, v))
    return out


def review_attr(review, attr):
    m = re.search(r"<kivxreviewdata[^>]*\b" + attr + r'="([^"]*)"', review)
    return m.group(1) if m else None


def cell_value(review, row, col):
    m = re.search(r'<cell value="(-?\d+)" row="%d" col="%d"/>' % (row, col), review)
    return int(m.group(1)) if m else None


def fillin_value(review, name):
    m = re.search(r'<data value="(-?\d+)" name="%s"' % name, review)
    return int(m.group(1)) if m else None


def expect(condition, message):
    if not condition:
        raise Failure(message)


def no_try_used(s, before_prompts=0):
    review = s.review()
    expect(review_attr(review, "tries") == "0", "a try was used:\n" + review)
    expect(review_attr(review, "state") == "waitinginput", "the problem moved on:\n" + review)
    expect(len(s.player.prompts) == before_prompts, f"a message came: {s.player.prompts[before_prompts:]}")


# --- the cases ------------------------------------------------------------------------


def account_pick(args):
    """income-statement: an account is picked from the cell's list with the
    mouse (a click on the item) and with the keys (Down, Down, Enter); the
    cell shows it and no try is used, also once Check Answer can be pressed."""
    with Session(args, "account_pick", "income-statement.xml") as s:
        grid = s.rect("AT1")
        expect(grid is not None, "the accounting table is not shown")
        image = s.shot("start")
        # The account cells: the outlined input boxes of the first column.
        gx, gy, gw, gh = grid
        edges = runs(image.rows_with((gx + 30, gy, 1, gh), bluish))
        boxes = [(edges[i][0], edges[i + 1][1]) for i in range(0, len(edges) - 1, 2)]
        expect(len(boxes) == 3, f"three account cells expected, found the outlines {edges}")
        cell_x = gx + 30

        def cell_ink(box):
            top, bottom = box
            return s.display.screenshot().count((gx + 6, top + 3, 120, bottom - top - 5),
                                                lambda r, g, b: r + g + b < 300)

        # The mouse: the cell's list opens; a click on "Wages expense".
        s.display.click(cell_x, (boxes[1][0] + boxes[1][1]) // 2)
        lst = s.display.geometry(s.wait_popup("the account list"))
        s.shot("list-open")
        item_height = 11
        s.display.click(lst[0] + lst[2] // 3, lst[1] + 1 + 2 * item_height + item_height // 2)
        wait_for("Wages expense in the second account cell", lambda: cell_value(s.review(), 5, 0) == 1)
        s.wait_no_popup("the list to close")
        wait_for("the cell to show the account", lambda: cell_ink(boxes[1]) > 20)
        s.shot("picked-by-mouse")
        no_try_used(s)
        expect(s.player.widget("btnCheckAnswer")["enabled"], "Check Answer should now be enabled")

        # The keys: the third cell; its list closed with Esc, then Down opens
        # it and moves to the first account, Down... Enter takes the highlighted one.
        s.display.click(cell_x, (boxes[2][0] + boxes[2][1]) // 2)
        s.wait_popup("the account list")
        s.display.key("Escape")
        s.wait_no_popup("the list to close on Esc")
        s.display.key("Down")
        s.wait_popup("the list to open on Down")
        s.display.key("Down")
        s.display.key("Return")
        wait_for("Rent expense in the third account cell", lambda: cell_value(s.review(), 6, 0) == 0)
        s.wait_no_popup("the list to close on Enter")
        wait_for("the cell to show the account", lambda: cell_ink(boxes[2]) > 20)
        s.shot("picked-by-keys")
        no_try_used(s)
        expect(cell_value(s.review(), 5, 0) == 1, "the first pick was lost")


def fillin_enter(args):
    """pie-gaps: Enter in an open fill-in list, with a choice already shown
    and every gap filled (so that Enter could check), takes the highlighted
    choice and uses no try."""
    with Session(args, "fillin_enter", "pie-gaps.xml") as s:
        def shown(name):
            return s.player.widget(name)["text"].strip()

        def open_list(name):
            box = s.rect(name)
            s.display.click(box[0] + 4, box[1] + box[3] // 2)
            return s.display.geometry(s.wait_popup(f"the list of {name}"))

        # The count gets its first choice with the mouse (the rows of words
        # are one text line high), the share its last.
        lst = open_list("COUNT")
        rows = 4  # the empty item and three choices
        h = (lst[3] - 2) // rows
        s.display.click(lst[0] + lst[2] // 2, lst[1] + 1 + h + h // 2)
        wait_for("COUNT to show its first choice", lambda: shown("COUNT") == "1")
        s.wait_no_popup("the list to close")
        lst = open_list("SHARE")
        s.display.click(lst[0] + lst[2] // 2, lst[1] + lst[3] - 4)
        wait_for("SHARE to show a choice", lambda: shown("SHARE"))
        s.wait_no_popup("the list to close")
        wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])
        s.shot("all-filled")

        # The list open again on the shown choice; Down moves the highlight,
        # Enter takes it.
        open_list("COUNT")
        s.display.key("Down")
        s.display.key("Return")
        wait_for("COUNT to show the next choice", lambda: shown("COUNT") not in ("", "1") and shown("COUNT"))
        s.wait_no_popup("the list to close on Enter")
        s.shot("enter-taken")
        no_try_used(s)


def tall_problem(args):
    """xy-graph-tour: a problem taller than its frame has a vertical scroll
    bar; dragging its thumb to the end brings the last object into view."""
    with Session(args, "tall_problem", "xy-graph-tour.xml") as s:
        frame = s.rect("Frame1")
        expect(frame is not None, "no frame")
        bar = wait_for("the frame's vertical scroll bar", lambda: s.rect("Frame1.VScroll"))
        last = s.rect("SPREAD")
        frame_bottom = frame[1] + frame[3]
        expect(last[1] + last[3] > frame_bottom, f"the last graph {last} fits the frame {frame} already")
        s.shot("start")
        bx, by, bw, bh = bar
        # The thumb fills most of the bar: pressed at the middle, dragged down.
        s.display.press(bx + bw // 2, by + bh // 2)
        s.display.run(["xdotool", "mousemove", "--sync", str(bx + bw // 2), str(by + bh // 2 + 40)])
        s.display.release(bx + bw // 2, by + bh + 60)

        def in_view():
            r = s.rect("SPREAD")
            return r and r[1] + r[3] <= frame_bottom and r
        shown = wait_for("the last graph to come into view", in_view)
        s.shot("scrolled")
        expect(shown[1] >= frame[1] - shown[3], "scrolled past the last graph")


def formula_rows(args):
    """pie-gaps: the list of the fill-in with typeset choices draws each row
    as tall and as wide as its choice: hovering each row lights exactly its
    band, the choice's ink stays inside the band (off its edges) and inside
    the list's border, and the bands follow one another without overlap."""
    with Session(args, "formula_rows", "pie-gaps.xml") as s:
        box = s.rect("SHARE")
        s.display.click(box[0] + 4, box[1] + box[3] // 2)
        lx, ly, lw, lh = s.display.geometry(s.wait_popup("the list of SHARE"))
        s.shot("open")
        bands = []
        y = ly + 2
        while y < ly + lh - 1:
            s.display.run(["xdotool", "mousemove", "--sync", str(lx + lw // 2), str(y)])
            probe_x = lx + 2

            def lit():
                image = s.display.screenshot()
                colour = image.pixel(probe_x, y)
                if colour == (255, 255, 255):
                    return None
                ys = [yy for yy in range(ly, ly + lh) if image.pixel(probe_x, yy) == colour]
                band = next(r for r in runs(ys) if r[0] <= y <= r[1])
                return image, colour, band
            image, colour, (top, bottom) = wait_for(f"the row under y={y} to light", lit)
            ink = [(xx, yy) for yy in range(top, bottom + 1) for xx in range(lx + 1, lx + lw - 1)
                   if image.pixel(xx, yy) != colour]
            bands.append((top, bottom, ink))
            y = bottom + 2
        s.shot("last-row-lit")
        expect(len(bands) == 4, f"four rows expected (the empty one and three choices): {[b[:2] for b in bands]}")
        for (t0, b0, _), (t1, _, _) in zip(bands, bands[1:]):
            expect(t1 == b0 + 1, f"rows overlap or leave a gap: {b0} then {t1}")
        expect(bands[0][0] >= ly + 1 and bands[-1][1] <= ly + lh - 2, "a row reaches over the list's border")
        for top, bottom, ink in bands[1:]:
            expect(ink, f"the row {top}-{bottom} shows nothing")
            ys = [p[1] for p in ink]
            xs = [p[0] for p in ink]
            expect(min(ys) > top and max(ys) < bottom,
                   f"the choice in {top}-{bottom} reaches its row's edge (ink {min(ys)}-{max(ys)})")
            expect(min(xs) > lx + 1 and max(xs) < lx + lw - 2,
                   f"the choice is clipped at the list's side (ink {min(xs)}-{max(xs)}, list {lx}-{lx + lw - 1})")


def essay_one_check(args):
    """shutdown-essay: the last try ends the problem in that one Check: the
    sample answer is shown and Check Answer, Start Over and the instruction
    are gone."""
    with Session(args, "essay_one_check", "shutdown-essay.xml") as s:
        essay = s.rect("WHY")
        s.display.click(essay[0] + 40, essay[1] + 20)
        s.display.type("It should shut down.")
        wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])
        s.shot("written")
        s.display.click(*centre(s.rect("btnCheckAnswer")))
        prompt = s.player.prompt_after(0, "the feedback after the check")
        expect("kept for your teacher" in prompt.get("text", ""), f"unexpected feedback {prompt}")
        s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
        wait_for("the problem to be complete", lambda: review_attr(s.review(), "state") == "complete")
        wait_for("Check Answer to go", lambda: not s.player.widget("btnCheckAnswer")["visible"])
        expect(not s.player.widget("btnStartOver")["visible"], "Start Over is still offered")
        status = s.player.widget("lblStatus")["text"]
        expect("Enter your answers" not in status, f"the status still asks for answers: {status!r}")
        text = s.player.request("snapshot")["text"]
        expect("Compare your answer with this one" in text, "the sample answer's step is not shown")
        sample = s.player.widget("WHY.output")["geometry"]
        expect(sample[3] <= 150, f"the sample answer's box is taller than its two paragraphs need: {sample}")
        expect(len(s.player.prompts) == 1, f"more than one message: {s.player.prompts}")
        s.shot("finished")


CASES = {f.__name__: f for f in (account_pick, fillin_enter, tall_problem, formula_rows, essay_one_check)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--player", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out")
    parser.add_argument("cases", nargs="*", help=", ".join(CASES))
    args = parser.parse_args()
    keep = bool(args.out)
    args.out = args.out or tempfile.mkdtemp(prefix="tarnwell-display-")
    names = args.cases or list(CASES)
    failed = []
    for name in names:
        if name not in CASES:
            print(f"unknown case {name}", file=sys.stderr)
            return 2
        try:
            CASES[name](args)
            print(f"PASSED {name}")
        except Skip as e:
            print(f"SKIPPED: {e}")
            return SKIPPED
        except Exception:
            failed.append(name)
            print(f"FAILED {name}: screenshots in {os.path.join(args.out, name)}")
            traceback.print_exc(file=sys.stdout)
    print(f"{len(names) - len(failed)} passed, {len(failed)} failed")
    if not failed and not keep:
        shutil.rmtree(args.out, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
