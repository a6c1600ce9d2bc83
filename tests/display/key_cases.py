"""Cases of the keyboard on a real display: where Enter and Esc go once a
check made with the mouse has opened a feedback box, Ctrl+Tab from one
answer field to the next while Tab stays in a field's boxes, and from a
point on a graph to the field after it, Tab through the cells of an
accounting grid, and the arrow keys through the answers of a multiple
choice. Registered by play_on_display.py."""

import re

from screen import review_attr, tries, Session, centre, expect, wait_for


def box_count(s):
    """The feedback boxes listed as shown."""
    return sum(1 for c in s.player.request("controls", visible=True) if c["name"] == "TfrmPopupMsg")


def digits(text):
    return re.sub(r"\D", "", text)


def focused(s, name):
    c = s.control(name)
    return bool(c and c["focused"])


def enter_after_click(args):
    """compound-interest: a wrong answer checked with a click opens the
    feedback box beside the page. Enter (the page keeps the keys), or Enter
    and Esc once the box is clicked, close it and use no try; with the box
    closed and nothing changed, Check Answer (or Enter) shows that check's
    feedback again, still without a try; a changed answer uses one; the
    final summary takes the keys as it opens, and Enter there closes it and
    moves on."""
    with Session(args, "enter_after_click", "compound-interest.xml") as s:
        s.display.click(*centre(s.shown("FV")["rect"]))
        s.display.type("1")
        wait_for("FV to hold 1", lambda: s.control("FV")["text"] == "1")

        def check_by_click(expect_tries):
            s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
            wait_for("the feedback box", lambda: box_count(s) == 1)
            expect(tries(s) == expect_tries, f"tries {tries(s)} after the check, not {expect_tries}")
            return s.control("TfrmPopupMsg")

        check_by_click("1")
        first = s.player.prompt_after(0, "the feedback of the first try")
        s.shot("box-beside-the-page")
        expect(s.display.active_window() == s.window and not s.control("TfrmPopupMsg")["focused"],
               "the box took the keys from the page")
        s.display.key("Return")
        wait_for("the box to go on Enter", lambda: box_count(s) == 0)
        expect(tries(s) == "1", f"Enter used a try: tries {tries(s)}")
        expect(review_attr(s.review(), "state") == "waitinginput", "the problem moved on")

        # Nothing changed and no box open: Check Answer checks nothing, and
        # the feedback of the check comes back beside the page; Enter (the
        # page keeps the keys) closes it, and Enter again brings it back.
        for n, press in ((1, "click"), (2, "Return")):
            if press == "click":
                s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
            else:
                s.display.key("Return")
            again = s.player.prompt_after(n, f"the feedback shown again ({press})")
            expect(again["text"] == first["text"], f"other feedback: {again['text']!r}, not {first['text']!r}")
            wait_for("the box shown again", lambda: box_count(s) == 1)
            expect(tries(s) == "1", f"an unchanged answer was checked: tries {tries(s)}")
            expect(s.display.active_window() == s.window, "the box shown again took the keys from the page")
            s.shot(f"feedback-again-{press}")
            s.display.key("Return")
            wait_for("the box to go on Enter", lambda: box_count(s) == 0)
            expect(tries(s) == "1", f"Enter used a try: tries {tries(s)}")

        # A changed answer checks as before; its box, clicked, takes Enter.
        s.display.click(*centre(s.shown("FV")["rect"]))
        s.display.type("2")
        wait_for("FV to hold 12", lambda: s.control("FV")["text"] == "12")
        box = check_by_click("2")
        x, y, w, h = box["rect"]
        s.display.click(x + w // 2, y + h // 3)
        wait_for("the box to take the keys", lambda: s.display.active_window() != s.window)
        s.display.key("Return")
        wait_for("the box to go on Enter", lambda: box_count(s) == 0)
        expect(tries(s) == "2", f"Enter in the clicked box used a try: tries {tries(s)}")

        # The last try: the summary waits and holds the keys from the start;
        # Esc closes it and the step moves on.
        s.display.click(*centre(s.shown("FV")["rect"]))
        s.display.key("End", "BackSpace")
        wait_for("FV to hold 1", lambda: s.control("FV")["text"] == "1")
        prompts = len(s.player.prompts)
        s.display.key("Return")
        final = s.player.prompt_after(prompts, "the final summary")
        expect("Sorry" in final["text"], f"not the final summary: {final}")
        wait_for("the summary to take the keys", lambda: s.display.active_window() not in (None, s.window))
        s.shot("final-summary")
        s.display.key("Escape")
        # The field already shows the correct answer under the summary, with
        # its mark: the pointer resting on the field shows the student's
        # answer beside it once the summary has gone.
        wait_for("the summary to go", lambda: box_count(s) == 0)
        wait_for("the problem to move on", lambda: review_attr(s.review(), "step") != "Question")
        expect(len(s.player.prompts) == prompts + 1, f"another box came: {s.player.prompts[prompts + 1:]}")


def ctrl_tab_fields(args):
    """calculator-curves: Tab stays in the answer field (it moves between the
    equation's boxes); Ctrl+Tab goes to the next field, and what is typed
    then lands there."""
    with Session(args, "ctrl_tab_fields", "calculator-curves.xml") as s:
        s.display.click(*centre(s.shown("R1")["rect"]))
        wait_for("R1 to have the keys", lambda: focused(s, "R1"))
        s.display.type("2")
        s.display.key("Tab")
        s.display.type("0")
        wait_for("R1 to hold 20", lambda: s.control("R1")["text"] == "20")
        expect(focused(s, "R1"), "Tab left the field")
        s.display.key("ctrl+Tab")
        wait_for("Y1 to have the keys", lambda: focused(s, "Y1"))
        s.display.type("3")
        wait_for("Y1 to hold 3", lambda: s.control("Y1")["text"] == "3")
        expect(s.control("R1")["text"] == "20", f"R1 changed: {s.control('R1')['text']!r}")
        s.shot("typed")


def grid_tab(args):
    """income-statement: typed into the sales cell, Tab moves on to the first
    expense's cell and Shift+Tab back; the number stays in its cell and the
    keys stay in the grid."""
    with Session(args, "grid_tab", "income-statement.xml") as s:
        def grid():
            return s.shown("AT1")

        def cell(row, col):
            return next(c for c in grid()["cells"] if c["row"] == row and c["col"] == col)

        s.display.click(*centre(cell(2, 2)["rect"]))
        wait_for("the sales cell to be current", lambda: grid()["current"] == [2, 2])
        # Typed, then Tab (or Shift+Tab) to the expense's list cell, whose
        # list Esc closes; what was typed stays in its cell.
        steps = (("64000", "Tab", [4, 0], (2, 2)), ("1200", "shift+Tab", [4, 0], (4, 1)))
        for i, (text, key, target, typed) in enumerate(steps):
            if i:
                s.display.key("Tab")
                wait_for("the first expense's amount to be current", lambda: grid()["current"] == [4, 1])
            s.display.type(text)
            s.display.key(key)
            wait_for(f"{key} to reach {target}", lambda: grid()["current"] == target)
            s.display.key("Escape")
            s.wait_no_popup("the expense list to close")
            wait_for(f"{typed} to show {text}", lambda: digits(cell(*typed)["text"]) == text)
            expect(focused(s, "AT1"), "the keys left the grid")
        s.shot("tabbed")
        expect(tries(s) == "0", f"a try was used: {tries(s)}")


def ctrl_tab_point(args):
    """plot-intercept: the point on the graph has the keys once its box is
    clicked (the arrows move it); Ctrl+Tab goes on to the slope's field, and
    what is typed then lands there, not on the graph."""
    with Session(args, "ctrl_tab_point", "plot-intercept.xml") as s:
        box = s.shown("XC1")["rect"]
        s.display.click(*centre(box))
        wait_for("the point's graph to have the keys", lambda: focused(s, "LINE"))
        before = s.control("XC1")["text"]
        s.display.key("Up")
        wait_for("the point to move up", lambda: s.control("XC1")["text"] != before)
        moved = s.control("XC1")["text"]
        s.display.key("ctrl+Tab")
        wait_for("S1 to have the keys", lambda: focused(s, "S1"))
        s.display.type("3")
        wait_for("S1 to hold 3", lambda: s.control("S1")["text"] == "3")
        expect(s.control("XC1")["text"] == moved, f"the point moved: {s.control('XC1')['text']!r}")
        expect(tries(s) == "0", f"a try was used: {tries(s)}")
        s.shot("typed")


def choice_arrows(args):
    """savings-quiz: an answer of the first question picked with a click;
    Down and Up move the choice to the next and back, Up from the first goes
    round to the last; the keys stay with the question, no try is used, and
    Enter then checks the answer the arrows chose."""
    with Session(args, "choice_arrows", "savings-quiz.xml") as s:
        def chosen():
            return [i for i, item in enumerate(s.shown("M1")["items"]) if item.get("checked")]

        items = s.shown("M1")["items"]
        s.display.click(*centre(items[0]["button"]))
        wait_for("the first answer to be chosen", lambda: chosen() == [0])
        wait_for("the question to have the keys", lambda: focused(s, "M1"))
        last = len(items) - 1
        for key, expected in (("Down", 1), ("Down", 2), ("Up", 1), ("Up", 0), ("Up", last)):
            s.display.key(key)
            wait_for(f"{key} to choose answer {expected}", lambda: chosen() == [expected])
            expect(focused(s, "M1"), f"{key} took the keys from the question")
        s.shot("chosen-by-keys")
        expect(tries(s) == "0", f"a try was used: {tries(s)}")
        prompts = len(s.player.prompts)
        s.display.key("Return")
        s.player.prompt_after(prompts, "the feedback of the check")
        wait_for("the check of the chosen answer", lambda: tries(s) == "1")


def inside(rect, area):
    return (area[0] <= rect[0] and rect[0] + rect[2] <= area[0] + area[2]
            and area[1] <= rect[1] and rect[1] + rect[3] <= area[1] + area[3])


def drawn_lines(s):
    """The objects the review data keep for the grapher SDG1."""
    m = re.search(r'name="SDG1"[^>]*>(.*?)</data>', s.review(), re.S)
    return re.findall(r"<object [^>]*>", m.group(1)) if m else []


def open_graph_window(s):
    """Enter on the page's graph, which has the keys, opens the Graph
    Window; the window, once it has the keys."""
    wait_for("the page's graph to have the keys", lambda: focused(s, "LINES"))
    prompts = len(s.player.prompts)
    s.display.key("Return")
    prompt = s.player.prompt_after(prompts, "the Graph Window")
    expect(prompt["kind"] == "graph window", f"Enter opened {prompt}")
    window = wait_for("the Graph Window", lambda: next(
        (w for w in s.popups() if s.display.window_title(w) == "Graph Window"), None))
    wait_for("the Graph Window to have the keys", lambda: s.display.active_window() == window)
    return window


def in_window(s, window, name):
    """The control of that name inside the window, where the window is now:
    the window manager may still move or size it after it is shown."""
    def probe():
        area = s.display.geometry(window)
        return next((c for c in s.player.request("controls", name=name, visible=True) if inside(c["rect"], area)), None)
    return wait_for(f"the window's {name}", probe, worked=s.player.worked)


def draw_in(s, window):
    """A line drawn in the window with the mouse: its line tool, two clicks
    on its graph."""
    line = in_window(s, window, "btnLine")
    s.display.click(*centre(line["rect"]))
    graph = s.display.geometry(window)
    # Two points of the window's graph, left of its palette.
    s.display.click(graph[0] + graph[2] * 3 // 10, graph[1] + graph[3] * 3 // 10)
    s.display.click(graph[0] + graph[2] * 6 // 10, graph[1] + graph[3] * 6 // 10)
    wait_for("the line to be drawn", lambda: in_window(s, window, "btnSelect")["enabled"])


def graph_window_keys(args):
    """parallel-line: Enter on the page's graph (which has the keys as the
    problem opens) opens the Graph Window, which takes the keys; Esc closes
    it. Opened again, a line drawn there with the mouse (the window's line
    tool, two clicks on its graph): Esc is Cancel, the page keeps nothing
    drawn. Opened again, a line drawn and selected: Enter is OK, the page's
    graph takes the line. No try is used."""
    with Session(args, "graph_window_keys", "parallel-line.xml") as s:
        window = open_graph_window(s)
        s.shot("opened-by-enter")
        s.display.key("Escape")
        wait_for("the window to close on Esc", lambda: window not in s.popups())
        expect(not drawn_lines(s), f"Esc drew something: {drawn_lines(s)}")

        window = open_graph_window(s)
        draw_in(s, window)
        s.shot("drawn-then-esc")
        s.display.key("Escape")
        wait_for("the window to close on Esc", lambda: window not in s.popups())
        expect(not drawn_lines(s), f"Cancel took the drawing: {drawn_lines(s)}")

        window = open_graph_window(s)
        draw_in(s, window)
        s.shot("drawn-then-enter")
        s.display.key("Return")
        wait_for("the window to close on Enter", lambda: window not in s.popups())
        lines = wait_for("the page to take the line", lambda: drawn_lines(s))
        expect(len(lines) == 1, f"the page took {lines}")
        s.shot("taken")
        expect(tries(s) == "0", f"a try was used: {tries(s)}")


def graph_window_modifiers(args):
    """parallel-line: the Graph Window is modal, so the script channel
    answers nothing while it is open; real keys reach it. Opened with Enter
    and a line drawn there, Ctrl, Alt and Ctrl+Alt each with a handful of
    letters (none a text box's editing command) leave the window open with
    the keys: Esc (Cancel) then leaves the page as it was, with nothing
    drawn. Opened again, a line drawn and the same keys: Enter (OK) gives
    the page that one line. The player answers after each, and no try is
    used."""
    letters = "abdegnopqstw"

    def draw_and_press(s):
        window = open_graph_window(s)
        draw_in(s, window)
        for modifier in ("ctrl", "alt", "ctrl+alt"):
            s.display.key(*(f"{modifier}+{letter}" for letter in letters))
        expect(window in s.popups(), "a key closed the Graph Window")
        wait_for("the Graph Window to keep the keys", lambda: s.display.active_window() == window)
        return window

    with Session(args, "graph_window_modifiers", "parallel-line.xml") as s:
        window = draw_and_press(s)
        s.shot("drawn-keys-then-esc")
        s.display.key("Escape")
        wait_for("the window to close on Esc", lambda: window not in s.popups())
        expect(not drawn_lines(s), f"Cancel took the drawing: {drawn_lines(s)}")

        window = draw_and_press(s)
        s.shot("drawn-keys-then-enter")
        s.display.key("Return")
        wait_for("the window to close on Enter", lambda: window not in s.popups())
        lines = wait_for("the page to take the line", lambda: drawn_lines(s))
        expect(len(lines) == 1, f"the page took {lines}")
        s.shot("taken")
        expect(review_attr(s.review(), "state") == "waitinginput", "the problem moved on")
        expect(tries(s) == "0", f"a try was used: {tries(s)}")


def tick_box_keys(args):
    """savings-quiz: the first question answered right with the arrows and
    Enter; the second, with tick boxes, then has the keys with a dotted
    frame on its first box. Space ticks and unticks the box with the frame,
    Down and Up move the frame (Up from the first goes round to the last);
    the right answers ticked with the keys and Enter checks them: the
    problem is complete with its one try."""
    with Session(args, "tick_box_keys", "savings-quiz.xml") as s:
        def ticked(name):
            return [i for i, item in enumerate(s.shown(name)["items"]) if item.get("checked")]

        wait_for("the first question to have the keys", lambda: focused(s, "M1"))
        rate = s.control("RATE")["text"].strip()
        items = s.shown("M1")["items"]
        right = next(i for i, item in enumerate(items) if re.sub(r"[\[\]]", "", item["text"].split(" ", 1)[-1]).strip() == "$" + rate)
        for _ in range(right + 1):
            s.display.key("Down")
        wait_for(f"answer {right} to be chosen", lambda: ticked("M1") == [right])
        prompts = len(s.player.prompts)
        s.display.key("Return")
        box = s.player.prompt_after(prompts, "the feedback of the first question")
        s.wait_box_keys("the feedback box")
        s.display.key("Return")
        wait_for("the box to close", lambda: box_count(s) == 0)

        wait_for("the tick boxes to have the keys", lambda: focused(s, "M2"))
        current = lambda: s.control("M2")["current"]
        wait_for("the frame on the first box", lambda: current() == 0)
        s.shot("frame-on-first")
        last = len(s.shown("M2")["items"]) - 1
        s.display.key("space")
        wait_for("the first box ticked", lambda: ticked("M2") == [0])
        s.display.key("space")
        wait_for("the first box unticked", lambda: ticked("M2") == [])
        for key, expected in (("Down", 1), ("Up", 0), ("Up", last), ("Down", 0)):
            s.display.key(key)
            wait_for(f"{key} to move the frame to {expected}", lambda: current() == expected)
            expect(focused(s, "M2"), f"{key} took the keys from the tick boxes")
        expect(ticked("M2") == [], f"the arrows ticked {ticked('M2')}")
        expect(len(s.player.prompts) == prompts + 1, f"the keys checked: {s.player.prompts[prompts + 1:]}")
        texts = [item["text"] for item in s.shown("M2")["items"]]
        wanted = [i for i, t in enumerate(texts) if "higher rate" in t or "longer term" in t]
        at = 0
        for i in wanted:
            for _ in range(i - at):
                s.display.key("Down")
            at = i
            wait_for(f"the frame on box {i}", lambda: current() == i)
            s.display.key("space")
            wait_for(f"box {i} ticked", lambda: i in ticked("M2"))
        s.shot("ticked-by-keys")
        expect(ticked("M2") == wanted, f"ticked {ticked('M2')}, not {wanted}")
        prompts = len(s.player.prompts)
        s.display.key("Return")
        s.player.prompt_after(prompts, "the feedback of the ticks")
        # The box of the problem's end has the keys: Enter closes it.
        s.wait_box_keys("the box of the problem's end")
        s.display.key("Return")
        s.wait_no_popup("the box to close on Enter")
        wait_for("the problem to be complete", lambda: review_attr(s.review(), "state") == "complete")
        s.shot("complete")


def hint_keys(args):
    """socratic-multiplication with the keys alone: two wrong answers typed
    and checked with Enter, each box closed with Enter; the first hint has
    the keys as the choice is asked for, Tab moves to the next hint and
    Shift+Tab back; Enter on a hint that costs points asks first, Esc
    cancels and that hint keeps the keys; Space on the second hint chooses
    it (Enter confirms its points), and the field of the question its chain
    asks takes the keys: the answer typed goes there."""
    with Session(args, "hint_keys", "socratic-multiplication.xml") as s:
        wait_for("A1 to have the keys", lambda: focused(s, "A1"))
        for n, wrong in enumerate(("17", "18")):
            s.display.key("End", *["BackSpace"] * 3)
            s.display.type(wrong)
            wait_for(f"A1 to hold {wrong}", lambda: s.control("A1")["text"] == wrong)
            s.display.key("Return")
            box = s.player.prompt_after(n, f"the feedback of wrong try {n + 1}")
            wait_for("the box on the screen", lambda: box_count(s) == 1)
            s.shot(f"wrong-{n + 1}")
            s.wait_box_keys("the feedback box")
            s.display.key("Return")
            wait_for("the box to go on Enter", lambda: box_count(s) == 0)
        expect(box["text"] == "Your answer is not correct. Please select a hint.", f"the last box said {box['text']!r}")
        wait_for("the hints", lambda: s.on_screen("btnHint3"))
        wait_for("the first hint to have the keys", lambda: focused(s, "btnHint0"))
        s.shot("hints")
        for key, name in (("Tab", "btnHint1"), ("Tab", "btnHint2"), ("shift+Tab", "btnHint1"),
                          ("shift+Tab", "btnHint0")):
            s.display.key(key)
            wait_for(f"{name} to have the keys after {key}", lambda: focused(s, name))
        expect(s.player.get("ProblemState") == "waitinghint", "moving between the hints chose one")

        # Enter on the first: its points are asked for; Esc cancels.
        prompts = len(s.player.prompts)
        s.display.key("Return")
        confirm = s.player.prompt_after(prompts, "the first hint's confirmation")
        expect(confirm.get("kind") == "hint confirmation", f"not the confirmation: {confirm}")
        expect("Break 12 into 10 + 2" in confirm["text"], f"the confirmation says {confirm['text']!r}")
        window = s.wait_popup("the confirmation's window")
        wait_for("the confirmation to have the keys", lambda: s.display.active_window() == window)
        s.shot("confirm-first")
        s.display.key("Escape")
        s.wait_no_popup("the confirmation to close on Esc")
        wait_for("the first hint to have the keys again", lambda: focused(s, "btnHint0"))
        expect(s.player.get("ProblemState") == "waitinghint", "the cancelled hint was chosen")

        # Space on the second: asked for, confirmed with Enter, chosen.
        s.display.key("Tab")
        wait_for("the second hint to have the keys", lambda: focused(s, "btnHint1"))
        prompts = len(s.player.prompts)
        s.display.key("space")
        confirm = s.player.prompt_after(prompts, "the second hint's confirmation")
        expect("Multiply 2 x 5 first" in confirm["text"], f"the confirmation says {confirm['text']!r}")
        window = s.wait_popup("the confirmation's window")
        wait_for("the confirmation to have the keys", lambda: s.display.active_window() == window)
        s.display.key("Return")
        s.wait_no_popup("the confirmation to close on Enter")
        wait_for("the question of the hint's chain", lambda: s.on_screen("A3"))
        wait_for("its field to have the keys", lambda: focused(s, "A3"))
        expect(not s.on_screen("btnHint0"), "the hints are still offered")
        s.display.type("10")
        wait_for("A3 to hold 10", lambda: s.control("A3")["text"] == "10")
        s.shot("chosen")


CASES = (enter_after_click, ctrl_tab_fields, grid_tab, ctrl_tab_point, choice_arrows, graph_window_keys,
         graph_window_modifiers, tick_box_keys, hint_keys)
