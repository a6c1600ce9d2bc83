"""Cases of where the keys go on a real display: to the first input as a
problem opens alone and to a detour's field after Need Help, not into a
finished fill-in nor into an essay checked in an earlier step, back to the
table's cell whose entry is no number once its box is closed, and, with a
cursor's status line that says so, to the graph of the point. Registered by
play_on_display.py."""

import re

from screen import review_attr, Session, centre, expect, wait_for


def focused(s):
    return [c["name"] for c in s.player.request("controls") if c.get("focused")]


def status(s):
    return s.player.widget("lblStatus")["text"]


def box_button(s, text):
    """A button of the feedback box beside the page, by its caption."""
    box = wait_for("the feedback box", lambda: s.on_screen("TfrmPopupMsg"))
    inside = lambda r: box[0] <= r[0] and r[0] + r[2] <= box[0] + box[2] and box[1] <= r[1] and r[1] + r[3] <= box[1] + box[3]
    return wait_for(f"the box's {text}", lambda: next((c for c in s.player.request("controls", visible=True)
                                                         if c.get("text") == text and inside(c["rect"])), None))


def far_corner(s):
    """A point of the frame away from the text and the objects of the page."""
    x, y, w, h = s.shown("Frame1")["rect"]
    return x + w - 30, y + h - 30


def first_input_keys(args):
    """sale-price: "90" typed as the problem opens, without a click, lands in
    the answer field. break-even-guided: a wrong answer typed the same way
    and Enter; a click on the box's Need Help opens the detour, and "20"
    typed then lands in the detour's field."""
    with Session(args, "first_input_keys_field", "sale-price.xml") as s:
        wait_for("the field to have the keys", lambda: focused(s) == ["SALE"])
        s.display.type("90")
        wait_for("SALE to hold 90", lambda: s.control("SALE")["text"] == "90")
        s.shot("typed")
    with Session(args, "first_input_keys_detour", "break-even-guided.xml") as s:
        wait_for("the field to have the keys", lambda: focused(s) == ["BE"])
        s.display.type("1")
        wait_for("BE to hold 1", lambda: s.control("BE")["text"] == "1")
        s.display.key("Return")
        s.player.prompt_after(0, "the feedback of the check")
        s.display.click(*centre(box_button(s, "Need Help")["rect"]))
        wait_for("the detour's field", lambda: s.on_screen("CM"))
        s.display.type("20")
        wait_for("CM to hold 20", lambda: s.control("CM")["text"] == "20")
        s.shot("detour-typed")
        expect(focused(s) == ["CM"], f"the keys are with {focused(s)}")


def finished_fillin_keys(args):
    """fillin-alone: MR=MC picked with the mouse and checked right in the one
    try finishes the problem; a click on the fill-in then, Down, Up and F4
    leave it showing MR=MC, open no list and change nothing recorded."""
    with Session(args, "finished_fillin_keys", "../tests/fixtures/player/fillin-alone.xml") as s:
        s.display.click(*centre(s.shown("RULE")["rect"]))
        lst = s.shown("RULE.list")
        s.display.click(*centre(next(i for i in lst["items"] if i["text"] == "MR=MC")["rect"]))
        wait_for("RULE to show MR=MC", lambda: s.control("RULE")["text"] == "MR=MC")
        s.wait_no_popup("the list to close")
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        prompt = s.player.prompt_after(0, "the feedback of the check")
        s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
        wait_for("the problem to be complete", lambda: review_attr(s.review(), "state") == "complete")
        recorded = re.search(r'<data [^>]*value="([^"]*)"', s.review()).group(1)
        s.shot("finished")
        s.display.click(*centre(s.shown("RULE")["rect"]))
        wait_for("the fill-in to have the keys", lambda: focused(s) == ["RULE"])
        s.display.key("Down", "Down", "Up", "F4", "Down")
        # A click beside it after the keys: once the frame has the keys, the
        # keys before the click have been handled.
        s.display.click(*far_corner(s))
        wait_for("the frame to have the keys", lambda: focused(s) == ["Frame1"])
        s.shot("keys-pressed")
        expect(s.control("RULE")["text"] == "MR=MC", f"the fill-in shows {s.control('RULE')['text']!r}")
        expect(not s.popups(), "a list opened on the finished fill-in")
        now = re.search(r'<data [^>]*value="([^"]*)"', s.review()).group(1)
        expect(now == recorded == "0", f"recorded {recorded!r}, now {now!r}")


def settled_essay_keys(args):
    """essay-twice: the essay written and A1 answered right, checked: step
    two places the essay again. Keys typed after a click in the essay's box
    of step one, and in its place in step two, change neither box nor the
    review data, which keep the essay as it was checked."""
    with Session(args, "settled_essay_keys", "../tests/fixtures/player/essay-twice.xml") as s:
        box = s.shown("E1")["rect"]
        s.display.click(box[0] + 40, box[1] + 20)
        s.display.type("Prices rise.")
        s.display.click(*centre(s.shown("A1")["rect"]))
        s.display.type("20")
        wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        prompt = s.player.prompt_after(0, "the feedback of the check")
        s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
        places = lambda: [c for c in s.player.request("controls", name="E1") if c["visible"]]
        wait_for("step two to place the essay again", lambda: len(places()) == 2)
        wait_for("the essay to be recorded", lambda: "Prices rise." in s.review())
        s.shot("checked")
        for place in places():
            x, y = place["rect"][:2]
            s.display.click(x + 40, y + 20)
            s.display.type(" Later.")
        # A click in step two's field after the keys: once it has the keys,
        # the keys before the click have been handled.
        s.display.click(*centre(s.shown("A2")["rect"]))
        wait_for("A2 to have the keys", lambda: focused(s) == ["A2"])
        s.shot("typed")
        texts = [c["text"] for c in places()]
        expect(all("Prices rise." in t and "Later" not in t for t in texts), f"the essay's boxes show {texts!r}")
        review = s.review()
        expect("Prices rise." in review and "Later" not in review, f"the review data hold {review!r}")


def invalid_cell_keys(args):
    """income-statement: the sales typed, the first expense's account picked
    and "12x" typed as its amount; Check Answer says the value is not a
    valid number; once Done closed the box, the amount's cell is current
    with the keys, and "5" typed then replaces "12x" there, not the
    sales."""
    with Session(args, "invalid_cell_keys", "income-statement.xml") as s:
        grid = lambda: s.shown("AT1")
        cell = lambda r, c: next(x for x in grid()["cells"] if x["row"] == r and x["col"] == c)
        s.display.click(*centre(cell(2, 2)["rect"]))
        wait_for("the sales cell to be current", lambda: grid()["current"] == [2, 2])
        s.display.type("48250")
        s.display.click(*centre(cell(4, 0)["rect"]))
        lst = s.shown("AT1.list")
        s.display.click(*centre(next(i for i in lst["items"] if i["text"] == "Rent expense")["rect"]))
        wait_for("the account to be picked", lambda: cell(4, 0)["text"].strip() == "Rent expense")
        s.wait_no_popup("the list to close")
        s.display.click(*centre(cell(4, 1)["rect"]))
        wait_for("the amount's cell to be current", lambda: grid()["current"] == [4, 1])
        s.display.type("12x")
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        prompt = s.player.prompt_after(0, "the feedback of the check")
        expect(prompt["text"] == "The value entered is not a valid number.", f"the feedback: {prompt}")
        s.shot("box")
        s.display.click(*centre(box_button(s, "Done")["rect"]))
        wait_for("the box to close", lambda: not s.on_screen("TfrmPopupMsg"))
        expect(grid()["current"] == [4, 1], f"the current cell moved to {grid()['current']}")
        s.display.type("5")
        wait_for("the amount to be 5", lambda: cell(4, 1)["text"].strip() == "5")
        s.shot("corrected")
        expect(cell(2, 2)["text"].strip() == "48250", f"the sales cell shows {cell(2, 2)['text']!r}")


def unread_cell_keys(args):
    """income-statement: "4825o" typed by real keys into the sales cell and
    Check Answer clicked, three times, each time with another letter typed
    after Done closed the box: each time the box says the value is not a
    valid number, no try is used and the problem still waits for the
    answer; the amount mended, the check is the first try."""
    with Session(args, "unread_cell_keys", "income-statement.xml") as s:
        grid = lambda: s.shown("AT1")
        cell = lambda r, c: next(x for x in grid()["cells"] if x["row"] == r and x["col"] == c)
        s.display.click(*centre(cell(2, 2)["rect"]))
        wait_for("the sales cell to be current", lambda: grid()["current"] == [2, 2])
        s.display.type("4825o")
        for round, more in enumerate(("", "p", "q")):
            if more:
                s.display.type(more)
                wait_for(f"{more!r} to be typed", lambda: cell(2, 2)["text"].strip().endswith(more))
            s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
            prompt = s.player.prompt_after(round, "the feedback of the check")
            expect(prompt["text"] == "The value entered is not a valid number.", f"the feedback: {prompt}")
            review = s.review()
            expect(review_attr(review, "tries") == "0", f"check {round + 1} used a try: {review[:200]}")
            expect(s.player.get("ProblemState") == "waitinginput", "the problem no longer waits for the answer")
            s.display.click(*centre(box_button(s, "Done")["rect"]))
            wait_for("the box to close", lambda: not s.on_screen("TfrmPopupMsg"))
            expect(grid()["current"] == [2, 2], f"the current cell moved to {grid()['current']}")
        s.shot("refused")
        for _ in range(len("4825opq")):
            s.display.key("BackSpace")
        s.display.type("48250")
        wait_for("the amount to be 48250", lambda: cell(2, 2)["text"].strip() == "48250")
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        wait_for("the check to use its first try", lambda: review_attr(s.review(), "tries") == "1")


def cursor_status_keys(args):
    """point-alone and number-line-interval: the status line offers the
    arrow keys; a click on the frame beside the graph takes them, and the
    status line then says to click the point; the arrow moves nothing then
    (the point is where it was once a click on the graph after it has given
    the keys back, with the status line's offer), and the arrow then moves
    the point."""
    placed = "Click Check Answer, or click on the point to select it for moving or deleting."
    cases = (("../tests/fixtures/player/point-alone.xml", "G", "XC1", "Up"),
             ("number-line-interval.xml", "LINE", "NC1", "Right"))
    for example, graph, cursor, key in cases:
        with Session(args, "cursor_status_keys_" + cursor, example) as s:
            point = lambda: s.control(cursor)["text"]
            says = wait_for("the status line", lambda: status(s))
            expect(says.startswith("Use the arrow keys"), f"at the start the status line says {says!r}")
            s.display.click(*far_corner(s))
            wait_for("the status line to say to click the point", lambda: status(s) == placed)
            s.shot("frame-clicked")
            before = point()
            s.display.key(key)
            # The click on the graph after the key: once the status line
            # answers it, the key before it has been handled. (A point never
            # moved is no answer, so no check can follow here.)
            s.display.click(*centre(s.shown(graph)["rect"]))
            wait_for("the arrow keys offered again", lambda: status(s).startswith("Use the arrow keys"))
            expect(point() == before, f"the arrow moved the point from {before!r} to {point()!r}")
            back = point()
            s.display.key(key)
            wait_for(f"{key} to move the point", lambda: point() != back)
            s.shot("moved")


CASES = (first_input_keys, finished_fillin_keys, settled_essay_keys, invalid_cell_keys, unread_cell_keys, cursor_status_keys)
