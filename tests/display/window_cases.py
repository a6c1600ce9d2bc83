"""Cases of the player's windows and their chrome on a real display: the
least size of the assignment windows and the bars laid out for any width.
Registered by play_on_display.py."""

import os

from screen import Failure, Session, centre, expect, wait_for
from panel_cases import AssignmentServer, count, inside, overlaps, resize, taken


def no_overlaps(rects, when):
    named = [(n, r) for n, r in rects.items() if r]
    for i, (a, ra) in enumerate(named):
        for b, rb in named[i + 1:]:
            expect(not overlaps(ra, rb), f"{when}: {a} {ra} overlaps {b} {rb}")


def shrink(s):
    """The window dragged as small as the window manager lets it; waits
    until the player has taken the size it was given."""
    before = s.display.geometry(s.window)[2:]
    s.display.run(["xdotool", "windowsize", str(s.window), "100", "80"])
    wait_for("the window to shrink", lambda: s.display.geometry(s.window)[2:] != before)
    taken(s, "the player to take its least size")
    return s.display.geometry(s.window)


def go_to(s, name, question):
    """A real click on the control name; the item question (1-based) comes.
    A homework asks before an unfinished item is left: the student leaves."""
    prompts = len(s.player.prompts)
    rect = s.on_screen(name)
    expect(rect, f"{name} is not shown")
    s.display.click(*centre(rect))

    def arrived():
        if len(s.player.prompts) > prompts:
            prompt = s.player.prompts[prompts]
            prompts_left = prompt.get("buttons", [])
            s.player.answer(prompt, "No" if "No" in prompts_left else prompt.get("default") or prompts_left[0])
            return False
        return int(s.player.get("CurQuestion")) == question
    wait_for(f"question {question} after a click on {name}", arrived)


# The parts of each bar, by page: none may cover another.
BARS = {
    "test": ("imgClock", "ClockText", "frmLedraTestNav", "btnSubmitTest"),
    "homework": ("btnLAGrapher", "btnLAMail", "btnLAPrint", "pnlArrowNav", "btnStartOver", "btnCheckAnswer"),
}
TITLE = ("lblBanner", "lblCompleted", "lblCurQuestion", "lblStats", "btnSubmitHomework")
# Real clicks through the navigation at the least size: (control, item).
CLICKS = {
    "test": (("NavButton3", 3), ("NavButton2", 2), ("btnStart", 1), ("btnEnd", 3), ("btnLeft", 2), ("btnRight", 3)),
    "homework": (("btnExArrowRight", 2), ("btnExArrowRight", 3), ("btnExArrowLeft", 2)),
}


def least_size(args):
    """test and homework: dragged smaller than they can be used, the windows
    keep a least size at which the bars' parts stand side by side inside
    the window, the problem keeps room, and real clicks on every navigation
    control move to its item; wider, the navigation stays centred."""
    workdir = os.path.join(args.out, "least_size")
    with AssignmentServer(args, workdir) as server:
        for page in ("test", "homework"):
            with Session(args, f"least_size_{page}", None, ["--page", server.url(page + ".html")]) as s:
                if page == "test":
                    wait_for("the clock", lambda: s.on_screen("ClockText"))
                window = shrink(s)
                when = f"{page} at {window[2]}x{window[3]}"
                s.shot("least")
                expect(window[2] < 1024 and window[3] < 768, f"{when}: the window did not shrink")
                names = BARS[page] + TITLE
                rects = {n: s.on_screen(n) for n in names}
                for n in BARS[page]:
                    expect(rects[n], f"{when}: {n} is not shown")
                no_overlaps({n: rects[n] for n in BARS[page]}, when)
                no_overlaps({n: rects[n] for n in TITLE}, when)
                for n, r in rects.items():
                    if r:
                        expect(r[2] > 0 and r[3] > 0 and inside(r, window), f"{when}: {n} {r} is not whole in {window}")
                # The problem keeps room, and its text is on show in it.
                problem = s.on_screen("pnlMain")
                frame = s.control("Frame1")
                expect(problem[3] >= 100, f"{when}: the problem area is {problem[3]} px high")
                expect(frame and frame["exposed"] and overlaps(frame["rect"], problem),
                       f"{when}: the problem's text is not shown: {frame}")
                for name, question in CLICKS[page]:
                    go_to(s, name, question)
                s.shot("clicked")
                # Wider than at the start: the navigation is centred between
                # the side panels again.
                resize(s, 1280, 860)
                middle = "frmLedraTestNav" if page == "test" else "pnlArrowNav"
                strip = wait_for(f"the {middle}", lambda: s.on_screen(middle))
                left = s.on_screen("pnlLeft") if page == "test" else None
                lo = left[0] + left[2] if left else s.on_screen("pnlNavigation")[0]
                hi = s.on_screen("pnlRight")[0]
                expect(abs((strip[0] + strip[2] / 2) - (lo + hi) / 2) <= 1,
                       f"{page} at 1280: the {middle} {strip} is not centred between {lo} and {hi}")


CASES = (least_size,)
