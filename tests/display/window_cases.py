"""Cases of the player's windows and their chrome on a real display: the
least size of the assignment windows and the bars laid out for any width,
the keys in the windows the student opens (a popup step's, the enlarged
graph), and the title of a test's summary. Registered by
play_on_display.py."""

import html
import json
import os
import re
import subprocess

from screen import player_env, review_attr, tries, Failure, Session, centre, expect, wait_for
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


def dark(r, g, b):
    return r + g + b < 3 * 110


def ink_middle(image, rect):
    """The vertical middle of the dark pixels in rect (x, y, w, h)."""
    x0, y0, w, h = rect
    rows = [y for y in range(y0, y0 + h) if any(dark(*image.pixel(x, y)) for x in range(x0, x0 + w))]
    expect(rows, f"nothing drawn at {rect}")
    return (rows[0] + rows[-1]) / 2


def input_marker(args):
    """test and homework: the input marker stands wholly in the margin left
    of the active input's frame (drawn there, nothing of it in the frame)."""
    workdir = os.path.join(args.out, "input_marker")
    with AssignmentServer(args, workdir) as server:
        for page in ("test", "homework"):
            with Session(args, f"input_marker_{page}", None, ["--page", server.url(page + ".html")]) as s:
                marker = s.shown("pnlArrowMarker")["rect"]
                frame = s.on_screen("Frame1")
                expect(marker[0] + marker[2] <= frame[0], f"{page}: the marker {marker} reaches into the frame {frame}")
                image = wait_for("the marker drawn", lambda: (lambda i: i if count(i, marker, dark) >= 10 else None)(
                    s.shot("marker")))
                into = (frame[0], marker[1], 6, marker[3])
                expect(count(image, into, dark) == 0, f"{page}: the marker is drawn into the frame at {into}")


def clock_icon(args):
    """test: the clock icon stands level with the clock's text."""
    workdir = os.path.join(args.out, "clock_icon")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "clock_icon", None, ["--page", server.url("test.html")]) as s:
            icon = wait_for("the clock icon", lambda: s.on_screen("imgClock"))
            text = wait_for("the clock text", lambda: s.on_screen("ClockText"))
            image = wait_for("the clock drawn", lambda: (lambda i: i if count(i, text, dark) >= 20 else None)(
                s.shot("clock")))
            a, b = ink_middle(image, icon), ink_middle(image, text)
            expect(abs(a - b) <= 1.5, f"the clock icon's middle {a} is not level with its text's {b}")


def call_later(s, method, *call_args):
    """Calls a method of the player that opens a window waiting for its
    answer (the reply comes once it is answered), without waiting."""
    s.player.proc.stdin.write((json.dumps({"id": 10000, "op": "call", "name": method, "args": list(call_args)})
                               + "\n").encode())
    s.player.proc.stdin.flush()


def frame_extents(s, wid):
    out = s.display.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False)
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    return tuple(int(v) for v in m.groups()) if m else None


def feedback_window(args):
    """price-elasticity: the feedback window is as large as its content and
    ends with its buttons: no empty band of the window manager's below."""
    with Session(args, "feedback_window", "price-elasticity.xml") as s:
        field = s.shown("S1")["rect"]
        s.display.click(*centre(field))
        s.display.type("7")
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        s.player.prompt_after(0, "the feedback")
        popup = wait_for("the feedback window", lambda: next(
            (w for w in s.popups() if s.display.window_title(w) == "Feedback"), None))
        extents = wait_for("the feedback window's frame", lambda: frame_extents(s, popup))
        s.shot("feedback")
        expect(extents[3] <= extents[0], f"the feedback window has a band along its bottom edge: {extents}")


def number_line_window(args):
    """number-line-interval: the enlarged number line is at least as wide as
    the one in the page, and its window names itself in its frame."""
    with Session(args, "number_line_window", "number-line-interval.xml") as s:
        line = s.shown("LINE")["rect"]
        s.display.hover(*centre(line))
        s.display.run(["xdotool", "click", "--repeat", "2", "1"])
        prompt = s.player.prompt_after(0, "the enlarged number line")
        dialog = wait_for("the enlarged number line's window", lambda: next(
            (w for w in s.popups() if s.display.window_title(w) == "Number Line"), None))
        box = s.display.geometry(dialog)
        expect(box[2] >= line[2], f"the enlarged line's window {box} is narrower than the line in the page {line}")
        # Its title in white on the frame's top, below the frame's edge
        # (looked at until the window is drawn).
        title = (box[0] + 10, box[1] + 2, 120, 14)
        wait_for(f"a title drawn at {title}",
                 lambda: count(s.shot("number-line"), title, lambda r, g, b: min(r, g, b) > 235) >= 30)
        s.player.answer(prompt, "Cancel")


def preview_width(args):
    """price-elasticity: the print preview at 100 % shows the page's whole
    width."""
    with Session(args, "preview_width", "price-elasticity.xml") as s:
        call_later(s, "PrintProblem", "preview")
        s.player.prompt_after(0, "the print preview")
        page = wait_for("the page", lambda: s.on_screen("imgPage"))
        box = s.on_screen("sbxPage")
        s.shot("preview")
        expect(page[0] + page[2] <= box[0] + box[2] - 15,
               f"the page {page} is cut at the right of the preview's view {box}")


def pdf_words(path):
    """The words of a PDF (pdftotext -bbox): (page, text, xMin, xMax) in
    points, and each page's width."""
    out = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, text=True, check=True).stdout
    pages = [float(w) for w in re.findall(r'<page width="([\d.]+)"', out)]
    words, page = [], -1
    for m in re.finditer(r'<page |<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>', out):
        if m.group(0).startswith("<page"):
            page += 1
        else:
            words.append((page, html.unescape(m.group(3)), float(m.group(1)), float(m.group(2))))
    return pages, words


def wide_print(args):
    """income-statement from a window widened to 1278x860: the print preview
    (at 100 % and at Fit to Screen) shows the problem inside the page, no
    ink in the page's right margin; the page printed from it has every word
    inside the printable width and the first line whole."""
    with Session(args, "wide_print", "income-statement.xml") as s:
        resize(s, 1278, 860)
        prints = os.path.join(s.dir, "prints")
        os.makedirs(prints, exist_ok=True)
        s.player.request("printdir", path=prints)
        call_later(s, "PrintProblem", "preview")
        preview = s.player.prompt_after(0, "the print preview")
        wait_for("the page", lambda: s.on_screen("imgPage"))
        s.shot("preview-100")
        s.player.answer(preview, "Fit to Screen")
        box = s.on_screen("sbxPage")
        page = wait_for("the whole page in the preview", lambda: (lambda r: r if r and inside(r, box) else None)(
            s.on_screen("imgPage")))
        image = wait_for("the page drawn", lambda: (lambda i: i if count(i, page, dark) >= 200 else None)(
            s.shot("preview-fit")))
        # The right margin is 0.6 inch of a page 11 (Letter) or 11.7 (A4)
        # inches wide: the last 4.5 % of the page holds nothing.
        band = int(page[2] * 0.045)
        margin = (page[0] + page[2] - band, page[1], band, page[3])
        expect(count(image, margin, dark) == 0, f"the problem runs into the page's right margin {margin}")
        # Each press announces the preview anew.
        s.player.answer(s.player.prompt_after(1, "the preview at Fit to Screen"), "Print")
        wait_for("the printout", lambda: 10000 in s.player.replies and os.listdir(prints))
        pdf = os.path.join(prints, sorted(os.listdir(prints))[0])
        widths, words = pdf_words(pdf)
        expect(words, f"nothing printed in {pdf}")
        for page_no, text, left, right in words:
            edge = widths[page_no] - 0.6 * 72
            expect(right <= edge + 1, f"{text!r} ends at {right:.1f} pt, past the printable width {edge:.1f} pt")
        first = [w[1] for w in words if w[0] == 0]
        line = "Harbor Lane Bakery sold goods for this year. It paid rent of wages of and utilities of".split()
        at = 0
        for word in line:
            expect(word in first[at:], f"{word!r} is missing from the first line: {first[:40]}")
            at = first.index(word, at) + 1


def inspector_cells(args):
    """variable-inspector: a formula without blanks is shown whole over
    several lines of its cell, not cut with an ellipsis."""
    with Session(args, "inspector_cells", "variable-inspector.html") as s:
        s.player.request("call", name="ShowVarList", args=[])
        grid = wait_for("the inspector's grid", lambda: s.control("Grid") if s.on_screen("Grid") else None)
        # The rows by their names; the values stand right of the names.
        row = next((i for i in grid["items"] if i["text"] == "FV"), None)
        expect(row, f"no row FV in {grid['items']}")
        x, y, w, h = row["rect"]
        expect(h >= 2 * 15, f"FV's row {row['rect']} has no room for its formula on several lines")
        # Ink on its lower lines: the value goes on below the first.
        lower = (x + w + 2, y + 18, 90, h - 20)
        # The window manager shows the window before the player has painted
        # it: looked at again until the grid is drawn.
        wait_for(f"FV's formula shown below its first line at {lower}",
                 lambda: count(s.shot("inspector"), lower, dark) >= 20)


# The graph palette's buttons, top to bottom as the stand-alone grapher
# shows them.
PALETTE = ("btnSelect", "btnLine", "btnCurve3", "btnPoint", "btnCurve4", "btnRectangle", "btnTriangle",
           "btnPOlygon", "btnText", "btnArrow1", "btnArrow2", "btnHelp", "btnColor", "btnDelete", "btnClearAll")


def grapher_least_size(args):
    """grapher.html: dragged smaller than it can be used, the stand-alone
    grapher keeps a least size at which every tool of its palette stands
    whole in the window above the button strip; real clicks reach the
    lowest: the Text tool is chosen, and after a line is drawn Clear All
    asks whether to clear it."""
    with Session(args, "grapher_least_size", "grapher.html") as s:
        s.shown("StandAloneGrapher")
        window = shrink(s)
        when = f"the grapher at {window[2]}x{window[3]}"
        s.shot("least")
        expect(window[2] < 640 and window[3] < 520, f"{when}: the window did not shrink")
        grapher = s.on_screen("StandAloneGrapher")
        # The embedded grapher's button strip is 15 pixels high.
        above_strip = (grapher[0], grapher[1], grapher[2], grapher[3] - 15)
        for name in PALETTE:
            r = s.on_screen(name)
            expect(r, f"{when}: {name} is not shown")
            expect(inside(r, window) and inside(r, above_strip),
                   f"{when}: {name} {r} is not whole in the window {window} above the strip {above_strip}")
        graph = s.on_screen("Graph")
        expect(graph and graph[2] >= 100 and graph[3] >= 100, f"{when}: the graph has no room: {graph}")
        # The lowest tool.
        s.display.click(*centre(s.on_screen("btnText")))
        wait_for("the text tool to be chosen", lambda: s.control("btnText")["checked"])
        # A line, then the lowest button of all.
        s.display.click(*centre(s.on_screen("btnLine")))
        wait_for("the line tool to be chosen", lambda: s.control("btnLine")["checked"])
        s.display.click(graph[0] + graph[2] * 3 // 10, graph[1] + graph[3] * 3 // 10)
        s.display.click(graph[0] + graph[2] * 7 // 10, graph[1] + graph[3] * 6 // 10)
        wait_for("Clear All to be offered", lambda: s.control("btnClearAll")["enabled"])
        s.shot("drawn")
        # Its longer instruction now ("An object is selected...") leaves
        # the window as it was.
        taken(s, "the player to show the drawn line")
        expect(s.display.geometry(s.window) == window,
               f"the window went from {window} to {s.display.geometry(s.window)} as the instruction changed")
        before = len(s.player.prompts)
        s.display.click(*centre(s.on_screen("btnClearAll")))
        box = s.player.prompt_after(before, "Clear All's question")
        expect("clear all objects" in box.get("text", ""), f"Clear All asked {box.get('text')!r}")
        s.player.answer(box, "Yes")
        wait_for("the drawing to be cleared", lambda: not s.control("btnClearAll")["enabled"])


def inspector_typing(args):
    """variable-inspector: a variable's row clicked in the grid takes what
    is typed next as its new value, and Enter overrides it."""
    with Session(args, "inspector_typing", "variable-inspector.html") as s:
        s.player.request("call", name="ShowVarList", args=[])
        wait_for("the inspector's grid", lambda: s.on_screen("Grid"))
        # The window manager frames and places the window after it is shown:
        # the rows are read once the player's idea of where the window stands
        # is the window system's.
        inspector = s.wait_popup("the inspector's window")
        wait_for("the inspector placed", lambda: (s.on_screen("FrmVarList") or (None, None))[:2]
                 == s.display.geometry(inspector)[:2])
        grid = s.control("Grid")
        row = next((i for i in grid["items"] if i["text"] == "YEARS"), None)
        expect(row, f"no row YEARS in {grid['items']}")
        # The inspector is a window of its own: the click makes it active.
        s.display.click(*centre(row["rect"]))
        wait_for("the row YEARS selected", lambda: s.control("lblName")["text"] == "YEARS")
        s.display.type("12")
        wait_for("the typed value in the edit", lambda: s.control("edtValue")["text"] == "12")
        s.display.key("Return")
        wait_for("YEARS overridden with 12", lambda: "\nYEARS\t12\t" in s.player.widget("Grid")["text"])
        s.shot("overridden")




def popup_step_keys(args):
    """socratic-multiplication: the popup step's window, opened with a
    click, has the keys at once: Esc closes it. Opened again, Enter (its
    Done) closes it. Afterwards the page goes on (an answer typed, a try
    checked, its feedback closed) and the window does not come back."""
    with Session(args, "popup_step_keys", "socratic-multiplication.xml") as s:
        title = "What is a product?"

        def step_windows():
            return [w for w in s.popups() if s.display.window_title(w) == title]

        for key in ("Escape", "Return"):
            s.display.click(*centre(s.shown("PS1")["rect"]))
            window = wait_for("the popup step's window", lambda: next(iter(step_windows()), None))
            wait_for("the popup step's window to have the keys", lambda: s.display.active_window() == window)
            s.shot(f"popup-before-{key}")
            s.display.key(key)
            wait_for(f"the window to close on {key}", lambda: not step_windows())
            wait_for("the page to have the keys again", lambda: s.display.active_window() == s.window)
        # The page goes on; the window stays closed.
        s.display.click(*centre(s.shown("A1")["rect"]))
        s.display.type("50")
        wait_for("A1 to hold 50", lambda: s.control("A1")["text"] == "50")
        prompts = len(s.player.prompts)
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        box = s.player.prompt_after(prompts, "the feedback of the check")
        s.player.answer(box, box.get("default") or box["buttons"][0])
        s.wait_no_popup("the feedback to close")
        s.display.click(*centre(s.shown("A1")["rect"]))
        s.display.type("1")
        s.shot("page-again")
        expect(not step_windows(), "the popup step's window came back over the page")


def zoom_button(s, graph):
    """Where the enlarge button of a graph is: its corner (north-east
    unless the document says otherwise), read from the screen's pixels
    would be brittle, so the graph's rectangle is used: the button stands
    inside its top right corner."""
    x, y, w, h = s.shown(graph)["rect"]
    return x + w - 8, y + 8


def graph_enter(args):
    """plot-intercept: the enlarged graph opened from the page; the point
    moved there with the arrow keys; Enter is the window's OK: it closes and
    the page's point takes the place it was given there. xy-graph-tour: the
    enlarged graph without a point closes on Enter as well."""
    with Session(args, "graph_enter", "plot-intercept.xml") as s:
        s.display.click(*centre(s.shown("XC1")["rect"]))
        before = s.control("XC1")["text"]
        prompts = len(s.player.prompts)
        s.display.click(*zoom_button(s, "LINE"))
        prompt = s.player.prompt_after(prompts, "the enlarged graph")
        window = wait_for("the enlarged graph's window", lambda: next(iter(s.popups()), None))
        wait_for("the enlarged graph to have the keys", lambda: s.display.active_window() == window)
        s.display.key("Up", "Up")
        s.shot("moved-in-window")
        s.display.key("Return")
        wait_for("the window to close on Enter", lambda: not s.popups())
        wait_for("the page's point to take the new place", lambda: s.control("XC1")["text"] != before)
        expect(tries(s) == "0", f"Enter in the window checked the answer: tries {tries(s)}")
        expect(len(s.player.prompts) == prompts + 1, f"another box came: {s.player.prompts[prompts + 1:]}")
    with Session(args, "graph_enter_plain", "xy-graph-tour.xml") as s:
        prompts = len(s.player.prompts)
        s.display.hover(*centre(s.shown("MARKET")["rect"]))
        s.display.run(["xdotool", "click", "--repeat", "2", "1"])
        s.player.prompt_after(prompts, "the enlarged graph")
        window = wait_for("the enlarged graph's window", lambda: next(iter(s.popups()), None))
        wait_for("the enlarged graph to have the keys", lambda: s.display.active_window() == window)
        s.display.key("Return")
        wait_for("the window to close on Enter", lambda: not s.popups())


def summary_title(args):
    """test: handed in from its first item, the test's summary takes the
    problem's place and the window is titled with the test's banner, not
    with the item shown last."""
    workdir = os.path.join(args.out, "summary_title")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "summary_title", None, ["--page", server.url("test.html")]) as s:
            item = wait_for("the item's title", lambda: (lambda t: t if t != "Tarnwell - Test 4" and t.startswith(
                "Tarnwell - ") else None)(s.display.window_title(s.window)))
            s.display.click(*centre(s.shown("btnSubmitTest")["rect"]))
            answered = 0

            def summary():
                nonlocal answered
                # The questions on the way (hand in unanswered items?) are
                # answered yes.
                while len(s.player.prompts) > answered:
                    prompt = s.player.prompts[answered]
                    answered += 1
                    buttons = prompt.get("buttons", [])
                    s.player.answer(prompt, next((b for b in ("Yes", "OK") if b in buttons),
                                                 prompt.get("default") or buttons[0]))
                return s.on_screen("fldScore")
            wait_for("the summary", summary)
            s.shot("summary")
            try:
                wait_for("the test's title", lambda: s.display.window_title(s.window) == "Tarnwell - Test 4")
            except Failure:
                raise Failure(f"the summary's window is titled {s.display.window_title(s.window)!r} "
                              f"(the item's was {item!r})")



def stacking(s):
    """The client windows from the bottom of the stacking order to its top."""
    out = s.display.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False)
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def frames_of(s, wid):
    """The window and the windows that hold it (the window manager's
    frame), up to the root."""
    found = [wid]
    while True:
        out = s.display.run(["xwininfo", "-tree", "-id", str(found[-1])], check=False)
        m = re.search(r"Parent window id: (0x[0-9a-f]+)", out)
        if not m or "(the root window)" in out.split("Parent window id:")[1].splitlines()[0]:
            return found
        found.append(int(m.group(1), 16))


def titled(s, pid, title):
    """The visible window of the process pid titled title, or None."""
    return next(iter(s.display.windows(pid, "^" + re.escape(title) + "$")), None)


def preview_dialogs(args):
    """xy-graph-tour: the print preview closes with Esc, and the call that
    opened it replies. Then played by hand, with no script to answer for the
    student: Ctrl+click on Print, Print in the preview with no printer
    chosen yet: the print dialog comes on top of the preview (which stays on
    top of the page), holds the keys and is under the pointer; Esc closes
    it, and the preview answers a click on its Close."""
    with Session(args, "preview_dialogs", "xy-graph-tour.xml") as s:
        # Where the buttons are, as the script channel lists them.
        main = s.display.geometry(s.window)
        title = s.display.window_title(s.window)
        aid = s.shown("btnLAPrint")["rect"]
        call_later(s, "PrintProblem", "preview")
        prompt = s.player.prompt_after(0, "the print preview")
        expect("Close" in prompt["buttons"], f"the preview has no Close: {prompt['buttons']}")
        preview = wait_for("the preview's window", lambda: titled(s, s.player.proc.pid, "Print Preview"))
        box = s.display.geometry(preview)
        buttons = {n: s.shown(n)["rect"] for n in ("btnPreviewPrint", "btnPreviewClose")}
        wait_for("the preview to hold the keys", lambda: s.display.active_window() == preview)
        s.shot("preview")
        s.display.key("Escape")
        wait_for("the call's reply once Esc closed the preview", lambda: 10000 in s.player.replies)
        wait_for("the preview to go", lambda: titled(s, s.player.proc.pid, "Print Preview") is None)
        s.player.kill()

        # The student's own run, on the same display.
        env = player_env(s.display, s.dir, args.data)
        # No printer anywhere: Print asks for one.
        env["CUPS_SERVER"] = os.path.join(s.dir, "no-cups")
        player = subprocess.Popen([args.player, os.path.join(args.examples, "xy-graph-tour.xml")], env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=open(os.path.join(s.dir, "by-hand.stderr"), "wb"), start_new_session=True)
        try:
            window = wait_for("the player's window", lambda: next(
                (w for w in s.display.windows(player.pid, "^" + re.escape(title) + "$")
                 if s.display.geometry(w)[2:] == main[2:]), None))
            s.display.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
            at = s.display.geometry(window)
            x, y = centre(aid)
            x, y = x - main[0] + at[0], y - main[1] + at[1]
            s.display.run(["xdotool", "mousemove", "--sync", str(x), str(y), "keydown", "ctrl", "click", "1",
                           "keyup", "ctrl"])
            shown = wait_for("the preview after Ctrl+click on Print", lambda: titled(s, player.pid, "Print Preview"))
            wait_for("the preview's size", lambda: s.display.geometry(shown)[2:] == box[2:])
            here = s.display.geometry(shown)

            def in_preview(rect):
                cx, cy = centre(rect)
                return cx - box[0] + here[0], cy - box[1] + here[1]
            s.display.click(*in_preview(buttons["btnPreviewPrint"]))
            dialog = wait_for("the print dialog", lambda: titled(s, player.pid, "Print"))
            wait_for("the print dialog to hold the keys", lambda: s.display.active_window() == dialog)
            s.shot("print-dialog")
            order = stacking(s)
            expect(dialog in order and shown in order and order.index(dialog) > order.index(shown),
                   f"the print dialog {dialog} is stacked under the preview {shown}: {order}")
            expect(order.index(shown) > order.index(window), f"the preview {shown} is under the page {window}: {order}")
            # A click where the dialog is lands on it.
            d = s.display.geometry(dialog)
            out = s.display.run(["xdotool", "mousemove", "--sync", str(d[0] + d[2] // 2), str(d[1] + 12),
                                 "getmouselocation", "--shell"])
            under = int(re.search(r"WINDOW=(\d+)", out).group(1))
            expect(under in frames_of(s, dialog),
                   f"the pointer on the dialog is over window {under}, not the dialog {dialog}")
            s.display.click(d[0] + d[2] // 2, d[1] + 12)
            expect(s.display.active_window() == dialog, "a click on the print dialog took the keys from it")
            s.display.key("Escape")
            wait_for("the print dialog to close on Esc", lambda: titled(s, player.pid, "Print") is None)
            wait_for("the preview to hold the keys again", lambda: s.display.active_window() == shown)
            s.display.click(*in_preview(buttons["btnPreviewClose"]))
            wait_for("the preview to close on a click on Close",
                     lambda: titled(s, player.pid, "Print Preview") is None)
            expect(player.poll() is None, "the player ended")
        finally:
            if player.poll() is None:
                os.killpg(player.pid, 9)
                player.wait()


CASES = (least_size, grapher_least_size, input_marker, clock_icon, feedback_window, number_line_window, preview_width,
         wide_print, inspector_cells, inspector_typing, popup_step_keys, graph_enter, summary_title, preview_dialogs)
