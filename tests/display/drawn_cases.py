"""Cases of how the problem's objects are drawn on a real display: room
between a text and what stands beside it, rows as tall as their text, rules
and labels clear of the lines near them, and every control at least as large
as the text it shows. Registered by play_on_display.py."""

import glob
import os
import threading

from screen import Failure, Session, centre, expect, wait_for

# The ink of letters and rules: darker than the greys of grid lines and frames.
def dark(r, g, b):
    return r + g + b < 3 * 110


def inked_columns(image, x0, x1, y0, y1, ink=dark):
    """The columns of [x0, x1) holding ink in rows [y0, y1)."""
    return [x for x in range(max(0, x0), min(image.width, x1))
            if any(ink(*image.pixel(x, y)) for y in range(max(0, y0), min(image.height, y1)))]


def runs(columns):
    """Consecutive columns grouped: [(first, last), ...]."""
    out = []
    for x in columns:
        if out and x == out[-1][1] + 1:
            out[-1] = (out[-1][0], x)
        else:
            out.append((x, x))
    return out


def item_rows(s, name):
    """The items of a shown list, each at least as tall as a line of the
    list's font and none over the next."""
    lst = s.shown(name)
    line = lst["font"]["ascent"] + lst["font"]["descent"]
    items = lst["items"]
    expect(items, f"{name} shows no items")
    for a, b in zip(items, items[1:]):
        expect(a["rect"][1] + a["rect"][3] <= b["rect"][1], f"{name}: {a['text']!r} reaches over {b['text']!r}")
    for i in items:
        expect(i["rect"][3] >= line + 2, f"{name}: the row of {i['text']!r} ({i['rect'][3]} px) is not taller "
                                         f"than a line of its font ({line} px)")
    return lst


def pick_rows_and_rules(args):
    """income-statement: the account list's rows are taller than a line of
    their font, so descenders keep off the next row; the total's rules run
    below the input boxes, not through them."""
    with Session(args, "pick_rows_and_rules", "income-statement.xml") as s:
        grid = s.shown("AT1")
        image = s.shot("start")
        frame = lambda r, g, b: (r, g, b) == (51, 102, 204)
        black = lambda r, g, b: r + g + b < 60
        # The underlined amounts: the expense before the total, the total and
        # the net income (single, single, double).
        for row, col, count in ((6, 1, 1), (7, 2, 1), (8, 2, 2)):
            x, y, w, h = next(c["rect"] for c in grid["cells"] if c["row"] == row and c["col"] == col)
            mid = range(x + w // 4, x + 3 * w // 4)
            frame_rows = [yy for yy in range(y, y + h) if sum(frame(*image.pixel(xx, yy)) for xx in mid) > len(mid) // 2]
            rule_rows = [yy for yy in range(y, y + h) if sum(black(*image.pixel(xx, yy)) for xx in mid) > len(mid) // 2]
            expect(frame_rows, f"cell {row},{col}: no input box at {x, y, w, h}")
            expect(len(rule_rows) == count, f"cell {row},{col}: {len(rule_rows)} rules, not {count}")
            expect(min(rule_rows) > max(frame_rows) + 1,
                   f"cell {row},{col}: a rule (rows {rule_rows}) inside or on the input box (rows {frame_rows})")
        cell = next(c for c in grid["cells"] if c["row"] == 5 and c["col"] == 0)
        s.display.click(*centre(cell["rect"]))
        item_rows(s, "AT1.list")
        s.shot("list-open")


def boxes_and_captions(args):
    """compound-interest: the "$" before the answer box keeps off its frame.
    savings-quiz: each answer's letter stands clear of its radio glyph and of
    the answer after it."""
    with Session(args, "boxes_and_captions_field", "compound-interest.xml") as s:
        x, y, w, h = s.shown("FV")["rect"]
        image = s.shot("start")
        # The "$" ends some columns before the box: the two columns next to
        # the frame hold no ink.
        ink = inked_columns(image, x - 2, x, y + 2, y + h - 2)
        expect(not ink, f"the text before the box touches it: ink at columns {ink}, box at x={x}")
        expect(inked_columns(image, x - 8, x - 2, y + 2, y + h - 2), "no \"$\" found before the box")
    with Session(args, "boxes_and_captions_choice", "savings-quiz.xml") as s:
        choice = s.shown("M1")
        image = s.shot("start")
        for item in choice["items"]:
            bx, by, bw, bh = item["button"]
            ix, iy, iw, ih = item["rect"]
            glyph = runs(inked_columns(image, bx, bx + 16, by, by + bh, lambda r, g, b: b - r > 60))
            caption = runs(inked_columns(image, glyph[-1][1] + 1 if glyph else bx, bx + bw, by + 1, by + bh - 1))
            answer = runs(inked_columns(image, bx + bw, ix + iw, by + 1, by + bh - 1))
            expect(glyph and caption and answer, f"{item['text']!r}: glyph {glyph}, caption {caption}, answer {answer}")
            expect(caption[0][0] - glyph[-1][1] > 2,
                   f"{item['text']!r}: the caption starts at {caption[0][0]}, against the glyph ending at {glyph[-1][1]}")
            expect(answer[0][0] - caption[-1][1] > 3,
                   f"{item['text']!r}: the answer starts at {answer[0][0]}, against the caption ending at "
                   f"{caption[-1][1]}")


def end_tick_labels(args):
    """plot-intercept: the labels of the ticks at the plot's ends (5 and -5 on
    both axes) stand inside the grid, none across its border lines."""
    with Session(args, "end_tick_labels", "plot-intercept.xml") as s:
        gx, gy, gw, gh = s.shown("LINE")["rect"]
        image = s.shot("start")
        # The grid: the rows and columns that are mostly its grey lines.
        grey = lambda x, y: image.pixel(x, y) == (204, 204, 204)
        rows = [y for y in range(gy, gy + gh) if sum(grey(x, y) for x in range(gx, gx + gw)) > gw // 3]
        cols = [x for x in range(gx, gx + gw) if sum(grey(x, y) for y in range(gy, gy + gh)) > gh // 3]
        expect(rows and cols, "no grid drawn")
        left, right, top, bottom = min(cols), max(cols), min(rows), max(rows)
        # The axes: the darkest column and row inside the grid.
        axis_x = max(range(left + 1, right), key=lambda x: sum(dark(*image.pixel(x, y)) for y in range(top, bottom)))
        axis_y = max(range(top + 1, bottom), key=lambda y: sum(dark(*image.pixel(x, y)) for x in range(left, right)))
        # Where an end label would reach out over a border line: next to the
        # line on its outer side, beside the axis (clear of the cursor's lines;
        # the graph's title ends a row above the grid).
        near_y, near_x = range(axis_x - 16, axis_x - 2), range(axis_y + 3, axis_y + 17)
        strips = {"above the top": (near_y, range(top - 1, top)),
                  "below the bottom": (near_y, range(bottom + 1, bottom + 2)),
                  "left of the left": (range(left - 5, left), near_x),
                  "right of the right": (range(right + 1, right + 6), near_x)}
        for where, (xs, ys) in strips.items():
            ink = [(x, y) for x in xs for y in ys if dark(*image.pixel(x, y))]
            expect(not ink, f"a tick label reaches {where} border of the grid {left, top, right, bottom}: {ink[:5]}")
        # The labels are still drawn, beside their ends.
        for where, (x0, y0, x1, y1) in {"top": (left, top + 1, axis_x - 1, top + 16),
                                        "left": (left + 1, axis_y + 2, left + 20, axis_y + 20)}.items():
            expect(any(dark(*image.pixel(x, y)) for x in range(x0, x1) for y in range(y0, y1)),
                   f"no label at the {where} end")


def answer_hint(args):
    """compound-interest: a field finished wrong shows, under the pointer, the
    "You answered" hint with the answer in the hint's own small font."""
    with Session(args, "answer_hint", "compound-interest.xml") as s:
        boxes = 0
        while True:
            field = s.shown("FV")["rect"]
            s.display.click(*centre(field))
            s.display.key("End", "BackSpace", "BackSpace", "BackSpace", "BackSpace")
            # Another wrong answer each try: an unchanged one is not checked again.
            s.display.type(str(boxes + 1))
            wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])
            s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
            prompt = s.player.prompt_after(boxes, "the feedback")
            boxes += 1
            s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
            s.wait_no_popup("the feedback to close")
            if "Correct answer" in prompt.get("text", "") or boxes > 5:
                break
        s.display.hover(*centre(s.shown("FV")["rect"]))
        hint = s.display.geometry(s.wait_popup("the answer hint"))
        image = s.shot("hint")
        hx, hy, hw, hh = hint
        blue = lambda r, g, b: b > 150 and r < 100 and g < 100
        # Inside the hint's outline.
        rows = lambda ink: [y for y in range(hy + 3, hy + hh - 3)
                            if any(ink(*image.pixel(x, y)) for x in range(hx + 3, hx + hw - 3))]
        answer, words = rows(blue), rows(lambda r, g, b: dark(r, g, b) and b - r < 60)
        expect(answer and words, f"the hint at {hint} shows no answer or no words")
        expect(len(answer) <= len(words) + 2,
               f"the answer is drawn {len(answer)} px high beside words {len(words)} px high")
        expect(hh <= 42, f"the hint is {hh} px high")


# Kinds the player's own window is made of; every other kind is a problem
# object's control (or its face), and "list" a drop-down of one.
PANEL_KINDS = {"window", "widget", "label", "button", "text", "edit", "combo", "grid", "menu"}


def too_small(control):
    """What of a problem control is smaller than the text it shows: its
    rectangle, or a row of its list. Empty when everything fits."""
    faults = []
    name = control["name"]
    need = control.get("need")
    x, y, w, h = control["rect"]
    if need and (w < need[0] or h < need[1]):
        faults.append(f"{name} is {w}x{h} px for a text of {need[0]}x{need[1]} ({control['text']!r})")
    line = control["font"]["ascent"] + control["font"]["descent"]
    for item in control.get("items", []):
        iw, ih = item["rect"][2:]
        ineed = item.get("need")
        if ineed and (iw < ineed[0] or ih < ineed[1]):
            faults.append(f"{name}: the row {item['text']!r} is {iw}x{ih} px for a text of {ineed[0]}x{ineed[1]}")
        if control["kind"] == "list" and ih < line:
            faults.append(f"{name}: the row {item['text']!r} is {ih} px, a line of its font {line}")
    return faults


def answer_something(s, n):
    """A wrong-looking answer in every input the keys and mouse reach, another
    one each round n (an unchanged answer is not checked again): n + 1 in
    each answer field, a choice from the end of each fill-in, an answer of
    each multiple choice. Says how many inputs it answered."""
    answered = 0
    for control in s.player.request("controls", visible=True):
        if not control["enabled"] or not control.get("exposed") or "." in control["name"]:
            continue
        if control["kind"] == "field":
            s.display.click(*centre(control["rect"]))
            s.display.key("End", *["BackSpace"] * 6)
            s.display.type(str(n + 1))
            answered += 1
        elif control["kind"] == "fillin":
            s.display.click(*centre(control["rect"]))
            try:
                # A blank already answered right opens no list.
                wait_for(f"{control['name']}'s list", lambda: s.on_screen(control["name"] + ".list"), timeout=5,
                         worked=s.player.worked)
            except Failure:
                continue
            items = s.shown(control["name"] + ".list")["items"]
            s.display.click(*centre(items[-1 - n % len(items)]["rect"]))
            s.wait_no_popup(f"{control['name']}'s list to close")
            answered += 1
        elif control["kind"] == "multchoice" and control.get("items"):
            items = control["items"]
            s.display.click(*centre(items[n % len(items)]["button"]))
            answered += 1
    return answered


def controls_fit(args):
    """Every example, played to the final feedback of its first step (wrong
    answers checked until the tries are spent) or, where its inputs take more
    than keys and clicks, to the end of the step with the answers shown: no
    control of the problem, face or drop-down list is smaller than the text
    it shows, at the start, with each fill-in's list open, in every box that
    comes on the way, and after."""
    faults = []

    def look(s, example, when):
        for control in s.player.request("controls", visible=True):
            if control["kind"] in PANEL_KINDS or not control.get("exposed"):
                continue
            faults.extend(f"{example} {when}: {f}" for f in too_small(control))

    def boxes(s, example, seen):
        """Looks at and closes the boxes that came beyond the first seen."""
        while len(s.player.prompts) > seen:
            prompt = s.player.prompts[seen]
            seen += 1
            look(s, example, f"in the box {prompt.get('title')!r}")
            s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
        return seen

    examples = sorted(os.path.basename(p) for p in glob.glob(os.path.join(args.examples, "*.xml")))
    expect(examples, f"no examples in {args.examples}")
    for example in examples:
        with Session(args, "controls_fit_" + os.path.splitext(example)[0], example) as s:
            look(s, example, "at the start")
            for control in s.player.request("controls", visible=True):
                if control["kind"] == "fillin" and control["enabled"]:
                    s.display.click(*centre(control["rect"]))
                    s.shown(control["name"] + ".list")
                    look(s, example, f"with {control['name']}'s list open")
                    s.display.key("Escape")
                    s.wait_no_popup(f"{control['name']}'s list to close")
                # A table's pick lists: its first column's empty cells.
                if control["kind"] == "acctable" and control["enabled"]:
                    for cell in control["cells"]:
                        if cell["col"] != 0 or cell["text"].strip():
                            continue
                        s.display.click(*centre(cell["rect"]))
                        try:
                            wait_for("a pick list", lambda: s.on_screen(control["name"] + ".list"), timeout=5,
                                     worked=s.player.worked)
                        except Failure:
                            continue
                        look(s, example, f"with {control['name']}'s list open in row {cell['row']}")
                        s.display.key("Escape")
                        s.wait_no_popup(f"{control['name']}'s list to close")
            seen = 0
            checked = False
            stuck = False
            for n in range(6):
                if not answer_something(s, n) and checked:
                    # Nothing here the keys and clicks can change: a check
                    # again would grade nothing.
                    stuck = True
                    break
                check = s.control("btnCheckAnswer")
                if not (check and check["visible"] and check["enabled"]):
                    break
                checked = True
                s.display.click(*centre(check["rect"]))
                s.player.prompt_after(seen, "the feedback of a check")
                seen = boxes(s, example, seen)
                s.wait_no_popup("the feedback to close")
                check = s.control("btnCheckAnswer")
                if not (check and check["visible"]) or "Correct answer" in s.player.prompts[-1].get("text", ""):
                    break
            if not checked or stuck:
                # The answers shown and the step left, each box on the way
                # looked at while it waits.
                worker = threading.Thread(target=lambda: s.player.request("call", name="ForceAnswer", args=[]),
                                          daemon=True)
                worker.start()
                while worker.is_alive() or len(s.player.prompts) > seen:
                    seen = boxes(s, example, seen)
                    worker.join(0.1)
            s.shot("step-ended")
            look(s, example, "after the first step")
    expect(not faults, "controls smaller than their text:\n  " + "\n  ".join(faults))


def even_rows(s, name, typeset=False):
    """The rows of a shown list, each starting where the one before it ends;
    the empty first row is as tall as the other rows (with typeset choices,
    whose rows are as tall as each choice, no taller than any of them)."""
    lst = s.shown(name)
    items = lst["items"]
    expect(len(items) >= 2, f"{name} shows {len(items)} rows")
    expect(items[0]["text"].strip() == "", f"{name} does not start with its empty row: {items[0]['text']!r}")
    heights = [i["rect"][3] for i in items]
    if typeset:
        expect(heights[0] <= min(heights[1:]), f"{name}: the empty row is taller: {heights} px")
    else:
        expect(max(heights) - min(heights) <= 1, f"{name}: rows of {heights} px ({[i['text'] for i in items]})")
    for a, b in zip(items, items[1:]):
        expect(b["rect"][1] == a["rect"][1] + a["rect"][3],
               f"{name}: {b['text']!r} starts at {b['rect'][1]}, not where {a['text']!r} ends")
    return lst


def list_rows(args):
    """The drop-down lists start with their empty row, as tall as every other
    row: the typeset fill-in of pie-gaps and the account list of
    income-statement."""
    with Session(args, "list_rows", "pie-gaps.xml") as s:
        for name in ("SHARE",):
            s.display.click(*centre(s.shown(name)["rect"]))
            even_rows(s, name + ".list", typeset=True)
            s.shot(name + "-open")
            s.display.key("Escape")
            s.wait_no_popup(f"{name}'s list to close")
    with Session(args, "list_rows_accounts", "income-statement.xml") as s:
        cell = next(c for c in s.shown("AT1")["cells"] if c["row"] == 5 and c["col"] == 0)
        s.display.click(*centre(cell["rect"]))
        even_rows(s, "AT1.list")
        s.shot("accounts-open")


def wrong_until_hints(s):
    """socratic-restart answered wrong, checked with a click on Check Answer
    and the feedback closed, until its hints are offered."""
    for n in range(5):
        if s.on_screen("btnHint0"):
            break
        s.display.click(*centre(s.shown("A1")["rect"]))
        s.display.key("End", *["BackSpace"] * 6)
        # Another wrong answer each try: an unchanged one is not checked again.
        s.display.type(str(n + 1))
        wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])
        before = len(s.player.prompts)
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        prompt = s.player.prompt_after(before, "the feedback")
        s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
        s.wait_no_popup("the feedback to close")


def hint_confirmation(args):
    """socratic-restart: the hint that costs points asks first; the
    confirmation's text starts right under the box's top band, with no
    further empty space above it."""
    with Session(args, "hint_confirmation", "socratic-restart.xml") as s:
        wrong_until_hints(s)
        hint = wait_for("the hints", lambda: s.on_screen("btnHint0"))
        before = len(s.player.prompts)
        s.display.click(*centre(hint))
        confirm = s.player.prompt_after(before, "the hint's confirmation")
        expect(confirm.get("kind") == "hint confirmation", f"not the confirmation: {confirm}")
        box = s.display.geometry(s.wait_popup("the confirmation's window"))
        image = s.shot("confirmation")
        bx, by, bw, bh = box
        ink = [y for y in range(by, by + bh)
               if any(dark(*image.pixel(x, y)) for x in range(bx + 10, bx + bw - 10))]
        expect(ink, f"the confirmation at {box} shows no text")
        s.player.answer(confirm, "Cancel")
        # The band of the box's top (25 px, kept empty) and the view's own
        # margin above the first line: nothing more.
        expect(ink[0] - by <= 25 + 12, f"the confirmation's text starts {ink[0] - by} px below its top")


def hint_link(args):
    """socratic-restart: "Look at a times table" chosen and its points
    confirmed; the box names "times-table.html", and the underlined "Times
    table" the hint puts on the page, clicked with the mouse, asks for the
    same link."""
    told = 'External link "times-table.html" requested\r\nTimes table'
    with Session(args, "hint_link", "socratic-restart.xml") as s:
        wrong_until_hints(s)
        hint = wait_for("the times table hint", lambda: next(
            (c for c in s.player.request("controls", visible=True)
             if c["text"].startswith("Look at a times table")), None))
        before = len(s.player.prompts)
        s.display.click(*centre(hint["rect"]))
        s.player.answer(s.player.prompt_after(before, "the hint's confirmation"), "OK")
        box = s.player.prompt_after(before + 1, "the hint's link")
        expect(box.get("text") == told, f"the hint's box says {box.get('text')!r}")
        s.player.answer(box, "OK")
        s.wait_no_popup("the box to close")

        link = wait_for("the link on the page", lambda: next(
            (i for i in s.shown("Frame1").get("items", []) if i["text"] == "Times table"), None))
        s.shot("link")
        before = len(s.player.prompts)
        s.display.click(*centre(link["rect"]))
        box = s.player.prompt_after(before, "the page link's box")
        s.shot("link-clicked")
        expect(box.get("text") == told, f"the link on the page says {box.get('text')!r}")
        s.player.answer(box, "OK")


def end_room(args):
    """xy-graph-tour and graph-explorer, whose problems end in a graph:
    scrolled to the end (the scroll bar's thumb dragged down), the last
    graph and its lowest tick labels stand above the problem area's bottom
    edge, a band of paper between them."""
    for example, last in (("xy-graph-tour.xml", "SPREAD"), ("graph-explorer.xml", "HISTORY")):
        with Session(args, "end_room_" + last.lower(), example) as s:
            fx, fy, fw, fh = s.shown("Frame1")["rect"]
            bx, by, bw, bh = s.shown("Frame1.VScroll")["rect"]
            s.display.press(bx + bw // 2, by + 30)
            s.display.hover(bx + bw // 2, by + bh // 2)
            s.display.release(bx + bw // 2, by + bh + 60)
            # The bar at its end: its value no longer moves.
            bottom = fy + fh - 1  # the frame's one-pixel border
            graph = wait_for("the last graph to come into view", lambda: (
                lambda r: r if r[1] + r[3] <= bottom else None)(s.control(last)["rect"]))
            image = s.shot("end")
            gx, gy, gw, gh = graph
            ink = [y for y in range(gy, bottom) if any(dark(*image.pixel(x, y)) for x in range(gx, gx + gw))]
            expect(ink, f"no ink on the last graph {graph}")
            expect(bottom - 1 - max(ink) >= 6,
                   f"{example}: the lowest ink of {last} is on row {max(ink)}, the problem area ends at {bottom}")
            expect(bottom - (gy + gh) >= 4,
                   f"{example}: {last} ends at {gy + gh}, the problem area at {bottom}")


CASES = (pick_rows_and_rules, boxes_and_captions, end_tick_labels, answer_hint, controls_fit, list_rows,
         hint_confirmation, end_room, hint_link)
