"""Cases of drawing on a graph with the mouse: the palette's line tool and
two clicks on the graph make a line, Check Answer grades it; a click in an
enlarged cursor window plots the point; the arrow keys move the point or
the drawing the status line tells the student to move with them. Registered
by play_on_display.py."""

import re

from key_cases import box_count, review_attr, tries
from screen import Session, centre, expect, wait_for


def at(rect, fx, fy):
    """The point at the fractions fx, fy of rect (x, y, w, h)."""
    return rect[0] + int(rect[2] * fx), rect[1] + int(rect[3] * fy)


def draw_line(s, graph, start, end):
    """The line tool from the palette, then one click at each end."""
    s.display.click(*centre(s.shown("btnLine")["rect"]))
    wait_for("the line tool to be chosen", lambda: s.control("btnLine")["checked"])
    s.display.click(*start)
    s.display.click(*end)


def inked_between(image, start, end, steps=20, reach=10):
    """How many points on the segment have a coloured pixel within reach
    (the clicks snap to the ticks, so the line runs near them; the paper,
    the grid and the axes are grey)."""
    def marked(x, y):
        for dx in range(-reach, reach + 1, 2):
            for dy in range(-reach, reach + 1, 2):
                r, g, b = image.pixel(x + dx, y + dy)
                if max(r, g, b) - min(r, g, b) > 60:
                    return True
        return False
    return sum(1 for i in range(1, steps) if marked(start[0] + (end[0] - start[0]) * i // steps,
                                                 start[1] + (end[1] - start[1]) * i // steps))


def check(s, expected, what):
    """Check Answer; the feedback that comes names the rule's message."""
    before = len(s.player.prompts)
    s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
    prompt = s.player.prompt_after(before, what)
    expect(expected in prompt.get("text", ""), f"{what}: {prompt.get('text')!r}")
    s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
    return prompt


def drawing(review, grapher):
    """What the review data keep for a grapher: its objects with their points."""
    m = re.search(r'name="%s"[^>]*>(.*?)</data>' % grapher, review, re.S)
    return m.group(1) if m else ""


def drawn_objects(review, grapher):
    """The object elements the review data keep for a grapher."""
    return re.findall(r"<object [^>]*>", drawing(review, grapher))


def drawing_after_hint(args):
    """parallel-line: a line drawn with the mouse on the graph that carries
    the author's line and point; a wrong check, then the line clicked with
    the selection tool and checked again (Check Answer, Enter) uses no try;
    moved, the line is checked and the second wrong check offers the hints; the link
    hint (confirmed, it costs points) binds the page again; the line is
    still on the graph, Check Answer grades it as drawn, and the review data
    keep it."""
    with Session(args, "drawing_after_hint", "parallel-line.xml") as s:
        graph = s.shown("LINES")["rect"]
        # Low and to the right: nowhere near A, which stands up and left.
        start, end = at(graph, 0.6, 0.85), at(graph, 0.85, 0.62)
        draw_line(s, graph, start, end)
        wait_for("the line to be drawn", lambda: inked_between(s.shot("drawn"), start, end) >= 17)
        through = "Your line should pass through the point A."
        check(s, through, "the first check")
        checked = drawing(s.review(), "SDG1")
        # The line clicked with the selection tool, nothing moved: the
        # drawing checked is the one there, and neither Check Answer nor
        # Enter checks it again or uses the last try. Check Answer shows
        # that check's feedback again; Enter closes it.
        s.display.click(*centre(s.shown("btnSelect")["rect"]))
        wait_for("the selection tool to be chosen", lambda: s.control("btnSelect")["checked"])
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        prompts = len(s.player.prompts)
        s.display.click(*middle)
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        again = s.player.prompt_after(prompts, "the feedback shown again")
        expect(through in again.get("text", ""), f"not the first check's feedback: {again.get('text')!r}")
        s.display.click(*middle)
        s.display.key("Return")
        s.wait_no_popup("Enter to close the feedback")
        s.shot("selected-and-checked")
        expect(len(s.player.prompts) == prompts + 1,
               f"more than the feedback came: {[p.get('text') for p in s.player.prompts[prompts:]]}")
        prompts = len(s.player.prompts)
        expect(review_attr(s.review(), "state") == "waitinginput" and tries(s) == "1",
               f"a selection was checked: state {review_attr(s.review(), 'state')}, tries {tries(s)}")
        expect(drawing(s.review(), "SDG1") == checked, f"the clicks moved the line: {drawing(s.review(), 'SDG1')}")
        # Moved (to the left: its end stands at the graph's right edge), it
        # is another answer: the last check grades it.
        s.display.click(*middle)
        s.display.key("Left")
        wait_for("the line to move", lambda: drawing(s.review(), "SDG1") != checked)
        # Where it went: the leftward shift that finds it inked.
        moved = s.shot("moved")
        dx = max(range(-40, 1, 2), key=lambda d: inked_between(moved, (start[0] + d, start[1]), (end[0] + d, end[1])))
        expect(dx < 0, "the line is not seen to the left")
        start, end = (start[0] + dx, start[1]), (end[0] + dx, end[1])
        check(s, "", "the last check")
        expect(len(s.player.prompts) == prompts + 1,
               f"the selected line was checked: {[p.get('text') for p in s.player.prompts[prompts:]]}")
        hint = wait_for("the hints", lambda: s.on_screen("btnHint0"))
        expect("parallel lines" in s.control("btnHint0")["text"], f"the first hint: {s.control('btnHint0')}")
        before = len(s.player.prompts)
        s.display.click(*centre(hint))
        confirm = s.player.prompt_after(before, "the hint's confirmation")
        s.player.answer(confirm, confirm.get("default") or confirm["buttons"][0])
        # The hint is a link, and no page listens: a box says which.
        link = s.player.prompt_after(before + 1, "the link's box")
        expect("External link" in link.get("text", ""), f"not the link's box: {link.get('text')!r}")
        s.player.answer(link, link.get("default") or link["buttons"][0])
        wait_for("Check Answer again", lambda: s.player.widget("btnCheckAnswer")["enabled"])
        image = s.shot("after-hint")
        # The page may have moved the graph: the line goes with it.
        now = s.shown("LINES")["rect"]
        start, end = [(x + now[0] - graph[0], y + now[1] - graph[1]) for x, y in (start, end)]
        expect(inked_between(image, start, end) >= 17, "the line is gone after the hint")
        objects = drawn_objects(s.review(), "SDG1")
        expect(len(objects) == 1 and 'type="line"' in objects[0], f"the review data keep {objects}")
        check(s, through, "the check after the hint")


def flat_graph(args):
    """bad-graph-input: a graph whose x axis runs from 3 to 3 shows its axes;
    a line drawn with two clicks is taken (and drawn), and Check Answer
    tells the rule's message; the empty range and the other mistakes of the page are told on
    stderr by name."""
    with Session(args, "flat_graph", "../tests/fixtures/player/bad-graph-input.xml") as s:
        graph = s.shown("FLAT")["rect"]
        image = s.shot("start")
        grey = sum(1 for y in range(graph[1], graph[1] + graph[3]) for x in range(graph[0], graph[0] + graph[2])
                   if image.pixel(x, y) == (64, 64, 64))
        expect(grey > 100, f"the flat graph shows no axes ({grey} axis pixels)")
        err = s.player.stderr_tail(200)
        for name in ("Graph FLAT:", "Figure Fig ", "HUGE plot 1 point 2 x:"):
            # Each line names the document, then the object.
            expect(re.search(r"^\[Error\] \S+bad-graph-input\.xml: " + re.escape(name), err, re.M),
                   f"no error line for {name!r}:\n{err}")
        # Every x on this axis is 3: the line stands at the axis, from the
        # lower click's height to the upper's.
        start, end = at(graph, 0.3, 0.75), at(graph, 0.7, 0.35)
        draw_line(s, graph, start, end)

        def coloured():
            image = s.shot("drawn")
            return sum(1 for y in range(graph[1], graph[1] + graph[3]) for x in range(graph[0], graph[0] + graph[2])
                       if max(image.pixel(x, y)) - min(image.pixel(x, y)) > 60)
        wait_for("the line to be drawn", lambda: coloured() > 60)
        check(s, "Your line should rise to the right.", "the check on the flat graph")
        objects = drawn_objects(s.review(), "SDG1")
        expect(len(objects) == 1, f"the review data keep {objects}")


def open_enlarged(s, graph, title):
    """The page's graph enlarged as a student does it (a box the script
    channel waits on): a number line by a real double click beside its
    point, a graph whose double click is kept for its cursor by its enlarge
    button (the magnifier in its top right corner). The box, once its window
    is shown."""
    rect = s.shown(graph)["rect"]
    if title == "Number Line":
        s.display.hover(*at(rect, 0.15, 0.2))
        s.display.run(["xdotool", "click", "--repeat", "2", "1"])
    else:
        s.display.click(rect[0] + rect[2] - 9, rect[1] + 9)
    prompt = s.player.prompt_after(0, f"the enlarged {title}")
    wait_for(f"the {title} window", lambda: next(
        (w for w in s.popups() if s.display.window_title(w) == title), None))
    return prompt


def cursor_window_click(args):
    """number-line-interval and plot-intercept: the enlarged number line and
    the enlarged graph say "Click on the graph or use the arrow keys to plot
    a point."; a real click on each plots the point there, the prompt line
    still says so, and OK hands the point back to the page's box and the
    review data."""
    cases = (
        # example, graph in the page, cursor, window title, graph in the window,
        # where to click (fractions of that graph), the value wanted there
        ("number-line-interval.xml", "LINE", "NC1", "Number Line", "NumberLine", (0.8, 0.5)),
        ("plot-intercept.xml", "LINE", "XC1", "Graph", "GraphControl", (0.75, 0.25)),
    )
    says = "Click on the graph or use the arrow keys to plot a point."
    for example, graph, cursor, title, inner, where in cases:
        with Session(args, f"cursor_window_click_{cursor}", example) as s:
            before = s.shown(cursor)["text"]
            prompt = open_enlarged(s, graph, title)
            line = wait_for("the prompt line", lambda: s.on_screen("lblPrompt") and s.control("lblPrompt"))
            expect(line["text"].strip() == says, f"{title}: the prompt line says {line['text']!r}")
            area = s.shown(inner)["rect"]
            s.shot("enlarged")
            s.display.click(*at(area, *where))
            s.shot("clicked")
            expect(s.control("lblPrompt")["text"].strip() == says,
                   f"{title}: after the click the prompt line says {s.control('lblPrompt')['text']!r}")
            s.player.answer(prompt, "OK")
            s.wait_no_popup(f"the {title} window to close")
            shown = wait_for(f"{cursor} to show the clicked point",
                             lambda: (lambda t: t if t != before else None)(s.control(cursor)["text"]))
            numbers = [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?", shown.replace("\u2212", "-"))]
            if cursor == "NC1":
                # Right of the middle of a line from -6 to 6.
                expect(len(numbers) == 1 and 2 <= numbers[0] <= 6, f"{cursor} shows {shown!r}")
                expect(f'value="{numbers[0]:g}"' in s.review(), f"the review data keep:\n{s.review()}")
            else:
                # Right of and above the middle of a graph from -5 to 5.
                expect(len(numbers) == 2 and 1 <= numbers[0] <= 5 and 1 <= numbers[1] <= 5,
                       f"{cursor} shows {shown!r} (it showed {before!r})")
            s.shot("handed-back")


def status(s):
    return s.player.widget("lblStatus")["text"]


def close_by_done(s):
    """Closes the feedback box beside the page with a click on its Done."""
    box = wait_for("the feedback box", lambda: s.on_screen("TfrmPopupMsg"))
    inside = lambda r: box[0] <= r[0] and r[0] + r[2] <= box[0] + box[2] and box[1] <= r[1] and r[1] + r[3] <= box[1] + box[3]
    done = wait_for("the box's Done", lambda: next((c for c in s.player.request("controls", visible=True)
                                                     if c.get("class") == "TZynPictureButton" and inside(c["rect"])), None))
    s.display.click(*centre(done["rect"]))
    wait_for("the box to close", lambda: box_count(s) == 0)


def moved_by(s, key, read, when):
    """key moves what read() reads, with no click on the graph first."""
    before = read()
    s.display.key(key)
    wait_for(f"{key} to move it {when}", lambda: read() != before)


def arrows_on_point(args):
    """point-alone (a graph cursor and nothing else to answer) and
    plot-intercept: the status line says to use the arrow keys, and from the
    start Up moves the point, without a click on the graph. point-alone: a
    wrong point checked with a click on Check Answer; the status line says to
    move the graph cursor with the arrow keys, and Up moves it with the
    feedback box open, and again once a click on the box's Done closed it."""
    cases = (("../tests/fixtures/player/point-alone.xml", True), ("plot-intercept.xml", False))
    for example, alone in cases:
        with Session(args, "arrows_on_point_" + ("alone" if alone else "beside_a_field"), example) as s:
            point = lambda: s.control("XC1")["text"]
            says = wait_for("the status line", lambda: status(s))
            expect("arrow keys" in says, f"at the start the status line says {says!r}")
            moved_by(s, "Up", point, "at the start")
            if not alone:
                continue
            s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
            prompt = s.player.prompt_after(0, "the feedback of the check")
            expect("try again" in prompt["text"], f"the feedback: {prompt}")
            says = status(s)
            expect(says.startswith("Use the arrow keys to move the graph cursor"), f"after the check: {says!r}")
            s.shot("checked")
            moved_by(s, "Up", point, "with the feedback box open")
            close_by_done(s)
            moved_by(s, "Up", point, "once Done closed the box")
            s.shot("moved")
            expect(tries(s) == "1", f"tries {tries(s)}")


def arrows_on_drawing(args):
    """parallel-line: a line drawn and selected, Check Answer clicked: the
    line stays selected and the status line says to move it with the arrow
    keys; Left moves it with the feedback box open, and again once a click
    on the box's Done closed it, without a click on the graph."""
    with Session(args, "arrows_on_drawing", "parallel-line.xml") as s:
        graph = s.shown("LINES")["rect"]
        start, end = at(graph, 0.6, 0.85), at(graph, 0.85, 0.62)
        draw_line(s, graph, start, end)
        wait_for("the line to be drawn", lambda: inked_between(s.shot("drawn"), start, end) >= 17)
        s.display.click(*centre(s.shown("btnSelect")["rect"]))
        wait_for("the selection tool to be chosen", lambda: s.control("btnSelect")["checked"])
        s.display.click((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        wait_for("the line to be selected", lambda: "arrow keys" in status(s))
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        prompt = s.player.prompt_after(0, "the feedback of the check")
        expect("Your line should pass through the point A." in prompt["text"], f"the feedback: {prompt}")
        says = status(s)
        expect("move it with keyboard arrow keys" in says, f"after the check the status line says {says!r}")
        line = lambda: drawing(s.review(), "SDG1")
        moved_by(s, "Left", line, "with the feedback box open")
        s.shot("moved-box-open")
        close_by_done(s)
        moved_by(s, "Left", line, "once Done closed the box")
        s.shot("moved-after-done")
        expect(tries(s) == "1", f"tries {tries(s)}")


def red_ink(image, rect):
    """How many pixels of rect are a strong red (the correct answer's
    supply line; nothing the student draws is red)."""
    x, y, w, h = rect
    return sum(1 for yy in range(y, y + h) for xx in range(x, x + w)
               if (lambda r, g, b: r > 180 and g < 90 and b < 90)(*image.pixel(xx, yy)))


def coloured_ink(image, rect):
    x, y, w, h = rect
    return sum(1 for yy in range(y, y + h) for xx in range(x, x + w)
               if (lambda r, g, b: max(r, g, b) - min(r, g, b) > 60)(*image.pixel(xx, yy)))


def drawing_last_try(args):
    """supply-demand-drawing: two lines drawn (not enough) and checked twice;
    once the last "Sorry" box closes, the page's graph shows the correct
    answer (its red supply line), a cross stands beside it, and with the
    pointer resting on the cross a window "You answered..." shows the
    correct answer (red supply line, on its left) beside the student's
    drawing (two lines, none red, on its right); it goes when the pointer
    leaves."""
    with Session(args, "drawing_last_try", "supply-demand-drawing.xml") as s:
        graph = s.shown("MARKET")["rect"]
        for n, (start, end) in enumerate((((0.2, 0.2), (0.7, 0.7)), ((0.2, 0.8), (0.7, 0.3)))):
            draw_line(s, graph, at(graph, *start), at(graph, *end))
            s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
            prompt = s.player.prompt_after(n, f"the feedback of try {n + 1}")
            expect(("Sorry" in prompt["text"]) == (n == 1), f"try {n + 1}: {prompt}")
            if n == 0:
                expect(red_ink(s.shot("drawn"), graph) == 0, "red on the graph before the last try")
            s.player.answer(prompt, prompt["default"])
            s.wait_no_popup(f"the feedback of try {n + 1} to close")
        wait_for("the problem to be complete", lambda: review_attr(s.review(), "state") == "complete")
        graph = s.shown("MARKET")["rect"]
        expect(red_ink(s.shot("last-try"), graph) > 50, "the page's graph does not show the correct answer")
        mark = s.shown("SDG1")["rect"]
        s.display.hover(*centre(mark))
        popup = wait_for("the answers' window", lambda: next(
            (w for w in s.popups() if s.display.window_title(w) == "You answered..."), None))
        x, y, w, h = s.display.geometry(popup)
        image = s.shot("answers")
        left, right = (x, y, w // 2, h), (x + w // 2, y, w - w // 2, h)
        expect(red_ink(image, left) > 50, "the correct answer is not on the window's left")
        expect(red_ink(image, right) == 0 and coloured_ink(image, right) > 100,
               "the student's drawing is not on the window's right")
        s.display.hover(5, 5)
        wait_for("the answers' window to go", lambda: not any(
            s.display.window_title(w) == "You answered..." for w in s.popups()))


def price_slider(args):
    """graph-explorer: a real click on the budget graph opens "Graph
    Interactions"; its price slider dragged to 3.00 with the mouse, then the
    mouse wheel turned three notches up over it (4.50), then reached with
    Tab and moved with Left (4.00), then a click on its track left of the
    handle (3.50): each time the value shown, the graph and the answer
    checked follow it. The answer for 3.00 gets "Please try again.", the one
    for 3.50 is right."""
    with Session(args, "price_slider", "graph-explorer.xml") as s:
        graph = s.shown("BUDGET")["rect"]
        s.display.click(*at(graph, 0.5, 0.5))
        slider = s.shown("sldParam1")["rect"]
        price = lambda: float(s.control("lblValue1")["text"])
        s.shot("opened")

        def followed(wanted, how):
            """The value shown, then the line drawn at the price (read as the
            student reads it, in the review data the graph keeps) once the
            animation is done."""
            wait_for(f"{how}: the value to show {wanted:.2f}", lambda: price() == wanted)
            kept = lambda: re.search(r'<data value="([^"]*)" name="P"/>', s.review()).group(1)
            wait_for(f"{how}: the graph to be drawn at {wanted:.2f}", lambda: float(kept()) == wanted, timeout=15,
                     worked=s.player.worked)
            s.shot(how)

        # The handle, where it stands at a step of the six (2.00 to 5.00 by
        # 0.50): Fusion's handle is a little narrower than the slider's height.
        def handle(step):
            length = 15
            return slider[0] + length // 2 + (slider[2] - length) * step // 6, slider[1] + slider[3] // 2

        start = round((price() - 2) / 0.5)
        s.display.press(*handle(start))
        for i in range(1, 5):
            x0, y0 = handle(start)
            x1, _ = handle(2)
            s.display.hover(x0 + (x1 - x0) * i // 4, y0)
        s.display.release(*handle(2))
        followed(3.0, "dragged")

        s.display.hover(*centre(slider))
        for _ in range(3):
            s.display.run(["xdotool", "click", "4"])
        followed(4.5, "wheel")

        # The window's keys: a click on the value it shows, then Tab to the slider.
        s.display.click(*centre(s.shown("lblValue1")["rect"]))
        for _ in range(6):
            if s.control("sldParam1")["focused"]:
                break
            s.display.key("Tab")
        expect(s.control("sldParam1")["focused"], "Tab never reached the slider")
        s.display.key("Left")
        followed(4.0, "key")

        s.display.click(slider[0] + 3, slider[1] + slider[3] // 2)
        followed(3.5, "track")

        # The answers, in the page's field.
        def answer(text):
            s.display.click(*centre(s.shown("S1")["rect"]))
            s.display.key("End", *["BackSpace"] * 6)
            s.display.type(text)
            wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])

        answer("7")
        check(s, "Please try again.", "the answer for 3.00")
        answer("6.5")
        right = check(s, "", "the answer for 3.50")
        expect("try again" not in right.get("text", ""), f"the answer for 3.50: {right.get('text')!r}")
        wait_for("the problem to be complete", lambda: review_attr(s.review(), "state") == "complete")


def point_on_first_place(args):
    """graph-twice-guided: A1 answered right, the second step shows the
    graph again with the drawing grapher. The palette's Point tool and a
    click on the graph of the first step plot the point there (no box asks
    for a tool), and Check Answer with A2 right takes it: the problem is
    complete and the review data hold the point."""
    with Session(args, "point_on_first_place", "../tests/fixtures/player/graph-twice-guided.xml") as s:
        places = lambda: [c for c in s.player.request("controls", name="G") if c["visible"]]
        s.display.click(*centre(s.shown("A1")["rect"]))
        s.display.type("20")
        before = len(s.player.prompts)
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        wait_for("the next step", lambda: len(s.player.prompts) > before or len(places()) == 2)
        if len(s.player.prompts) > before:
            prompt = s.player.prompts[before]
            s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
        wait_for("the graph placed again", lambda: len(places()) == 2)
        s.display.click(*centre(s.shown("btnPoint")["rect"]))
        wait_for("the point tool to be chosen", lambda: s.control("btnPoint")["checked"])
        said = status(s)
        expect("Click the graph to plot your point." in said, f"the status says {said!r}")
        before = len(s.player.prompts)
        s.display.click(*centre(places()[0]["rect"]))
        wait_for("the point to be drawn", lambda: len(drawn_objects(s.review(), "K1")) == 1)
        expect(len(s.player.prompts) == before, f"a box came: {s.player.prompts[before:]}")
        s.shot("plotted")
        s.display.click(*centre(s.shown("A2")["rect"]))
        s.display.type("30")
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        wait_for("the check's feedback", lambda: len(s.player.prompts) > before)
        prompt = s.player.prompts[before]
        s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
        wait_for("the problem to be complete", lambda: review_attr(s.review(), "state") == "complete")
        expect(len(drawn_objects(s.review(), "K1")) == 1, "the review data lost the point")


CASES = (drawing_after_hint, point_on_first_place, flat_graph, cursor_window_click, arrows_on_point, arrows_on_drawing, drawing_last_try,
         price_slider)
