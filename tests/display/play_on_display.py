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
import json
import os
import re
import shutil
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen import review_attr, Session, Skip, centre, expect, wait_for  # noqa: E402
import assignment_key_cases  # noqa: E402
import box_key_cases  # noqa: E402
import feedback_cases  # noqa: E402
import focus_cases  # noqa: E402
import graph_cases  # noqa: E402
import help_cases  # noqa: E402
import key_cases  # noqa: E402
import keyboard_cases  # noqa: E402
import load_cases  # noqa: E402
import panel_cases  # noqa: E402
import drawn_cases  # noqa: E402
import enter_cases  # noqa: E402
import window_cases  # noqa: E402

SKIPPED = 77


def cell_value(review, row, col):
    m = re.search(r'<cell value="(-?\d+)" row="%d" col="%d"/>' % (row, col), review)
    return int(m.group(1)) if m else None


def no_try_used(s):
    review = s.review()
    expect(review_attr(review, "tries") == "0", "a try was used:\n" + review)
    expect(review_attr(review, "state") == "waitinginput", "the problem moved on:\n" + review)
    expect(not s.player.prompts, f"a message came: {s.player.prompts}")


# --- the cases ------------------------------------------------------------------------


def account_pick(args):
    """income-statement: an account is picked from the cell's list with the
    mouse (a click on the item) and with the keys (Esc, Down, Down, Enter);
    the cell shows it and no try is used, also once Check Answer can be
    pressed (Enter could have checked)."""
    with Session(args, "account_pick", "income-statement.xml") as s:
        s.shot("start")

        def cell(row, col=0):
            return next(c for c in s.shown("AT1")["cells"] if c["row"] == row and c["col"] == col)

        # The mouse: the second expense's cell; its list opens; a click on
        # "Wages expense".
        s.display.click(*centre(cell(5)["rect"]))
        lst = s.shown("AT1.list")
        s.shot("list-open")
        wages = next(i for i in lst["items"] if i["text"] == "Wages expense")
        s.display.click(*centre(wages["rect"]))
        wait_for("the cell to show Wages expense", lambda: cell(5)["text"].strip() == "Wages expense")
        s.wait_no_popup("the list to close")
        s.shot("picked-by-mouse")
        no_try_used(s)
        expect(cell_value(s.review(), 5, 0) == 1, "the cell's choice is not Wages expense")
        expect(s.player.widget("btnCheckAnswer")["enabled"], "Check Answer should now be enabled")

        # The keys: the third expense's cell; its list closed with Esc, then
        # Down opens it, Down moves to the first account, Enter takes it.
        s.display.click(*centre(cell(6)["rect"]))
        s.shown("AT1.list")
        s.display.key("Escape")
        s.wait_no_popup("the list to close on Esc")
        s.display.key("Down")
        s.shown("AT1.list")
        s.display.key("Down")
        s.display.key("Return")
        wait_for("the cell to show Rent expense", lambda: cell(6)["text"].strip() == "Rent expense")
        s.wait_no_popup("the list to close on Enter")
        s.shot("picked-by-keys")
        no_try_used(s)
        expect(cell(5)["text"].strip() == "Wages expense", "the first pick was lost")


def fillin_enter(args):
    """pie-gaps: Enter in an open fill-in list, with a choice already shown
    and every gap filled (so that Enter could check), takes the highlighted
    choice and uses no try."""
    with Session(args, "fillin_enter", "pie-gaps.xml") as s:
        def open_list(name):
            s.display.click(*centre(s.shown(name)["rect"]))
            return s.shown(name + ".list")

        # The count gets its first choice with the mouse, the share its
        # last choice.
        count = open_list("COUNT")
        first = count["items"][1]["text"]
        s.display.click(*centre(count["items"][1]["rect"]))
        wait_for(f"COUNT to show {first}", lambda: s.control("COUNT")["text"] == first)
        s.wait_no_popup("the list to close")
        share = open_list("SHARE")
        s.display.click(*centre(share["items"][-1]["rect"]))
        wait_for("SHARE to show a choice", lambda: s.control("SHARE")["selected"] == len(share["items"]) - 1)
        s.wait_no_popup("the list to close")
        wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])
        s.shot("all-filled")

        # The list open again on the shown choice; Down moves the highlight,
        # Enter takes it.
        count = open_list("COUNT")
        following = count["items"][2]["text"]
        s.display.key("Down")
        s.display.key("Return")
        wait_for(f"COUNT to show {following}", lambda: s.control("COUNT")["text"] == following)
        s.wait_no_popup("the list to close on Enter")
        s.shot("enter-taken")
        no_try_used(s)


def scripted_clicks(args):
    """pie-gaps: the script channel's click does what the student's click
    does. Print with Ctrl held opens the print preview, by hand and by the
    channel's click with "modifiers"; a fill-in's list opens to a click,
    closes on a pick and opens again to the next click, by hand and by the
    channel's clicks."""
    with Session(args, "scripted_clicks", "pie-gaps.xml") as s:
        def send(rid, op, **fields):
            """A request whose reply comes only once a window it opens is
            answered: sent without waiting."""
            s.player.proc.stdin.write((json.dumps(dict(fields, id=rid, op=op)) + "\n").encode())
            s.player.proc.stdin.flush()

        def preview_closed(prompt, what):
            expect(prompt["kind"] == "printpreview", f"{what} opened {prompt}")
            s.player.answer(prompt, "Close")
            s.wait_no_popup("the preview to close")

        # Nobody listens: the player answers for the page and previews.
        x, y = centre(s.shown("btnLAPrint")["rect"])
        s.display.run(["xdotool", "mousemove", "--sync", str(x), str(y), "keydown", "ctrl", "click", "1",
                       "keyup", "ctrl"])
        preview_closed(s.player.prompt_after(0, "the preview of a Ctrl+click by hand"), "a Ctrl+click by hand")
        send(20000, "click", name="btnLAPrint", modifiers=["ctrl"])
        prompt = s.player.prompt_after(1, "the preview of the channel's click with Ctrl")
        s.shot("preview-by-channel")
        preview_closed(prompt, "the channel's click with Ctrl")
        wait_for("the click's reply", lambda: 20000 in s.player.replies)

        def dropped(name):
            return s.control(name)["dropped"]

        def by_hand(name, item=None):
            if item is None:
                s.display.click(*centre(s.shown(name)["rect"]))
            else:
                s.display.click(*centre(s.shown(name + ".list")["items"][item]["rect"]))

        def by_channel(name, item=None):
            if item is None:
                s.player.request("click", name=name)
            else:
                s.player.request("click", name=name + ".list", item=item)

        for how, click in (("by hand", by_hand), ("by the channel", by_channel)):
            for name, item in (("COUNT", 1), ("COUNT", 3), ("SHARE", 2), ("COUNT", 1)):
                click(name)
                wait_for(f"{name}'s list to open to a click {how}", lambda: dropped(name))
                text = s.control(name + ".list")["items"][item]["text"]
                click(name, item)
                wait_for(f"{name} to show {text!r}, picked {how}",
                         lambda: not dropped(name) and s.control(name)["text"] == text)
            s.wait_no_popup(f"the lists to close ({how})")
        s.shot("picked")


def fillin_reclick(args):
    """pie-gaps: clicks on a fill-in's box, the pointer never leaving it,
    open and close its list in turn, four times over: a click on the closed
    box always opens it, and nothing is picked."""
    with Session(args, "fillin_reclick", "pie-gaps.xml") as s:
        x, y = centre(s.shown("COUNT")["rect"])
        s.display.hover(x, y)
        for click in range(1, 9):
            # Clicked where the pointer is: it never moves.
            s.display.run(["xdotool", "click", "1"])
            opened = click % 2 == 1
            wait_for(f"click {click} to {'open' if opened else 'close'} the list",
                     lambda: s.control("COUNT")["dropped"] == opened)
        s.wait_no_popup("the list to be closed")
        expect(s.control("COUNT")["selected"] == -1, f"a click picked {s.control('COUNT')['text']!r}")
        s.shot("closed")


def tall_problem(args):
    """xy-graph-tour: a problem taller than its frame has a vertical scroll
    bar; dragging its thumb to the end brings the last object into view."""
    with Session(args, "tall_problem", "xy-graph-tour.xml") as s:
        frame = s.shown("Frame1")["rect"]
        bar = s.shown("Frame1.VScroll")["rect"]
        frame_bottom = frame[1] + frame[3]
        last = s.control("SPREAD")["rect"]
        expect(last[1] + last[3] > frame_bottom, f"the last graph {last} fits the frame {frame} already")
        s.shot("start")
        bx, by, bw, bh = bar
        # The thumb fills most of the bar: pressed at the middle, dragged down.
        s.display.press(bx + bw // 2, by + bh // 2)
        s.display.hover(bx + bw // 2, by + bh // 2 + 40)
        s.display.release(bx + bw // 2, by + bh + 60)

        def in_view():
            r = s.control("SPREAD")["rect"]
            return r[1] + r[3] <= frame_bottom and r
        shown = wait_for("the last graph to come into view", in_view)
        s.shot("scrolled")
        expect(shown[1] >= frame[1] - shown[3], "scrolled past the last graph")


def formula_rows(args):
    """pie-gaps: the list of the fill-in with typeset choices draws each row
    as tall and as wide as its choice: the rows' rectangles (read through
    the script channel) follow one another without overlap inside the list,
    and on the screen each choice's ink stays inside its row, off its top
    and bottom edges and off the list's border."""
    with Session(args, "formula_rows", "pie-gaps.xml") as s:
        s.display.click(*centre(s.shown("SHARE")["rect"]))
        lst = s.shown("SHARE.list")
        lx, ly, lw, lh = lst["rect"]
        # The pointer away from the list: no row is lit.
        s.display.hover(5, 5)
        image = s.shot("open")
        rows = [item["rect"] for item in lst["items"]]
        expect(len(rows) == 4, f"four rows expected (the empty one and three choices): {rows}")
        for (x0, y0, w0, h0), (x1, y1, w1, h1) in zip(rows, rows[1:]):
            expect(y1 >= y0 + h0, f"rows overlap: {y0}+{h0} and {y1}")
        for x, y, w, h in rows:
            expect(x >= lx and y >= ly and x + w <= lx + lw and y + h <= ly + lh,
                   f"the row {(x, y, w, h)} reaches beyond the list {lst['rect']}")
        for x, y, w, h in rows[1:]:
            ink = [(xx, yy) for yy in range(y, y + h) for xx in range(lx + 1, lx + lw - 1)
                   if sum(image.pixel(xx, yy)) < 600]
            expect(ink, f"the row at {y} shows nothing")
            ys = [p[1] for p in ink]
            xs = [p[0] for p in ink]
            expect(min(ys) > y and max(ys) < y + h - 1,
                   f"the choice in the row {y}-{y + h - 1} reaches its edge (ink {min(ys)}-{max(ys)})")
            expect(min(xs) > lx + 1 and max(xs) < lx + lw - 2,
                   f"the choice is cut at the list's side (ink {min(xs)}-{max(xs)}, list {lx}-{lx + lw - 1})")


def essay_one_check(args):
    """shutdown-essay: the last try ends the problem in that one Check: the
    sample answer is shown and Check Answer, Start Over and the instruction
    are gone."""
    with Session(args, "essay_one_check", "shutdown-essay.xml") as s:
        essay = s.shown("WHY")["rect"]
        s.display.click(essay[0] + 40, essay[1] + 20)
        s.display.type("It should shut down.")
        wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])
        s.shot("written")
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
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
        sample = s.shown("WHY.output")["rect"]
        expect(sample[3] <= 150, f"the sample answer's box is taller than its two paragraphs need: {sample}")
        expect(len(s.player.prompts) == 1, f"more than one message: {s.player.prompts}")
        s.shot("finished")


def grapher_title(args):
    """grapher.html: the page shows the stand-alone grapher in the player's
    place, and the window manager's title bar names it, as it names a
    problem."""
    with Session(args, "grapher_title", "grapher.html") as s:
        s.shown("StandAloneGrapher")
        title = s.display.window_title(s.window)
        s.shot("grapher")
        expect(title == "Tarnwell - Grapher", f"the window is titled {title!r}")


# The panel's face (title bar, graph palette, navigator, learning aids,
# titles) in panel_cases; the other cases in the modules named below.
CASES = {f.__name__: f for f in (account_pick, fillin_enter, fillin_reclick, scripted_clicks, tall_problem, formula_rows, essay_one_check, grapher_title)
         + panel_cases.CASES + graph_cases.CASES + feedback_cases.CASES + key_cases.CASES + window_cases.CASES + drawn_cases.CASES
         + load_cases.CASES + focus_cases.CASES + enter_cases.CASES + keyboard_cases.CASES
         + assignment_key_cases.CASES + help_cases.CASES + box_key_cases.CASES}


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
